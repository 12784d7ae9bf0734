// Field tables and writers of Itaú's CNAB 240 payment remittance. Each
// table lists the record's fields as the layout prints them (start, length,
// kind); static_assert checks that it covers 240 columns exactly. Values the
// layout does not cut (the free field, the PIX key and QR code, the key type,
// the ISPB code, the supplier's state, a 341 account, a revenue share of
// 10000 or more) are written whole: the line grows and the file check
// rejects it, rather than a payment going to a cut key.
#include "payment_remittance/itau_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/valores_titulo.h"

#include <array>
#include <optional>
#include <string_view>

namespace kf::remittance::itau {

using cnab240::charAt;
using cnab240::comoNumero;
using cnab240::pessoa;
using cnab240::plain;
using cnab240::plainUpper;
using cnab240::upper;
using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::join;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// One-letter names keep each table row on one line. A K row carries its own text and a B row has
// an empty name, so the writers below pass values for the N, X, D and V rows.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// Marks a field whose value may be shortened to its width. A row without it lets a long value
// through whole, so adding CUT to a key, code or account row would turn a rejected file into a
// wrong payment.
constexpr Fit CUT = Fit::Cut;

// A row is start, length, kind, name, then the constant text or {} and the fit. The name is the
// key the writer uses, so a renamed row must be renamed in fileHeader too. Each start is the
// previous start plus its length: 4 + 4 = 8, and the last row ends at 172 + 69 - 1 = 240.
constexpr Field kFileHeader[] = {
    {1, 3, K, "banco", "341"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 6, B, ""},
    {15, 3, K, "versão do leiaute do arquivo", "080"},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, B, ""},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, B, ""},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, B, ""},
    {72, 1, N, "DIGITO_CONTA", {}, CUT},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, K, "nome do banco", "BANCO ITAU SA                 "},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 9, K, "zeros", "000000000"},
    {167, 5, K, "densidade", "00000"},
    {172, 69, B, ""},
};

// Columns 18-102 repeat the company block of the file header with the same names and widths, and
// both writers fill it from the same account. The postal code is split over two rows, 5 digits at
// 213 and 3 at 218; neither is cut.
constexpr Field kBatchHeader[] = {
    {1, 3, K, "banco", "341"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "FINALIDADE_DOC"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, K, "versão do leiaute do lote", "040"},
    {17, 1, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, B, ""},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, B, ""},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, B, ""},
    {72, 1, N, "DIGITO_CONTA", {}, CUT},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, B, ""},
    {133, 10, B, ""},
    {143, 30, X, "ENDERECO", {}, CUT},
    {173, 5, K, "número", "00000"},
    {178, 15, B, ""},
    {193, 20, X, "CIDADE", {}, CUT},
    {213, 5, N, "CEP"},
    {218, 3, N, "COMPLEMENTO_CEP"},
    {221, 2, X, "UF", {}, CUT},
    {223, 18, B, ""},
};

// Columns 1-17 of every detail segment, with its letter.
constexpr std::array<Field, 6> inicio(std::string_view letra)
{
    // The five digits at 9 hold the record's number within its batch, filled by detalhe together
    // with the batch number. The block ends at column 17, so a table joined to it must begin at
    // 18.
    return {{
        {1, 3, K, "banco", "341"},
        {4, 4, N, "NUMERO_LOTE"},
        {8, 1, K, "tipo de registro", "3"},
        {9, 5, N, "registro no lote"},
        {14, 1, K, "segmento", letra},
        {15, 3, K, "movimento", "000"},
    }};
}
// Columns 1-14 (segment B writes its own 15-17).
constexpr std::array<Field, 5> inicioB()
{
    // Stops at column 14 because the two kinds of segment B differ from there on: the payment one
    // puts the key type in 15-17, while the tax one leaves 15-32 blank.
    return {{
        {1, 3, K, "banco", "341"},
        {4, 4, N, "NUMERO_LOTE"},
        {8, 1, K, "tipo de registro", "3"},
        {9, 5, N, "registro no lote"},
        {14, 1, K, "segmento", "B"},
    }};
}

// Segment A: the favoured account (columns 18-43) in three forms.
constexpr std::array<Field, 2> kContaPix = {{
    {18, 3, K, "câmara", "009"},
    {21, 23, B, ""},
}};
// The account digit has two columns and no cut; segmentA prepares a text for it that fits. The
// block ends at 42 + 2 - 1 = 43, as the other two forms do.
constexpr std::array<Field, 6> kContaOutroBanco = {{
    {18, 3, K, "câmara", "000"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {29, 1, B, ""},
    {30, 12, N, "CONTA_CORRENTE", {}, CUT},
    {42, 2, X, "DIGITO_CONTA_CORRENTE"},
}};
// The same 26 columns for an account of the bank itself: a four-digit branch after a fixed zero,
// seven fixed zeros, then a five-digit account and a one-character digit. The account row is not
// cut, so a sixth digit makes the line too long instead of naming another account.
constexpr std::array<Field, 9> kContaItau = {{
    {18, 3, K, "câmara", "000"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 1, K, "zero", "0"},
    {25, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {29, 1, B, ""},
    {30, 7, K, "zeros", "0000000"},
    {37, 5, N, "CONTA_CORRENTE"},
    {42, 1, B, ""},
    {43, 1, X, "DIGITO_CONTA_CORRENTE"},
}};
// Common tail of the three forms, which is why each account block has to stop at column 43. The 15
// digits at 105 are one number built from three pieces: 8 for the ISPB code, 2 for "04" and 5
// zeros.
constexpr std::array<Field, 15> kSegmentAFim = {{
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_PAGAMENTO_SEM_FORMATO"},
    {102, 3, K, "moeda", "009"},
    {105, 15, N, "CODIGO_ISPB + 04 + 00000"},
    {120, 15, V, "VALOR_BRUTO"},
    {135, 20, B, ""},
    {155, 8, K, "data efetiva", "00000000"},
    {163, 15, K, "valor efetivo", "000000000000000"},
    {178, 20, B, ""},
    {198, 6, K, "documento", "000000"},
    {204, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {218, 12, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
}};
// The three tables differ just in columns 18-43. A change to inicio or kSegmentAFim reaches all of
// them, and the asserts below check each result.
constexpr auto kSegmentAPix = join(join(inicio("A"), kContaPix), kSegmentAFim);
constexpr auto kSegmentAOutroBanco = join(join(inicio("A"), kContaOutroBanco), kSegmentAFim);
constexpr auto kSegmentAItau = join(join(inicio("A"), kContaItau), kSegmentAFim);

// Columns 128-227 serve two purposes: the PIX key for modality 45, the supplier's e-mail for the
// others. The row is not cut because a shortened key could point to another account.
constexpr auto kSegmentB = join(inicioB(), std::array<Field, 11>{{
    {15, 3, X, "TIPO_CHAVE"},
    {18, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {19, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 20, B, ""},
    {83, 15, X, "BAIRRO_FORNECEDOR", {}, CUT},
    {98, 20, X, "CIDADE_FORNECEDOR", {}, CUT},
    {118, 8, N, "CEP_FORNECEDOR", {}, CUT},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 100, X, "CHAVE_PIX ou EMAIL_FORNECEDOR"},
    {228, 13, B, ""},
}});

// Segment B after a segment N: the supplier's address, and for modality 22
// its telephone, the additions and the fees.
constexpr std::array<Field, 8> kSegmentBTributoInicio = join(inicioB(), std::array<Field, 3>{{
    {15, 18, B, ""},
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 20, B, ""},
}});
// Continues at 83, where the 20 blanks from column 63 end, and stops at 127. It is kept apart from
// the tails so that both tax forms of segment B share the address.
constexpr std::array<Field, 4> kSegmentBTributoEndereco = {{
    {83, 15, X, "BAIRRO_FORNECEDOR", {}, CUT},
    {98, 20, X, "CIDADE_FORNECEDOR", {}, CUT},
    {118, 8, N, "CEP_FORNECEDOR", {}, CUT},
    {126, 2, X, "UF_FORNECEDOR"},
}};
// Splits columns 128-166 into telephone, additions and fees: 11 + 14 + 14 = 39, the same 39
// columns that the plain form leaves blank. The three names exist in this table alone, so
// segmentBTributo fills them just for modality 22.
constexpr auto kSegmentBTributo22 = join(join(kSegmentBTributoInicio, kSegmentBTributoEndereco), std::array<Field, 4>{{
    {128, 11, X, "FONE_FORNECEDOR", {}, CUT},
    {139, 14, V, "acréscimos"},
    {153, 14, V, "VALOR_HONORARIO"},
    {167, 74, B, ""},
}});
// The form for the other taxes. The blanks are kept as two rows, 128-166 and 167-240, so that they
// line up with the modality 22 table above.
constexpr auto kSegmentBTributo = join(join(kSegmentBTributoInicio, kSegmentBTributoEndereco), std::array<Field, 2>{{
    {128, 39, B, ""},
    {167, 74, B, ""},
}});

// Serves both boletos and modality 47, which has no bar code and gets 44 zeros there. The bar code
// row is not cut: a code longer than 44 digits lengthens the line.
constexpr auto kSegmentJ = join(inicio("J"), std::array<Field, 11>{{
    {18, 44, N, "código de barras"},
    {62, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {92, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {100, 15, V, "valor"},
    {115, 15, V, "descontos"},
    {130, 15, V, "VALOR_MORA + MULTA"},
    {145, 8, D, "DATA_PAGAMENTO"},
    {153, 15, V, "valor pago"},
    {168, 15, K, "zeros", "000000000000000"},
    {183, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {203, 38, B, ""},
}});

// Payer and favoured party, shared by both kinds of J-52. The "52" at column 18 is what tells this
// record from a plain segment J, since the letter at column 14 is the same. It ends at 92 + 40 - 1
// = 131, so both tails start at 132.
constexpr auto kSegmentJ52Inicio = join(inicio("J"), std::array<Field, 7>{{
    {18, 2, K, "registro opcional", "52"},
    {20, 1, N, "TIPO_PESSOA_PAGADOR"},
    {21, 15, N, "CNPJ_CPF_PAGADOR", {}, CUT},
    {36, 40, X, "RAZAO_SOCIAL_PAGADOR", {}, CUT},
    {76, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {77, 15, N, "CNPJ_FAVORECIDO", {}, CUT},
    {92, 40, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
}});
// Tail for boletos: 1 + 15 + 40 + 53 = 109 columns, from 132 to 240.
constexpr auto kSegmentJ52Sacador = join(kSegmentJ52Inicio, std::array<Field, 4>{{
    {132, 1, N, "TIPO_PESSOA_SACADOR"},
    {133, 15, N, "CNPJ_CPF_SACADOR", {}, CUT},
    {148, 40, X, "RAZAO_SOCIAL_SACADOR", {}, CUT},
    {188, 53, B, ""},
}});
// Tail for modality 47, filling the same 109 columns as 77 + 32. Neither row is cut, as half a QR
// code or key would be useless or point elsewhere.
constexpr auto kSegmentJ52Pix = join(kSegmentJ52Inicio, std::array<Field, 2>{{
    {132, 77, X, "PIX_QRCODE"},
    {209, 32, X, "CHAVE_PIX"},
}});

// The payment line at column 18 is a text field of 48 positions, not a number, and is cut if
// longer. The item's reference at 175 is not cut, so a reference over 20 characters makes the line
// too long.
constexpr auto kSegmentO = join(inicio("O"), std::array<Field, 11>{{
    {18, 48, X, "LINHA_DIGITAVEL_BOLETO", {}, CUT},
    {66, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
    {96, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {104, 3, K, "moeda", "REA"},
    {107, 15, V, "valor"},
    {122, 15, V, "valor pago"},
    {137, 8, D, "DATA_PAGAMENTO"},
    {145, 15, K, "zeros", "000000000000000"},
    {160, 15, B, ""},
    {175, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {195, 46, B, ""},
}});

// Segment N: columns 18-195 by tax, then the item's reference.
constexpr std::array<Field, 2> kSegmentNFim = {{
    {196, 20, X, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {216, 25, B, ""},
}};
// The tax block has to run from column 18 to 195, because kSegmentNFim starts at 196; here the
// last row ends at 166 + 30 - 1 = 195. This table has no due date, so segmentN writes just the
// payment date for modality 17.
constexpr auto kSegmentN17 = join(join(inicio("N"), std::array<Field, 11>{{
    {18, 2, K, "tributo", "01"},
    {20, 4, N, "CODIGO_PARAMETRO_PAG_INSS", {}, CUT},
    {24, 6, N, "EXERCICIO", {}, CUT},
    {30, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {44, 14, V, "VALOR_BRUTO"},
    {58, 14, V, "acréscimos"},
    {72, 14, K, "zeros", "00000000000000"},
    {86, 14, V, "valor"},
    {100, 8, D, "DATA_PAGAMENTO"},
    {108, 58, B, ""},
    {166, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
}}), kSegmentNFim);
// Columns 20-46 are the same as in the modality 18 table, and segmentN fills them for both in one
// branch. The 17 digits at 47 are where the two part.
constexpr auto kSegmentN16 = join(join(inicio("N"), std::array<Field, 14>{{
    {18, 2, K, "tributo", "02"},
    {20, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {24, 1, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {25, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {39, 8, N, "EXERCICIO", {}, CUT},
    {47, 17, N, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {64, 14, V, "VALOR_BRUTO"},
    {78, 14, K, "zeros", "00000000000000"},
    {92, 14, V, "acréscimos"},
    {106, 14, V, "valor"},
    {120, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {128, 8, D, "DATA_PAGAMENTO"},
    {136, 30, B, ""},
    {166, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
}}), kSegmentNFim);
// Where modality 16 has a 17-digit reference, this table has revenue, percentage and blanks: 9 + 4
// + 4 = 17. Fine and interest get a column each instead of one sum of additions. The percentage
// row is not cut, so a share needing five digits shows up as a long line.
constexpr auto kSegmentN18 = join(join(inicio("N"), std::array<Field, 16>{{
    {18, 2, K, "tributo", "03"},
    {20, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {24, 1, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {25, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {39, 8, N, "EXERCICIO", {}, CUT},
    {47, 9, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {56, 4, N, "percentual"},
    {60, 4, B, ""},
    {64, 14, V, "VALOR_BRUTO"},
    {78, 14, V, "MULTA"},
    {92, 14, V, "VALOR_MORA"},
    {106, 14, V, "valor"},
    {120, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {128, 8, D, "DATA_PAGAMENTO"},
    {136, 30, B, ""},
    {166, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
}}), kSegmentNFim);
// The amounts and dates sit at other columns than in the tables above, since the registration,
// debt and instalment numbers take 12, 13 and 13 digits. Interest comes before the fine here, the
// reverse of modality 18.
constexpr auto kSegmentN22 = join(join(inicio("N"), std::array<Field, 16>{{
    {18, 2, K, "tributo", "05"},
    {20, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {24, 1, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {25, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {39, 12, N, "INSCRICAO_ESTADUAL_TRIBUTO", {}, CUT},
    {51, 13, N, "CODIGO_DIVIDA_ATIVA", {}, CUT},
    {64, 6, N, "EXERCICIO", {}, CUT},
    {70, 13, N, "NUMERO_PARCELA_NOTIFICACAO", {}, CUT},
    {83, 14, V, "VALOR_BRUTO"},
    {97, 14, V, "VALOR_MORA"},
    {111, 14, V, "MULTA"},
    {125, 14, V, "valor"},
    {139, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {147, 8, D, "DATA_PAGAMENTO"},
    {155, 11, B, ""},
    {166, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
}}), kSegmentNFim);
// Modalities 25 (IPVA, "07") and 27 (DPVAT, "08").
constexpr auto kSegmentN25 = join(join(inicio("N"), std::array<Field, 17>{{
    {18, 2, N, "tributo"},
    {20, 4, B, ""},
    {24, 1, N, "TIPO_CONTRIBUINTE", {}, CUT},
    {25, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {39, 4, N, "EXERCICIO", {}, CUT},
    {43, 9, N, "RENAVAM", {}, CUT},
    {52, 2, X, "UNIDADE_FEDERATIVA", {}, CUT},
    {54, 5, N, "CODIGO_MUNICIPIO", {}, CUT},
    {59, 7, N, "PLACA", {}, CUT},
    {66, 1, X, "NUMERO_PARCELA_NOTIFICACAO", {}, CUT},
    {67, 14, V, "valor"},
    {81, 14, V, "descontos"},
    {95, 14, V, "valor pago"},
    {109, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {117, 8, D, "DATA_PAGAMENTO"},
    {125, 41, B, ""},
    {166, 30, X, "NOME_CONTRIBUINTE", {}, CUT},
}}), kSegmentNFim);

// The batch trailer in the form of the batch's kind.
constexpr std::array<Field, 5> kTrailerInicio = {{
    {1, 3, K, "banco", "341"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "5"},
    {9, 9, B, ""},
    {18, 6, N, "registros do lote"},
}};
// The four amounts are 14 wide here, against 18 for the total in the other two trailers, so the
// three tables cannot swap rows. The meaning of the second amount depends on the tax; batchTrailer
// picks it.
constexpr auto kBatchTrailerN = join(kTrailerInicio, std::array<Field, 6>{{
    {24, 14, V, "total"},
    {38, 14, V, "segundo valor"},
    {52, 14, V, "acréscimos dos tributos"},
    {66, 14, V, "total pago"},
    {80, 151, B, ""},
    {231, 10, B, ""},
}});
// Mind the two widths: the total takes 18 columns and the paid total 15, so the blanks start at 24
// + 18 + 15 = 57.
constexpr auto kBatchTrailerO = join(kTrailerInicio, std::array<Field, 4>{{
    {24, 18, V, "total"},
    {42, 15, V, "total pago"},
    {57, 174, B, ""},
    {231, 10, B, ""},
}});
// Used for the batches of segments A and B, for modality 47 and for boletos alike. The second
// amount is a constant zero, so the writer passes just the total.
constexpr auto kBatchTrailerAB = join(kTrailerInicio, std::array<Field, 4>{{
    {24, 18, V, "total"},
    {42, 18, K, "zeros", "000000000000000000"},
    {60, 171, B, ""},
    {231, 10, B, ""},
}});

// The batch number 9999 marks the end of the file, as 0000 marks its header. The two counts have
// six digits each and are not cut.
constexpr Field kFileTrailer[] = {
    {1, 3, K, "banco", "341"},
    {4, 4, K, "lote", "9999"},
    {8, 1, K, "tipo de registro", "9"},
    {9, 9, B, ""},
    {18, 6, N, "QTDE_LOTES"},
    {24, 6, N, "registros do arquivo"},
    {30, 211, B, ""},
};

// Checked while compiling, so a row moved by one column stops the build. What the check cannot see
// is a name that differs between a table and its writer. Partial tables such as kContaPix are not
// listed, because they cover 240 columns only once joined; a new full table needs its own line
// here.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentAPix, 240));
static_assert(fixedwidth::coversExactly(kSegmentAOutroBanco, 240));
static_assert(fixedwidth::coversExactly(kSegmentAItau, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentBTributo22, 240));
static_assert(fixedwidth::coversExactly(kSegmentBTributo, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52Sacador, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52Pix, 240));
static_assert(fixedwidth::coversExactly(kSegmentO, 240));
static_assert(fixedwidth::coversExactly(kSegmentN17, 240));
static_assert(fixedwidth::coversExactly(kSegmentN16, 240));
static_assert(fixedwidth::coversExactly(kSegmentN18, 240));
static_assert(fixedwidth::coversExactly(kSegmentN22, 240));
static_assert(fixedwidth::coversExactly(kSegmentN25, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailerN, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailerO, 240));
static_assert(fixedwidth::coversExactly(kBatchTrailerAB, 240));
static_assert(fixedwidth::coversExactly(kFileTrailer, 240));

// A Layout joins a table to a readable name and its line length. These are constants with static
// storage, so the pointers handed out by layouts(), layoutsDoItem and the segment tables stay
// valid for the whole run, and nobody has to free them.
constexpr Layout kFileHeaderL{"Itaú header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"Itaú header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAPixL{"Itaú segmento A (PIX)", 240, kSegmentAPix};
constexpr Layout kSegmentAOutroBancoL{"Itaú segmento A (outro banco)", 240, kSegmentAOutroBanco};
constexpr Layout kSegmentAItauL{"Itaú segmento A (conta Itaú)", 240, kSegmentAItau};
constexpr Layout kSegmentBL{"Itaú segmento B", 240, kSegmentB};
constexpr Layout kSegmentBTributo22L{"Itaú segmento B de tributo (22)", 240, kSegmentBTributo22};
constexpr Layout kSegmentBTributoL{"Itaú segmento B de tributo", 240, kSegmentBTributo};
constexpr Layout kSegmentJL{"Itaú segmento J", 240, kSegmentJ};
constexpr Layout kSegmentJ52SacadorL{"Itaú segmento J-52 (sacador)", 240, kSegmentJ52Sacador};
constexpr Layout kSegmentJ52PixL{"Itaú segmento J-52 (PIX)", 240, kSegmentJ52Pix};
constexpr Layout kSegmentOL{"Itaú segmento O", 240, kSegmentO};
constexpr Layout kSegmentN17L{"Itaú segmento N (17)", 240, kSegmentN17};
constexpr Layout kSegmentN16L{"Itaú segmento N (16)", 240, kSegmentN16};
constexpr Layout kSegmentN18L{"Itaú segmento N (18)", 240, kSegmentN18};
constexpr Layout kSegmentN22L{"Itaú segmento N (22)", 240, kSegmentN22};
constexpr Layout kSegmentN25L{"Itaú segmento N (25 e 27)", 240, kSegmentN25};
constexpr Layout kBatchTrailerNL{"Itaú trailer de lote (tributos)", 240, kBatchTrailerN};
constexpr Layout kBatchTrailerOL{"Itaú trailer de lote (O)", 240, kBatchTrailerO};
constexpr Layout kBatchTrailerABL{"Itaú trailer de lote", 240, kBatchTrailerAB};
constexpr Layout kFileTrailerL{"Itaú trailer de arquivo", 240, kFileTrailer};

// The modalities, once: the segment table, the pre-checks and the record
// count read this.
struct Modalidade {
    // Compared character by character, with its leading zero: "1" does not find "01".
    std::string_view codigo;
    // Decides the segments of an item, how its value is worked out and which batch trailer closes
    // the batch.
    Forma forma;
};
// The order has no effect, as no code appears twice. Modality 47 stands alone in its form because
// its items need segments A and B and also J and J-52. A new code of form N needs more than a line
// here: layoutN and segmentN send a tax they do not name to the table of modality 25.
constexpr Modalidade kModalidades[] = {
    {"01", Forma::AB}, {"02", Forma::AB}, {"03", Forma::AB}, {"05", Forma::AB},     {"06", Forma::AB},
    {"07", Forma::AB}, {"10", Forma::AB}, {"41", Forma::AB}, {"43", Forma::AB},     {"60", Forma::AB},
    {"45", Forma::AB}, {"47", Forma::ABJPix}, {"13", Forma::O}, {"19", Forma::O},   {"28", Forma::O},
    {"16", Forma::N},  {"17", Forma::N},  {"18", Forma::N},  {"22", Forma::N},      {"25", Forma::N},
    {"27", Forma::N},  {"30", Forma::JBoleto}, {"31", Forma::JBoleto},
};

// Exact comparison, with no trimming and no number conversion, so "45 " is not "45". The modality
// must arrive in the same two-character form that kModalidades uses.
bool eh(const QString& s, const char* codigo) { return s == QLatin1String(codigo); }

// Starts a detail record and fills the two fields shared by the segments. The writer comes back
// unfinished: the caller adds the fields of its own segment and must close the record with end().
RecordWriter detalhe(const Layout& l, QByteArray& out, const Detalhe& d)
{
    RecordWriter w(l, out);
    w.number("NUMERO_LOTE", qint64(d.lote.NUMERO_LOTE)).number("registro no lote", qint64(d.registro));
    return w;
}

// Works out the item's amounts from the batch's modality and the file's dates. valorNoLote uses
// the same inputs, which is what keeps the details and the batch trailer in agreement; a change to
// one must be made in the other.
ValoresItau valoresDe(const Detalhe& d)
{
    return valores(d.item, forma(d.lote.MODALIDADE_PAGAMENTO), d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
}

// The company account's digit, first character, upper ("0" when empty, by
// the numeric field).
QString digitoConta(const ContaPagadora& c) { return upper(c.DIGITO_CONTA.left(1)); }

// Chooses the tax table for both segmentN and layoutsDoItem, so the layout examined beforehand is
// the one written. The last return serves 25 and 27, which share a table and differ in the tax
// code written into it.
const Layout& layoutN(const QString& m)
{
    if (eh(m, "17"))
        return kSegmentN17L;
    if (eh(m, "16"))
        return kSegmentN16L;
    if (eh(m, "18"))
        return kSegmentN18L;
    if (eh(m, "22"))
        return kSegmentN22L;
    return kSegmentN25L;
}

// The order of the entries is the order of an item's lines in the batch, and each writer produces
// one line per call. The writers name their own layout and do not read the pointer beside them;
// segmentA, for one, chooses among three by item.
constexpr Segmento kSegmentosAB[] = {{segmentA, &kSegmentAOutroBancoL}, {segmentB, &kSegmentBL}};
// A modality 47 item takes four lines: A and B as in a transfer, then J with a zeroed bar code and
// J-52 with the QR code and the key.
constexpr Segmento kSegmentosABJPix[] = {{segmentA, &kSegmentAOutroBancoL}, {segmentB, &kSegmentBL},
                                         {segmentJ, &kSegmentJL}, {segmentJ52, &kSegmentJ52PixL}};
constexpr Segmento kSegmentosO[] = {{segmentO, &kSegmentOL}};
// The layout beside segmentN is a placeholder for the whole form: layoutsDoItem replaces it with
// the one that layoutN gives for the item's modality.
constexpr Segmento kSegmentosN[] = {{segmentN, &kSegmentN16L}, {segmentBTributo, &kSegmentBTributoL}};
// Unlike modality 47, a boleto has no segment A and its segment B comes last, after the J pair.
constexpr Segmento kSegmentosJBoleto[] = {{segmentJ, &kSegmentJL}, {segmentJ52, &kSegmentJ52SacadorL},
                                          {segmentB, &kSegmentBL}};

// The bank's record writers bundled for the shared CNAB 240 code, which reaches them through
// registros(). The values are positional, so they must follow the member order of RegistrosLotes;
// two swapped booleans would still compile.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader, segmentosDoLote, batchTrailer, fileTrailer,
                                    false, true, valorNoLote, false};

} // namespace

// Lists each full layout of this file by hand, including the variants that a single writer chooses
// between. A new Layout constant has to be added here as well, since nothing collects them
// automatically.
std::vector<const Layout*> layouts()
{
    return {&kFileHeaderL,     &kBatchHeaderL,        &kSegmentAPixL,     &kSegmentAOutroBancoL, &kSegmentAItauL,
            &kSegmentBL,       &kSegmentBTributo22L,  &kSegmentBTributoL, &kSegmentJL,           &kSegmentJ52SacadorL,
            &kSegmentJ52PixL,  &kSegmentOL,           &kSegmentN17L,      &kSegmentN16L,         &kSegmentN18L,
            &kSegmentN22L,     &kSegmentN25L,         &kBatchTrailerNL,   &kBatchTrailerOL,      &kBatchTrailerABL,
            &kFileTrailerL};
}

// Scans the table for an exact match. The size is passed along with the data because a string_view
// does not promise a terminating zero.
Forma forma(const QString& m)
{
    for (const Modalidade& x : kModalidades)
        if (m == QLatin1String(x.codigo.data(), qsizetype(x.codigo.size())))
            return x.forma;
    // An empty or unknown code ends here. segmentosDoLote then gives no segments for it, so such
    // an item has no detail lines.
    return Forma::Nenhuma;
}

// Hands this bank's writers to the shared count, so the number of lines follows the segment tables
// above rather than a second list.
int registrosDoItem(const ItemRemessa& item) { return cnab240::registrosDoItem(registros(), item); }

// The one place where an item's amounts are derived: G is the gross value, A the additions, D the
// discounts and V the value the records carry. Details and batch totals both come from it, so the
// form and the two dates must be the same in each call for an item.
ValoresItau valores(const ItemRemessa& i, Forma f, const QDate& dataPagamento, const QDate& hoje)
{
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    ValoresItau v;
    v.G = i.VALOR_BRUTO;
    v.A = ad.A();
    v.D = ad.D();
    // Transfers and PIX carry the gross value as it is. The other forms take the additions out and
    // put the discounts back: with G = 10000, A = 300 and D = 100, V is 10000 - 300 + 100 = 9800,
    // while a transfer with the same figures keeps 10000.
    v.V = (f == Forma::AB || f == Forma::ABJPix) ? v.G : v.G - v.A + v.D;
    return v;
}

// Takes the company's data from the paying account and the moment from the file being written, so
// the same inputs give the same header.
void fileHeader(QByteArray& out, const ArquivoEmEscrita& a)
{
    const ContaPagadora& c = a.conta;
    // The date comes from hoje and the hour from momento, two separate members that the caller has
    // to keep in step. The hour goes out as six digits without separators: 14:05:09 becomes
    // 140509.
    RecordWriter(kFileHeaderL, out)
        .number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .number("DIGITO_CONTA", digitoConta(c))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .end();
}

// Opens a batch. The purpose and the modality come from the batch, so its items must share both;
// the company block is filled with the same expressions as in fileHeader, to name the same account
// twice.
void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    const ContaPagadora& c = h.arquivo.conta;
    // The numbers given to upperPlain repeat the widths in kBatchHeader (30, 30, 20 and 2). If a
    // row changes its width, the number here has to change with it.
    RecordWriter(kBatchHeaderL, out)
        .number("NUMERO_LOTE", qint64(h.lote.NUMERO_LOTE))
        .number("FINALIDADE_DOC", h.lote.FINALIDADE_DOC)
        .number("MODALIDADE_PAGAMENTO", h.lote.MODALIDADE_PAGAMENTO)
        .number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .number("DIGITO_CONTA", digitoConta(c))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .end();
}

// Writes the favoured account in one of three forms and then the tail they share. The modality is
// tested before the bank, so a modality 45 item takes the PIX form even when its bank is 341.
void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const QString& m = d.lote.MODALIDADE_PAGAMENTO;
    // Both PIX modalities send the ISPB code, but just 45 leaves the account out. Modality 47
    // still goes through the bank test below and writes branch and account.
    const bool pix = eh(m, "45") || eh(m, "47");
    // Trimmed first because the length decides the digit's position below; a trailing space would
    // count as a second digit.
    const QString dc = i.DIGITO_CONTA_CORRENTE.trimmed();
    // The writer needs its layout when it is built, and the layout is known only inside the
    // branches. The optional lets the shared tail after them use whichever writer was made.
    std::optional<RecordWriter> w;
    if (eh(m, "45")) {
        w.emplace(detalhe(kSegmentAPixL, out, d));
    } else if (comoNumero(i.CODIGO_BANCO_FORNECEDOR) != QLatin1String("341")) {
        // The digit fills two columns, aligned to the right when it is a single character: "7"
        // becomes " 7", "12" stays as it is and "123" becomes "12".
        w.emplace(detalhe(kSegmentAOutroBancoL, out, d));
        w->number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
            .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
            .number("CONTA_CORRENTE", i.CONTA_CORRENTE)
            .text("DIGITO_CONTA_CORRENTE", dc.size() < 2 ? QLatin1Char(' ') + charAt(dc, 0) : dc.left(2));
    } else {
        // An account of the bank itself: zeros for modalities 02 and 10.
        const bool semConta = eh(m, "02") || eh(m, "10");
        // The placeholders match the widths of this form, five zeros for the account and one for
        // the digit, so the line keeps its length for payments that have no account.
        w.emplace(detalhe(kSegmentAItauL, out, d));
        w->number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
            .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
            .number("CONTA_CORRENTE", semConta ? QStringLiteral("00000") : i.CONTA_CORRENTE)
            .text("DIGITO_CONTA_CORRENTE", semConta ? QStringLiteral("0") : charAt(dc, 0));
    }
    // These fields have the same names in the three tables, so one chain serves whichever was
    // chosen. For PIX the 15 digits are the ISPB code filled to 8 plus the 7 of "0400000":
    // 12345678 gives 123456780400000. The amount is the gross value, which valores also returns as
    // V for these forms, so the lines add up to the batch total.
    w->text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
        .number("CODIGO_ISPB + 04 + 00000", pix ? PreencheZeros(i.CODIGO_ISPB, 8) + QStringLiteral("0400000")
                                                 : QStringLiteral("000000000000000"))
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .end();
}

// Written for transfers, for modality 47 and for boletos. Just modality 45 puts the key type and
// the PIX key here; for 47 the key goes into segment J-52, and this record carries the e-mail like
// the rest.
void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const bool pix = eh(d.lote.MODALIDADE_PAGAMENTO, "45");
    detalhe(kSegmentBL, out, d)
        .text("TIPO_CHAVE", pix ? i.TIPO_CHAVE : QString())
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", SoNumerosFormatado8(i.CEP_FORNECEDOR))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .text("CHAVE_PIX ou EMAIL_FORNECEDOR", pix ? upper(i.CHAVE_PIX) : plainUpper(i.EMAIL_FORNECEDOR, 100))
        .end();
}

// Follows segment N in tax batches. It differs from segmentB in carrying no person type, document
// number or key, just the address and, for modality 22, three more fields.
void segmentBTributo(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const bool m22 = eh(d.lote.MODALIDADE_PAGAMENTO, "22");
    // The same flag picks the table here and guards the extra fields below. The two must agree,
    // because the plain table has no rows with those names.
    RecordWriter w = detalhe(m22 ? kSegmentBTributo22L : kSegmentBTributoL, out, d);
    w.text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", SoNumerosFormatado8(i.CEP_FORNECEDOR))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR));
    // The additions are the figure that valorNoLote sums for the batch trailer, so the two records
    // stay consistent.
    if (m22)
        w.text("FONE_FORNECEDOR", SoNumeros(i.FONE_FORNECEDOR))
            .amount("acréscimos", valoresDe(d).A)
            .amount("VALOR_HONORARIO", i.VALOR_HONORARIO);
    // Closed apart from the chain because the fields before it depend on the modality.
    w.end();
}

// Used by boletos and by modality 47, for which valoresDe gives different values: V is the gross
// value for 47, and the gross value without additions and with discounts put back for a boleto.
void segmentJ(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const bool pix = eh(d.lote.MODALIDADE_PAGAMENTO, "47");
    const ValoresItau v = valoresDe(d);
    // Modality 47 has no bar code, so the 44 numeric columns get 44 zeros. The fine and interest
    // are added straight from the item, not taken from the additions in v. Value and paid value
    // receive the same V, which is also what the batch total sums.
    detalhe(kSegmentJL, out, d)
        .number("código de barras", pix ? QString(44, QLatin1Char('0')) : cnab240::codigoBarrasDasPartes(i, true))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("valor", v.V)
        .amount("descontos", v.D)
        .amount("VALOR_MORA + MULTA", i.VALOR_MORA + i.MULTA)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("valor pago", v.V)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", upperPlain(i.SEQUENCIAL_ITEM_PAGAMENTO, 20))
        .end();
}

// Complements the segment J written just before it. The payer and the favoured party are the same
// in both kinds; the end of the line depends on whether the item is paid by QR code or by boleto.
void segmentJ52(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const bool pix = eh(d.lote.MODALIDADE_PAGAMENTO, "47");
    RecordWriter w = detalhe(pix ? kSegmentJ52PixL : kSegmentJ52SacadorL, out, d);
    w.number("TIPO_PESSOA_PAGADOR", pessoa(i.TIPO_PESSOA_PAGADOR))
        .number("CNPJ_CPF_PAGADOR", SoNumeros(i.CNPJ_CPF_PAGADOR))
        .text("RAZAO_SOCIAL_PAGADOR", plainUpper(i.RAZAO_SOCIAL_PAGADOR, 40))
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("RAZAO_SOCIAL_FAVORECIDO", plainUpper(i.RAZAO_SOCIAL_FAVORECIDO, 40));
    // The test has to match the one that chose the layout, as each table has just its own pair or
    // trio of names. The QR code and the key are passed exactly as stored, without changing case
    // or accents, because a QR code altered in one character no longer reads as the same payment.
    if (pix)
        w.text("PIX_QRCODE", i.PIX_QRCODE).text("CHAVE_PIX", i.CHAVE_PIX);
    else
        w.number("TIPO_PESSOA_SACADOR", pessoa(i.TIPO_PESSOA_SACADOR))
            .number("CNPJ_CPF_SACADOR", SoNumeros(i.CNPJ_CPF_SACADOR))
            .text("RAZAO_SOCIAL_SACADOR", plainUpper(i.RAZAO_SOCIAL_SACADOR, 40));
    w.end();
}

// The one line of an item in this form. There is no discount or addition column: both amounts
// receive V, where they have already been taken into account.
void segmentO(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const ValoresItau v = valoresDe(d);
    detalhe(kSegmentOL, out, d)
        .text("LINHA_DIGITAVEL_BOLETO", i.LINHA_DIGITAVEL_BOLETO)
        .text("NOME_CONTRIBUINTE", i.NOME_CONTRIBUINTE)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("valor", v.V)
        .amount("valor pago", v.V)
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .end();
}

// One record with five tables. Each branch fills the columns of its own tax, and the contributor's
// name and the item's reference are written once at the end.
void segmentN(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const QString& m = d.lote.MODALIDADE_PAGAMENTO;
    const ValoresItau v = valoresDe(d);
    const QDate& pagamento = d.arquivo.pagamento.DATA_PAGAMENTO;
    // layoutN and the branches below test the same modalities and must change together: a branch
    // that runs against another tax's table would ask for names it does not have.
    RecordWriter w = detalhe(layoutN(m), out, d);
    if (eh(m, "17")) {
        // The additions go out as one sum here, while modalities 18 and 22 write fine and interest
        // apart.
        w.number("CODIGO_PARAMETRO_PAG_INSS", i.CODIGO_PARAMETRO_PAG_INSS)
            .number("EXERCICIO", i.EXERCICIO)
            .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE))
            .amount("VALOR_BRUTO", v.G)
            .amount("acréscimos", v.A)
            .amount("valor", v.V)
            .date("DATA_PAGAMENTO", pagamento);
    } else if (eh(m, "16") || eh(m, "18")) {
        // Columns 20-46 have the same rows in both tables, which is why one chain can serve the
        // two modalities; the parts that differ follow.
        w.text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
            .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
            .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE))
            .number("EXERCICIO", i.EXERCICIO);
        if (eh(m, "16")) {
            w.number("NUMERO_REFERENCIA_TRIBUTO", i.NUMERO_REFERENCIA_TRIBUTO)
                .amount("VALOR_BRUTO", v.G)
                .amount("acréscimos", v.A);
        } else {
            // The run refuses an item without gross revenue before writing.
            const qint64 receita = i.VALOR_RECEITA_BRUTA_ACUMULADA;
            // The percentage is worked out from V, not from the gross value. The test on the
            // revenue keeps zero from being used as a divisor base and writes 0 instead, so the
            // record can still be formed.
            w.amount("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
                .number("percentual", receita ? cnab240::percentualReceitaBruta(v.V, receita) : 0)
                .amount("VALOR_BRUTO", v.G)
                .amount("MULTA", i.MULTA)
                .amount("VALOR_MORA", i.VALOR_MORA);
        }
        // Value, due date and payment date are at columns 106, 120 and 128 in both tables, so the
        // two modalities meet again here.
        w.amount("valor", v.V)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
            .date("DATA_PAGAMENTO", pagamento);
    } else if (eh(m, "22")) {
        // Interest is written before the fine, following the order of this table's columns. The
        // sum of the additions is not here but in the segment B that follows.
        w.text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
            .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
            .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE))
            .number("INSCRICAO_ESTADUAL_TRIBUTO", SoNumeros(i.INSCRICAO_ESTADUAL_TRIBUTO))
            .number("CODIGO_DIVIDA_ATIVA", SoNumeros(i.CODIGO_DIVIDA_ATIVA))
            .number("EXERCICIO", i.EXERCICIO)
            .number("NUMERO_PARCELA_NOTIFICACAO", SoNumeros(i.NUMERO_PARCELA_NOTIFICACAO))
            .amount("VALOR_BRUTO", v.G)
            .amount("VALOR_MORA", i.VALOR_MORA)
            .amount("MULTA", i.MULTA)
            .amount("valor", v.V)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
            .date("DATA_PAGAMENTO", pagamento);
    } else {
        // The tax code is a value here and a constant in the other tables, because one layout
        // serves two taxes: 25 writes 07 and 27 writes 08.
        w.number("tributo", eh(m, "25") ? QStringLiteral("07") : QStringLiteral("08"))
            .number("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
            .number("ID_CONTRIBUINTE", SoNumeros(i.ID_CONTRIBUINTE))
            .number("EXERCICIO", i.EXERCICIO)
            .number("RENAVAM", SoNumeros(i.RENAVAM))
            .text("UNIDADE_FEDERATIVA", i.UNIDADE_FEDERATIVA)
            .number("CODIGO_MUNICIPIO", SoNumeros(i.CODIGO_MUNICIPIO))
            .number("PLACA", SoNumeros(i.PLACA))
            .text("NUMERO_PARCELA_NOTIFICACAO", i.NUMERO_PARCELA_NOTIFICACAO)
            .amount("valor", v.V)
            .amount("descontos", v.D)
            .amount("valor pago", v.V)
            .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
            .date("DATA_PAGAMENTO", pagamento);
    }
    // The name is at column 166 in each of the five tax blocks, and the reference at 196 comes
    // from kSegmentNFim, so this tail works for whichever branch ran.
    w.text("NOME_CONTRIBUINTE", upperPlain(i.NOME_CONTRIBUINTE, 30))
        .text("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .end();
}

// Closes a batch with the table that suits its form. The sums were gathered item by item through
// valorNoLote, so nothing is recalculated here.
void batchTrailer(QByteArray& out, const TrailerLote& t)
{
    const QString& m = t.lote.MODALIDADE_PAGAMENTO;
    const Forma f = forma(m);
    // The positions are an agreement with valorNoLote: slot 0 holds the additions and slot 1 the
    // discounts. Changing the order there without changing it here would swap two amounts.
    const qint64 ta = t.somas[0], td = t.somas[1];
    if (f == Forma::N) {
        // The second amount depends on the tax: modality 25 takes the discounts, 17 repeats the
        // total, and 16, 18 and 22 write zero. For a modality 17 batch with a total of 9800, both
        // the first and the second amount are 9800.
        const qint64 segundo = (eh(m, "25") || eh(m, "27")) ? td : eh(m, "17") ? t.total : 0;
        RecordWriter(kBatchTrailerNL, out)
            .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
            .number("registros do lote", qint64(t.registros))
            .amount("total", t.total)
            .amount("segundo valor", segundo)
            .amount("acréscimos dos tributos", ta)
            .amount("total pago", t.total)
            .end();
    } else if (f == Forma::O) {
        // The total and the paid total are the same figure, since each item of this form writes V
        // in both of its amounts.
        RecordWriter(kBatchTrailerOL, out)
            .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
            .number("registros do lote", qint64(t.registros))
            .amount("total", t.total)
            .amount("total pago", t.total)
            .end();
    } else {
        // Takes the remaining forms, boletos included. A modality 47 item writes its value in
        // segment A and again in J, but enters this total once, because valorNoLote is counted by
        // item and not by line.
        RecordWriter(kBatchTrailerABL, out)
            .number("NUMERO_LOTE", qint64(t.lote.NUMERO_LOTE))
            .number("registros do lote", qint64(t.registros))
            .amount("total", t.total)
            .end();
    }
}

// The number of batches arrives as text and is trimmed before going into a numeric field; the
// record count arrives as a number.
void fileTrailer(QByteArray& out, const TrailerArquivo& t)
{
    RecordWriter(kFileTrailerL, out)
        .number("QTDE_LOTES", t.qtdeLotes.trimmed())
        .number("registros do arquivo", qint64(t.registros))
        .end();
}

// The result is a view of a constant table, not of the batch, so it stays valid after the batch is
// gone. The switch has no default, which lets the compiler warn when a new form is not handled.
std::span<const Segmento> segmentosDoLote(const Lote& lote)
{
    switch (forma(lote.MODALIDADE_PAGAMENTO)) {
    case Forma::AB: return kSegmentosAB;
    case Forma::ABJPix: return kSegmentosABJPix;
    case Forma::O: return kSegmentosO;
    case Forma::N: return kSegmentosN;
    case Forma::JBoleto: return kSegmentosJBoleto;
    case Forma::Nenhuma: break;
    }
    // No form means no segments: callers get an empty span and their loops simply do not run.
    return {};
}

// Says what one item adds to its batch's trailer. The value is the same V that the detail lines
// carry, or the gross value that equals it in segment A.
ValorNoLote valorNoLote(const Detalhe& d)
{
    const Forma f = forma(d.lote.MODALIDADE_PAGAMENTO);
    const ValoresItau v = valores(d.item, f, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
    ValorNoLote r;
    r.total = v.V;
    // Just the tax trailer has columns for additions and discounts, so the other forms leave the
    // extra sums alone.
    if (f == Forma::N) {
        r.somas[0] = v.A;
        if (eh(d.lote.MODALIDADE_PAGAMENTO, "25"))
            r.somas[1] = v.D;
    }
    return r;
}

// Lists the layouts an item will pass through, the two headers first and then its segments in
// writing order, so that they can be examined without writing anything. The trailers are not in
// the list.
std::vector<const Layout*> layoutsDoItem(const ItemRemessa& item)
{
    std::vector<const Layout*> r = {&kFileHeaderL, &kBatchHeaderL};
    // The batch is a temporary with number 0, made because segmentosDoLote reads the modality from
    // one. It is gone while the loop runs, which does no harm: the span points to the constant
    // tables and not into it.
    for (const Segmento& s : segmentosDoLote(Lote{item.MODALIDADE_PAGAMENTO, item.FINALIDADE_DOC, 0, {}}))
        r.push_back(s.escreve == segmentN ? &layoutN(item.MODALIDADE_PAGAMENTO) : s.layout);
    return r;
}

// Gives the shared code this bank's writers. The reference is to a constant with static storage,
// so it can be kept.
const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::itau
