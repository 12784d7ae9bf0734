// Field tables and writers of the Santander CNAB 240 payment remittance.
// Each table lists the record's fields as the layout prints them (start,
// length, kind); static_assert checks that it covers 240 columns exactly.
// Fields the layout does not cut keep a longer value whole: the line grows
// and the file check refuses it. The item's amounts are Real's (V = G - A +
// D, the same additions and deductions).
//
// Decisions a reader might question:
// - Segment B's discount (166-180) is the discount in money: with
//   TIPO_DESCONTO "P" the percentage of VALOR_BRUTO, not the percentage.
// - Modalities 25 and 27, which the layout leaves a column short, and
//   segment I with an agreement code over 9 characters, get no record: the
//   item checks refuse them before anything is written.
#include "payment_remittance/santander_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/real_records.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/valores_titulo.h"

namespace kf::remittance::santander {

using namespace cnab240; // the shared text steps and checks
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// One-letter names keep the field tables in columns. In a K row the text after the name is the
// value itself, so the writers below never set it. A B row is filler and has no name, and the
// other kinds get their value from a writer call that repeats the row's name.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// Marks a field whose longer value is shortened to its columns. Leaving it off is a choice too:
// there an overlong value widens the line and the file is refused, which suits values that would
// be wrong if shortened.
constexpr Fit CUT = Fit::Cut;

// Columns 18 to 102 must stay the same, names included, as in kBatchHeader, because empresa fills
// both. The bank name is spelled with its trailing blanks to fill 30 columns. NUMERO_PAGAMENTO has
// no CUT, so a seven-digit number gives a line of 241 columns instead of losing a digit.
constexpr Field kFileHeader[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 9, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, N, "CODIGO_CONVENIO_SANTANDER"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, N, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, N, "DIGITO_CONTA", {}, CUT},
    {72, 1, B, ""},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, K, "nome do banco", "Banco Santander               "},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 6, N, "NUMERO_PAGAMENTO"},
    {164, 3, K, "versão do leiaute do arquivo", "060"},
    {167, 5, K, "densidade", "00000"},
    {172, 20, B, ""},
    {192, 20, B, ""},
    {212, 19, B, ""},
    {231, 10, B, ""},
};

// The layout version at column 14 is a value and not a constant because it changes with the
// batch's modality (see versaoLote). The postal code is split here, 5 columns and then 3, while
// segment B carries its own in a single field of 8.
constexpr Field kBatchHeader[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "FINALIDADE_DOC"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, N, "versão do leiaute do lote"},
    {17, 1, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, N, "CODIGO_CONVENIO_SANTANDER"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, N, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, N, "DIGITO_CONTA", {}, CUT},
    {72, 1, B, ""},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 40, B, ""},
    {143, 30, X, "ENDERECO", {}, CUT},
    {173, 5, K, "número", "00000"},
    {178, 15, B, ""},
    {193, 20, X, "CIDADE", {}, CUT},
    {213, 5, N, "CEP"},
    {218, 3, N, "COMPLEMENTO_CEP"},
    {221, 2, X, "UF", {}, CUT},
    {223, 8, B, ""},
    {231, 10, B, ""},
};

// The account's check digit has two one-column fields, 42 and 43, for banks that use two
// characters. SEQUENCIAL_ITEM_PAGAMENTO is not cut here, unlike in segments I, J, N and O, so more
// than 20 characters in it make the line too wide.
constexpr Field kSegmentA[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, N, "CODIGO_COMPENSACAO"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {29, 1, B, ""},
    {30, 12, N, "CONTA_CORRENTE", {}, CUT},
    {42, 1, X, "DIGITO_CONTA_CORRENTE 1"},
    {43, 1, X, "DIGITO_CONTA_CORRENTE 2"},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_PAGAMENTO_SEM_FORMATO"},
    {102, 3, K, "moeda", "BRL"},
    {105, 15, K, "quantidade de moeda", "000000000000000"},
    {120, 15, V, "VALOR_BRUTO"},
    {135, 20, N, "NOSSO_NUMERO"},
    {155, 8, K, "data real", "00000000"},
    {163, 15, V, "valor real"},
    {178, 40, X, "OBSERVACAO_PAGFOR", {}, CUT},
    {218, 12, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// This one table follows both segment A and the segment N variants, so a change made for credits
// also changes the tax batches. Its document number has 14 columns, against 15 in J-52.
constexpr Field kSegmentB[] = {
    {1, 3, K, "banco", "033"},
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
    {118, 8, N, "CEP_FORNECEDOR", {}, CUT},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {136, 15, V, "V"},
    {151, 15, V, "ABATIMENTO"},
    {166, 15, V, "desconto"},
    {181, 15, V, "VALOR_MORA"},
    {196, 15, V, "MULTA"},
    {211, 4, N, "hora"},
    {215, 11, B, ""},
    {226, 4, K, "código do histórico", "0183"},
    {230, 1, K, "aviso", "0"},
    {231, 1, B, ""},
    {232, 1, B, ""},
    {233, 8, B, ""},
};

// The purpose text is written out with its blanks to the full 40 columns. The agreement code has
// only 9 columns here, against 20 in the headers, which is why it goes through convenioSegmentoI.
constexpr Field kSegmentI[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "I"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 15, B, ""},
    {33, 40, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {73, 40, K, "finalidade", "OCT identificada                        "},
    {113, 15, V, "V"},
    {128, 8, D, "DATA_PAGAMENTO"},
    {136, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {156, 20, N, "IDENTIFICACAO_EMPRESA"},
    {176, 9, N, "convênio"},
    {185, 46, B, ""},
    {231, 10, B, ""},
};

// Columns 115 to 144 are constant zeros, so discounts and additions are not itemised in this
// record: a difference between them shows only in V (columns 100 and 168) against VALOR_BRUTO
// (column 153).
constexpr Field kSegmentJ[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, N, "CODIGO_BARRA_BOLETO", {}, CUT},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 15, V, "V"},
    {115, 15, K, "descontos", "000000000000000"},
    {130, 15, K, "acréscimos", "000000000000000"},
    {145, 8, D, "DATA_PAGAMENTO_SEM_FORMATO"},
    {153, 15, V, "VALOR_BRUTO"},
    {168, 15, V, "V do documento"},
    {183, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {203, 20, N, "IDENTIFICACAO_EMPRESA"},
    {223, 2, B, ""},
    {225, 6, B, ""},
    {231, 10, B, ""},
};

// Shares the letter J with the record before it. The "52" in columns 18-19 tells them apart, where
// segment J already has its bar code. The bank at column 1 is a value taken from the paying
// account, not the constant 033 of the other tables.
constexpr Field kSegmentJ52[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, B, ""},
    {16, 2, K, "tipo de movimento", "00"},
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

// Segment N: columns 1-132, the same for every tax modality.
constexpr std::array<Field, 15> kSegmentNAte132 = {{
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "N"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {38, 20, N, "IDENTIFICACAO_EMPRESA"},
    {58, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
    {88, 8, D, "DATA_PAGAMENTO"},
    {96, 15, V, "VALOR_BRUTO"},
    {111, 6, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {117, 2, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {119, 14, N, "ID_CONTRIBUINTE", {}, CUT},
}};

// Tail of segment N for modality 17, columns 133 to 240, put after kSegmentNAte132 by join. The
// array size is part of the type, so adding or removing a row means changing the number as well.
constexpr std::array<Field, 7> kTributo17 = {{
    {133, 2, K, "código do tributo", "17"},
    {135, 6, N, "EXERCICIO", {}, CUT},
    {141, 15, V, "valor do tributo"},
    {156, 15, V, "acréscimos"},
    {171, 15, K, "zeros", "000000000000000"},
    {186, 45, B, ""},
    {231, 10, B, ""},
}};
// DATA_PAGAMENTO stands here a second time: the common part has it at column 88 and this tail at
// column 135. segmentN therefore writes it twice, once for each place.
constexpr std::array<Field, 9> kTributo16 = {{
    {133, 2, K, "código do tributo", "16"},
    {135, 8, D, "DATA_PAGAMENTO"},
    {143, 17, N, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {160, 15, V, "valor do tributo"},
    {175, 15, K, "zeros", "000000000000000"},
    {190, 15, V, "acréscimos"},
    {205, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {213, 18, B, ""},
    {231, 10, B, ""},
}};
// Repeats DATA_PAGAMENTO at column 135, as modality 16 does. Fine and interest have separate
// fields here, where the tails of 16 and 17 carry one sum of additions.
constexpr std::array<Field, 9> kTributo18 = {{
    {133, 2, K, "código do tributo", "18"},
    {135, 8, D, "DATA_PAGAMENTO"},
    {143, 15, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {158, 7, N, "percentual da receita bruta"},
    {165, 15, V, "valor do tributo"},
    {180, 15, V, "MULTA"},
    {195, 15, V, "VALOR_MORA"},
    {210, 21, B, ""},
    {231, 10, B, ""},
}};
// Serves modalities 22, 23 and 24, so the tax code is a value from the batch and not a constant.
// VALOR_MORA and MULTA have 14 columns here, not the usual 15: 202 + 14 = 216 and 216 + 14 = 230,
// which leaves column 230 blank.
constexpr std::array<Field, 11> kTributo22 = {{
    {133, 2, X, "MODALIDADE_PAGAMENTO"},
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
// Carries two vehicle registration numbers, RENAVAM in 9 columns and NOVO_RENAVAM in 12, each from
// its own item field. The two payment and withdrawal options are fixed for all items.
constexpr std::array<Field, 11> kTributo26 = {{
    {133, 2, N, "MODALIDADE_PAGAMENTO"},
    {135, 4, N, "EXERCICIO", {}, CUT},
    {139, 9, N, "RENAVAM", {}, CUT},
    {148, 2, X, "UNIDADE_FEDERATIVA", {}, CUT},
    {150, 5, N, "CODIGO_MUNICIPIO", {}, CUT},
    {155, 7, N, "PLACA", {}, CUT},
    {162, 1, K, "opção de pagamento", "5"},
    {163, 1, K, "opção de retirada", "1"},
    {164, 12, N, "NOVO_RENAVAM", {}, CUT},
    {176, 55, B, ""},
    {231, 10, B, ""},
}};

// The joined arrays have to be named constants at namespace scope, because the layouts below refer
// to them for the whole run. Each is 132 common columns plus a tail of 108.
constexpr auto kSegmentN17 = fixedwidth::join(kSegmentNAte132, kTributo17);
constexpr auto kSegmentN16 = fixedwidth::join(kSegmentNAte132, kTributo16);
constexpr auto kSegmentN18 = fixedwidth::join(kSegmentNAte132, kTributo18);
constexpr auto kSegmentN22 = fixedwidth::join(kSegmentNAte132, kTributo22);
constexpr auto kSegmentN26 = fixedwidth::join(kSegmentNAte132, kTributo26);

// The bar code takes columns 18 to 61, as in segment J, but the name after it is the taxpayer's
// and there is one amount only, VALOR_BRUTO.
constexpr Field kSegmentO[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "O"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 44, N, "CODIGO_BARRA_BOLETO", {}, CUT},
    {62, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 8, D, "DATA_PAGAMENTO"},
    {108, 15, V, "VALOR_BRUTO"},
    {123, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {143, 20, N, "IDENTIFICACAO_EMPRESA"},
    {163, 68, B, ""},
    {231, 10, B, ""},
};

// The total has 18 columns, three more than an item's amount, to leave room for the sum of many
// items. The record count has 6, although each detail record's own number has 5.
constexpr Field kBatchTrailer[] = {
    {1, 3, K, "banco", "033"},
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

// Lot "9999" and type "9" mark the end of the file, as lot "0000" and type "0" mark its header.
// Both counts are plain numbers of 6 columns without CUT, so a larger count widens the line
// instead of losing digits.
constexpr Field kFileTrailer[] = {
    {1, 3, K, "banco", "033"},
    {4, 4, K, "lote", "9999"},
    {8, 1, K, "tipo de registro", "9"},
    {9, 9, B, ""},
    {18, 6, N, "QTDE_LOTES"},
    {24, 6, N, "registros do arquivo"},
    {30, 211, B, ""},
};

// Widening a field without moving the ones after it stops the build here: a length of 2 at column
// 58 would overlap column 59. The N tables are checked after joining, since neither half reaches
// 240 alone.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentI, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52, 240));
static_assert(fixedwidth::coversExactly(kSegmentN17, 240));
static_assert(fixedwidth::coversExactly(kSegmentN16, 240));
static_assert(fixedwidth::coversExactly(kSegmentN18, 240));
static_assert(fixedwidth::coversExactly(kSegmentN22, 240));
static_assert(fixedwidth::coversExactly(kSegmentN26, 240));
static_assert(fixedwidth::coversExactly(kSegmentO, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailer, 240));
static_assert(fixedwidth::coversExactly(kFileTrailer, 240));

// Each layout ties a readable name and the line width to its table. A new one also belongs in
// layouts() and, for a detail segment, in one of the Segmento lists below.
constexpr Layout kFileHeaderL{"Santander header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"Santander header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"Santander segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"Santander segmento B", 240, kSegmentB};
constexpr Layout kSegmentIL{"Santander segmento I", 240, kSegmentI};
constexpr Layout kSegmentJL{"Santander segmento J", 240, kSegmentJ};
constexpr Layout kSegmentJ52L{"Santander segmento J-52", 240, kSegmentJ52};
constexpr Layout kSegmentN17L{"Santander segmento N (17)", 240, kSegmentN17};
constexpr Layout kSegmentN16L{"Santander segmento N (16)", 240, kSegmentN16};
constexpr Layout kSegmentN18L{"Santander segmento N (18)", 240, kSegmentN18};
constexpr Layout kSegmentN22L{"Santander segmento N (22 a 24)", 240, kSegmentN22};
constexpr Layout kSegmentN26L{"Santander segmento N (26)", 240, kSegmentN26};
constexpr Layout kSegmentOL{"Santander segmento O", 240, kSegmentO};
constexpr Layout kBatchTrailerL{"Santander trailer de lote", 240, kBatchTrailer};
constexpr Layout kFileTrailerL{"Santander trailer de arquivo", 240, kFileTrailer};

// Each list names the records of one item in file order and pairs every writer with its layout.
// The writer picks its layout itself, so the pair must name the same one: layoutsDoItem reports
// the layout given here, while the record is written with the one inside the function.
constexpr Segmento kSegmentosAB[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosI[] = {{segmentI, &kSegmentIL}};
constexpr Segmento kSegmentosJ[] = {{segmentJ, &kSegmentJL}, {segmentJ52, &kSegmentJ52L}};
constexpr Segmento kSegmentosO[] = {{segmentO, &kSegmentOL}};
// The N lists share one writer and differ only in the layout. segmentN chooses the layout again
// from the modality, and its choice has to agree with these pairs. Segment B follows N here just
// as it follows A.
constexpr Segmento kSegmentosN17[] = {{segmentN, &kSegmentN17L}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosN16[] = {{segmentN, &kSegmentN16L}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosN18[] = {{segmentN, &kSegmentN18L}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosN22[] = {{segmentN, &kSegmentN22L}, {segmentB, &kSegmentBL}};
constexpr Segmento kSegmentosN26[] = {{segmentN, &kSegmentN26L}, {segmentB, &kSegmentBL}};

// The batch header from its first item, the batch total the items' VALOR_BRUTO.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader, segmentosDoLote, batchTrailer, fileTrailer,
                                    true, true, nullptr, false};

real::ValoresReal valoresDe(const Detalhe& d)
{
    // Derives the item's amounts from the item, the payment date and the run's day, afresh for
    // each record that asks. By V = G - A + D, a G of 1000 with additions of 50 and deductions of
    // 20 gives V = 1000 - 50 + 20 = 970.
    return real::valores(d.item, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
}

// HHNN of the run's clock, as a number (a time text per record costs more
// than the rest of the record).
qint64 horaMinuto(const QTime& t) { return qint64(t.hour()) * 100 + t.minute(); }

// A digit's first character, upper; "0" when there is none.
QString digitoOuZero(const QString& digito)
{
    // Only the first character is kept because the header fields are one column wide: "x1" gives
    // "X". The "0" stands in for a missing digit so that the column still holds a value.
    const QString c = upper(digito.left(1));
    return c.isEmpty() ? QStringLiteral("0") : c;
}

// Columns 18-102 of both headers.
void empresa(RecordWriter& w, const ContaPagadora& c)
{
    // Passed as a callback to Real's header routines, which call it for the file header and for
    // each batch header. It writes only the paying company's data and leaves the record open, so
    // it must not call end().
    w.number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .number("CODIGO_CONVENIO_SANTANDER", c.CODIGO_CONVENIO_SANTANDER)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("DIGITO_AGENCIA", digitoOuZero(c.DIGITO_AGENCIA))
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .number("DIGITO_CONTA", digitoOuZero(c.DIGITO_CONTA))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30));
}

} // namespace

std::vector<const Layout*> layouts()
{
    // Lists all the layouts of this bank, trailers included, whatever the modality. layoutsDoItem
    // gives the narrower list for one item. The pointers are to constants and stay valid for the
    // whole run.
    return {&kFileHeaderL, &kBatchHeaderL, &kSegmentAL,   &kSegmentBL,   &kSegmentIL,
            &kSegmentJL,   &kSegmentJ52L,  &kSegmentN17L, &kSegmentN16L, &kSegmentN18L,
            &kSegmentN22L, &kSegmentN26L,  &kSegmentOL,   &kBatchTrailerL, &kFileTrailerL};
}

QString versaoLote(const QString& modalidade)
{
    // The three groups below must cover the same modalities as segmentosDoLote. One added only
    // here would get a version but no detail records; one added only there would get records under
    // a batch header without a version.
    const QString m = modalidadeNormalizada(modalidade);
    if (umDe(m, {"01", "03", "05", "10", "20"}))
        return QStringLiteral("031");
    if (umDe(m, {"35", "30", "31"}))
        return QStringLiteral("030");
    if (umDe(m, {"16", "17", "18", "22", "23", "24", "26", "11"}))
        return QStringLiteral("010");
    // An empty version means that no batch of this modality can be written, so such items have to
    // be refused before batchHeader is reached.
    return {};
}

QString convenioSegmentoI(const ContaPagadora& conta)
{
    // "12345" becomes "000012345", while a code of 10 characters gives an empty text instead of a
    // shortened code that would name another agreement. The length is taken from the code as
    // stored, so blanks in it count.
    const QString& c = conta.CODIGO_CONVENIO_SANTANDER;
    return c.size() > 9 ? QString() : PreencheZeros(c, 9);
}

// Real's routine does the writing; this bank supplies its table and the company callback. The
// names in kFileHeader that empresa does not set, such as the generation date and time, are
// therefore names that the shared routine has to know.
void fileHeader(QByteArray& out, const ArquivoEmEscrita& a) { real::cabecalhoArquivo(kFileHeaderL, out, a, empresa); }

void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    // The version comes from the batch's modality, the company data from empresa, and the
    // remaining fields, such as the address, from Real's shared routine.
    real::cabecalhoLote(kBatchHeaderL, out, h, versaoLote(h.lote.MODALIDADE_PAGAMENTO), empresa);
}

void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // Trimmed before it is split, since a leading blank would otherwise take column 42 and push
    // the digit to 43. "12" puts 1 in the first column and 2 in the second.
    const QString digito = i.DIGITO_CONTA_CORRENTE.trimmed();
    // detalhe opens the record, and the lot and record numbers are left to it, as nothing here
    // sets them. The payment date is the item's own, whereas segments I, N and O take the
    // payment's. VALOR_BRUTO is written twice, as the amount to pay and as the real amount.
    detalhe(kSegmentAL, out, d)
        .number("CODIGO_COMPENSACAO", i.CODIGO_COMPENSACAO)
        .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
        .number("CONTA_CORRENTE", i.CONTA_CORRENTE)
        .text("DIGITO_CONTA_CORRENTE 1", charAt(digito, 0))
        .text("DIGITO_CONTA_CORRENTE 2", charAt(digito, 1))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .number("NOSSO_NUMERO", i.NOSSO_NUMERO)
        .amount("valor real", i.VALOR_BRUTO)
        .text("OBSERVACAO_PAGFOR", i.OBSERVACAO_PAGFOR)
        .end();
}

void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // The payee's data, due date and adjustments are read the same way for a credit and for a tax.
    // The amount at column 136 is the derived V, not the VALOR_BRUTO that segment A carries. With
    // TIPO_DESCONTO "P", a discount of 5 on a VALOR_BRUTO of 1000 is written as 50.
    detalhe(kSegmentBL, out, d)
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", SoNumerosFormatado8(i.CEP_FORNECEDOR))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("V", valoresDe(d).V)
        .amount("ABATIMENTO", i.ABATIMENTO)
        .amount("desconto", descontoDoTitulo(i))
        .amount("VALOR_MORA", i.VALOR_MORA)
        .amount("MULTA", i.MULTA)
        .number("hora", horaMinuto(d.arquivo.momento.time()))
        .end();
}

void segmentI(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ContaPagadora& c = d.arquivo.conta;
    // The company name is prepared to 40 characters here, not the 30 of the headers, because its
    // field is wider. The convênio value is empty when the agreement code is too long, a case the
    // item checks must stop beforehand.
    detalhe(kSegmentIL, out, d)
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 40))
        .amount("V", valoresDe(d).V)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("convênio", convenioSegmentoI(c))
        .end();
}

void segmentJ(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // Computed once because the record carries it twice, as the title's amount and as the
    // document's amount. What is actually paid is VALOR_BRUTO, between the two.
    const qint64 v = valoresDe(d).V;
    detalhe(kSegmentJL, out, d)
        .number("CODIGO_BARRA_BOLETO", i.CODIGO_BARRA_BOLETO)
        .text("RAZAO_SOCIAL_FAVORECIDO", i.RAZAO_SOCIAL_FAVORECIDO)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("V", v)
        .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .amount("V do documento", v)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .number("IDENTIFICACAO_EMPRESA", d.arquivo.conta.IDENTIFICACAO_EMPRESA)
        .end();
}

void segmentJ52(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // The extra argument gives detalhe the bank for columns 1-3, which this table holds as a
    // value; zero-filling turns "33" into "033". The rest describes three parties in the same way,
    // payer, payee and drawer, each with person type, document and name.
    detalhe(kSegmentJ52L, out, d, PreencheZeros(d.arquivo.conta.CODIGO_BANCO, 3))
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

void segmentN(QByteArray& out, const Detalhe& d)
{
    // Columns 1 to 132 are written the same way for all tax modalities and the tail depends on the
    // modality. The layout choice and the branches further down test the same value, so a new tax
    // modality needs both, besides its list and its version.
    const ItemRemessa& i = d.item;
    const real::ValoresReal v = valoresDe(d);
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    // The last case takes whatever is left. Only modalities 22, 23 and 24 reach it, because
    // segmentosDoLote hands this writer to no others beyond the four tested here.
    const Layout& l = m == QLatin1String("17")   ? kSegmentN17L
                      : m == QLatin1String("16") ? kSegmentN16L
                      : m == QLatin1String("18") ? kSegmentN18L
                      : m == QLatin1String("26") ? kSegmentN26L
                                                 : kSegmentN22L;
    // The writer is kept in a variable, unlike in the other segments, because the record stays
    // open across the branches and is closed once after them.
    RecordWriter w = detalhe(l, out, d);
    // The amount at column 96 is G from the derived amounts, the same figure that goes into the
    // tax value of the tail. For modality 17 the taxpayer type is reduced to its digits; the
    // others pass it on as stored.
    w.text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .number("IDENTIFICACAO_EMPRESA", d.arquivo.conta.IDENTIFICACAO_EMPRESA)
        .text("NOME_CONTRIBUINTE", i.NOME_CONTRIBUINTE)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", v.G)
        .text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
        .number("TIPO_CONTRIBUINTE", m == QLatin1String("17") ? SoNumeros(i.TIPO_CONTRIBUINTE) : i.TIPO_CONTRIBUINTE)
        .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE));
    // Modality 17 reports its additions as one sum, v.ad.A(), and has no dates of its own in the
    // tail.
    if (m == QLatin1String("17")) {
        w.number("EXERCICIO", i.EXERCICIO).amount("valor do tributo", v.G).amount("acréscimos", v.ad.A());
    } else if (m == QLatin1String("16")) {
        // This writes the second DATA_PAGAMENTO, at column 135; the one at column 88 was written
        // with the common part. The additions come after a block of constant zeros, so they land
        // at column 190.
        w.date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
            .number("NUMERO_REFERENCIA_TRIBUTO", i.NUMERO_REFERENCIA_TRIBUTO)
            .amount("valor do tributo", v.G)
            .amount("acréscimos", v.ad.A())
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO);
    } else if (m == QLatin1String("18")) {
        // The percentage is worked out from V, the amount before additions and deductions, and the
        // accumulated gross revenue, while the tax value beside it is G. Fine and interest follow
        // separately and in that order, the reverse of modalities 22 to 24.
        w.date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
            .amount("VALOR_RECEITA_BRUTA_ACUMULADA", i.VALOR_RECEITA_BRUTA_ACUMULADA)
            .number("percentual da receita bruta", percentualReceitaBruta(v.V, i.VALOR_RECEITA_BRUTA_ACUMULADA))
            .amount("valor do tributo", v.G)
            .amount("MULTA", i.MULTA)
            .amount("VALOR_MORA", i.VALOR_MORA);
    } else if (m == QLatin1String("26")) {
        // The tail has no amount: the value of this tax stands only at column 96. The
        // registration, town and plate fields receive only the digits of what the item holds.
        w.number("MODALIDADE_PAGAMENTO", SoNumeros(d.lote.MODALIDADE_PAGAMENTO))
            .number("EXERCICIO", i.EXERCICIO)
            .number("RENAVAM", SoNumeros(i.RENAVAM))
            .text("UNIDADE_FEDERATIVA", i.UNIDADE_FEDERATIVA)
            .number("CODIGO_MUNICIPIO", SoNumeros(i.CODIGO_MUNICIPIO))
            .number("PLACA", SoNumeros(i.PLACA))
            .number("NOVO_RENAVAM", SoNumeros(i.NOVO_RENAVAM));
    } else {
        // The tax code is the batch's own modality text, not the normalised form used for the
        // comparisons. Its field has two columns and no CUT, so a longer text would widen the
        // line.
        w.text("MODALIDADE_PAGAMENTO", d.lote.MODALIDADE_PAGAMENTO)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
            .number("INSCRICAO_ESTADUAL_TRIBUTO", SoNumeros(i.INSCRICAO_ESTADUAL_TRIBUTO))
            .number("CODIGO_DIVIDA_ATIVA", SoNumeros(i.CODIGO_DIVIDA_ATIVA))
            .number("EXERCICIO", i.EXERCICIO)
            .number("NUMERO_PARCELA_NOTIFICACAO", SoNumeros(i.NUMERO_PARCELA_NOTIFICACAO))
            .amount("valor do tributo", v.G)
            .amount("VALOR_MORA", i.VALOR_MORA)
            .amount("MULTA", i.MULTA);
    }
    // Closes the record for all the branches, so a new branch must only add its fields and not end
    // the record itself.
    w.end();
}

void segmentO(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    // The amount is the item's VALOR_BRUTO taken directly, without the derived amounts that
    // segment N uses. The due date comes from the item and the payment date from the payment.
    detalhe(kSegmentOL, out, d)
        .number("CODIGO_BARRA_BOLETO", i.CODIGO_BARRA_BOLETO)
        .text("NOME_CONTRIBUINTE", i.NOME_CONTRIBUINTE)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .number("IDENTIFICACAO_EMPRESA", d.arquivo.conta.IDENTIFICACAO_EMPRESA)
        .end();
}

// The record count and the total arrive already computed in t; only the table is this bank's.
void batchTrailer(QByteArray& out, const TrailerLote& t) { real::trailerLote(kBatchTrailerL, out, t); }

void fileTrailer(QByteArray& out, const TrailerArquivo& t) { real::trailerArquivo(kFileTrailerL, out, t); }

std::span<const Segmento> segmentosDoLote(const Lote& lote)
{
    // Decides which records an item gets. The returned span looks into constant lists, so it stays
    // valid after the batch is gone.
    const QString m = modalidadeNormalizada(lote.MODALIDADE_PAGAMENTO);
    if (umDe(m, {"01", "03", "05", "10", "20"}))
        return kSegmentosAB;
    if (m == QLatin1String("35"))
        return kSegmentosI;
    if (umDe(m, {"30", "31"}))
        return kSegmentosJ;
    if (m == QLatin1String("11"))
        return kSegmentosO;
    if (m == QLatin1String("17"))
        return kSegmentosN17;
    if (m == QLatin1String("16"))
        return kSegmentosN16;
    if (m == QLatin1String("18"))
        return kSegmentosN18;
    // Three modalities share one list because their records differ only in the tax code, which
    // segmentN takes from the batch.
    if (umDe(m, {"22", "23", "24"}))
        return kSegmentosN22;
    if (m == QLatin1String("26"))
        return kSegmentosN26;
    // An empty span means no detail records. Nothing fails at this point, so an item with such a
    // modality would go missing from the file unless it was refused earlier.
    return {};
}

std::vector<const Layout*> layoutsDoItem(const ItemRemessa& item)
{
    // Starts with the two headers, since an item also depends on them being writable. The trailers
    // are left out because they carry only counts and totals, no item data.
    std::vector<const Layout*> r = {&kFileHeaderL, &kBatchHeaderL};
    // The batch is a throwaway that serves only to ask for the segments: the modality is the one
    // field looked at, so zero and empty will do for the rest. A modality 30 item gives four
    // layouts, the two headers plus J and J-52; an unsupported one gives just the headers.
    for (const Segmento& s : segmentosDoLote(Lote{item.MODALIDADE_PAGAMENTO, item.FINALIDADE_DOC, 0, {}}))
        r.push_back(s.layout);
    return r;
}

// Hands the shared batch writer this bank's set of functions. The reference is to a constant, so
// callers may keep it for the whole run.
const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::santander
