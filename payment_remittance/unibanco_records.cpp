// Field tables and writers of Unibanco's 320-column payment remittance.
// Each table lists the record's fields as the layout prints them; "first n"
// fields are cut (Fit::Cut), the rest are written whole, so that a longer
// value lengthens the line and the file check rejects it. Every detail
// begins with the paying account (type, agency, account, digit) and ends
// with its record number.
#include "payment_remittance/unibanco_records.h"

#include "core/app/errors.h"
#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/valores_titulo.h"
#include "payment_remittance/verificacao_lote.h"

#include <algorithm>

namespace kf::remittance::unibanco {

using cnab240::comoNumero;
using cnab240::plainUpper;
using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// One-letter names keep the tables below in columns. Entries of kind K carry their text in the
// table itself, and no writer below names a K or B field; the other kinds each need a call.
// Upper-case field names repeat the data member the value is read from, while lower-case ones mark
// constants and values that are worked out or come under another name.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, V = Kind::Amount, K = Kind::Constant, B = Kind::Blank,
               DMY = Kind::DateDMY6, YMD = Kind::DateYMD;
constexpr Fit CUT = Fit::Cut;

// The record number is the constant 000001, so this record can stand only at the head of the file.
// The bank literal carries its seven trailing blanks because 3 + 8 + 7 fills its 18 columns.
constexpr Field kHeader[] = {
    {1, 1, K, "tipo de registro", "0"},
    {2, 1, K, "remessa", "1"},
    {3, 7, K, "literal da remessa", "REMESSA"},
    {10, 2, K, "serviço", "08"},
    {12, 14, K, "literal do serviço", "CONTAS A PAGAR"},
    {26, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {30, 6, N, "NUMERO_CONTA", {}, CUT},
    {36, 1, N, "DIGITO_CONTA", {}, CUT},
    {37, 30, X, "RAZAO_SOCIAL_EMPRESA"},
    {67, 18, K, "banco", "409UNIBANCO       "},
    {85, 6, DMY, "data de geração"},
    {91, 224, B, ""},
    {315, 6, K, "número do registro", "000001"},
};
// Checked while compiling: changing a field's start or length without moving its neighbours breaks
// the build instead of shifting columns in a remittance. The same check follows each table below.
static_assert(fixedwidth::coversExactly(kHeader, 320));

// Columns 1-12 of a detail of type "2": the paying account.
constexpr std::array<Field, 4> kConta2 = {{
    {1, 1, K, "tipo de registro", "2"},
    {2, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {6, 6, N, "NUMERO_CONTA", {}, CUT},
    {12, 1, N, "DIGITO_CONTA", {}, CUT},
}};

// The 37 must equal the number of entries that follow: a smaller number does not compile, a larger
// one appends empty fields. "CEP (posições 1 a 5)" occurs twice, at 172 and 307, so detalhe01 has
// to write it twice, in column order. The payee account in 41-50 and the digit in 314 are worked
// out together, see contaFavorecido01.
constexpr auto k01 = fixedwidth::join(kConta2, std::array<Field, 37>{{
    {13, 17, B, ""},
    {30, 3, X, "CEP (posições 6 a 8)"},
    {33, 4, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {37, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {41, 10, N, "conta do favorecido"},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "RAZAO_SOCIAL_FAVORECIDO"},
    {125, 30, X, "ENDERECO_FORNECEDOR"},
    {155, 15, X, "CIDADE_FORNECEDOR"},
    {170, 2, X, "UF_FORNECEDOR"},
    {172, 5, N, "CEP (posições 1 a 5)"},
    {177, 20, B, ""},
    {197, 20, X, "agência do banco do favorecido", {}, CUT},
    {217, 3, K, "zeros", "000"},
    {220, 15, X, "NUMERO_TITULO"},
    {235, 2, K, "constante", "14"},
    {237, 11, B, ""},
    {248, 11, K, "zeros", "00000000000"},
    {259, 2, K, "constante", "01"},
    {261, 1, K, "constante", "0"},
    {262, 1, B, ""},
    {263, 18, N, "número de controle"},
    {281, 2, N, "tipo de pessoa do favorecido"},
    {283, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {297, 10, B, ""},
    {307, 5, N, "CEP (posições 1 a 5)"},
    {312, 1, B, ""},
    {313, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {314, 1, X, "dígito da conta do favorecido"},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k01, 320));

// Unlike 01 there is no address and no agency digit, and the account is the plain CONTA_CORRENTE
// cut to ten. The purpose appears in two forms: as it is in column 54, and translated by
// finalidade02 in 307-311.
constexpr auto k02 = fixedwidth::join(kConta2, std::array<Field, 29>{{
    {13, 20, B, ""},
    {33, 4, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {37, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {41, 10, N, "CONTA_CORRENTE", {}, CUT},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "RAZAO_SOCIAL_FAVORECIDO"},
    {125, 95, B, ""},
    {220, 15, X, "NUMERO_TITULO"},
    {235, 2, K, "constante", "14"},
    {237, 11, B, ""},
    {248, 11, K, "zeros", "00000000000"},
    {259, 2, K, "constante", "01"},
    {261, 1, K, "constante", "0"},
    {262, 1, B, ""},
    {263, 18, N, "número de controle"},
    {281, 2, N, "tipo de pessoa do favorecido"},
    {283, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {297, 10, B, ""},
    {307, 5, X, "código da finalidade"},
    {312, 2, B, ""},
    {314, 1, X, "DIGITO_CONTA_CORRENTE", {}, CUT},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k02, 320));

// Column 54 is a constant zero here, which is why detalhe03 asks operacao to leave the purpose
// out. The item number stands twice, whole in 68-82 and cut to 20 in 281-300, and takes two calls.
constexpr auto k03 = fixedwidth::join(kConta2, std::array<Field, 26>{{
    {13, 20, B, ""},
    {33, 4, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {37, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {41, 10, N, "CONTA_CORRENTE", {}, CUT},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, K, "constante", "0"},
    {55, 13, V, "valor do pagamento"},
    {68, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "RAZAO_SOCIAL_FAVORECIDO"},
    {125, 95, B, ""},
    {220, 15, N, "NUMERO_TITULO_BANCO", {}, CUT},
    {235, 2, K, "constante", "14"},
    {237, 5, N, "código do banco do favorecido"},
    {242, 6, DMY, "DATA_VENCIMENTO_ORIGINAL"},
    {248, 11, K, "zeros", "00000000000"},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 20, N, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {301, 13, B, ""},
    {314, 1, X, "DIGITO_CONTA_CORRENTE", {}, CUT},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k03, 320));

// This record has the address but no payee account: 41-50 are zeros, and dadosFavorecido uses the
// same ten zeros for the control number. A change to one must be made in the other.
constexpr auto k04 = fixedwidth::join(kConta2, std::array<Field, 30>{{
    {13, 17, B, ""},
    {30, 3, X, "CEP (posições 6 a 8)"},
    {33, 4, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {37, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {41, 10, K, "zeros", "0000000000"},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "RAZAO_SOCIAL_FAVORECIDO"},
    {125, 30, X, "ENDERECO_FORNECEDOR"},
    {155, 15, X, "CIDADE_FORNECEDOR"},
    {170, 2, X, "UF_FORNECEDOR"},
    {172, 5, N, "CEP (posições 1 a 5)"},
    {177, 43, B, ""},
    {220, 15, X, "NUMERO_TITULO"},
    {235, 2, K, "constante", "14"},
    {237, 11, B, ""},
    {248, 11, K, "zeros", "00000000000"},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 2, N, "tipo de pessoa do favorecido"},
    {283, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {297, 18, B, ""},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k04, 320));

// Columns 33-50, which hold bank, agency and account in 01-03, carry the gross revenue and its
// percentage here. The payment value occurs at 55 and again at 137, so it is written once before
// and once after the taxpayer's data.
constexpr auto k05 = fixedwidth::join(kConta2, std::array<Field, 31>{{
    {13, 20, B, ""},
    {33, 13, V, "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {46, 5, N, "percentual da receita bruta"},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 1, K, "tipo de contribuinte", "2"},
    {69, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "NOME_CONTRIBUINTE"},
    {125, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {129, 8, N, "EXERCICIO", {}, CUT},
    {137, 13, V, "valor do pagamento"},
    {150, 13, V, "MULTA"},
    {163, 13, V, "VALOR_MORA"},
    {176, 40, B, ""},
    {216, 4, B, ""},
    {220, 15, B, ""},
    {235, 2, K, "constante", "14"},
    {237, 1, K, "constante", "1"},
    {238, 10, B, ""},
    {248, 11, N, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 30, B, ""},
    {311, 4, B, ""},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k05, 320));

// From column 53 on this equals 05 except in two places: column 68 is computed instead of
// constant, and 240-247 hold the due date, with the year first, where 05 is blank. Columns 33-49
// hold the tax reference number.
constexpr auto k06 = fixedwidth::join(kConta2, std::array<Field, 32>{{
    {13, 20, B, ""},
    {33, 17, N, "NUMERO_REFERENCIA_TRIBUTO", {}, CUT},
    {50, 1, B, ""},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 1, N, "tipo de contribuinte"},
    {69, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "NOME_CONTRIBUINTE"},
    {125, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {129, 8, N, "EXERCICIO", {}, CUT},
    {137, 13, V, "valor do pagamento"},
    {150, 13, V, "MULTA"},
    {163, 13, V, "VALOR_MORA"},
    {176, 40, B, ""},
    {216, 4, B, ""},
    {220, 15, B, ""},
    {235, 2, K, "constante", "14"},
    {237, 1, K, "constante", "1"},
    {238, 2, B, ""},
    {240, 8, YMD, "DATA_VENCIMENTO_SEM_FORMATO"},
    {248, 11, N, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 30, B, ""},
    {311, 4, B, ""},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k06, 320));

// EXERCICIO has six columns here against eight in 05 and 06, so the three amounts after it begin
// at 135 instead of 137. Column 237 is "2" where 05 and 06 have "1".
constexpr auto k07 = fixedwidth::join(kConta2, std::array<Field, 29>{{
    {13, 38, B, ""},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 1, N, "TIPO_DOCUMENTO", {}, CUT},
    {69, 14, N, "ID_CONTRIBUINTE", {}, CUT},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "NOME_CONTRIBUINTE"},
    {125, 4, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {129, 6, N, "EXERCICIO", {}, CUT},
    {135, 13, V, "VALOR_BRUTO"},
    {148, 13, V, "deduções"},
    {161, 13, V, "acréscimos"},
    {174, 40, B, ""},
    {214, 6, B, ""},
    {220, 15, B, ""},
    {235, 2, K, "constante", "14"},
    {237, 1, K, "constante", "2"},
    {238, 10, B, ""},
    {248, 11, N, "SEQUENCIAL_ITEM_PAGAMENTO", {}, CUT},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 30, B, ""},
    {311, 4, B, ""},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k07, 320));

// The record type is "1", so this table cannot start from kConta2. The paying account fills
// columns 2-12, 13-23 and 24-34 under the same three names, and there is no control number field.
constexpr Field k30[] = {
    {1, 1, K, "tipo de registro", "1"},
    {2, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {6, 6, N, "NUMERO_CONTA", {}, CUT},
    {12, 1, N, "DIGITO_CONTA", {}, CUT},
    {13, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {17, 6, N, "NUMERO_CONTA", {}, CUT},
    {23, 1, N, "DIGITO_CONTA", {}, CUT},
    {24, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {28, 6, N, "NUMERO_CONTA", {}, CUT},
    {34, 1, N, "DIGITO_CONTA", {}, CUT},
    {35, 2, K, "constante", "01"},
    {37, 7, B, ""},
    {44, 25, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {69, 2, K, "constante", "14"},
    {71, 2, K, "constante", "01"},
    {73, 11, N, "NOSSO_NUMERO", {}, CUT},
    {84, 6, DMY, "DATA_PAGAMENTO"},
    {90, 13, V, "VALOR_DOCUMENTO"},
    {103, 13, V, "VALOR_MORA"},
    {116, 13, K, "zeros", "0000000000000"},
    {129, 13, V, "deduções"},
    {142, 13, V, "valor do pagamento"},
    {155, 13, V, "acréscimos"},
    {168, 147, B, ""},
    {315, 6, N, "número do registro"},
};
static_assert(fixedwidth::coversExactly(k30, 320));

// Columns 125-168 are the 44 positions of the payment slip's barcode, taken apart: bank 3,
// currency 1, check digit 1, due factor 4, value 10 and free field 25. The bank code therefore
// appears twice, four columns wide at 33 and three wide at 125, and is written twice.
constexpr auto k31 = fixedwidth::join(kConta2, std::array<Field, 35>{{
    {13, 20, B, ""},
    {33, 4, N, "CODIGO_BANCO_FORNECEDOR"},
    {37, 14, B, ""},
    {51, 1, K, "constante", "4"},
    {52, 1, K, "constante", "0"},
    {53, 1, N, "CODIGO_COMPENSACAO", {}, CUT},
    {54, 1, N, "FINALIDADE_DOC", {}, CUT},
    {55, 13, V, "valor do pagamento"},
    {68, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {83, 6, DMY, "data de geração"},
    {89, 6, DMY, "DATA_PAGAMENTO"},
    {95, 30, X, "RAZAO_SOCIAL_FAVORECIDO"},
    {125, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {128, 1, K, "moeda", "9"},
    {129, 1, N, "DIGITO_CODIGO_BARRA", {}, CUT},
    {130, 4, N, "FATOR_VENCIMENTO"},
    {134, 10, V, "VALOR_DOCUMENTO"},
    {144, 25, X, "CAMPO_LIVRE"},
    {169, 3, B, ""},
    {172, 5, B, ""},
    {177, 20, B, ""},
    {197, 20, X, "NOSSO_NUMERO", {}, CUT},
    {217, 3, B, ""},
    {220, 15, X, "NUMERO_TITULO"},
    {235, 2, K, "constante", "14"},
    {237, 5, B, ""},
    {242, 6, DMY, "DATA_VENCIMENTO_SEM_FORMATO"},
    {248, 11, K, "zeros", "00000000000"},
    {259, 2, K, "constante", "01"},
    {261, 2, B, ""},
    {263, 18, N, "número de controle"},
    {281, 5, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {286, 15, N, "CONTA_CORRENTE", {}, CUT},
    {301, 14, B, ""},
    {315, 6, N, "número do registro"},
}});
static_assert(fixedwidth::coversExactly(k31, 320));

// The record's own number stands at 21 and again at 315, under one name, so the trailer writes it
// twice.
constexpr Field kTrailer[] = {
    {1, 1, K, "tipo de registro", "9"},
    {2, 6, N, "QTD_PAGAMENTOS", {}, CUT},
    {8, 13, V, "total dos pagamentos"},
    {21, 6, N, "número do registro"},
    {27, 288, B, ""},
    {315, 6, N, "número do registro"},
};
static_assert(fixedwidth::coversExactly(kTrailer, 320));

// The layouts are built from the tables above, which have static storage; pointers to these
// layouts, as kept in kModalidades and handed out by layouts(), hold for the whole run.
constexpr Layout kLayoutHeader{"Unibanco header", 320, kHeader};
constexpr Layout kLayout01{"Unibanco detalhe 01", 320, k01};
constexpr Layout kLayout02{"Unibanco detalhe 02", 320, k02};
constexpr Layout kLayout03{"Unibanco detalhe 03", 320, k03};
constexpr Layout kLayout04{"Unibanco detalhe 04", 320, k04};
constexpr Layout kLayout05{"Unibanco detalhe 05", 320, k05};
constexpr Layout kLayout06{"Unibanco detalhe 06", 320, k06};
constexpr Layout kLayout07{"Unibanco detalhe 07", 320, k07};
constexpr Layout kLayout30{"Unibanco detalhe 30", 320, k30};
constexpr Layout kLayout31{"Unibanco detalhe 31", 320, k31};
constexpr Layout kLayoutTrailer{"Unibanco trailer", 320, kTrailer};

// What a detail is written from, worked out once per item.
struct Campos {
    // The two references borrow from the ItemEmEscrita given to detalhe, so a Campos must not
    // outlive that call. The remaining members are its own values.
    const ArquivoEmEscrita& a;
    const ItemRemessa& i;
    ValoresUnibanco v;
    // Empty for modality 30, whose writer does not read it.
    QString controle;
    int registro;
    QString cep; // the 8 CEP digits of CEP_FORNECEDOR
};

// A text of plain ASCII (without the quotes RemoveAcentos blanks) needs
// no RemoveAcentos: its first n are upper-cased in one copy. Most names are
// plain, and this costs a fraction of the three copies.
bool ascii(const QString& s, qsizetype n)
{
    // Only the first n characters are looked at, since the cut drops the rest: an accent beyond
    // position n does not force the slower path.
    const qsizetype k = std::min(s.size(), n);
    const QChar* c = s.constData();
    for (qsizetype j = 0; j < k; ++j)
        if (c[j].unicode() >= 0x80 || c[j] == u'"' || c[j] == u'\'')
            return false;
    // An empty text counts as plain and comes out of upAscii empty.
    return true;
}

// Call this only after ascii(s, n) has returned true: other characters would pass through
// unchanged, accents and quotes included. A text shorter than n comes back at its own length, so
// "Rua 5" gives "RUA" for n = 3 and "RUA 5" for n = 30.
QString upAscii(const QString& s, qsizetype n)
{
    const qsizetype k = std::min(s.size(), n);
    // The buffer starts with undefined contents; the loop below has to set all k characters.
    QString r(k, Qt::Uninitialized);
    QChar* o = r.data();
    const QChar* c = s.constData();
    for (qsizetype j = 0; j < k; ++j) {
        const char16_t u = c[j].unicode();
        // Small letters lie 32 above their capitals in ASCII, for example 97 for "a" and 65 for
        // "A"; digits, blanks and signs are copied as they are.
        o[j] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    }
    return r;
}

// First n, upper, accents removed (an accented small letter stays small).
QString up(const QString& s, qsizetype n) { return ascii(s, n) ? upAscii(s, n) : upperPlain(s, int(n)); }

// Accents removed, first n, upper.
QString plainUp(const QString& s, qsizetype n) { return ascii(s, n) ? upAscii(s, n) : plainUpper(s, int(n)); }
// Nothing is cut here, which leaves the length to the field: a CUT field shortens the text, any
// other receives it whole.
QString plainUp(const QString& s) { return plainUp(s, s.size()); }

// "01" for a natural person, "02" otherwise.
QString pessoa(const ItemRemessa& i)
{
    // Blanks around the letter are ignored, but a small "f" or an empty value gives "02".
    return i.TIPO_PESSOA_FAVORECIDO.trimmed() == QLatin1String("F") ? QStringLiteral("01") : QStringLiteral("02");
}

// The payee account of modality 01 (columns 41-50): the account when its
// digit has fewer than two characters, else nine of it and the digit's first.
bool digitoDuplo(const ItemRemessa& i) { return i.DIGITO_CONTA_CORRENTE.trimmed().size() >= 2; }
// Works as a pair with digitoFavorecido01. Both branch on digitoDuplo and must go on doing so, or
// a digit character would be lost or appear twice. dadosFavorecido also calls this, so the control
// number is based on the very account the record shows.
QString contaFavorecido01(const ItemRemessa& i)
{
    if (!digitoDuplo(i))
        return PreencheZeros(i.CONTA_CORRENTE.left(10), 10);
    // Account 12345 with digit 42 gives 000012345 followed by 4, thus 0000123454, and the 2 goes
    // to column 314. With the single digit 7 the account is 0000012345 and the 7 goes to column
    // 314.
    return PreencheZeros(i.CONTA_CORRENTE.left(9), 9) + i.DIGITO_CONTA_CORRENTE.left(1);
}
QString digitoFavorecido01(const ItemRemessa& i)
{
    const QString d = plainUp(i.DIGITO_CONTA_CORRENTE);
    // With an empty digit, left(1) is empty too, so no separate case is needed.
    return digitoDuplo(i) ? d.mid(1, 1) : d.left(1);
}

// Translates the one-character purpose of column 54 into the five-character code of 307-311 in
// record 02, so "2" becomes "00636". Surrounding blanks do not matter.
QString finalidade02(const QString& f)
{
    static const struct {
        const char* finalidade;
        const char* codigo;
    } kCodigos[] = {{"1", "00610"}, {"2", "00636"}, {"3", "00617"}, {"4", "00606"}};
    for (const auto& c : kCodigos)
        if (f.trimmed() == QLatin1String(c.finalidade))
            return QLatin1String(c.codigo);
    // A purpose outside the table is not an error here: the caller gets an empty text for its
    // alphanumeric field.
    return {};
}

// The record numbers the two kinds of taxpayer the other way round from the item: "1" becomes "2"
// and "2" becomes "1". Anything else, the empty value included, becomes "0". Record 05 does not
// come through here, as its column 68 is fixed.
QString tipoContribuinte06(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("2");
    if (t == QLatin1String("2"))
        return QStringLiteral("1");
    return QStringLiteral("0");
}

// Starts a record of type "2" and returns the writer, so that the caller continues from column 13
// on the same line. The writer refers to out, and the line is finished only when the caller
// reaches fim.
RecordWriter conta(const Layout& l, QByteArray& out, const Campos& c)
{
    RecordWriter w(l, out);
    w.number("CODIGO_AGENCIA", c.a.conta.CODIGO_AGENCIA)
        .number("NUMERO_CONTA", c.a.conta.NUMERO_CONTA)
        .number("DIGITO_CONTA", c.a.conta.DIGITO_CONTA);
    return w;
}

// Columns 53-67: the operation, the purpose (when the record has it) and the payment value.
void operacao(RecordWriter& w, const Campos& c, bool comFinalidade)
{
    w.number("CODIGO_COMPENSACAO", c.i.CODIGO_COMPENSACAO);
    // False only for record 03, whose table has no field of this name; a new caller must pass what
    // its own table says.
    if (comFinalidade)
        w.number("FINALIDADE_DOC", c.i.FINALIDADE_DOC);
    w.amount("valor do pagamento", c.v.pagamento);
}

// Columns 68-124 of 01-04 and 31: item, dates and favoured party.
void itemEFavorecido(RecordWriter& w, const Campos& c)
{
    // The item number is trimmed where its field is written whole, here and in record 30. The cut
    // fields of 03 and 05-07 receive it as it is.
    w.number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .date("data de geração", c.a.hoje)
        .date("DATA_PAGAMENTO", c.a.pagamento.DATA_PAGAMENTO)
        .text("RAZAO_SOCIAL_FAVORECIDO", up(c.i.RAZAO_SOCIAL_FAVORECIDO, 30));
}

// Shared by 01 and 04, whose tables agree on columns 125-176. It ends with the first five CEP
// digits; the last three come earlier in the line, at column 30, and are written by the callers
// before anything else.
void endereco(RecordWriter& w, const Campos& c)
{
    w.text("ENDERECO_FORNECEDOR", up(c.i.ENDERECO_FORNECEDOR, 30))
        .text("CIDADE_FORNECEDOR", up(c.i.CIDADE_FORNECEDOR, 15))
        .text("UF_FORNECEDOR", up(c.i.UF_FORNECEDOR, 2))
        .number("CEP (posições 1 a 5)", c.cep.left(5));
}

// For 01-04, which have both fields at columns 33-40. Record 31 keeps its agency near the end of
// the line and writes the two apart.
void bancoEAgencia(RecordWriter& w, const Campos& c)
{
    w.number("CODIGO_BANCO_FORNECEDOR", c.i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", c.i.CODIGO_AGENCIA_FORNECEDOR);
}

// Must be the last step of a detail, because the record number occupies the final columns and
// end() closes the record.
void fim(RecordWriter& w, const Campos& c)
{
    w.number("número do registro", qint64(c.registro)).end();
}

// The calls follow the columns from left to right, here and in the writers below, and skip
// constants and blanks. Shared helpers cover the runs of columns that several records have in
// common, so their place in the sequence matters as much as that of the single fields.
void detalhe01(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout01, out, c);
    // The CEP is split over the line: of 12345678 the 678 goes here, and the 12345 goes to column
    // 172 through endereco and again to 307 further down.
    w.text("CEP (posições 6 a 8)", c.cep.mid(5, 3));
    bancoEAgencia(w, c);
    w.number("conta do favorecido", contaFavorecido01(c.i));
    operacao(w, c, true);
    itemEFavorecido(w, c);
    endereco(w, c);
    // The prefix takes 8 of the field's 20 columns, so at most 12 characters of the bank's name
    // remain after the cut.
    w.text("agência do banco do favorecido",
           QStringLiteral("AGENCIA ") + plainUp(c.i.NOME_BANCO_FORNECEDOR))
        .text("NUMERO_TITULO", up(c.i.NUMERO_TITULO, 15))
        .number("número de controle", c.controle)
        .number("tipo de pessoa do favorecido", pessoa(c.i))
        .number("CNPJ_FAVORECIDO", SoNumeros(c.i.CNPJ_FAVORECIDO))
        .number("CEP (posições 1 a 5)", c.cep.left(5))
        .text("DIGITO_AGENCIA_FORNECEDOR", up(c.i.DIGITO_AGENCIA_FORNECEDOR, 1))
        .text("dígito da conta do favorecido", digitoFavorecido01(c.i));
    fim(w, c);
}

// The purpose goes out twice from the same member: operacao writes it unchanged, and finalidade02
// supplies the longer code near the end.
void detalhe02(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout02, out, c);
    bancoEAgencia(w, c);
    w.number("CONTA_CORRENTE", c.i.CONTA_CORRENTE);
    operacao(w, c, true);
    itemEFavorecido(w, c);
    w.text("NUMERO_TITULO", up(c.i.NUMERO_TITULO, 15))
        .number("número de controle", c.controle)
        .number("tipo de pessoa do favorecido", pessoa(c.i))
        .number("CNPJ_FAVORECIDO", SoNumeros(c.i.CNPJ_FAVORECIDO))
        .text("código da finalidade", finalidade02(c.i.FINALIDADE_DOC))
        .text("DIGITO_CONTA_CORRENTE", up(c.i.DIGITO_CONTA_CORRENTE, 1));
    fim(w, c);
}

void detalhe03(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout03, out, c);
    bancoEAgencia(w, c);
    w.number("CONTA_CORRENTE", c.i.CONTA_CORRENTE);
    operacao(w, c, false);
    itemEFavorecido(w, c);
    // Accents are removed before the digits are picked out, and the field then keeps the first 15
    // columns' worth.
    w.number("NUMERO_TITULO_BANCO", SoNumeros(RemoveAcentos(c.i.NUMERO_TITULO_BANCO)))
        .number("código do banco do favorecido",
                comoNumero(c.i.CODIGO_BANCO_FORNECEDOR) == QLatin1String("409") ? u"77445" : u"77500")
        .date("DATA_VENCIMENTO_ORIGINAL", c.i.DATA_VENCIMENTO_ORIGINAL)
        .number("número de controle", c.controle)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO)
        .text("DIGITO_CONTA_CORRENTE", up(c.i.DIGITO_CONTA_CORRENTE, 1));
    fim(w, c);
}

// The item's CONTA_CORRENTE is not used at all: the table's zeros fill the account columns.
void detalhe04(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout04, out, c);
    w.text("CEP (posições 6 a 8)", c.cep.mid(5, 3));
    bancoEAgencia(w, c);
    operacao(w, c, true);
    itemEFavorecido(w, c);
    endereco(w, c);
    w.text("NUMERO_TITULO", up(c.i.NUMERO_TITULO, 15))
        .number("número de controle", c.controle)
        .number("tipo de pessoa do favorecido", pessoa(c.i))
        .number("CNPJ_FAVORECIDO", SoNumeros(c.i.CNPJ_FAVORECIDO));
    fim(w, c);
}

// Columns 69-175 of the tax records 05 and 06.
void tributo(RecordWriter& w, const Campos& c)
{
    w.number("ID_CONTRIBUINTE", SoNumeros(c.i.ID_CONTRIBUINTE))
        .date("data de geração", c.a.hoje)
        .date("DATA_PAGAMENTO", c.a.pagamento.DATA_PAGAMENTO)
        .text("NOME_CONTRIBUINTE", up(c.i.NOME_CONTRIBUINTE, 30))
        .text("CODIGO_RECEITA_TRIBUTO", c.i.CODIGO_RECEITA_TRIBUTO)
        .number("EXERCICIO", c.i.EXERCICIO);
}

void detalhe05(QByteArray& out, const Campos& c)
{
    // Tested before the writer is created, so a rejected item adds nothing to out.
    if (c.i.VALOR_RECEITA_BRUTA_ACUMULADA == 0)
        throw Error(mensagemSemReceitaBruta(c.i)); // the pre-checks keep such an item out
    RecordWriter w = conta(kLayout05, out, c);
    // The percentage is worked out from the payment value, the same figure that goes to columns 55
    // and 137, and not from the item's gross value.
    const qint64 percentual = cnab240::percentualReceitaBruta(c.v.pagamento, c.i.VALOR_RECEITA_BRUTA_ACUMULADA);
    w.amount("VALOR_RECEITA_BRUTA_ACUMULADA", c.i.VALOR_RECEITA_BRUTA_ACUMULADA)
        .number("percentual da receita bruta", percentual);
    operacao(w, c, true);
    tributo(w, c);
    // This is the second field of that name, at column 137; operacao has already filled the one at
    // 55.
    w.amount("valor do pagamento", c.v.pagamento)
        .amount("MULTA", c.i.MULTA)
        .amount("VALOR_MORA", c.i.VALOR_MORA)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO)
        .number("número de controle", c.controle);
    fim(w, c);
}

void detalhe06(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout06, out, c);
    w.number("NUMERO_REFERENCIA_TRIBUTO", c.i.NUMERO_REFERENCIA_TRIBUTO);
    operacao(w, c, true);
    // Has to stand between the two helpers: operacao ends at column 67 and tributo begins at 69.
    w.number("tipo de contribuinte", tipoContribuinte06(c.i.TIPO_CONTRIBUINTE));
    tributo(w, c);
    w.amount("valor do pagamento", c.v.pagamento)
        .amount("MULTA", c.i.MULTA)
        .amount("VALOR_MORA", c.i.VALOR_MORA)
        .date("DATA_VENCIMENTO_SEM_FORMATO", c.i.DATA_VENCIMENTO_SEM_FORMATO)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO)
        .number("número de controle", c.controle);
    fim(w, c);
}

// Instead of repeating the payment value, as 05 and 06 do, this record shows the gross value with
// the deductions and additions that valores derived along with the payment.
void detalhe07(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout07, out, c);
    operacao(w, c, true);
    w.number("TIPO_DOCUMENTO", c.i.TIPO_DOCUMENTO);
    tributo(w, c);
    w.amount("VALOR_BRUTO", c.i.VALOR_BRUTO)
        .amount("deduções", c.v.deducoes)
        .amount("acréscimos", c.v.acrescimos)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO)
        .number("número de controle", c.controle);
    fim(w, c);
}

void detalhe30(QByteArray& out, const Campos& c)
{
    RecordWriter w(kLayout30, out);
    const ContaPagadora& p = c.a.conta;
    // Three rounds fill the three copies of the paying account. The three names must be written in
    // turn within a round, since that is how the columns alternate; writing one name three times
    // running would break the column order.
    for (int vez = 0; vez < 3; ++vez)
        w.number("CODIGO_AGENCIA", p.CODIGO_AGENCIA).number("NUMERO_CONTA", p.NUMERO_CONTA).number("DIGITO_CONTA", p.DIGITO_CONTA);
    w.number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .number("NOSSO_NUMERO", c.i.NOSSO_NUMERO)
        .date("DATA_PAGAMENTO", c.a.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_DOCUMENTO", c.i.VALOR_DOCUMENTO)
        .amount("VALOR_MORA", c.i.VALOR_MORA)
        .amount("deduções", c.v.deducoes)
        .amount("valor do pagamento", c.v.pagamento)
        .amount("acréscimos", c.v.acrescimos);
    fim(w, c);
}

void detalhe31(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout31, out, c);
    w.number("CODIGO_BANCO_FORNECEDOR", c.i.CODIGO_BANCO_FORNECEDOR);
    operacao(w, c, true);
    itemEFavorecido(w, c);
    // This call fills the three-column field at 125, the start of the barcode parts; the one above
    // filled the four columns at 33.
    w.number("CODIGO_BANCO_FORNECEDOR", c.i.CODIGO_BANCO_FORNECEDOR)
        .number("DIGITO_CODIGO_BARRA", c.i.DIGITO_CODIGO_BARRA)
        .number("FATOR_VENCIMENTO", c.i.FATOR_VENCIMENTO)
        .amount("VALOR_DOCUMENTO", c.i.VALOR_DOCUMENTO)
        .text("CAMPO_LIVRE", plainUp(c.i.CAMPO_LIVRE))
        .text("NOSSO_NUMERO", c.i.NOSSO_NUMERO)
        .text("NUMERO_TITULO", plainUp(c.i.NUMERO_TITULO, 15))
        .date("DATA_VENCIMENTO_SEM_FORMATO", c.i.DATA_VENCIMENTO_SEM_FORMATO)
        .number("número de controle", c.controle)
        .number("CODIGO_AGENCIA_FORNECEDOR", c.i.CODIGO_AGENCIA_FORNECEDOR)
        .number("CONTA_CORRENTE", c.i.CONTA_CORRENTE);
    fim(w, c);
}

// The record of each modality, and whether it carries a control number.
struct Modalidade {
    // Compared exactly with the item's modality, so "1" or " 01" finds no row. The codes must stay
    // distinct, because modalidade returns the first match.
    const char* codigo;
    void (*escreve)(QByteArray& out, const Campos& c);
    const Layout* layout;
    // When false, detalhe does not call numeroControle, so an item with unusable payee data cannot
    // fail on that account.
    bool controle;
};
// A new modality needs a row here, a table and a writer, and also a branch in dadosFavorecido if
// its control number is to be calculated; without that branch the number is eighteen zeros.
// layouts() picks the new layout up from here.
constexpr Modalidade kModalidades[] = {
    {"01", detalhe01, &kLayout01, true}, {"02", detalhe02, &kLayout02, true}, {"03", detalhe03, &kLayout03, true},
    {"04", detalhe04, &kLayout04, true}, {"05", detalhe05, &kLayout05, true}, {"06", detalhe06, &kLayout06, true},
    {"07", detalhe07, &kLayout07, true}, {"30", detalhe30, &kLayout30, false}, {"31", detalhe31, &kLayout31, true},
};

const Modalidade* modalidade(const QString& codigo)
{
    for (const Modalidade& m : kModalidades)
        if (codigo == QLatin1String(m.codigo))
            return &m;
    return nullptr;
}

// Accepts only the characters 0 to 9 and refuses an empty text. QChar::isDigit would also let
// digits of other scripts through, and inteiro, which subtracts the code of "0", would turn those
// into wrong values.
bool soDigitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// The last 18 decimal digits of a non-negative 128-bit number, zero-filled.
QString ultimos18(unsigned __int128 v)
{
    // Filled from the right, so a short number is padded with zeros and anything above 18 digits
    // is dropped: 10^18 + 5 yields 000000000000000005.
    char d[18];
    for (int n = 17; n >= 0; --n) {
        d[n] = char('0' + int(v % 10));
        v /= 10;
    }
    return QString::fromLatin1(d, 18);
}

// The payee data hold at most 36 digits (the sum and product stay within 128 bits).
constexpr int kMaisDigitos = 36;

// Checks neither characters nor overflow; numeroControle does both beforehand. With at most 36
// digits the value is below 10^36, and after adding a 64-bit amount and multiplying by one digit
// it stays below 10^37, while the type holds about 3.4 * 10^38.
unsigned __int128 inteiro(const QString& digitos)
{
    unsigned __int128 v = 0;
    for (QChar ch : digitos)
        v = v * 10 + unsigned(ch.unicode() - u'0');
    return v;
}

} // namespace

// Uses the same lookup as detalhe, so it is true exactly for the modalities for which detalhe
// writes a record.
bool modalidadeEscrita(const QString& m) { return modalidade(m) != nullptr; }

QString mensagemSemReceitaBruta(const ItemRemessa& i)
{
    return QStringLiteral("O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                          "pagamento 05 (título %1)!")
        .arg(nomeDoTitulo(i));
}

// The one place where an item's amounts are derived. detalhe and valorDoItem both call it with the
// same two dates, so the value in the record and the value reported for the item agree.
ValoresUnibanco valores(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    ValoresUnibanco v;
    v.acrescimos = ad.A();
    v.deducoes = ad.D();
    v.pagamento = i.VALOR_BRUTO - v.acrescimos + v.deducoes;
    return v;
}

// Rebuilds columns 33-50 of the item's record as 18 digits, with blank columns counted as zeros.
// It must therefore follow the tables: a field changed there has to be changed here, or the
// control number no longer matches its own line. Modalities are compared exactly, as in
// modalidade.
QString dadosFavorecido(const ItemRemessa& i)
{
    const QString& m = i.MODALIDADE_PAGAMENTO;
    const QString banco = PreencheZeros(i.CODIGO_BANCO_FORNECEDOR.left(4), 4);
    const QString agencia = PreencheZeros(i.CODIGO_AGENCIA_FORNECEDOR.left(4), 4);
    if (m == QLatin1String("01"))
        return banco + agencia + contaFavorecido01(i);
    if (m == QLatin1String("02") || m == QLatin1String("03"))
        return banco + agencia + PreencheZeros(i.CONTA_CORRENTE.left(10), 10);
    if (m == QLatin1String("04"))
        return banco + agencia + QStringLiteral("0000000000");
    // The 17 digits are columns 33-49 of record 06, and the added zero stands for the blank column
    // 50.
    if (m == QLatin1String("06"))
        return PreencheZeros(i.NUMERO_REFERENCIA_TRIBUTO.left(17), 17) + QLatin1Char('0');
    if (m == QLatin1String("07"))
        return QStringLiteral("000000000000000000");
    // The code is not cut here, just as its field in record 31 is not. This is the branch whose
    // length depends on the input, and numeroControle tests the length before calculating.
    if (m == QLatin1String("31"))
        return PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 4) + QStringLiteral("00000000000000");
    // Modality 05 ends up here, because its columns 33-50 hold revenue and percentage instead of
    // payee data. numeroControle turns the empty text into zeros.
    return {};
}

// Takes the first character, as column 53 of the record does. A missing code becomes "0", which
// makes the product, and with it the control number, zero.
QString tipoOperacao(const ItemRemessa& i)
{
    const QString c = i.CODIGO_COMPENSACAO.left(1);
    return c.isEmpty() ? QStringLiteral("0") : c;
}

// Adds the payment value in cents to the payee digits, multiplies by the operation digit and keeps
// the last 18 digits. Payee 000100020000012345, value 10050 and operation 3 give 100020000022395 *
// 3 = 300060000067185, written as 000300060000067185.
QString numeroControle(const ItemRemessa& i, qint64 valorPagamento)
{
    const QString dados = dadosFavorecido(i);
    if (dados.isEmpty())
        return QStringLiteral("000000000000000000");
    const QString operacao = tipoOperacao(i);
    // These conditions are what inteiro relies on, so they must come before the calculation. The
    // sign is tested as well because a negative value converted to the unsigned type would become
    // a huge number. The exception leaves detalhe before any part of the record is written.
    if (!soDigitos(dados) || !soDigitos(operacao) || dados.size() > kMaisDigitos || valorPagamento < 0)
        throw Error(QStringLiteral("O número de controle do título %1 não pode ser calculado: dados do favorecido "
                                   "\"%2\", valor %3, operação \"%4\"!")
                        .arg(nomeDoTitulo(i), dados)
                        .arg(valorPagamento)
                        .arg(operacao));
    // The amount is the payment value in cents zero-filled to 13: as a number, itself.
    using U128 = unsigned __int128;
    return ultimos18((inteiro(dados) + U128(valorPagamento)) * inteiro(operacao));
}

// The order is header, details as listed in kModalidades, trailer. The pointers are never null and
// the caller does not own them.
std::vector<const Layout*> layouts()
{
    std::vector<const Layout*> r{&kLayoutHeader};
    for (const Modalidade& m : kModalidades)
        r.push_back(m.layout);
    r.push_back(&kLayoutTrailer);
    return r;
}

// The writer is a temporary that lasts until the end of this chained statement, so end() has to be
// part of the chain.
void header(QByteArray& out, const ArquivoEmEscrita& a)
{
    RecordWriter(kLayoutHeader, out)
        .number("CODIGO_AGENCIA", a.conta.CODIGO_AGENCIA)
        .number("NUMERO_CONTA", a.conta.NUMERO_CONTA)
        .number("DIGITO_CONTA", a.conta.DIGITO_CONTA)
        .text("RAZAO_SOCIAL_EMPRESA", up(a.conta.RAZAO_SOCIAL_EMPRESA, 30))
        .date("data de geração", a.hoje)
        .end();
}

// Returns false and leaves out untouched when the modality has no record here. Otherwise the
// values and the control number are worked out first, and the record is begun only once both have
// succeeded.
bool detalhe(QByteArray& out, const ItemEmEscrita& d)
{
    const Modalidade* m = modalidade(d.item.MODALIDADE_PAGAMENTO);
    if (!m)
        return false;
    const ValoresUnibanco v = valores(d.item, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
    // The control number depends on the payment value, so valores has to run before it.
    const QString controle = m->controle ? numeroControle(d.item, v.pagamento) : QString();
    m->escreve(out, Campos{d.arquivo, d.item, v, controle, d.registro, SoNumerosFormatado8(d.item.CEP_FORNECEDOR)});
    return true;
}

void trailer(QByteArray& out, const TrailerItens& t)
{
    // The number of payments is copied from the last item's own QTD_PAGAMENTOS and is not counted
    // here; without a last item the field gets an empty value. The total, by contrast, is the sum
    // handed in for what was written.
    RecordWriter(kLayoutTrailer, out)
        .number("QTD_PAGAMENTOS", t.ultimoItem ? t.ultimoItem->QTD_PAGAMENTOS : QString())
        .amount("total dos pagamentos", t.totalEscrito)
        .number("número do registro", qint64(t.registro))
        .number("número do registro", qint64(t.registro))
        .end();
}

namespace {

// Needs no writer and does not look at the modality, so an item that detalhe would turn away has a
// value too.
qint64 valorDoItem(const ItemEmEscrita& d)
{
    return valores(d.item, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje).pagamento;
}

// The dialog's counts as the file check of bank 409 compares them: two
// control records; one entry per item; every line of the file in the
// detail counter; the payment values of all items and of those written.
void totais(const ContagemItens& c, ContagemLotes& d, qint64& valorTotalArquivo)
{
    d.QtdeRegistrosGerados = 2;
    d.QtdeLancamentosGerados = c.itens;
    // The two extra lines are the header and the trailer: five items give 2 control records, 5
    // entries and 7 lines.
    d.QtdeDetalhesGerados = c.itens + 2;
    d.ValorTotalGerado = c.totalEscrito;
    valorTotalArquivo = c.totalItens;
}

} // namespace

const RegistrosItens& registros()
{
    // Built on the first call and shared from then on, so the returned reference stays valid. The
    // functions are matched to the members of RegistrosItens by position, and their order here
    // must follow that type.
    static const RegistrosItens r{header, detalhe, trailer, valorDoItem, totais};
    return r;
}

} // namespace kf::remittance::unibanco
