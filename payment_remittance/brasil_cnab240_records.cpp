// Field tables and writers of the Banco do Brasil CNAB 240 payment
// remittance. Each table lists the record's fields as the layout prints
// them (start, length, kind); static_assert checks that it covers 240
// columns exactly.
//
// Text steps, in each field's order: the headers and the favoured and
// taxpayer names of A, J, N and O are cut, made upper and then plain;
// segments B and J-52 are made plain, cut and then upper. The item's own
// number in A, J, N and O is its key alone (no kind letter).
#include "payment_remittance/brasil_cnab240_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_common.h"

#include <array>

namespace kf::remittance::brasil240 {

using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;
using namespace cnab240; // the shared text steps and tables

namespace {

// These short names keep each table row on one line: start column, length, kind, field name, then
// the fixed text of a K row and the fit. A row that needs a fit but has no fixed text passes {} in
// its place. The field name is also the key the writers below use, so renaming a field means
// changing the table and its writer together.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// Marks the fields that take a value longer than their columns and shorten it. Rows without it
// keep Field's default fit.
constexpr Fit CUT = Fit::Cut;
// Handed to the shared writers that take the bank as an argument (segment W and the generic
// trailers). The tables of this file repeat the same code as a constant in columns 1-3, so the two
// must stay equal.
constexpr QStringView kBanco = u"001";

// Columns 18-102 of both headers: the company and its account.
constexpr std::array<Field, 9> kEmpresa = {{
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "CODIGO_CONVENIO_PAGAMENTO"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
}};

// Three pieces joined in column order: 1-17, the company block 18-102 and 103-240. Neighbouring
// blank fields stay separate rows, as in 172-225, so that the table can be compared with the
// layout row by row.
constexpr auto kFileHeader = fixedwidth::join(
    fixedwidth::join(std::array<Field, 4>{{
                         {1, 3, K, "banco", "001"},
                         {4, 4, K, "lote", "0000"},
                         {8, 1, K, "tipo de registro", "0"},
                         {9, 9, B, ""},
                     }},
                     kEmpresa),
    std::array<Field, 15>{{
        {103, 30, K, "nome do banco", "BANCO DO BRASIL               "},
        {133, 10, B, ""},
        {143, 1, K, "remessa", "1"},
        {144, 8, D, "data de geração"},
        {152, 6, N, "hora de geração"},
        {158, 6, N, "NUMERO_PAGAMENTO"},
        {164, 3, K, "versão do leiaute do arquivo", "030"},
        {167, 5, K, "densidade de gravação", "00000"},
        {172, 20, B, ""},
        {192, 20, B, ""},
        {212, 11, B, ""},
        {223, 3, B, ""},
        {226, 3, K, "zeros", "000"},
        {229, 2, B, ""},
        {231, 10, B, ""},
    }});

// Service and modality (columns 10-13) stand here once for the whole batch, which is why the
// segment writers take the modality from the batch and not from the item. The company block is the
// one the file header uses, so a change to it moves both records.
constexpr auto kBatchHeader = fixedwidth::join(
    fixedwidth::join(std::array<Field, 8>{{
                         {1, 3, K, "banco", "001"},
                         {4, 4, N, "NUMERO_LOTE"},
                         {8, 1, K, "tipo de registro", "1"},
                         {9, 1, K, "operação", "C"},
                         {10, 2, N, "FINALIDADE_DOC"},
                         {12, 2, N, "MODALIDADE_PAGAMENTO"},
                         {14, 3, K, "versão do leiaute do lote", "020"},
                         {17, 1, B, ""},
                     }},
                     kEmpresa),
    std::array<Field, 9>{{
        {103, 40, B, ""},
        {143, 30, X, "ENDERECO", {}, CUT},
        {173, 5, B, ""},
        {178, 15, B, ""},
        {193, 20, X, "CIDADE", {}, CUT},
        {213, 5, N, "CEP"},
        {218, 3, N, "COMPLEMENTO_CEP"},
        {221, 2, X, "UF", {}, CUT},
        {223, 18, B, ""},
    }});

// Columns 42 and 43 are two one-character fields filled from a single stored account digit. The
// item's number in 74-93 has no CUT here, unlike in segments J, N and O.
constexpr Field kSegmentA[] = {
    {1, 3, K, "banco", "001"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, N, "câmara de compensação"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {29, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {30, 12, N, "CONTA_CORRENTE"},
    {42, 1, X, "DIGITO_CONTA_CORRENTE 1"},
    {43, 1, X, "DIGITO_CONTA_CORRENTE 2"},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_PAGAMENTO"},
    {102, 3, K, "moeda", "BRL"},
    {105, 15, K, "quantidade de moeda", "000000000000000"},
    {120, 15, V, "VALOR_BRUTO"},
    {135, 20, B, ""},
    {155, 8, K, "data real", "00000000"},
    {163, 15, K, "valor real", "000000000000000"},
    {178, 40, B, ""},
    {218, 12, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// The postal code is split over two fields: 118-122 is given all eight digits and relies on CUT to
// keep to five, while 123-125 gets the last three as text.
constexpr Field kSegmentB[] = {
    {1, 3, K, "banco", "001"},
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
    {123, 3, X, "complemento do CEP_FORNECEDOR"},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {136, 15, V, "VALOR_BRUTO"},
    {151, 15, V, "ABATIMENTO"},
    {166, 15, V, "descontos"},
    {181, 15, V, "VALOR_MORA"},
    {196, 15, K, "zeros", "000000000000000"},
    {211, 15, B, ""},
    {226, 15, B, ""},
};

// The amounts must agree within the record: 100-114 minus 115-129 plus 130-144 gives 153-167.
// segmentJ() derives the title amount from the other three to keep this true.
constexpr Field kSegmentJ[] = {
    {1, 3, K, "banco", "001"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, N, "código de barras"},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 15, V, "valor do título"},
    {115, 15, V, "descontos"},
    {130, 15, V, "acréscimos"},
    {145, 8, D, "DATA_PAGAMENTO"},
    {153, 15, V, "VALOR_BRUTO"},
    {168, 15, K, "quantidade de moeda", "000000000000000"},
    {183, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {203, 20, X, "NOSSO_NUMERO", {}, CUT},
    {223, 2, N, "CODIGO_INDICE"},
    {225, 6, B, ""},
    {231, 10, B, ""},
};

// Columns 1-132 of segment N: the item, the taxpayer, the payment and the tribute.
constexpr std::array<Field, 15> kSegmentNAte132 = {{
    {1, 3, K, "banco", "001"},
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
    {96, 15, V, "VALOR_BRUTO"},
    {111, 6, N, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {117, 2, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {119, 14, N, "ID_CONTRIBUINTE", {}, CUT},
}};

// Adds columns 133-240 to the common part. VALOR_BRUTO now stands twice in the joined table, at 96
// and at 160, and segmentN() writes it twice, in table order. Modalities 17 and 18 do the same, at
// 141 and 165.
constexpr auto kSegmentN16 = fixedwidth::join(kSegmentNAte132, std::array<Field, 9>{{
    {133, 2, X, "MODALIDADE_PAGAMENTO", {}, CUT},
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 17, N, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {160, 15, V, "VALOR_BRUTO"},
    {175, 15, V, "MULTA"},
    {190, 15, V, "VALOR_MORA + VALOR_OUTRAS_ENTIDADES"},
    {205, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {213, 18, B, ""},
    {231, 10, B, ""},
}});
// EXERCICIO has six columns here against eight for modalities 16 and 18, and this tail carries
// neither a fine nor a due date.
constexpr auto kSegmentN17 = fixedwidth::join(kSegmentNAte132, std::array<Field, 7>{{
    {133, 2, X, "MODALIDADE_PAGAMENTO", {}, CUT},
    {135, 6, N, "EXERCICIO", {}, CUT},
    {141, 15, V, "VALOR_BRUTO"},
    {156, 15, V, "VALOR_OUTRAS_ENTIDADES"},
    {171, 15, K, "zeros", "000000000000000"},
    {186, 45, B, ""},
    {231, 10, B, ""},
}});
// The percentage is a plain seven-digit number, not an amount field, so its decimal places are
// fixed by percentualReceitaBruta() and not by the table.
constexpr auto kSegmentN18 = fixedwidth::join(kSegmentNAte132, std::array<Field, 9>{{
    {133, 2, X, "MODALIDADE_PAGAMENTO", {}, CUT},
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 15, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {158, 7, N, "percentual"},
    {165, 15, V, "VALOR_BRUTO"},
    {180, 15, V, "MULTA"},
    {195, 15, V, "VALOR_MORA + VALOR_OUTRAS_ENTIDADES"},
    {210, 21, B, ""},
    {231, 10, B, ""},
}});
// The tail from column 133 comes from the shared tables, so its field names must match what
// escreveTributo21() writes.
constexpr auto kSegmentN21 = fixedwidth::join(kSegmentNAte132, kTributo21);
// One tail serves modalities 22, 23 and 24; escreveTributo22() is told which of them it is
// writing.
constexpr auto kSegmentN22 = fixedwidth::join(kSegmentNAte132, kTributo22);

// The bar code is text here, while segment J holds it as a number. There are no columns for
// discounts or surcharges, so the gross amount is the only value carried.
constexpr Field kSegmentO[] = {
    {1, 3, K, "banco", "001"},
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
    {108, 15, V, "VALOR_BRUTO"},
    {123, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {143, 20, X, "NOSSO_NUMERO", {}, CUT},
    {163, 68, B, ""},
    {231, 10, B, ""},
};

// The trailer of a batch that is not of boletos (those take the generic
// one, with zeros in 60-65).
constexpr Field kBatchTrailer[] = {
    {1, 3, K, "banco", "001"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
    {24, 18, V, "total do lote"},
    {42, 18, K, "quantidade de moedas", "000000000000000000"},
    {60, 171, B, ""},
    {231, 10, B, ""},
};

// A wrong start or length in any row stops the build here. The joined tables are checked as a
// whole, which also covers kEmpresa and kSegmentNAte132. Names and kinds are not checked: a
// misspelt field name passes these lines.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kSegmentN16, 240));
static_assert(fixedwidth::coversExactly(kSegmentN17, 240));
static_assert(fixedwidth::coversExactly(kSegmentN18, 240));
static_assert(fixedwidth::coversExactly(kSegmentN21, 240));
static_assert(fixedwidth::coversExactly(kSegmentN22, 240));
static_assert(fixedwidth::coversExactly(kSegmentO, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailer, 240));

// These objects live for the whole run of the program, so the segment choice and layouts() can
// hand out their addresses. The first argument is a readable name for the record, the second its
// width.
constexpr Layout kFileHeaderL{"Banco do Brasil CNAB 240 header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"Banco do Brasil CNAB 240 header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"Banco do Brasil CNAB 240 segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"Banco do Brasil CNAB 240 segmento B", 240, kSegmentB};
constexpr Layout kSegmentJL{"Banco do Brasil CNAB 240 segmento J", 240, kSegmentJ};
constexpr Layout kSegmentN16L{"Banco do Brasil CNAB 240 segmento N (16)", 240, kSegmentN16};
constexpr Layout kSegmentN17L{"Banco do Brasil CNAB 240 segmento N (17)", 240, kSegmentN17};
constexpr Layout kSegmentN18L{"Banco do Brasil CNAB 240 segmento N (18)", 240, kSegmentN18};
constexpr Layout kSegmentN21L{"Banco do Brasil CNAB 240 segmento N (21)", 240, kSegmentN21};
constexpr Layout kSegmentN22L{"Banco do Brasil CNAB 240 segmento N (22, 23, 24)", 240, kSegmentN22};
constexpr Layout kSegmentOL{"Banco do Brasil CNAB 240 segmento O", 240, kSegmentO};
constexpr Layout kBatchTrailerL{"Banco do Brasil CNAB 240 trailer de lote", 240, kBatchTrailer};

// Condition for segment W in modality 11. The flag goes through comoNumero() before it is compared
// with "1".
bool fgts(const ItemRemessa& i) { return comoNumero(i.PAGAMENTO_FGTS) == QLatin1String("1"); }

// Expects the normalized two-digit code. Whatever is not 16, 17, 18 or 21 gets the table of 22, so
// a new tribute modality with its own table needs a branch here as well as in segmentN() and an
// entry in modalidades().
const Layout& layoutN(const QString& m)
{
    if (m == QLatin1String("16"))
        return kSegmentN16L;
    if (m == QLatin1String("17"))
        return kSegmentN17L;
    if (m == QLatin1String("18"))
        return kSegmentN18L;
    if (m == QLatin1String("21"))
        return kSegmentN21L;
    return kSegmentN22L;
}

// The segment choice, once. Built on first use (the shared tables' layouts
// are reached through functions).
std::span<const Modalidade> modalidades()
{
    // The segment arrays are static because the entries of tabela refer to them after this
    // function has returned. Each entry pairs a writer with the layout it fills, and the two must
    // be changed together.
    static const Segmento ab[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
    static const Segmento boleto[] = {{segmentJ, &kSegmentJL}, {segmentJ52, &cnab240::layoutSegmentJ52()}};
    // Segment O has no condition; segment W carries fgts as its condition, so it depends on the
    // item and not only on the modality.
    static const Segmento conta[] = {{segmentO, &kSegmentOL}, {segmentW, &layoutSegmentoW(), fgts}};
    static const Segmento n16[] = {{segmentN, &kSegmentN16L}};
    static const Segmento n17[] = {{segmentN, &kSegmentN17L}};
    static const Segmento n18[] = {{segmentN, &kSegmentN18L}};
    static const Segmento n21[] = {{segmentN, &kSegmentN21L}};
    static const Segmento n22[] = {{segmentN, &kSegmentN22L}};
    // The third value marks the boleto modalities 30 and 31, and batchTrailer() reads it to choose
    // the trailer. A code that is not listed has no records: modalidade() returns null for it and
    // verificaItem() reports that to the item check.
    static const Modalidade tabela[] = {
        {"01", ab},  {"02", ab},  {"03", ab},  {"04", ab},  {"05", ab},  {"10", ab},
        {"30", boleto, true},     {"31", boleto, true},     {"11", conta},
        {"16", n16}, {"17", n17}, {"18", n18}, {"21", n21}, {"22", n22}, {"23", n22}, {"24", n22},
    };
    return tabela;
}

// Gives callers a reference they can use without a null test. An unknown modality yields an entry
// with no segments and the boleto flag off, so the batch would get no detail records and the
// ordinary trailer.
const Modalidade& modalidadeDoLote(const Lote& l)
{
    static const Modalidade nenhuma{"", {}};
    const Modalidade* m = modalidade(l.MODALIDADE_PAGAMENTO);
    return m ? *m : nenhuma;
}

// Fills columns 18-102 for both headers. Callers place it so that fields are written in column
// order: first in the file header, after columns 1-17 in the batch header.
void empresa(RecordWriter& w, const ContaPagadora& c)
{
    // The digit may have two characters, one for each field: "12" gives "1" in column 71 and "2"
    // in column 72. The agreement code below keeps its first nine characters, is filled with zeros
    // to nine and gets "0126" appended, so "123456789" becomes "1234567890126", 13 of the field's
    // 20 columns.
    const QString dc = upper(c.DIGITO_CONTA);
    w.number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .text("CODIGO_CONVENIO_PAGAMENTO", PreencheZeros(c.CODIGO_CONVENIO_PAGAMENTO.left(9), 9) + QStringLiteral("0126"))
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("DIGITO_AGENCIA", c.DIGITO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .text("DIGITO_CONTA 1", charAt(dc, 0))
        .text("DIGITO_CONTA 2", charAt(dc, 1))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30));
}

// The item's number as J, N and O write it, cut to n characters. Callers pass the field's width,
// 20. Segment A writes the trimmed number itself.
QString chave(const ItemRemessa& i, int n) { return upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, n); }

// Hands the shared batch writer the functions of this bank. The segments are looked up from the
// batch's modality, so all items of a batch draw on the same list, and conditions such as fgts
// then decide item by item.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader,
                                    [](const Lote& l) { return modalidadeDoLote(l).segmentos; }, batchTrailer,
                                    fileTrailer};

} // namespace

// Returns the entry for a modality code, or null when the layout has none. Surrounding spaces do
// not matter: " 30 " is trimmed and compared directly, while a code of any other length than two
// is normalized first.
const Modalidade* modalidade(const QString& m)
{
    // Read for every record: a two-character code is compared as it is.
    const QStringView t = QStringView(m).trimmed();
    // Must stay a named variable: codigo may be a view into this string, which has to outlive the
    // loop. For two-character codes it stays empty and costs no allocation.
    const QString normalizada = t.size() == 2 ? QString() : modalidadeNormalizada(m);
    const QStringView codigo = t.size() == 2 ? t : QStringView(normalizada);
    for (const Modalidade& x : modalidades())
        if (codigo == QLatin1String(x.codigo.data(), qsizetype(x.codigo.size())))
            return &x;
    return nullptr;
}

// Chooses columns 18-20 of segment A. The tests run from strongest to weakest: a favoured account
// at bank 1, or modality 2, 4 or 5, gives "000" whatever clearing code the item holds; then "018"
// is checked against the amount; any other code is written as stored, cut and filled to three
// characters.
QString camaraCompensacao(const ItemRemessa& i)
{
    // Read for every segment A: numbers compared as numbers, without allocating.
    bool numerica = false;
    // Comparing numbers makes "2" and "02" the same modality, and "1" and "001" the same bank.
    // toInt() gives 0 for text that is not a number, which matches none of the values tested.
    const int m = QStringView(i.MODALIDADE_PAGAMENTO).trimmed().toInt(&numerica);
    if (QStringView(i.CODIGO_BANCO_FORNECEDOR).trimmed().toInt() == 1 || (numerica && (m == 2 || m == 4 || m == 5)))
        return QStringLiteral("000");
    // Code 018 holds only from 500000 cents (5,000.00) upwards, and one of the two amounts is
    // enough. With both at 499999 the result is "700"; with either at 500000 it stays "018".
    const QStringView codigo = QStringView(i.CODIGO_COMPENSACAO).trimmed();
    if (codigo == QLatin1String("018"))
        return (i.VALOR_DOCUMENTO >= 500000 || i.VALOR_BRUTO >= 500000) ? QStringLiteral("018") : QStringLiteral("700");
    return plain(PreencheZeros(upper(codigo.left(3).toString()), 3));
}

// Writes the single record that opens the file. The generation date and time come from the run's
// own values, so nothing here reads the clock.
void fileHeader(QByteArray& out, const ArquivoEmEscrita& a)
{
    // Only the variable fields are set below; constants and blanks come from the table. The time
    // is written as six digits, so 14:05:09 becomes 140509.
    RecordWriter w(kFileHeaderL, out);
    empresa(w, a.conta);
    w.date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .end();
}

// Opens one batch, with the address of the paying company after its account.
void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    const ContaPagadora& c = h.arquivo.conta;
    RecordWriter w(kBatchHeaderL, out);
    // The cast selects the integer form of number(); most other fields pass strings. Service and
    // modality are the batch's own values, trimmed.
    w.number("NUMERO_LOTE", qint64(h.lote.NUMERO_LOTE))
        .number("FINALIDADE_DOC", h.lote.FINALIDADE_DOC.trimmed())
        .number("MODALIDADE_PAGAMENTO", h.lote.MODALIDADE_PAGAMENTO.trimmed());
    empresa(w, c);
    // The account stores the postal code already split into CEP and its complement, so unlike in
    // segment B no digits have to be separated here.
    w.text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .end();
}

// Writes the credit record: who receives, in which account, on which date and how much. The
// modality that shapes the account fields is the batch's, while camaraCompensacao() reads the
// item's own.
void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    // Modality 10 (payment order) names no account; 03 (DOC) no agency digit.
    const bool semConta = m == QLatin1String("10");
    // For modality 10 this hands over spaces in place of the stored value, which leaves 21-43
    // without an account: 3 + 5 + 1 + 12 + 1 + 1 = 23 columns. The widths passed below must
    // therefore match the lengths in kSegmentA.
    auto conta = [&](const QString& valor, int largura) { return semConta ? Espacos(largura) : valor; };
    const QString dc = i.DIGITO_CONTA_CORRENTE.trimmed();
    // detalhe() opens the record and returns its writer; the batch number and the record's number
    // are not set here. Modality 03 loses only the agency digit in column 29 and keeps the rest of
    // the account.
    detalhe(kSegmentAL, out, d)
        .number("câmara de compensação", camaraCompensacao(i))
        .number("CODIGO_BANCO_FORNECEDOR", conta(i.CODIGO_BANCO_FORNECEDOR, 3))
        .number("CODIGO_AGENCIA_FORNECEDOR", conta(i.CODIGO_AGENCIA_FORNECEDOR, 5))
        .text("DIGITO_AGENCIA_FORNECEDOR", m == QLatin1String("03") ? Espacos(1) : conta(i.DIGITO_AGENCIA_FORNECEDOR, 1))
        .number("CONTA_CORRENTE", conta(i.CONTA_CORRENTE, 12))
        .text("DIGITO_CONTA_CORRENTE 1", conta(charAt(dc, 0), 1))
        .text("DIGITO_CONTA_CORRENTE 2", conta(charAt(dc, 1), 1))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .end();
}

// Complements segment A with the favoured party's document, address and amounts.
void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // The value and the discounts depend on the payment and on today's date, so they come from
    // valoresDoItem(). Rebate and late charge are the item's stored amounts. Segment A writes the
    // item's own VALOR_BRUTO, whereas this record writes the computed value.
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    // With "01310100", mid(5, 3) below yields "100" for the complement.
    const QString cep = SoNumerosFormatado8(i.CEP_FORNECEDOR);
    detalhe(kSegmentBL, out, d)
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", cep)
        .text("complemento do CEP_FORNECEDOR", cep.mid(5, 3))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("VALOR_BRUTO", v.valor)
        .amount("ABATIMENTO", i.ABATIMENTO)
        .amount("descontos", v.descontos)
        .amount("VALOR_MORA", i.VALOR_MORA)
        .end();
}

// Writes the boleto record. The bar code is built with the same due date that verificaItem()
// passes to its check, so the code written is the one that was checked; changing the date in one
// place means changing it in both.
void segmentJ(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // v.valor is the amount paid, and the title amount is worked back from it. Paid 10500 with
    // surcharges 700 and discounts 200 gives 10500 - 700 + 200 = 10000 for columns 100-114. The
    // item check looks for negative amounts before the file is written.
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    detalhe(kSegmentJL, out, d)
        .number("código de barras", codigoBarrasSegmentoJ(i, i.DATA_VENCIMENTO_SEM_FORMATO))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("valor do título", v.valor - v.acrescimos + v.descontos)
        .amount("descontos", v.descontos)
        .amount("acréscimos", v.acrescimos)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", v.valor)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", chave(i, 20))
        .text("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .number("CODIGO_INDICE", i.CODIGO_INDICE)
        .end();
}

// The paying account's bank in 1-3, as the generic layout writes it.
void segmentJ52(QByteArray& out, const Detalhe& d) { cnab240::segmentJ52(out, d); }

// Writes one tribute record in two steps: the columns up to 132, the same for every tribute, then
// the tail of the modality. The layout and the branch below are chosen from the same m and have to
// agree, or fields would be written that the table does not have.
void segmentN(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    RecordWriter w = detalhe(layoutN(m), out, d);
    w.text("SEQUENCIAL_ITEM_PAGAMENTO", chave(i, 20))
        .text("NOME_CONTRIBUINTE", upperPlain(i.NOME_CONTRIBUINTE, 30))
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .number("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
        .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
        .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE));
    // Columns 133-134 take the batch's trimmed modality, not the normalized m used for the choice.
    // Late charge and other entities' amount share one field, so they are added.
    if (m == QLatin1String("16")) {
        w.text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO.trimmed())
            .number("EXERCICIO", i.EXERCICIO)
            .number("NUMERO_REFERENCIA_TRIBUTO", i.NUMERO_REFERENCIA_TRIBUTO)
            .amount("VALOR_BRUTO", i.VALOR_BRUTO)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA + VALOR_OUTRAS_ENTIDADES", i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO);
    } else if (m == QLatin1String("17")) {
        // Here the other entities' amount has a field of its own and no late charge is written.
        w.text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO.trimmed())
            .number("EXERCICIO", i.EXERCICIO)
            .amount("VALOR_BRUTO", i.VALOR_BRUTO)
            .amount("VALOR_OUTRAS_ENTIDADES", i.VALOR_OUTRAS_ENTIDADES);
    } else if (m == QLatin1String("18")) {
        // The run refuses a modality 18 item without gross revenue before writing.
        const qint64 pct =
            i.VALOR_RECEITA_BRUTA_ACUMULADA ? percentualReceitaBruta(i.VALOR_BRUTO, i.VALOR_RECEITA_BRUTA_ACUMULADA) : 0;
        // The zero test above keeps the percentage from being computed on a revenue of zero. It is
        // a second guard, since verificaItem() checks the revenue before anything is written.
        w.text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO.trimmed())
            .number("EXERCICIO", i.EXERCICIO)
            .amount("VALOR_RECEITA_BRUTA_ACUMULADA", i.VALOR_RECEITA_BRUTA_ACUMULADA)
            .number("percentual", pct)
            .amount("VALOR_BRUTO", i.VALOR_BRUTO)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA + VALOR_OUTRAS_ENTIDADES", i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES);
    } else if (m == QLatin1String("21")) {
        // The shared function continues on the open writer from column 133 and must not close it,
        // because end() is called below for all branches.
        escreveTributo21(w, i);
    } else {
        // Also the path for any code without a branch of its own, matching the fallback in
        // layoutN().
        escreveTributo22(w, i, m);
    }
    w.end();
}

// Writes the record of modality 11. The bar code is the stored one, its first 44 characters, and
// is not rebuilt as in segment J. The amount is the item's VALOR_BRUTO, without valoresDoItem().
void segmentO(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    detalhe(kSegmentOL, out, d)
        .text("CODIGO_BARRA_BOLETO", upper(plain(i.CODIGO_BARRA_BOLETO.left(44))))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", chave(i, 20))
        .text("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .end();
}

// Used only for items that pass fgts(), always after their segment O in the list. The layout is
// shared, so the bank code is passed in.
void segmentW(QByteArray& out, const Detalhe& d) { segmentoW(out, d, kBanco); }

void batchTrailer(QByteArray& out, const TrailerLote& t)
{
    // The choice has to follow the batch's modality, the same one its header and segments were
    // chosen by. Batches of 30 and 31 leave through the generic writer, and the rest use the table
    // of this file.
    if (modalidadeDoLote(t.lote).boleto) {
        cnab240::batchTrailer(out, t, kBanco);
        return;
    }
    // The record count and the total arrive ready in t; nothing is added up here. The cast again
    // selects the integer form of number().
    RecordWriter(kBatchTrailerL, out)
        .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
        .number("registros do lote", qint64(t.registros))
        .amount("total do lote", t.total)
        .end();
}

// Closes the file with the shared trailer, which needs only this bank's code.
void fileTrailer(QByteArray& out, const TrailerArquivo& t) { cnab240::fileTrailer(out, t, kBanco); }

std::vector<const Layout*> layouts()
{
    // Lists the twelve layouts defined in this file. The shared ones it also uses, such as J-52
    // and segment W, are not included. A new table has to be added here by hand.
    return {&kFileHeaderL, &kBatchHeaderL, &kSegmentAL,   &kSegmentBL,   &kSegmentJL,   &kSegmentN16L,
            &kSegmentN17L, &kSegmentN18L,  &kSegmentN21L, &kSegmentN22L, &kSegmentOL,   &kBatchTrailerL};
}

// perfil() uses this one object both to write the file and to find the records of an item, so the
// checks and the writer follow the same segment choice.
const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::brasil240
