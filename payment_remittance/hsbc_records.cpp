// Field tables and writers of HSBC's CNAB 240 payment remittance. Each table
// lists the record's fields as the layout prints them (start, length, kind);
// static_assert checks that it covers 240 columns exactly. "14 of 15 digits"
// are characters 2-15 of SoNumerosFormatado15. The title's due date is
// written from the date itself (DDMMYYYY, or MMYYYY in segment D), never
// from the items query's text column, whose form depends on the modality
// row's bank.
#include "payment_remittance/hsbc_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/valores_titulo.h"

namespace kf::remittance::hsbc {

using cnab240::charAt;
using cnab240::pessoa;
using cnab240::plainUpper;
using cnab240::upper;
using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// In a K row the fourth member is a label and the fifth the literal that goes into the file. In
// the N, X, D and V rows the fourth member is the key a writer passes to number, text, date or
// amount, so renaming one means renaming it in the writer as well.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// Marks text columns whose content may be cut to the column width. The {} before it in a row
// leaves the constant's place empty, so that the fit lands in the sixth member.
constexpr Fit CUT = Fit::Cut;

// Starts count from 1, and a row begins where the one before it ends: the CNPJ at 19 with 14
// columns puts the next field at 33. Changing a length therefore moves each start below it.
constexpr Field kFileHeader[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 9, B, ""},
    {18, 1, K, "tipo de inscrição", "2"},
    {19, 14, N, "CNPJ_EMPRESA"},
    {33, 6, N, "IDENTIFICACAO_EMPRESA"},
    {39, 14, B, ""},
    {53, 5, N, "CODIGO_AGENCIA"},
    {58, 1, B, ""},
    {59, 12, N, "NUMERO_CONTA_HSBC"},
    {71, 1, X, "DIGITO_CONTA_HSBC"},
    {72, 1, B, ""},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, X, "BANCO", {}, CUT},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 6, N, "NUMERO_PAGAMENTO"},
    {164, 3, K, "versão do leiaute do arquivo", "020"},
    {167, 5, K, "densidade", "01600"},
    {172, 3, K, "aplicação", "CPG"},
    {175, 3, K, "ano", "Y2K"},
    {178, 3, B, ""},
    {181, 11, B, ""},
    {192, 49, B, ""},
};

// Service type and modality (columns 10-13) come from the batch, the rest of the filled columns
// from the paying account. Agency, account and digit stand in the same columns, 53 to 71, as in
// the file header.
constexpr Field kBatchHeader[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "tipo de serviço"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, K, "versão do leiaute do lote", "020"},
    {17, 1, B, ""},
    {18, 1, K, "tipo de inscrição", "2"},
    {19, 14, N, "CNPJ_EMPRESA"},
    {33, 6, N, "IDENTIFICACAO_EMPRESA"},
    {39, 14, B, ""},
    {53, 5, N, "CODIGO_AGENCIA"},
    {58, 1, B, ""},
    {59, 12, N, "NUMERO_CONTA_HSBC"},
    {71, 1, X, "DIGITO_CONTA_HSBC", {}, CUT},
    {72, 1, B, ""},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 40, B, ""},
    {143, 30, X, "ENDERECO", {}, CUT},
    {173, 5, B, ""},
    {178, 15, B, ""},
    {193, 20, X, "CIDADE", {}, CUT},
    {213, 5, N, "CEP"},
    {218, 3, N, "COMPLEMENTO_CEP"},
    {221, 2, X, "UF", {}, CUT},
    {223, 1, K, "", "N"},
    {224, 17, B, ""},
};

// The currency constant carries a trailing space because it must fill three columns. The item's
// sequence number has 16 columns here and no cut, while segment J gives it 20 and allows one.
constexpr Field kSegmentA[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "número do item"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, X, "CODIGO_COMPENSACAO", {}, CUT},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {29, 1, B, ""},
    {30, 12, N, "CONTA_CORRENTE_HSBC"},
    {42, 1, X, "DIGITO_CONTA_CORRENTE_HSBC"},
    {43, 1, B, ""},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 16, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {90, 4, B, ""},
    {94, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {102, 3, K, "moeda", "R$ "},
    {105, 17, B, ""},
    {122, 13, V, "W"},
    {135, 1, K, "", "N"},
    {136, 30, B, ""},
    {166, 12, B, ""},
    {178, 40, B, ""},
    {218, 12, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// The postal code takes two adjacent text columns, five characters at 118 and three at 123, so the
// writer has to split it and drop the separator.
constexpr Field kSegmentB[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "número do item"},
    {14, 1, K, "segmento", "B"},
    {15, 3, B, ""},
    {18, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {19, 14, N, "CNPJ_FAVORECIDO"},
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 5, B, ""},
    {68, 15, B, ""},
    {83, 15, X, "BAIRRO_FORNECEDOR", {}, CUT},
    {98, 20, X, "CIDADE_FORNECEDOR", {}, CUT},
    {118, 5, X, "CEP_FORNECEDOR", {}, CUT},
    {123, 3, X, "sufixo do CEP_FORNECEDOR", {}, CUT},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 113, B, ""},
};

// W is 15 columns wide here against 13 in segment A, although both segments of an item carry the
// same value.
constexpr Field kSegmentD[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "número do item"},
    {14, 1, K, "segmento", "D"},
    {15, 25, B, ""},
    {40, 14, N, "CNPJ_FAVORECIDO"},
    {54, 4, N, "CODIGO_PARAMETRO_PAG_INSS"},
    {58, 6, N, "competência"},
    {64, 15, V, "W"},
    {79, 15, K, "zeros", "000000000000000"},
    {94, 15, V, "acréscimos"},
    {109, 132, B, ""},
};

// Each 13-column amount has two blank columns before it, which together make up a 15-column slot
// (100-114, 115-129 and so on). The record carries the due date and the payment date, at 92 and
// 145.
constexpr Field kSegmentJ[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "número do item"},
    {14, 1, K, "segmento", "J"},
    {15, 1, K, "movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, X, "código de barras"},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 2, B, ""},
    {102, 13, V, "W"},
    {115, 2, B, ""},
    {117, 13, V, "descontos"},
    {130, 2, B, ""},
    {132, 13, V, "acréscimos"},
    {145, 8, D, "DATA_PAGAMENTO"},
    {153, 2, B, ""},
    {155, 13, V, "VALOR_DOCUMENTO"},
    {168, 2, B, ""},
    {170, 13, K, "zeros", "0000000000000"},
    {183, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {203, 20, B, ""},
    {223, 2, B, ""},
    {225, 1, K, "", "N"},
    {226, 15, B, ""},
};

constexpr Field kBatchTrailer[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
    {24, 3, B, ""},
    {27, 15, V, "total"},
    {42, 199, B, ""},
};

// Differs from the plain trailer only after the total: columns 43-57 hold zeros instead of blanks.
// The keys are the same in both tables, which lets one writer serve the two.
constexpr Field kBatchTrailerBoleto[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
    {24, 3, B, ""},
    {27, 15, V, "total"},
    {42, 1, B, ""},
    {43, 15, K, "zeros", "000000000000000"},
    {58, 183, B, ""},
};

constexpr Field kFileTrailer[] = {
    {1, 3, K, "banco", "399"},
    {4, 4, K, "lote", "9999"},
    {8, 1, K, "tipo de registro", "9"},
    {9, 9, B, ""},
    {18, 6, N, "QTDE_LOTES"},
    {24, 6, N, "registros do arquivo"},
    {30, 211, B, ""},
};

// A gap, an overlap or a wrong total width stops the build here. The last row of the file trailer
// shows the sum: start 30 plus length 211 ends at column 240.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentD, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailer, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailerBoleto, 240));
static_assert(fixedwidth::coversExactly(kFileTrailer, 240));

// These objects live as long as the program, so their addresses can be kept in the segment lists
// and handed out by layouts() and layoutsDoItem().
constexpr Layout kFileHeaderL{"HSBC header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"HSBC header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"HSBC segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"HSBC segmento B", 240, kSegmentB};
constexpr Layout kSegmentDL{"HSBC segmento D", 240, kSegmentD};
constexpr Layout kSegmentJL{"HSBC segmento J", 240, kSegmentJ};
constexpr Layout kBatchTrailerL{"HSBC trailer de lote", 240, kBatchTrailer};
constexpr Layout kBatchTrailerBoletoL{"HSBC trailer de lote (boletos)", 240, kBatchTrailerBoleto};
constexpr Layout kFileTrailerL{"HSBC trailer de arquivo", 240, kFileTrailer};

// Each entry pairs a writer with the table it fills. The two must match, because layoutsDoItem()
// takes from here the tables against which an item is checked before the writer runs.
constexpr Segmento kSegmentosAB[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosABD[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}, {segmentD, &kSegmentDL}};
constexpr Segmento kSegmentosJ[] = {{segmentJ, &kSegmentJL}};

// The functions are declared in the header, so this table can name them ahead of their
// definitions. The shared run reaches this bank's writers through it.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader, segmentosDoLote, batchTrailer, fileTrailer,
                                    false, true, valorNoLote, true};

// The comparison is exact, without trimming or numeric conversion: "5" is not "05", and "30 " is
// not "30".
bool eh(const QString& s, const char* codigo) { return s == QLatin1String(codigo); }

// Characters 2-15 of the digits formatted to 15.
QString quatorzeDe15(const QString& s) { return SoNumerosFormatado15(s).mid(1, 14); }

// Starts a segment record with the two fields that every segment table has, the batch number and
// the item's number. The caller chains the segment's own fields onto the returned writer and
// closes the record with end().
RecordWriter detalhe(const Layout& l, QByteArray& out, const Detalhe& d)
{
    RecordWriter w(l, out);
    w.number("NUMERO_LOTE", qint64(d.lote.NUMERO_LOTE)).number("número do item", qint64(d.registro));
    return w;
}

// Whether D counts is decided by the batch's modality here, while verificaItem decides it by the
// item's. The two agree as long as a batch holds only items of its own modality.
ValoresHsbc valoresDe(const Detalhe& d)
{
    return valores(d.item, boleto(d.lote.MODALIDADE_PAGAMENTO), d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
}

} // namespace

// This list is kept by hand: a new table has to be added here as well as to the width checks
// above.
std::vector<const Layout*> layouts()
{
    return {&kFileHeaderL, &kBatchHeaderL, &kSegmentAL, &kSegmentBL, &kSegmentDL,
            &kSegmentJL, &kBatchTrailerL, &kBatchTrailerBoletoL, &kFileTrailerL};
}

// Four things hang on this answer: the formula for W, the choice of segment J, the service type
// "01" in the batch header and the form of the batch trailer. A new boleto code added here changes
// them together.
bool boleto(const QString& m) { return eh(m, "30") || eh(m, "31"); }

// Passing registros() makes the shared count work from the same set of functions as the writing,
// so the count and the file follow one choice of segments.
int registrosDoItem(const ItemRemessa& item) { return cnab240::registrosDoItem(registros(), item); }

// Both the check before writing and the segment writers take their amounts from here, so the value
// that was checked is the value written. They must be given the same payment date and current date
// for that to hold.
ValoresHsbc valores(const ItemRemessa& i, bool ehBoleto, const QDate& dataPagamento, const QDate& hoje)
{
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    ValoresHsbc v;
    v.G = i.VALOR_BRUTO;
    v.A = ad.A();
    v.D = ad.D();
    // With G = 10000, A = 300 and D = 50, a boleto gives 9750 and any other modality 9700. D is
    // still returned when it is left out of W. The result can fall below zero; verificaItem passes
    // W on to the check that refuses this.
    v.W = ehBoleto ? v.G - v.A + v.D : v.G - v.A;
    return v;
}

// Only the variable columns are named; constants and blanks come from the table. The time is
// passed as text, so that 09:05:07 arrives as "090507" with its leading zero.
void fileHeader(QByteArray& out, const ArquivoEmEscrita& a)
{
    const ContaPagadora& c = a.conta;
    RecordWriter(kFileHeaderL, out)
        .number("CNPJ_EMPRESA", quatorzeDe15(c.CNPJ_EMPRESA))
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("NUMERO_CONTA_HSBC", c.NUMERO_CONTA_HSBC)
        .text("DIGITO_CONTA_HSBC", upper(c.DIGITO_CONTA_HSBC))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .text("BANCO", upperPlain(c.BANCO, 30))
        .date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .end();
}

// The service type is the batch's DOC purpose, except for boletos, where it is fixed: modality
// "31" with purpose "50" writes "01", modality "03" with purpose "50" writes "50".
void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    const ContaPagadora& c = h.arquivo.conta;
    const Lote& l = h.lote;
    RecordWriter(kBatchHeaderL, out)
        .number("NUMERO_LOTE", qint64(l.NUMERO_LOTE))
        .number("tipo de serviço", boleto(l.MODALIDADE_PAGAMENTO) ? QStringLiteral("01") : l.FINALIDADE_DOC)
        .number("MODALIDADE_PAGAMENTO", l.MODALIDADE_PAGAMENTO)
        .number("CNPJ_EMPRESA", quatorzeDe15(c.CNPJ_EMPRESA))
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("NUMERO_CONTA_HSBC", c.NUMERO_CONTA_HSBC)
        .text("DIGITO_CONTA_HSBC", upper(c.DIGITO_CONTA_HSBC))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .end();
}

void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const QString& m = i.MODALIDADE_PAGAMENTO;
    // Some modalities replace bank data with filler. "05" has a zero agency and the real account,
    // "02" the real agency and a zero account, "34" zeros in both, and "07" a zero agency with an
    // account of ones. Other codes write both as stored. This matches verificaItem, which asks for
    // an agency but no account under "02", and for both under "03".
    const bool semAgencia = eh(m, "05") || eh(m, "07") || eh(m, "34");
    const bool semConta = eh(m, "02") || eh(m, "34");
    const QString conta = semConta ? QStringLiteral("000000000000")
                          : eh(m, "07") ? QStringLiteral("111111111111")
                                        : i.CONTA_CORRENTE_HSBC;
    // Follows the same cases as the account, so that filler accounts get a matching filler digit.
    // The column is one wide and has no cut, hence the single character taken from a stored digit.
    const QString digito = semConta ? QStringLiteral("0")
                           : eh(m, "07") ? QStringLiteral("1")
                                         : charAt(i.DIGITO_CONTA_CORRENTE_HSBC.trimmed(), 0);
    detalhe(kSegmentAL, out, d)
        .text("CODIGO_COMPENSACAO", upperPlain(i.CODIGO_COMPENSACAO, 3))
        .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", semAgencia ? QStringLiteral("00000") : i.CODIGO_AGENCIA_FORNECEDOR)
        .number("CONTA_CORRENTE_HSBC", conta)
        .text("DIGITO_CONTA_CORRENTE_HSBC", digito)
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("W", valoresDe(d).W)
        .end();
}

// The postal code is expected with a separator in sixth place: "12345-678" gives "12345" from
// left(5) and "678" from mid(6, 3), which steps over the hyphen at index 5.
void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    detalhe(kSegmentBL, out, d)
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", quatorzeDe15(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .text("CEP_FORNECEDOR", upper(i.CEP_FORNECEDOR.left(5)))
        .text("sufixo do CEP_FORNECEDOR", upper(i.CEP_FORNECEDOR.mid(6, 3)))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .end();
}

// Written only for modality "34", after the item's A and B in the segment list. The period is the
// month and year of the due date: month 3 of year 2000 gives "032000". An invalid date passes
// empty text.
void segmentD(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresHsbc v = valoresDe(d);
    const QDate& venc = i.DATA_VENCIMENTO_SEM_FORMATO;
    detalhe(kSegmentDL, out, d)
        .number("CNPJ_FAVORECIDO", quatorzeDe15(i.CNPJ_FAVORECIDO))
        .number("CODIGO_PARAMETRO_PAG_INSS", i.CODIGO_PARAMETRO_PAG_INSS)
        .number("competência", venc.isValid() ? venc.toString(QStringLiteral("MMyyyy")) : QString())
        .amount("W", v.W)
        .amount("acréscimos", v.A)
        .end();
}

// The bar code is built by the same call, with the same false argument, as in verificaItem. Both
// must change together, or the code that passed the check would not be the one written.
void segmentJ(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresHsbc v = valoresDe(d);
    // At most one of the discount and surcharge columns is nonzero, and D takes precedence. With G
    // = 1000, D = 50 and A = 30 they hold 50 and 0, while W still uses both and is 1020. With D =
    // 0 they hold 0 and 30.
    detalhe(kSegmentJL, out, d)
        .text("código de barras", cnab240::codigoBarrasDasPartes(i, false))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("W", v.W)
        .amount("descontos", v.D > 0 ? v.D : 0)
        .amount("acréscimos", v.D <= 0 && v.A > 0 ? v.A : 0)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_DOCUMENTO", i.VALOR_DOCUMENTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .end();
}

// The table is chosen by the same test that picks segment J, so a boleto trailer closes a batch of
// J records.
void batchTrailer(QByteArray& out, const TrailerLote& t)
{
    RecordWriter(boleto(t.lote.MODALIDADE_PAGAMENTO) ? kBatchTrailerBoletoL : kBatchTrailerL, out)
        .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
        .number("registros do lote", qint64(t.registros))
        .amount("total", t.total)
        .end();
}

// The number of batches arrives as text and is trimmed because its column is numeric; the record
// count is already an integer.
void fileTrailer(QByteArray& out, const TrailerArquivo& t)
{
    RecordWriter(kFileTrailerL, out)
        .number("QTDE_LOTES", t.qtdeLotes.trimmed())
        .number("registros do arquivo", qint64(t.registros))
        .end();
}

// Reads nothing but the batch's modality. The spans point at constant arrays, so they stay valid
// after the batch passed in is gone.
std::span<const Segmento> segmentosDoLote(const Lote& lote)
{
    if (boleto(lote.MODALIDADE_PAGAMENTO))
        return kSegmentosJ;
    if (eh(lote.MODALIDADE_PAGAMENTO, "34"))
        return kSegmentosABD;
    // Codes not tested above end here, an empty one included; this function refuses none.
    return kSegmentosAB;
}

// Takes W through valoresDe(), as segments A, D and J do, so the amount given for the batch total
// equals the one in the item's record.
ValorNoLote valorNoLote(const Detalhe& d)
{
    ValorNoLote r;
    r.total = valoresDe(d).W;
    return r;
}

std::vector<const Layout*> layoutsDoItem(const ItemRemessa& item)
{
    // The trailers are left out because they hold counts and totals, not columns stored with the
    // item or the account.
    std::vector<const Layout*> r = {&kFileHeaderL, &kBatchHeaderL};
    // The batch is a throwaway with number 0 and no contents, enough because only its modality is
    // read. It is gone before the loop body runs, which does no harm since the span does not refer
    // to it.
    for (const Segmento& s : segmentosDoLote(Lote{item.MODALIDADE_PAGAMENTO, item.FINALIDADE_DOC, 0, {}}))
        r.push_back(s.layout);
    return r;
}

const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::hsbc
