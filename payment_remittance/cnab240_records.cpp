// Field tables and writers of the generic CNAB 240 payment remittance file.
// Each table lists the record's fields as the layout prints them (start,
// length, kind); static_assert checks that it covers 240 columns exactly.
//
// Text conventions of the layout (cnab240_comum.h): headers, segment A and
// segment J's favoured name are cut, made upper and then plain; segments B
// and J-52 are made plain first and then upper, so that accented small
// letters end as capitals there.
#include "payment_remittance/cnab240_records.h"

#include "boleto_engine/blDigitos.h"
#include "core/util/check_digit.h"
#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"

#include <array>

namespace kf::remittance::cnab240 {

using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// One-letter kinds keep each table row on one line. Inside colunaDe the template parameter N hides
// the alias N, so there it is an array length and not a field kind.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
constexpr Fit CUT = Fit::Cut;

// Each row gives a 1-based start and a length, so the next row starts at their sum: {33, 20} is
// followed by {53, 5}. The text in the fourth place is the key by which fileHeader hands over the
// value. Constant and blank rows have no call there, so renaming a key means changing both places.
constexpr Field kFileHeader[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 9, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "CODIGO_CONVENIO_PAGAMENTO"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, X, "BANCO", {}, CUT},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 6, N, "NUMERO_PAGAMENTO"},
    {164, 3, N, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR"},
    {167, 5, N, "DENSIDADE_GRAVACAO_PAGFOR"},
    {172, 20, X, "PIX"},
    {192, 20, B, ""},
    {212, 29, B, ""},
};

// Columns 14-16 hold the batch layout version that versaoLeiauteLote chooses, not the file version
// of the file header. FINALIDADE_DOC has two columns here and five in segment A, so a change of
// its width in one table does not carry over to the other.
constexpr Field kBatchHeader[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "FINALIDADE_DOC"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, N, "versão do leiaute do lote"},
    {17, 1, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "CODIGO_CONVENIO_PAGAMENTO"},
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
    {223, 2, X, "forma de lançamento"},
    {225, 16, B, ""},
};

// The account digit is split over columns 42 and 43, one character each. Columns 225-226 are
// filled for modalities 41 and 43 alone. The real date and real value go out as constant zeros.
constexpr Field kSegmentA[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, N, "CODIGO_COMPENSACAO"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {29, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {30, 12, N, "CONTA_CORRENTE"},
    {42, 1, X, "DIGITO_CONTA_CORRENTE 1"},
    {43, 1, X, "DIGITO_CONTA_CORRENTE 2"},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "TIPO + SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_PAGAMENTO"},
    {102, 3, K, "moeda", "BRL"},
    {105, 15, K, "quantidade de moeda", "000000000000000"},
    {120, 15, V, "VALOR_BRUTO"},
    {135, 20, B, ""},
    {155, 8, K, "data real", "00000000"},
    {163, 15, K, "valor real", "000000000000000"},
    {178, 40, B, ""},
    {218, 2, N, "COMP_TIPO_SERVICO"},
    {220, 5, N, "FINALIDADE_DOC"},
    {225, 2, X, "tipo de conta"},
    {227, 3, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// The postal code is split: five digits in columns 118-122 and the remaining three in 123-125, the
// latter as text. The fine is a constant of zeros, so MULTA does not reach this record, while
// VALOR_MORA has its own column.
constexpr Field kSegmentB[] = {
    {1, 3, N, "CODIGO_BANCO"},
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
    {196, 15, K, "multa", "000000000000000"},
    {211, 15, B, ""},
    {226, 1, K, "aviso", "0"},
    {227, 6, K, "código UG", "000000"},
    {233, 8, B, ""},
};

// Three amounts describe the title (its value, deductions, additions) and column 153 carries what
// is paid. They have to agree: paid = title − deductions + additions, and segmentJ derives the
// title value from that equation.
constexpr Field kSegmentJ[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, N, "código de barras"},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_ORIGINAL"},
    {100, 15, V, "valor do título"},
    {115, 15, V, "descontos"},
    {130, 15, V, "acréscimos"},
    {145, 8, D, "DATA_PAGAMENTO"},
    {153, 15, V, "VALOR_BRUTO"},
    {168, 15, K, "quantidade de moeda", "000000000000000"},
    {183, 20, X, "TIPO + SEQUENCIAL_ITEM_PAGAMENTO"},
    {203, 20, B, ""},
    {223, 2, N, "CODIGO_INDICE"},
    {225, 6, B, ""},
    {231, 10, B, ""},
};

// The record carries the same segment letter J as the one before it, and the constant "52" in
// columns 18-19 tells the two apart. Registration numbers take 15 columns here, against 14 in
// segment B.
constexpr Field kSegmentJ52[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, B, ""},
    {16, 2, K, "instrução", "00"},
    {18, 2, K, "registro opcional", "52"},
    {20, 1, N, "TIPO_PESSOA_PAGADOR"},
    {21, 15, N, "CNPJ_CPF_PAGADOR", {}, CUT},
    {36, 40, X, "RAZAO_SOCIAL_PAGADOR", {}, CUT},
    {76, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {77, 15, N, "CNPJ_FAVORECIDO", {}, CUT},
    {92, 40, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {132, 1, N, "TIPO_PESSOA_SACADOR"},
    {133, 15, N, "CNPJ_CPF_SACADOR", {}, CUT},
    {148, 40, X, "RAZAO_SOCIAL_SACADOR", {}, CUT},
    {188, 53, B, ""},
};

// Columns 1-134, common to modalities 16, 17 and 18. The modality is an alphanumeric field here
// although the batch header holds it as a numeric one, so segmentN must pass it with text() and
// not number().
constexpr auto kSegmentNHead = fixedwidth::join(kSegmentNAte132, std::array<Field, 1>{{
    {133, 2, X, "MODALIDADE_PAGAMENTO", {}, CUT},
}});

// The modality's own part begins at column 135, right after the shared head. Interest and other
// entities are added into one column (190-204), while the fine keeps its own.
constexpr auto kSegmentN16 = fixedwidth::join(kSegmentNHead, std::array<Field, 8>{{
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 17, X, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {160, 15, V, "VALOR_BRUTO"},
    {175, 15, V, "MULTA"},
    {190, 15, V, "VALOR_MORA + VALOR_OUTRAS_ENTIDADES"},
    {205, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {213, 18, B, ""},
    {231, 10, B, ""},
}});

// EXERCICIO has six columns here and eight for 16 and 18, which moves every later column. Other
// entities stand alone in 156-170, not added to interest as in the other two tables.
constexpr auto kSegmentN17 = fixedwidth::join(kSegmentNHead, std::array<Field, 6>{{
    {135, 6, N, "EXERCICIO", {}, CUT},
    {141, 15, V, "VALOR_BRUTO"},
    {156, 15, V, "VALOR_OUTRAS_ENTIDADES"},
    {171, 15, K, "zeros", "000000000000000"},
    {186, 45, B, ""},
    {231, 10, B, ""},
}});

// The gross revenue and the share computed from it come before the amounts. The share is a plain
// number in seven columns, already multiplied by 10000, and not an amount field.
constexpr auto kSegmentN18 = fixedwidth::join(kSegmentNHead, std::array<Field, 8>{{
    {135, 8, N, "EXERCICIO", {}, CUT},
    {143, 15, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {158, 7, N, "percentual"},
    {165, 15, V, "VALOR_BRUTO"},
    {180, 15, V, "MULTA"},
    {195, 15, V, "VALOR_MORA + VALOR_OUTRAS_ENTIDADES"},
    {210, 21, B, ""},
    {231, 10, B, ""},
}});

// The bar code is alphanumeric here, unlike the numeric one of segment J: the stored text goes out
// as it is, without being rebuilt from parts. Both dates are the item's boleto dates, not the
// payment's date.
constexpr Field kSegmentO[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "O"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, X, "CODIGO_BARRA_BOLETO", {}, CUT},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_BOLETO"},
    {100, 8, D, "DATA_PAGAMENTO_BOLETO"},
    {108, 15, V, "VALOR_BRUTO"},
    {123, 20, X, "TIPO + SEQUENCIAL_ITEM_PAGAMENTO"},
    {143, 20, X, "NOSSO_NUMERO", {}, CUT},
    {163, 68, B, ""},
    {231, 10, B, ""},
};

// The bank field has a name of its own because it takes the payment's bank and not the paying
// account's. That name also keeps colunaNumerica from matching it with the account's CODIGO_BANCO.
constexpr Field kSegmentW[] = {
    {1, 3, N, "CODIGO_BANCO do pagamento", {}, CUT},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "W"},
    {15, 1, K, "complemento", "1"},
    {16, 1, K, "uso das informações", "1"},
    {17, 80, B, ""},
    {97, 80, B, ""},
    {177, 2, K, "identificador FGTS", "01"},
    {179, 9, N, "NUMERO_LACRE_CONECT_SOCIAL", {}, CUT},
    {188, 2, N, "DIGITO_LACRE_CONECT_SOCIAL", {}, CUT},
    {190, 41, B, ""},
    {231, 10, B, ""},
};

// The total is an amount field of 18 columns, wider than the 15 of the detail amounts, since it
// holds the sum of a batch.
constexpr Field kBatchTrailer[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
    {24, 18, V, "total do lote"},
    {42, 18, K, "quantidade de moedas", "000000000000000000"},
    {60, 6, K, "aviso de débito", "000000"},
    {66, 165, B, ""},
    {231, 10, B, ""},
};

// The constant batch number 9999 marks the end of the file, as 0000 marks its header. Real batches
// are numbered between the two, in the four columns of NUMERO_LOTE.
constexpr Field kFileTrailer[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, K, "lote", "9999"},
    {8, 1, K, "tipo de registro", "9"},
    {9, 9, B, ""},
    {18, 6, N, "QTDE_LOTES"},
    {24, 6, N, "registros do arquivo"},
    {30, 6, K, "contas", "000000"},
    {36, 205, B, ""},
};

// A changed length that is not balanced by its neighbours stops the build here. kSegmentNHead has
// no check of its own because it ends at column 134; it is checked through the three tables joined
// to it.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52, 240));
static_assert(fixedwidth::coversExactly(kSegmentN16, 240));
static_assert(fixedwidth::coversExactly(kSegmentN17, 240));
static_assert(fixedwidth::coversExactly(kSegmentN18, 240));
static_assert(fixedwidth::coversExactly(kSegmentO, 240));
static_assert(fixedwidth::coversExactly(kSegmentW, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailer, 240));
static_assert(fixedwidth::coversExactly(kFileTrailer, 240));

// These objects live as long as the program, so the pointers and references given out by
// layouts(), layoutsDoItem() and the segment lists stay valid without an owner.
constexpr Layout kFileHeaderL{"CNAB 240 header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"CNAB 240 header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"CNAB 240 segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"CNAB 240 segmento B", 240, kSegmentB};
constexpr Layout kSegmentJL{"CNAB 240 segmento J", 240, kSegmentJ};
constexpr Layout kSegmentJ52L{"CNAB 240 segmento J-52", 240, kSegmentJ52};
constexpr Layout kSegmentN16L{"CNAB 240 segmento N (16)", 240, kSegmentN16};
constexpr Layout kSegmentN17L{"CNAB 240 segmento N (17)", 240, kSegmentN17};
constexpr Layout kSegmentN18L{"CNAB 240 segmento N (18)", 240, kSegmentN18};
constexpr Layout kSegmentOL{"CNAB 240 segmento O", 240, kSegmentO};
constexpr Layout kSegmentWL{"CNAB 240 segmento W", 240, kSegmentW};
constexpr Layout kBatchTrailerL{"CNAB 240 trailer de lote", 240, kBatchTrailer};
constexpr Layout kFileTrailerL{"CNAB 240 trailer de arquivo", 240, kFileTrailer};

// The batch's and item's leading columns, the paying account's bank first.
RecordWriter detail(const fixedwidth::Layout& l, QByteArray& out, const Detalhe& d)
{
    // Segments A and B always carry the paying account's bank. Segments J, J-52, N and O call
    // detalhe directly, because their longer overloads let a caller give another bank.
    return detalhe(l, out, d, d.arquivo.conta.CODIGO_BANCO);
}

// The modalities, once. Those without segments get their batch header and
// trailer only; the pre-checks keep their items out of the file.
constexpr Modalidade kModalidades[] = {
    {"01", Segmentos::AB, Grupo::Credito},     {"02", Segmentos::Nenhum, Grupo::Credito},
    {"03", Segmentos::AB, Grupo::Credito},     {"05", Segmentos::AB, Grupo::Credito},
    {"11", Segmentos::O, Grupo::Tributo},      {"16", Segmentos::N, Grupo::Tributo},
    {"17", Segmentos::N, Grupo::Tributo},      {"18", Segmentos::N, Grupo::Tributo},
    {"21", Segmentos::Nenhum, Grupo::Tributo}, {"22", Segmentos::Nenhum, Grupo::Tributo},
    {"23", Segmentos::Nenhum, Grupo::Tributo}, {"24", Segmentos::Nenhum, Grupo::Tributo},
    {"30", Segmentos::JJ52, Grupo::Boleto},    {"31", Segmentos::JJ52, Grupo::Boleto},
    {"41", Segmentos::AB, Grupo::Credito, true}, {"43", Segmentos::AB, Grupo::Credito, true},
    {"44", Segmentos::Nenhum, Grupo::Credito}, {"45", Segmentos::Nenhum, Grupo::Credito},
    {"47", Segmentos::Nenhum, Grupo::Credito},
};

// Decides whether segment W follows segment O. The comparison is on the trimmed text, so " 1 "
// counts, while "01" and an empty column do not.
bool fgts(const ItemRemessa& i) { return i.PAGAMENTO_FGTS.trimmed() == QLatin1String("1"); }

// The order in a list is the order of the records in the file. Each entry pairs a writer with the
// table it fills, and layoutsDoItem reads that table to know which fields an item uses; a writer
// moved to another table must be changed here too.
constexpr Segmento kSegmentosAB[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosJJ52[] = {{segmentJ, &kSegmentJL}, {segmentJ52, &kSegmentJ52L}};
// The third member is a condition on the item. Segment O has none and is written for each item of
// the batch; segment W is written just where fgts holds.
constexpr Segmento kSegmentosOW[] = {{segmentO, &kSegmentOL}, {segmentW, &kSegmentWL, fgts}};
// The three lists share the writer segmentN and differ in the table alone. segmentN chooses its
// table again through layoutN, so both choices must give the same table for a modality.
constexpr Segmento kSegmentosN16[] = {{segmentN, &kSegmentN16L}};
constexpr Segmento kSegmentosN17[] = {{segmentN, &kSegmentN17L}};
constexpr Segmento kSegmentosN18[] = {{segmentN, &kSegmentN18L}};

const Layout& layoutN(const QString& modalidade)
{
    // Codes are compared exactly, and whatever is neither "16" nor "17" gets the table of modality
    // 18. A new modality with a segment N therefore needs a branch here, another in
    // segmentosDoLote and another in segmentN.
    return modalidade == QLatin1String("16") ? kSegmentN16L : modalidade == QLatin1String("17") ? kSegmentN17L : kSegmentN18L;
}

// Numeric fields written as the column holds it, by their source name, in
// the item's row or the paying account's.
template <class Linha>
struct Coluna {
    // Must equal the key in the record tables letter for letter, since the search compares nothing
    // else.
    std::string_view fonte;
    // A pointer to member names the column without a row, so one constant table serves each item
    // or account passed in later.
    QString Linha::*coluna;
};
// Holds columns that reach a numeric field with no digit filter. Values that pass through
// SoNumeros, such as CNPJ_FAVORECIDO or ID_CONTRIBUINTE, are left out because their other
// characters are removed before writing. A new field written as stored needs a row here, or the
// numeric check will not look at it.
constexpr Coluna<ItemRemessa> kColunasItem[] = {
    {"CODIGO_COMPENSACAO", &ItemRemessa::CODIGO_COMPENSACAO},
    {"CODIGO_BANCO_FORNECEDOR", &ItemRemessa::CODIGO_BANCO_FORNECEDOR},
    {"CODIGO_AGENCIA_FORNECEDOR", &ItemRemessa::CODIGO_AGENCIA_FORNECEDOR},
    {"CONTA_CORRENTE", &ItemRemessa::CONTA_CORRENTE},
    {"COMP_TIPO_SERVICO", &ItemRemessa::COMP_TIPO_SERVICO},
    {"FINALIDADE_DOC", &ItemRemessa::FINALIDADE_DOC},
    {"CODIGO_INDICE", &ItemRemessa::CODIGO_INDICE},
    {"TIPO_CONTRIBUINTE", &ItemRemessa::TIPO_CONTRIBUINTE},
    {"EXERCICIO", &ItemRemessa::EXERCICIO},
    {"NUMERO_LACRE_CONECT_SOCIAL", &ItemRemessa::NUMERO_LACRE_CONECT_SOCIAL},
    {"DIGITO_LACRE_CONECT_SOCIAL", &ItemRemessa::DIGITO_LACRE_CONECT_SOCIAL},
    {"CONTA_CORRENTE_HSBC", &ItemRemessa::CONTA_CORRENTE_HSBC},
    {"CODIGO_PARAMETRO_PAG_INSS", &ItemRemessa::CODIGO_PARAMETRO_PAG_INSS},
};
// The same for the paying account. TIPO_INSCRICAO_EMPRESA and CNPJ_EMPRESA are missing on purpose
// of the same rule: the first goes through comoNumero and the second through SoNumeros.
constexpr Coluna<ContaPagadora> kColunasConta[] = {
    {"CODIGO_BANCO", &ContaPagadora::CODIGO_BANCO},
    {"CODIGO_AGENCIA", &ContaPagadora::CODIGO_AGENCIA},
    {"NUMERO_CONTA", &ContaPagadora::NUMERO_CONTA},
    {"VERSAO_LEIAUTE_ARQUIVO_PAGFOR", &ContaPagadora::VERSAO_LEIAUTE_ARQUIVO_PAGFOR},
    {"DENSIDADE_GRAVACAO_PAGFOR", &ContaPagadora::DENSIDADE_GRAVACAO_PAGFOR},
    {"CEP", &ContaPagadora::CEP},
    {"COMPLEMENTO_CEP", &ContaPagadora::COMPLEMENTO_CEP},
    {"IDENTIFICACAO_EMPRESA", &ContaPagadora::IDENTIFICACAO_EMPRESA},
    {"NUMERO_CONTA_HSBC", &ContaPagadora::NUMERO_CONTA_HSBC},
};

// The column of `linha` whose field has the source name `fonte`, if the table has it.
template <class Linha, std::size_t N>
const QString* colunaDe(const Coluna<Linha> (&colunas)[N], std::string_view fonte, const Linha& linha)
{
    // The pointer returned leads into `linha` itself, not to a copy, so it may be used just as
    // long as the caller's row exists.
    for (const Coluna<Linha>& c : colunas)
        if (c.fonte == fonte)
            return &(linha.*c.coluna);
    // Null means the field is not one written as stored, so there is no raw column to check; it
    // does not mean that the column is empty.
    return nullptr;
}

// The set of functions the batch writer calls. Where a name has several overloads, as batchTrailer
// and fileTrailer do, the member's type picks the one without a bank argument, so these records
// carry the paying account's bank.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader, segmentosDoLote, batchTrailer, fileTrailer};

} // namespace

// Kept by hand: a new table does not appear here by itself. The order follows the file, from
// header through segments to trailers.
std::vector<const Layout*> layouts()
{
    return {&kFileHeaderL, &kBatchHeaderL, &kSegmentAL,   &kSegmentBL,   &kSegmentJL,
            &kSegmentJ52L, &kSegmentN16L,  &kSegmentN17L, &kSegmentN18L, &kSegmentOL,
            &kSegmentWL,   &kBatchTrailerL, &kFileTrailerL};
}

// Looks the code up exactly, so callers pass it through modalidadeNormalizada first: "01" is found
// and "1" is not. An unknown code gives null, which each caller has to test; a hit points into the
// constant table.
const Modalidade* modalidade(const QString& m)
{
    // The length is passed along because a string_view does not promise a terminating zero.
    for (const Modalidade& x : kModalidades)
        if (m == QLatin1String(x.codigo.data(), qsizetype(x.codigo.size())))
            return &x;
    return nullptr;
}

Segmentos segmentosDaModalidade(const QString& m)
{
    const Modalidade* x = modalidade(m);
    // An unknown code and a known one without segments give the same answer here. A caller that
    // must tell them apart asks modalidade() instead.
    return x ? x->segmentos : Segmentos::Nenhum;
}

std::span<const Segmento> segmentosDoLote(const Lote& lote)
{
    // Normalised once, so that the lookup and the comparisons with "16" and "17" below see the
    // same spelling.
    const QString m = modalidadeNormalizada(lote.MODALIDADE_PAGAMENTO);
    switch (segmentosDaModalidade(m)) {
    case Segmentos::AB: return kSegmentosAB;
    case Segmentos::JJ52: return kSegmentosJJ52;
    case Segmentos::O: return kSegmentosOW;
    case Segmentos::N:
        return m == QLatin1String("16") ? std::span<const Segmento>(kSegmentosN16)
               : m == QLatin1String("17") ? std::span<const Segmento>(kSegmentosN17)
                                          : std::span<const Segmento>(kSegmentosN18);
    case Segmentos::Nenhum: break;
    }
    // An empty list leaves the batch with its header and trailer and no detail records.
    return {};
}

const RegistrosLotes& registros() { return kRegistros; }

// The tables are private to this unit, and these accessors lend them by reference. They match the
// segments whose writers also exist with a caller-given bank.
const Layout& layoutSegmentJ() { return kSegmentJL; }
const Layout& layoutSegmentJ52() { return kSegmentJ52L; }
const Layout& layoutSegmentN(const QString& modalidade) { return layoutN(modalidade); }
const Layout& layoutSegmentO() { return kSegmentOL; }

std::vector<const Layout*> layoutsDoItem(const ItemRemessa& item)
{
    // The two headers are always included, so that the account's numeric columns are checked along
    // with the item's. The trailers add no further column taken from the account or the item.
    std::vector<const Layout*> r = {&kFileHeaderL, &kBatchHeaderL};
    // A temporary batch is enough, because segmentosDoLote reads nothing but its modality; the
    // number 0 is never written. The list returned points to constant tables, not into this
    // temporary.
    for (const Segmento& s : segmentosDoLote(Lote{item.MODALIDADE_PAGAMENTO, item.FINALIDADE_DOC, 0, {}}))
        if (!s.escrito || s.escrito(item))
            r.push_back(s.layout);
    return r;
}

const QString* colunaNumerica(std::string_view fonte, const ItemRemessa& item, const ContaPagadora& conta)
{
    // The item is searched before the account. The two tables have no name in common today; if one
    // were added to both, the item's column would win.
    if (const QString* valor = colunaDe(kColunasItem, fonte, item))
        return valor;
    return colunaDe(kColunasConta, fonte, conta);
}

ValoresItem valoresDoItem(const ItemRemessa& item, const PagamentoEnviado& pagamento, const QDate& today)
{
    ValoresItem v;
    v.valor = item.VALOR_BRUTO;
    // Additions and deductions are worked out for TIPO "D" alone. For other items just `valor` is
    // set and the rest stays as ValoresItem starts out.
    if (item.TIPO.trimmed() != QLatin1String("D"))
        return v;
    v.acrescimos = item.DESPESAS + item.TAXA_BOLETO + item.VALOR_MORA + item.MULTA;
    v.descontos = item.ABATIMENTO;
    // The discount holds up to and including its limit date, measured against the payment date and
    // not against today.
    if (item.DATA_DESCONTO1.isValid() && item.DATA_DESCONTO1 >= pagamento.DATA_PAGAMENTO) {
        // With "P" the discount is a percentage in hundredths: DESCONTO 250 (2.50%) on 100000
        // cents gives 100000 × 250 / 10000 = 2500 cents. With another type it is already an amount
        // and is added unchanged.
        if (item.TIPO_DESCONTO.trimmed() == QLatin1String("P"))
            v.descontos += roundHalfAway(item.VALOR_BRUTO * item.DESCONTO, 10000);
        else
            v.descontos += item.DESCONTO;
    }
    const QDate& venc = item.DATA_VENCIMENTO_ORIGINAL;
    // The daily discount needs a due date that is not before the payment and is later than today.
    // The days run from today to the due date: due in 5 days at 200 cents a day adds 1000 cents.
    // The strict comparison with today keeps the factor at 1 or more.
    if (venc.isValid() && venc >= pagamento.DATA_PAGAMENTO && venc > today)
        v.descontos += item.DESCONTO_DIARIO * today.daysTo(venc);
    return v;
}

QString codigoBarrasSegmentoJ(const ItemRemessa& item, const QDate& venc)
{
    const QString banco = PreencheZeros(item.CODIGO_BANCO_FORNECEDOR, 3);
    // A free field shorter than 25 characters is filled with blanks, which keeps the length at 44
    // but leaves a code that is not all digits, so codigoBarrasValido does not accept it.
    const QString livre = PreencheBrancos(upper(plain(item.CAMPO_LIVRE)), 25);
    QString codigo;
    // A stored document value means the boleto's own parts are used, including its general digit;
    // `true` turns an empty digit into "0". Without that value the code is rebuilt below from the
    // due date and VALOR_BRUTO.
    if (item.VALOR_DOCUMENTO != 0) {
        codigo = codigoBarrasDasPartes(item, true);
    } else {
        // The due-date factor counts days from 7 October 1997, so that day and earlier ones have
        // no positive factor. The empty result tells the caller that no code could be built.
        if (!venc.isValid() || venc <= QDate(1997, 10, 7))
            return {};
        // Bank 3, currency "9", a "0" holding the place of the general digit, factor 4, value 10
        // and free field 25 make 3 + 1 + 1 + 4 + 10 + 25 = 44 characters.
        codigo = banco + QStringLiteral("90") + PreencheZeros(boleto::CalcularFatorVencimento(venc), 4) +
                 PreencheZeros(QString::number(item.VALOR_BRUTO), 10) + livre;
        // The digit is computed once all other parts are in place, since it depends on them, and
        // then replaces the placeholder at index 4, which is position 5 of the code. Changing a
        // part after this line would make the digit wrong.
        codigo[4] = QChar(char16_t(u'0' + DigitoCodigoBarras(codigo)));
    }
    return PreencheZeros(upper(plain(codigo)), 44);
}

QString versaoLeiauteLote(const QString& m, const ContaPagadora& conta, const QString& fgtsUltimoItem)
{
    // `m` must already be normalised, because the lookup compares exactly.
    const Modalidade* x = modalidade(m);
    // Credit batches use "045", except at bank 41, where the version comes from the account.
    // comoNumero makes "041" and "41" compare alike.
    if (x && x->grupo == Grupo::Credito)
        return comoNumero(conta.CODIGO_BANCO) == QLatin1String("41")
                   ? PreencheZeros(conta.VERSAO_LEIAUTE_ARQUIVO_PAGFOR, 3)
                   : QStringLiteral("045");
    if (x && x->grupo == Grupo::Boleto)
        return QStringLiteral("040");
    // All modalities in the table belong to one of the three groups, so the FGTS flag decides just
    // for a code the table does not know: "012" with the flag, "000" without it.
    if ((x && x->grupo == Grupo::Tributo) || fgtsUltimoItem.trimmed() == QLatin1String("1"))
        return QStringLiteral("012");
    return QStringLiteral("000");
}

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a)
{
    const ContaPagadora& c = a.conta;
    // Made upper before it is split in two columns, so a digit "x" is written as "X". With a
    // single character, charAt(dc, 1) is empty and the second column stays blank.
    const QString dc = upper(c.DIGITO_CONTA);
    // Date and time come from the run's own state and not from the clock, so they do not depend on
    // when this record is written. The time 14:05:09 becomes 140509, which fills its six columns.
    // end() closes the record, so it must come last.
    RecordWriter(kFileHeaderL, out)
        .number("CODIGO_BANCO", c.CODIGO_BANCO)
        .number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .text("CODIGO_CONVENIO_PAGAMENTO", c.CODIGO_CONVENIO_PAGAMENTO)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("DIGITO_AGENCIA", c.DIGITO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .text("DIGITO_CONTA 1", charAt(dc, 0))
        .text("DIGITO_CONTA 2", charAt(dc, 1))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .text("BANCO", upperPlain(c.BANCO, 30))
        .date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .number("VERSAO_LEIAUTE_ARQUIVO_PAGFOR", c.VERSAO_LEIAUTE_ARQUIVO_PAGFOR)
        .number("DENSIDADE_GRAVACAO_PAGFOR", c.DENSIDADE_GRAVACAO_PAGFOR)
        .text("PIX", a.pagamento.REMESSA_PIX ? u"PIX" : u"")
        .end();
}

void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    const ContaPagadora& c = h.arquivo.conta;
    const Lote& l = h.lote;
    // The normalised code serves the lookups alone; the record itself gets the batch's modality as
    // stored, just trimmed.
    const QString m = modalidadeNormalizada(l.MODALIDADE_PAGAMENTO);
    const Modalidade* x = modalidade(m);
    const QString dc = upper(c.DIGITO_CONTA);
    // The version may depend on the FGTS flag of the last item read. When no item has been read
    // the pointer is null, and an empty text stands for "no flag".
    const QString versao = versaoLeiauteLote(m, c, h.ultimoItemLido ? h.ultimoItemLido->PAGAMENTO_FGTS : QString());
    // The agreement code is filled with zeros to nine characters and cut there, unlike in the file
    // header, which writes it as stored. The entry form is "01" for credit modalities and blank
    // for others, including an unknown modality, for which `x` is null.
    RecordWriter(kBatchHeaderL, out)
        .number("CODIGO_BANCO", c.CODIGO_BANCO)
        .number("NUMERO_LOTE", qint64(l.NUMERO_LOTE))
        .number("FINALIDADE_DOC", l.FINALIDADE_DOC)
        .number("MODALIDADE_PAGAMENTO", l.MODALIDADE_PAGAMENTO.trimmed())
        .number("versão do leiaute do lote", versao)
        .number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .text("CODIGO_CONVENIO_PAGAMENTO", PreencheZeros(c.CODIGO_CONVENIO_PAGAMENTO, 9).left(9))
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("DIGITO_AGENCIA", c.DIGITO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .text("DIGITO_CONTA 1", charAt(dc, 0))
        .text("DIGITO_CONTA 2", charAt(dc, 1))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .text("forma de lançamento", x && x->grupo == Grupo::Credito ? u"01" : u"")
        .end();
}

void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    const Modalidade* x = modalidade(modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO));
    // Trimmed first, so that a leading blank does not take the place of the first digit character.
    // Unlike the paying account's digit, it is not made upper.
    const QString dc = i.DIGITO_CONTA_CORRENTE.trimmed();
    QString tipoConta;
    // tipoDeConta is set for modalities 41 and 43. There "02" and "12" give "PP" and anything
    // else, an empty column included, gives "CC"; for other modalities the two columns stay blank.
    if (x && x->tipoDeConta) {
        const QString t = i.TIPO_CONTA_TITULO_PAGAR.trimmed();
        tipoConta = (t == QLatin1String("02") || t == QLatin1String("12")) ? QStringLiteral("PP") : QStringLiteral("CC");
    }
    detail(kSegmentAL, out, d)
        .number("CODIGO_COMPENSACAO", i.CODIGO_COMPENSACAO)
        .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
        .text("DIGITO_AGENCIA_FORNECEDOR", i.DIGITO_AGENCIA_FORNECEDOR)
        .number("CONTA_CORRENTE", i.CONTA_CORRENTE)
        .text("DIGITO_CONTA_CORRENTE 1", charAt(dc, 0))
        .text("DIGITO_CONTA_CORRENTE 2", charAt(dc, 1))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("TIPO + SEQUENCIAL_ITEM_PAGAMENTO", referencia(i))
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", v.valor)
        .number("COMP_TIPO_SERVICO", i.COMP_TIPO_SERVICO)
        .number("FINALIDADE_DOC", i.FINALIDADE_DOC)
        .text("tipo de conta", tipoConta)
        .end();
}

void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    // One text feeds two fields: "01310100" gives 01310 in the cut five-column field and "100"
    // through mid(5, 3). Both must come from this cleaned text, because a stored hyphen would
    // shift the last three digits.
    const QString cep = SoNumerosFormatado8(i.CEP_FORNECEDOR);
    // ABATIMENTO and VALOR_MORA come straight from the item, whatever its TIPO, while the
    // deductions come from valoresDoItem and so depend on the dates and on TIPO "D".
    detail(kSegmentBL, out, d)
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

void segmentJ(QByteArray& out, const Detalhe& d)
{
    // The default form uses the paying account's bank and takes the bar code's factor from the
    // original due date, the same date the record prints. Callers with another bank or their own
    // bar code use the overload below.
    segmentJ(out, d, d.arquivo.conta.CODIGO_BANCO, codigoBarrasSegmentoJ(d.item, d.item.DATA_VENCIMENTO_ORIGINAL));
}

void segmentJ(QByteArray& out, const Detalhe& d, QStringView banco, const QString& codigoBarras)
{
    const ItemRemessa& i = d.item;
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    // The title value is worked back from the amount paid: 102000 paid with 3000 of additions and
    // 1000 of deductions gives 102000 − 3000 + 1000 = 100000. All three come from the same call of
    // valoresDoItem, which keeps the record's amounts consistent.
    detalhe(kSegmentJL, out, d, banco)
        .number("código de barras", codigoBarras)
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_ORIGINAL", i.DATA_VENCIMENTO_ORIGINAL)
        .amount("valor do título", v.valor - v.acrescimos + v.descontos)
        .amount("descontos", v.descontos)
        .amount("acréscimos", v.acrescimos)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", v.valor)
        .text("TIPO + SEQUENCIAL_ITEM_PAGAMENTO", referencia(i))
        .number("CODIGO_INDICE", i.CODIGO_INDICE)
        .end();
}

void segmentJ52(QByteArray& out, const Detalhe& d) { segmentJ52(out, d, d.arquivo.conta.CODIGO_BANCO); }

void segmentJ52(QByteArray& out, const Detalhe& d, QStringView banco)
{
    const ItemRemessa& i = d.item;
    // Three parties follow in the same pattern of person type, digits and name. pessoa() gives "2"
    // for an empty type, so an item without a third party still has a digit in column 132, next to
    // an empty number and name.
    detalhe(kSegmentJ52L, out, d, banco)
        .number("TIPO_PESSOA_PAGADOR", pessoa(i.TIPO_PESSOA_PAGADOR))
        .number("CNPJ_CPF_PAGADOR", SoNumeros(i.CNPJ_CPF_PAGADOR))
        .text("RAZAO_SOCIAL_PAGADOR", plainUpper(i.RAZAO_SOCIAL_PAGADOR, 40))
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("RAZAO_SOCIAL_FAVORECIDO", plainUpper(i.RAZAO_SOCIAL_FAVORECIDO, 40))
        .number("TIPO_PESSOA_SACADOR", pessoa(i.TIPO_PESSOA_SACADOR))
        .number("CNPJ_CPF_SACADOR", SoNumeros(i.CNPJ_CPF_SACADOR))
        .text("RAZAO_SOCIAL_SACADOR", plainUpper(i.RAZAO_SOCIAL_SACADOR, 40))
        .end();
}

RecordWriter segmentNAte132(const Layout& l, QByteArray& out, const Detalhe& d, QStringView banco)
{
    const ItemRemessa& i = d.item;
    // The table passed in must begin with the fields of kSegmentNAte132, because the calls below
    // find their columns by those names.
    RecordWriter w = detalhe(l, out, d, banco);
    w.text("TIPO + SEQUENCIAL_ITEM_PAGAMENTO", referencia(i))
        .text("NOME_CONTRIBUINTE", upperPlain(i.NOME_CONTRIBUINTE, 30))
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
        .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
        .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE));
    // The writer is handed back without end(), so the record is still open: the caller adds the
    // columns from 133 on and must close it.
    return w;
}

void segmentN(QByteArray& out, const Detalhe& d) { segmentN(out, d, d.arquivo.conta.CODIGO_BANCO); }

void segmentN(QByteArray& out, const Detalhe& d, QStringView banco)
{
    const ItemRemessa& i = d.item;
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    // The table and the branches below both depend on `m` and must stay in step, or a branch would
    // name fields its table does not have.
    RecordWriter w = segmentNAte132(layoutN(m), out, d, banco);
    w.text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO.trimmed())
        .number("EXERCICIO", i.EXERCICIO);
    // Interest and other entities are added before writing, since the layout has one column for
    // both: 1500 and 500 cents go out as 2000.
    if (m == QLatin1String("16")) {
        w.text("NUMERO_REFERENCIA_TRIBUTO", i.NUMERO_REFERENCIA_TRIBUTO)
            .amount("VALOR_BRUTO", i.VALOR_BRUTO)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA + VALOR_OUTRAS_ENTIDADES", i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO);
    } else if (m == QLatin1String("17")) {
        // Modality 17 has no column for fine or interest, so neither is written here.
        w.amount("VALOR_BRUTO", i.VALOR_BRUTO).amount("VALOR_OUTRAS_ENTIDADES", i.VALOR_OUTRAS_ENTIDADES);
    } else {
        // The run refuses a modality 18 item without gross revenue before writing.
        const qint64 pct = i.VALOR_RECEITA_BRUTA_ACUMULADA ? percentualReceitaBruta(i.VALOR_BRUTO, i.VALOR_RECEITA_BRUTA_ACUMULADA) : 0;
        w.amount("VALOR_RECEITA_BRUTA_ACUMULADA", i.VALOR_RECEITA_BRUTA_ACUMULADA)
            .number("percentual", pct)
            .amount("VALOR_BRUTO", i.VALOR_BRUTO)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA + VALOR_OUTRAS_ENTIDADES", i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES);
    }
    // Closes the record for all three branches; segmentNAte132 left it open.
    w.end();
}

void segmentO(QByteArray& out, const Detalhe& d) { segmentO(out, d, d.arquivo.conta.CODIGO_BANCO); }

void segmentO(QByteArray& out, const Detalhe& d, QStringView banco)
{
    const ItemRemessa& i = d.item;
    // The bar code is cut to 44 characters and mapped, but its general digit is not computed or
    // compared here. VALOR_BRUTO is taken from the item directly, without the additions and
    // deductions of valoresDoItem.
    detalhe(kSegmentOL, out, d, banco)
        .text("CODIGO_BARRA_BOLETO", upper(plain(i.CODIGO_BARRA_BOLETO.left(44))))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_BOLETO", i.DATA_VENCIMENTO_BOLETO)
        .date("DATA_PAGAMENTO_BOLETO", i.DATA_PAGAMENTO_BOLETO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .text("TIPO + SEQUENCIAL_ITEM_PAGAMENTO", referencia(i))
        .text("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .end();
}

void segmentW(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // Writes the leading columns itself instead of calling detail(), because the bank comes from
    // the payment and its field has another name. The batch and record numbers must therefore be
    // given here by hand.
    RecordWriter(kSegmentWL, out)
        .number("CODIGO_BANCO do pagamento", d.arquivo.pagamento.CODIGO_BANCO.trimmed())
        .number("NUMERO_LOTE", qint64(d.lote.NUMERO_LOTE))
        .number("registro no lote", qint64(d.registro))
        .number("NUMERO_LACRE_CONECT_SOCIAL", i.NUMERO_LACRE_CONECT_SOCIAL)
        .number("DIGITO_LACRE_CONECT_SOCIAL", i.DIGITO_LACRE_CONECT_SOCIAL)
        .end();
}

void batchTrailer(QByteArray& out, const TrailerLote& t) { batchTrailer(out, t, t.arquivo.conta.CODIGO_BANCO); }

void batchTrailer(QByteArray& out, const TrailerLote& t, QStringView banco)
{
    // The count and the total arrive ready from the batch writer; nothing is added up here.
    RecordWriter(kBatchTrailerL, out)
        .number("CODIGO_BANCO", banco)
        .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
        .number("registros do lote", qint64(t.registros))
        .amount("total do lote", t.total)
        .end();
}

void fileTrailer(QByteArray& out, const TrailerArquivo& t) { fileTrailer(out, t, t.arquivo.conta.CODIGO_BANCO); }

void fileTrailer(QByteArray& out, const TrailerArquivo& t, QStringView banco)
{
    // The number of batches arrives as text and is trimmed, while the record count is a number.
    // Both are written as the caller gives them, so they must be final before this call.
    RecordWriter(kFileTrailerL, out)
        .number("CODIGO_BANCO", banco)
        .number("QTDE_LOTES", t.qtdeLotes.trimmed())
        .number("registros do arquivo", qint64(t.registros))
        .end();
}

} // namespace kf::remittance::cnab240
