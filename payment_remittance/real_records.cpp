// Field tables and writers of the Real CNAB 240 payment remittance. Each
// table lists the record's fields as the layout prints them (start, length,
// kind); static_assert checks that it covers 240 columns exactly. Fields
// the layout does not cut ("first n") keep a longer value whole: the line
// grows and the file check refuses it.
//
// Text steps, in each field's order: the headers, segment A's favoured name,
// J, N and O are cut, made upper and then plain; segment B is made plain,
// cut and then upper; O's bar code plain, cut and upper.
#include "payment_remittance/real_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_common.h"

namespace kf::remittance::real {

using namespace cnab240; // the shared text steps, tables and checks
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// One-letter kinds keep the tables aligned like the printed layout. Rows of kind K and B are given
// no value by the writers below: a K row carries its text in the table, a B row is blank.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
constexpr Fit CUT = Fit::Cut;
// Passed to the shared segment W. The tables below spell the same code in their own first row, so
// the two must stay equal.
constexpr QStringView kBanco = u"356";

// Writers address a row by its name string, so renaming a row here means renaming it in
// cabecalhoArquivo() or empresa() too. Constant texts are typed at full width, as the 30
// characters of the bank name show.
constexpr Field kFileHeader[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 9, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "agência, conta e PG"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, K, "nome do banco", "ABN AMRO REAL S.A.            "},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 6, N, "NUMERO_PAGAMENTO"},
    {164, 3, K, "versão do leiaute do arquivo", "040"},
    {167, 5, K, "densidade", "00000"},
    {172, 20, B, ""},
    {192, 20, B, ""},
    {212, 29, B, ""},
};

// Columns 18-102 repeat the file header's rows under the same names, which lets empresa() fill
// both records. A change to one of those rows has to be made in both tables.
constexpr Field kBatchHeader[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "FINALIDADE_DOC"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, N, "versão do leiaute do lote"},
    {17, 1, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "agência, conta e PG"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 40, B, ""},
    {143, 30, X, "ENDERECO", {}, CUT},
    {173, 5, B, ""},
    {178, 15, B, ""},
    {193, 20, X, "CIDADE", {}, CUT},
    {213, 5, N, "CEP"},
    {218, 3, N, "COMPLEMENTO_CEP"},
    {221, 2, X, "UF", {}, CUT},
    {223, 8, B, ""},
    {231, 10, B, ""},
};

// The item number at column 74 has no CUT, unlike the same field in segments J, N and O: more than
// 20 characters here would lengthen the line instead of losing its end.
constexpr Field kSegmentA[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, N, "CODIGO_COMPENSACAO", {}, CUT},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {29, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {30, 12, N, "CONTA_CORRENTE"},
    {42, 1, X, "DIGITO_CONTA_CORRENTE 1"},
    {43, 1, X, "DIGITO_CONTA_CORRENTE 2"},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {102, 3, K, "moeda", "BRL"},
    {105, 15, K, "quantidade de moeda", "000000000000000"},
    {120, 15, V, "V"},
    {135, 20, B, ""},
    {155, 8, K, "data real", "00000000"},
    {163, 15, K, "valor real", "000000000000000"},
    {178, 40, B, ""},
    {218, 2, B, ""},
    {220, 10, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// Due date and document value are constant zeros in this record; both travel in segment A, which
// is written for the same item. The postcode takes two rows, five numeric columns and three of
// text.
constexpr Field kSegmentB[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "B"},
    {15, 3, B, ""},
    {18, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {19, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 5, B, ""},
    {68, 15, B, ""},
    {83, 15, X, "BAIRRO_FORNECEDOR", {}, CUT},
    {98, 20, X, "CIDADE_FORNECEDOR", {}, CUT},
    {118, 5, N, "CEP_FORNECEDOR", {}, CUT},
    {123, 3, X, "sufixo do CEP_FORNECEDOR", {}, CUT},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 8, K, "vencimento", "00000000"},
    {136, 15, K, "valor do documento", "000000000000000"},
    {151, 15, V, "ABATIMENTO"},
    {166, 15, V, "descontos"},
    {181, 15, V, "VALOR_MORA"},
    {196, 15, V, "MULTA"},
    {211, 15, B, ""},
    {226, 1, K, "aviso", "0"},
    {227, 14, B, ""},
};

// The bar code row has no CUT, so its value must already be 44 digits when it gets here;
// verificaItem() refuses a boleto where it is not.
constexpr Field kSegmentJ[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, N, "código de barras"},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 15, V, "V"},
    {115, 15, V, "descontos"},
    {130, 15, V, "acréscimos"},
    {145, 8, D, "DATA_PAGAMENTO"},
    {153, 15, V, "VALOR_DOCUMENTO"},
    {168, 15, K, "quantidade de moeda", "000000000000000"},
    {183, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {203, 20, X, "NOSSO_NUMERO", {}, CUT},
    {223, 2, B, ""},
    {225, 6, B, ""},
    {231, 10, B, ""},
};

// Segment N: columns 1-134, the same for every tax modality.
constexpr std::array<Field, 16> kSegmentNAte134 = {{
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "N"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {38, 20, B, ""},
    {58, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
    {88, 8, D, "DATA_PAGAMENTO"},
    {96, 15, V, "V"},
    {111, 6, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {117, 2, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {119, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {133, 2, X, "MODALIDADE_PAGAMENTO", {}, CUT},
}};

// Columns 135-240, joined behind the common 134: 6 + 15 + 15 + 15 + 45 + 10 = 106, and 134 + 106 =
// 240. The other tax tables must come to the same 106.
constexpr std::array<Field, 6> kTributo17 = {{
    {135, 6, N, "EXERCICIO", {}, CUT},
    {141, 15, V, "valor do tributo"},
    {156, 15, V, "acréscimos"},
    {171, 15, K, "zeros", "000000000000000"},
    {186, 45, B, ""},
    {231, 10, B, ""},
}};
// EXERCICIO has eight columns here and for modality 18, six for 17 and 22 to 24, four for 25 to
// 27, so its row cannot move to the common part.
constexpr std::array<Field, 8> kTributo16 = {{
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 17, N, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {160, 15, V, "valor do tributo"},
    {175, 15, V, "MULTA"},
    {190, 15, V, "VALOR_MORA"},
    {205, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {213, 18, B, ""},
    {231, 10, B, ""},
}};
// The share of the gross revenue is a Numeric row and not an Amount: percentualReceitaBruta()
// delivers it ready for its seven columns.
constexpr std::array<Field, 8> kTributo18 = {{
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 15, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {158, 7, N, "percentual da receita bruta"},
    {165, 15, V, "valor do tributo"},
    {180, 15, V, "MULTA"},
    {195, 15, V, "VALOR_MORA"},
    {210, 21, B, ""},
    {231, 10, B, ""},
}};
// VALOR_MORA comes before MULTA and both are 14 columns wide, while modalities 16 and 18 have
// MULTA first and 15 columns. Copying rows between these tables would shift the record.
constexpr std::array<Field, 10> kTributo22 = {{
    {135, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {143, 12, N, "INSCRICAO_ESTADUAL_TRIBUTO", {}, CUT},
    {155, 13, N, "CODIGO_DIVIDA_ATIVA", {}, CUT},
    {168, 6, N, "EXERCICIO", {}, CUT},
    {174, 13, N, "NUMERO_PARCELA_NOTIFICACAO", {}, CUT},
    {187, 15, V, "valor do tributo"},
    {202, 14, V, "VALOR_MORA"},
    {216, 14, V, "MULTA"},
    {230, 1, B, ""},
    {231, 10, B, ""},
}};
// This part has no amount of its own; the value of the payment stands just in the common column
// 96.
constexpr std::array<Field, 9> kTributo25 = {{
    {135, 4, N, "EXERCICIO", {}, CUT},
    {139, 9, N, "RENAVAM", {}, CUT},
    {148, 2, X, "UNIDADE_FEDERATIVA", {}, CUT},
    {150, 5, N, "CODIGO_MUNICIPIO", {}, CUT},
    {155, 7, N, "PLACA", {}, CUT},
    {162, 1, X, "NUMERO_PARCELA_NOTIFICACAO", {}, CUT},
    {163, 1, X, "opção de pagamento"},
    {164, 67, B, ""},
    {231, 10, B, ""},
}};

// Joined at compile time, so that the full 240 columns can be asserted below and the numeric check
// sees one complete table per tax.
constexpr auto kSegmentN17 = fixedwidth::join(kSegmentNAte134, kTributo17);
constexpr auto kSegmentN16 = fixedwidth::join(kSegmentNAte134, kTributo16);
constexpr auto kSegmentN18 = fixedwidth::join(kSegmentNAte134, kTributo18);
constexpr auto kSegmentN22 = fixedwidth::join(kSegmentNAte134, kTributo22);
constexpr auto kSegmentN25 = fixedwidth::join(kSegmentNAte134, kTributo25);

// The bar code is a text row cut at 44, unlike segment J's numeric one: it takes the stored code
// and is not rebuilt from parts.
constexpr Field kSegmentO[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "O"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, X, "CODIGO_BARRA_BOLETO", {}, CUT},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 8, D, "DATA_PAGAMENTO"},
    {108, 15, V, "V"},
    {123, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {143, 20, X, "NOSSO_NUMERO", {}, CUT},
    {163, 68, B, ""},
    {231, 10, B, ""},
};

// The total has 18 columns against the 15 of an item's V, which leaves room for the sum of many
// items.
constexpr Field kBatchTrailer[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
    {24, 18, V, "total"},
    {42, 18, K, "quantidade de moedas", "000000000000000000"},
    {60, 6, K, "aviso de débito", "000000"},
    {66, 165, B, ""},
    {231, 10, B, ""},
};

constexpr Field kFileTrailer[] = {
    {1, 3, K, "banco", "356"},
    {4, 4, K, "lote", "9999"},
    {8, 1, K, "tipo de registro", "9"},
    {9, 9, B, ""},
    {18, 6, N, "QTDE_LOTES"},
    {24, 6, N, "registros do arquivo"},
    {30, 6, K, "contas", "000000"},
    {36, 205, B, ""},
};

// A table whose rows leave the 240 columns stops the build here. A new table needs its own line,
// since nothing else in this file ties its rows to the record width.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kSegmentN17, 240));
static_assert(fixedwidth::coversExactly(kSegmentN16, 240));
static_assert(fixedwidth::coversExactly(kSegmentN18, 240));
static_assert(fixedwidth::coversExactly(kSegmentN22, 240));
static_assert(fixedwidth::coversExactly(kSegmentN25, 240));
static_assert(fixedwidth::coversExactly(kSegmentO, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailer, 240));
static_assert(fixedwidth::coversExactly(kFileTrailer, 240));

// Writers, segment lists and layouts() refer to these Layouts, not to the bare tables. The text is
// a label that tells the records apart.
constexpr Layout kFileHeaderL{"Real header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"Real header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"Real segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"Real segmento B", 240, kSegmentB};
constexpr Layout kSegmentJL{"Real segmento J", 240, kSegmentJ};
constexpr Layout kSegmentN17L{"Real segmento N (17)", 240, kSegmentN17};
constexpr Layout kSegmentN16L{"Real segmento N (16)", 240, kSegmentN16};
constexpr Layout kSegmentN18L{"Real segmento N (18)", 240, kSegmentN18};
constexpr Layout kSegmentN22L{"Real segmento N (22 a 24)", 240, kSegmentN22};
constexpr Layout kSegmentN25L{"Real segmento N (25 a 27)", 240, kSegmentN25};
constexpr Layout kSegmentOL{"Real segmento O", 240, kSegmentO};
constexpr Layout kBatchTrailerL{"Real trailer de lote", 240, kBatchTrailer};
constexpr Layout kFileTrailerL{"Real trailer de arquivo", 240, kFileTrailer};

// Condition for segment W. The comparison is with "1" after trimming, so " 1 " counts, while "01",
// "S" or an empty value leaves the segment out.
bool fgts(const ItemRemessa& i) { return i.PAGAMENTO_FGTS.trimmed() == QLatin1String("1"); }

// Each entry pairs a writer with the table it fills. The pointer must name the table the writer
// itself uses, because layoutsDoItem() hands it to the numeric check without calling the writer.
constexpr Segmento kSegmentosAB[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosJ[] = {{segmentJ, &kSegmentJL}};
// The five tax lists share one writer, which picks its table again through layoutN(). Both choices
// must agree on a modality, or the check would examine other columns than those written.
constexpr Segmento kSegmentosN17[] = {{segmentN, &kSegmentN17L}};
constexpr Segmento kSegmentosN16[] = {{segmentN, &kSegmentN16L}};
constexpr Segmento kSegmentosN18[] = {{segmentN, &kSegmentN18L}};
constexpr Segmento kSegmentosN22[] = {{segmentN, &kSegmentN22L}};
constexpr Segmento kSegmentosN25[] = {{segmentN, &kSegmentN25L}};

// The functions that the shared batch writer gets from perfil() through registros(). The values
// are positional, so their order must follow the members of RegistrosLotes.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader, segmentosDoLote, batchTrailer, fileTrailer,
                                    false, true, valorNoLote, false};

// Segments A, B, J, N and O and the batch total take their amounts through here, with the same
// payment date and the same "today". That keeps the trailer's total equal to the sum of the V
// columns written.
ValoresReal valoresDe(const Detalhe& d) { return valores(d.item, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje); }

// The agency (first 4) and the account (first 7), zero-filled, then "PG".
QString agenciaContaPG(const ContaPagadora& c)
{
    // Agency "12" and account "345" give "00120000345PG", 13 of the 20 columns. left() works
    // before the filling, so an account "12345678" keeps its first seven digits, "1234567".
    return PreencheZeros(c.CODIGO_AGENCIA.left(4), 4) + PreencheZeros(c.NUMERO_CONTA.left(7), 7) + QStringLiteral("PG");
}

// Columns 18-102 of both headers.
void empresa(RecordWriter& w, const ContaPagadora& c)
{
    // The writer comes by reference and is not ended here: the calling header goes on with its own
    // columns. The account digit may hold two characters, one for column 71 and one for column 72.
    w.number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .text("agência, conta e PG", agenciaContaPG(c))
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("DIGITO_AGENCIA", c.DIGITO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .text("DIGITO_CONTA 1", upper(charAt(c.DIGITO_CONTA, 0)))
        .text("DIGITO_CONTA 2", upper(charAt(c.DIGITO_CONTA, 1)))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30));
}

// Expects a normalised code. Codes it does not name fall to the table of 25 to 27, which is right
// just because segmentosDoLote() sends no modality but 16, 17, 18 and 22 to 27 to segment N.
const Layout& layoutN(const QString& m)
{
    if (m == QLatin1String("17"))
        return kSegmentN17L;
    if (m == QLatin1String("16"))
        return kSegmentN16L;
    if (m == QLatin1String("18"))
        return kSegmentN18L;
    if (umDe(m, {"22", "23", "24"}))
        return kSegmentN22L;
    return kSegmentN25L;
}

} // namespace

// Includes the shared segment W, whose width has no assertion in this file. A new Layout must be
// added by hand, or a check that goes through this list will miss it.
std::vector<const Layout*> layouts()
{
    return {&kFileHeaderL,  &kBatchHeaderL, &kSegmentAL,    &kSegmentBL,    &kSegmentJL,
            &kSegmentN17L,  &kSegmentN16L,  &kSegmentN18L,  &kSegmentN22L,  &kSegmentN25L,
            &kSegmentOL,    &layoutSegmentoW(), &kBatchTrailerL, &kFileTrailerL};
}

// The list concerns the header's version and not the segments: 20 is in it although its items
// write A and B, and 19 although it has no item record. So "30" gives "030" and "17" gives "010";
// unknown codes get "030".
QString versaoLote(const QString& modalidade)
{
    const QString m = modalidadeNormalizada(modalidade);
    return umDe(m, {"11", "16", "17", "18", "19", "20", "22", "23", "24", "25", "26", "27"}) ? QStringLiteral("010")
                                                                                               : QStringLiteral("030");
}

// Must agree with segmentosDoLote(), which returns no segment for 19 alone. verificaItem() relies
// on it to refuse such an item before anything is written.
bool temRegistro(const QString& modalidade) { return modalidadeNormalizada(modalidade) != QLatin1String("19"); }

// Takes the dates as parameters, so that the check before the run and the writers can work out the
// same amounts from the same item.
ValoresReal valores(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    ValoresReal v;
    v.ad = acrescimosEDescontos(i, dataPagamento, hoje);
    v.G = i.VALOR_BRUTO;
    // With G = 10000, A = 300 and D = 500, V is 10000 - 300 + 500 = 10200. V falls below zero when
    // A exceeds G + D; verificaItem() passes V on to be checked for that.
    v.V = v.G - v.ad.A() + v.ad.D();
    return v;
}

// Table and company writer are parameters, so a layout with other company columns can reuse these
// steps, provided its rows for date, time and payment number keep these names.
void cabecalhoArquivo(const Layout& layout, QByteArray& out, const ArquivoEmEscrita& a, Empresa empresa)
{
    RecordWriter w(layout, out);
    empresa(w, a.conta);
    // The date comes from the run's "hoje" and the time from its "momento". HHmmss pads each part,
    // so 09:05:07 becomes "090507" and fills the six columns.
    w.date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .end();
}

// The version is handed in ready made, because the rule that derives it from the modality belongs
// to the layout and not to these shared columns.
void cabecalhoLote(const Layout& layout, QByteArray& out, const CabecalhoLote& h, const QString& versao, Empresa empresa)
{
    const ContaPagadora& c = h.arquivo.conta;
    const Lote& l = h.lote;
    RecordWriter w(layout, out);
    // The cast gives number() the batch number as an integer; the fields after it are passed as
    // the text they are stored in.
    w.number("NUMERO_LOTE", qint64(l.NUMERO_LOTE))
        .number("FINALIDADE_DOC", l.FINALIDADE_DOC)
        .number("MODALIDADE_PAGAMENTO", l.MODALIDADE_PAGAMENTO)
        .number("versão do leiaute do lote", versao);
    // The company columns 18-102 lie between the version and the address, so the chain of calls is
    // split in two to keep the order of the table.
    empresa(w, c);
    // Postcode and complement are stored apart in the paying account and written as they stand,
    // with no CUT; segment B has to split its supplier's postcode instead.
    w.text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .end();
}

// Record count and total arrive already summed by the caller; the total is built from what
// valorNoLote() returns for the items.
void trailerLote(const Layout& layout, QByteArray& out, const TrailerLote& t)
{
    RecordWriter(layout, out)
        .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
        .number("registros do lote", qint64(t.registros))
        .amount("total", t.total)
        .end();
}

// The number of batches comes as text and is trimmed before it goes into a numeric column; the
// record count is an integer.
void trailerArquivo(const Layout& layout, QByteArray& out, const TrailerArquivo& t)
{
    RecordWriter(layout, out)
        .number("QTDE_LOTES", t.qtdeLotes.trimmed())
        .number("registros do arquivo", qint64(t.registros))
        .end();
}

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a) { cabecalhoArquivo(kFileHeaderL, out, a, empresa); }

void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    // The version is worked out from the batch's own modality, the same field that the header
    // writes in columns 12-13.
    cabecalhoLote(kBatchHeaderL, out, h, versaoLote(h.lote.MODALIDADE_PAGAMENTO), empresa);
}

void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // Trimmed before it is split, so that " 5" puts the 5 in column 42 and not in 43. A digit "12"
    // gives 1 in column 42 and 2 in column 43.
    const QString digito = i.DIGITO_CONTA_CORRENTE.trimmed();
    // detalhe() opens the record. The segments here do not set NUMERO_LOTE or the record's number
    // in the batch, which leaves those two rows to it.
    detalhe(kSegmentAL, out, d)
        .number("CODIGO_COMPENSACAO", i.CODIGO_COMPENSACAO)
        .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
        .text("DIGITO_AGENCIA_FORNECEDOR", i.DIGITO_AGENCIA_FORNECEDOR)
        .number("CONTA_CORRENTE", i.CONTA_CORRENTE)
        .text("DIGITO_CONTA_CORRENTE 1", charAt(digito, 0))
        .text("DIGITO_CONTA_CORRENTE 2", charAt(digito, 1))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("V", valoresDe(d).V)
        .end();
}

void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // The postcode is brought to eight digits first, so the split falls in the right place:
    // "12345678" gives "12345" for column 118 and "678" for column 123.
    const QString cep = SoNumerosFormatado8(i.CEP_FORNECEDOR);
    // The rebate, late interest and fine are the item's stored amounts, while the discounts are
    // the D() that also goes into V. The state has no CUT, so it must not be longer than two
    // characters.
    detalhe(kSegmentBL, out, d)
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", cep.left(5))
        .text("sufixo do CEP_FORNECEDOR", cep.mid(5, 3))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .amount("ABATIMENTO", i.ABATIMENTO)
        .amount("descontos", valoresDe(d).ad.D())
        .amount("VALOR_MORA", i.VALOR_MORA)
        .amount("MULTA", i.MULTA)
        .end();
}

void segmentJ(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // Worked out once for the three amounts of the record, which therefore fit together: V is the
    // gross value less the additions plus the discounts shown beside it.
    const ValoresReal v = valoresDe(d);
    // The due date passed for the bar code is the one verificaItem() uses in its check. With
    // another date here, a rebuilt code could differ from the code that was checked.
    detalhe(kSegmentJL, out, d)
        .number("código de barras", codigoBarrasSegmentoJ(i, i.DATA_VENCIMENTO_SEM_FORMATO))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("V", v.V)
        .amount("descontos", v.ad.D())
        .amount("acréscimos", v.ad.A())
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_DOCUMENTO", i.VALOR_DOCUMENTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .text("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .end();
}

// Writes the common columns 18-134, then the tax columns of the modality. The branches below must
// name exactly the rows of the table layoutN() picked, so a new tax needs a change in both places
// and in segmentosDoLote().
void segmentN(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresReal v = valoresDe(d);
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    // Kept in a variable because the record stays open across the branches. The modality is the
    // batch's, normalised for the choice of table; columns 133-134 get the code as stored.
    RecordWriter w = detalhe(layoutN(m), out, d);
    w.text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .text("NOME_CONTRIBUINTE", upperPlain(i.NOME_CONTRIBUINTE, 30))
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("V", v.V)
        .text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
        .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
        .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE))
        .text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO);
    // The tax value repeats V from column 96, and the additions stand beside it for information:
    // they are already accounted for in V.
    if (m == QLatin1String("17")) {
        w.number("EXERCICIO", i.EXERCICIO).amount("valor do tributo", v.V).amount("acréscimos", v.ad.A());
    } else if (m == QLatin1String("16")) {
        // Fine and late interest are the stored amounts here, each in its own column, where
        // modality 17 writes the joint additions.
        w.number("EXERCICIO", i.EXERCICIO)
            .number("NUMERO_REFERENCIA_TRIBUTO", i.NUMERO_REFERENCIA_TRIBUTO)
            .amount("valor do tributo", v.V)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA", i.VALOR_MORA)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO);
    } else if (m == QLatin1String("18")) {
        // The share is V against the accumulated gross revenue, so a zero revenue would leave
        // nothing to divide by; verificaReceitaBruta() stops such an item before the run gets
        // here.
        w.number("EXERCICIO", i.EXERCICIO)
            .amount("VALOR_RECEITA_BRUTA_ACUMULADA", i.VALOR_RECEITA_BRUTA_ACUMULADA)
            .number("percentual da receita bruta", percentualReceitaBruta(v.V, i.VALOR_RECEITA_BRUTA_ACUMULADA))
            .amount("valor do tributo", v.V)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA", i.VALOR_MORA);
    } else if (umDe(m, {"22", "23", "24"})) {
        // Registration, debt and instalment numbers may be stored with punctuation, which numeric
        // columns cannot hold: "123.456" is written from the digits 123456.
        w.date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
            .number("INSCRICAO_ESTADUAL_TRIBUTO", SoNumeros(i.INSCRICAO_ESTADUAL_TRIBUTO))
            .number("CODIGO_DIVIDA_ATIVA", SoNumeros(i.CODIGO_DIVIDA_ATIVA))
            .number("EXERCICIO", i.EXERCICIO)
            .number("NUMERO_PARCELA_NOTIFICACAO", SoNumeros(i.NUMERO_PARCELA_NOTIFICACAO))
            .amount("valor do tributo", v.V)
            .amount("VALOR_MORA", i.VALOR_MORA)
            .amount("MULTA", i.MULTA);
    } else {
        // Modalities 25, 26 and 27 share these columns and differ in the payment option, which is
        // "1" for 26 and empty for the other two.
        w.number("EXERCICIO", i.EXERCICIO)
            .number("RENAVAM", SoNumeros(i.RENAVAM))
            .text("UNIDADE_FEDERATIVA", i.UNIDADE_FEDERATIVA)
            .number("CODIGO_MUNICIPIO", SoNumeros(i.CODIGO_MUNICIPIO))
            .number("PLACA", SoNumeros(i.PLACA))
            .text("NUMERO_PARCELA_NOTIFICACAO", i.NUMERO_PARCELA_NOTIFICACAO)
            .text("opção de pagamento", m == QLatin1String("26") ? QStringLiteral("1") : QString());
    }
    // Ends the record once a branch has supplied its tax columns; ending it earlier would leave
    // columns 135-240 without their values.
    w.end();
}

// V is the one amount of this record: additions and discounts have no columns, so they show just
// through their effect on V.
void segmentO(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    detalhe(kSegmentOL, out, d)
        .text("CODIGO_BARRA_BOLETO", plainUpper(i.CODIGO_BARRA_BOLETO, 44))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("V", valoresDe(d).V)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .text("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .end();
}

// Whether the record is written is not decided here but by the fgts condition in the segment list
// of modality 11.
void segmentW(QByteArray& out, const Detalhe& d) { segmentoW(out, d, kBanco); }

void batchTrailer(QByteArray& out, const TrailerLote& t) { trailerLote(kBatchTrailerL, out, t); }

void fileTrailer(QByteArray& out, const TrailerArquivo& t) { trailerArquivo(kFileTrailerL, out, t); }

// The central choice of records per modality, used both for writing and for the numeric check. It
// compares the normalised code, so differently stored forms of one code reach the same list.
std::span<const Segmento> segmentosDoLote(const Lote& lote)
{
    const QString m = modalidadeNormalizada(lote.MODALIDADE_PAGAMENTO);
    if (umDe(m, {"30", "31"}))
        return kSegmentosJ;
    if (m == QLatin1String("11")) {
        // Segment W's table is the shared one, reached through its function.
        static const Segmento ow[] = {{segmentO, &kSegmentOL}, {segmentW, &layoutSegmentoW(), fgts}};
        // The returned span points into this array, which must be static to outlive the call.
        return ow;
    }
    // An empty list, so an item of this modality would leave no trace in the file. That is why
    // temRegistro() reports it and verificaItem() refuses it first.
    if (m == QLatin1String("19"))
        return {};
    if (m == QLatin1String("17"))
        return kSegmentosN17;
    if (m == QLatin1String("16"))
        return kSegmentosN16;
    if (m == QLatin1String("18"))
        return kSegmentosN18;
    if (umDe(m, {"22", "23", "24"}))
        return kSegmentosN22;
    if (umDe(m, {"25", "26", "27"}))
        return kSegmentosN25;
    // The default for the remaining codes, an unknown or empty one included: such a batch is
    // written as segments A and B, not rejected here.
    return kSegmentosAB;
}

std::vector<const Layout*> layoutsDoItem(const ItemRemessa& item)
{
    // Both headers are included because their numeric columns hold data of the paying account, and
    // a bad character there spoils the file whatever the item's segments are.
    std::vector<const Layout*> r = {&kFileHeaderL, &kBatchHeaderL};
    // A stand-alone batch with number 0 and no items is enough, since the choice reads just the
    // modality. It need not outlive the call: the span points at static tables, not into the
    // batch.
    for (const Segmento& s : segmentosDoLote(Lote{item.MODALIDADE_PAGAMENTO, item.FINALIDADE_DOC, 0, {}}))
        if (!s.escrito || s.escrito(item))
            r.push_back(s.layout);
    return r;
}

ValorNoLote valorNoLote(const Detalhe& d)
{
    ValorNoLote r;
    // The same V the item's detail record shows. The other members keep their defaults, because
    // this layout's batch trailer has a single sum.
    r.total = valoresDe(d).V;
    return r;
}

// Hands out a constant that lives as long as the program, so the profile in real.cpp may keep the
// reference in its callbacks.
const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::real
