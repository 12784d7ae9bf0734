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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr Kind N = Kind::Numeric, X = Kind::Alpha, V = Kind::Amount, K = Kind::Constant, B = Kind::Blank,
               DMY = Kind::DateDMY6, YMD = Kind::DateYMD;
constexpr Fit CUT = Fit::Cut;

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
static_assert(fixedwidth::coversExactly(kHeader, 320));

// Columns 1-12 of a detail of type "2": the paying account.
constexpr std::array<Field, 4> kConta2 = {{
    {1, 1, K, "tipo de registro", "2"},
    {2, 4, N, "CODIGO_AGENCIA", {}, CUT},
    {6, 6, N, "NUMERO_CONTA", {}, CUT},
    {12, 1, N, "DIGITO_CONTA", {}, CUT},
}};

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

constexpr Field kTrailer[] = {
    {1, 1, K, "tipo de registro", "9"},
    {2, 6, N, "QTD_PAGAMENTOS", {}, CUT},
    {8, 13, V, "total dos pagamentos"},
    {21, 6, N, "número do registro"},
    {27, 288, B, ""},
    {315, 6, N, "número do registro"},
};
static_assert(fixedwidth::coversExactly(kTrailer, 320));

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

// A field's value built on the stack, without an allocation, as long as it
// fits (every value of a well-formed item does); a longer one goes on in a
// QString. It is read as a QStringView for as long as it lives.
class Texto {
public:
    Texto() = default;
    Texto(QStringView s) { add(s); }
    Texto(const Texto& o) : n_(o.n_), longo_(o.longo_) { std::copy_n(o.curto_, n_, curto_); }
    Texto& operator=(const Texto&) = delete;

    Texto& add(QStringView s) { return map(s, [](QChar c) { return c; }); }
    Texto& add(QChar c)
    {
        if (longo_.isNull() && n_ < kCabe)
            curto_[n_++] = c.unicode();
        else
            map(QStringView(&c, 1), [](QChar x) { return x; });
        return *this;
    }
    Texto& zeros(qsizetype n)
    {
        if (n > 0 && longo_.isNull() && n_ + n <= kCabe) {
            std::fill_n(curto_ + n_, n, u'0');
            n_ += n;
            return *this;
        }
        for (qsizetype k = 0; k < n; ++k)
            add(u'0');
        return *this;
    }
    // s zero-filled on the left to at least that width (PreencheZeros).
    Texto& preenche(QStringView s, qsizetype largura) { return zeros(largura - s.size()).add(s); }
    // The characters of s, each through f.
    template <class F> Texto& map(QStringView s, F f)
    {
        if (longo_.isNull() && n_ + s.size() <= kCabe) {
            for (QChar c : s)
                curto_[n_++] = f(c).unicode();
            return *this;
        }
        if (longo_.isNull())
            longo_ = QStringView(curto_, n_).toString();
        for (QChar c : s)
            longo_.append(f(c));
        return *this;
    }
    // The characters of s through upperPlain or plainUpper (f): on ASCII
    // without quotes both only upper-case a-z, which is done eight units at
    // a time where the processor has SSE2; any other unit goes through f.
    template <class F> Texto& mapUpper(QStringView s, F f)
    {
        if (!longo_.isNull() || n_ + s.size() > kCabe)
            return map(s, f);
        const char16_t* c = s.utf16();
        const qsizetype k = s.size();
        qsizetype j = 0;
#if defined(__SSE2__)
        // Unsigned ranges through signed compares: each unit's top bit flipped.
        const __m128i flip = _mm_set1_epi16(short(0x8000));
        const __m128i ascii = _mm_set1_epi16(short(0x80 ^ 0x8000));
        const __m128i quote = _mm_set1_epi16(u'"'), apostrophe = _mm_set1_epi16(u'\'');
        const __m128i beforeA = _mm_set1_epi16(short(('a' - 1) ^ 0x8000)), afterZ = _mm_set1_epi16(short(('z' + 1) ^ 0x8000));
        const __m128i caseBit = _mm_set1_epi16(32);
        while (j + 8 <= k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j));
            const __m128i f8 = _mm_xor_si128(v, flip);
            const __m128i other = _mm_or_si128(_mm_cmpgt_epi16(f8, _mm_sub_epi16(ascii, _mm_set1_epi16(1))),
                                               _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, apostrophe)));
            if (_mm_movemask_epi8(other)) {
                for (const qsizetype e = j + 8; j < e; ++j)
                    curto_[n_ + j] = f(QChar(c[j])).unicode();
                continue;
            }
            const __m128i small = _mm_and_si128(_mm_cmpgt_epi16(f8, beforeA), _mm_cmplt_epi16(f8, afterZ));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(curto_ + n_ + j),
                             _mm_sub_epi16(v, _mm_and_si128(small, caseBit)));
            j += 8;
        }
#endif
        for (; j < k; ++j)
            curto_[n_ + j] = f(QChar(c[j])).unicode();
        n_ += k;
        return *this;
    }
    // The characters '0' to '9' of s (SoNumeros).
    Texto& digitos(QStringView s)
    {
        for (QChar c : s)
            if (c >= u'0' && c <= u'9')
                add(c);
        return *this;
    }

    QStringView view() const { return longo_.isNull() ? QStringView(curto_, n_) : QStringView(longo_); }
    operator QStringView() const { return view(); }
    QString toString() const { return view().toString(); }

private:
    static constexpr qsizetype kCabe = 64;
    char16_t curto_[kCabe]; // the first n_ are set
    qsizetype n_ = 0;
    QString longo_;
};

// What a detail is written from, worked out once per item.
struct Campos {
    const ArquivoEmEscrita& a;
    const ItemRemessa& i;
    ValoresUnibanco v;
    Texto controle;
    int registro;
    QString cep; // the 8 CEP digits of CEP_FORNECEDOR
};

// First n, upper, accents removed (an accented small letter stays small).
Texto up(QStringView s, qsizetype n)
{
    Texto t;
    t.mapUpper(s.left(n), [](QChar c) { return upperPlain(c); });
    return t;
}

// Accents removed, first n, upper.
Texto plainUp(QStringView s, qsizetype n = -1)
{
    Texto t;
    t.mapUpper(n < 0 ? s : s.left(n), [](QChar c) { return plainUpper(c); });
    return t;
}

// "01" for a natural person, "02" otherwise.
QStringView pessoa(const ItemRemessa& i)
{
    return QStringView(i.TIPO_PESSOA_FAVORECIDO).trimmed() == u"F" ? u"01" : u"02";
}

// The payee account of modality 01 (columns 41-50): the account when its
// digit has fewer than two characters, else nine of it and the digit's first.
bool digitoDuplo(const ItemRemessa& i) { return QStringView(i.DIGITO_CONTA_CORRENTE).trimmed().size() >= 2; }
Texto contaFavorecido01(const ItemRemessa& i)
{
    const QStringView conta(i.CONTA_CORRENTE);
    Texto t; // built in place: no copy of the result
    if (!digitoDuplo(i))
        t.preenche(conta.left(10), 10);
    else
        t.preenche(conta.left(9), 9).add(QStringView(i.DIGITO_CONTA_CORRENTE).left(1));
    return t;
}
// The digit's second character when it has two, else its first (plain, upper).
Texto digitoFavorecido01(const ItemRemessa& i)
{
    return plainUp(QStringView(i.DIGITO_CONTA_CORRENTE).mid(digitoDuplo(i) ? 1 : 0, 1));
}

QStringView finalidade02(const QString& f)
{
    static constexpr struct {
        QStringView finalidade;
        QStringView codigo;
    } kCodigos[] = {{u"1", u"00610"}, {u"2", u"00636"}, {u"3", u"00617"}, {u"4", u"00606"}};
    const QStringView t = QStringView(f).trimmed();
    for (const auto& c : kCodigos)
        if (t == c.finalidade)
            return c.codigo;
    return {};
}

QString tipoContribuinte06(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("2");
    if (t == QLatin1String("2"))
        return QStringLiteral("1");
    return QStringLiteral("0");
}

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
    if (comFinalidade)
        w.number("FINALIDADE_DOC", c.i.FINALIDADE_DOC);
    w.amount("valor do pagamento", c.v.pagamento);
}

// Columns 68-124 of 01-04 and 31: item, dates and favoured party.
void itemEFavorecido(RecordWriter& w, const Campos& c)
{
    w.number("SEQUENCIAL_ITEM_PAGAMENTO", QStringView(c.i.SEQUENCIAL_ITEM_PAGAMENTO).trimmed())
        .date("data de geração", c.a.hoje)
        .date("DATA_PAGAMENTO", c.a.pagamento.DATA_PAGAMENTO)
        .text("RAZAO_SOCIAL_FAVORECIDO", up(c.i.RAZAO_SOCIAL_FAVORECIDO, 30));
}

void endereco(RecordWriter& w, const Campos& c)
{
    w.text("ENDERECO_FORNECEDOR", up(c.i.ENDERECO_FORNECEDOR, 30))
        .text("CIDADE_FORNECEDOR", up(c.i.CIDADE_FORNECEDOR, 15))
        .text("UF_FORNECEDOR", up(c.i.UF_FORNECEDOR, 2))
        .number("CEP (posições 1 a 5)", QStringView(c.cep).left(5));
}

void bancoEAgencia(RecordWriter& w, const Campos& c)
{
    w.number("CODIGO_BANCO_FORNECEDOR", c.i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA_FORNECEDOR", c.i.CODIGO_AGENCIA_FORNECEDOR);
}

void fim(RecordWriter& w, const Campos& c)
{
    w.number("número do registro", qint64(c.registro)).end();
}

void detalhe01(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout01, out, c);
    w.text("CEP (posições 6 a 8)", QStringView(c.cep).mid(5, 3));
    bancoEAgencia(w, c);
    w.number("conta do favorecido", contaFavorecido01(c.i));
    operacao(w, c, true);
    itemEFavorecido(w, c);
    endereco(w, c);
    w.text("agência do banco do favorecido",
           Texto(u"AGENCIA ").mapUpper(c.i.NOME_BANCO_FORNECEDOR, [](QChar ch) { return plainUpper(ch); }))
        .text("NUMERO_TITULO", up(c.i.NUMERO_TITULO, 15))
        .number("número de controle", c.controle)
        .number("tipo de pessoa do favorecido", pessoa(c.i))
        .number("CNPJ_FAVORECIDO", Texto().digitos(c.i.CNPJ_FAVORECIDO))
        .number("CEP (posições 1 a 5)", QStringView(c.cep).left(5))
        .text("DIGITO_AGENCIA_FORNECEDOR", up(c.i.DIGITO_AGENCIA_FORNECEDOR, 1))
        .text("dígito da conta do favorecido", digitoFavorecido01(c.i));
    fim(w, c);
}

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
        .number("CNPJ_FAVORECIDO", Texto().digitos(c.i.CNPJ_FAVORECIDO))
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
    w.number("NUMERO_TITULO_BANCO", SoNumeros(RemoveAcentos(c.i.NUMERO_TITULO_BANCO)))
        .number("código do banco do favorecido",
                comoNumero(c.i.CODIGO_BANCO_FORNECEDOR) == QLatin1String("409") ? u"77445" : u"77500")
        .date("DATA_VENCIMENTO_ORIGINAL", c.i.DATA_VENCIMENTO_ORIGINAL)
        .number("número de controle", c.controle)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", c.i.SEQUENCIAL_ITEM_PAGAMENTO)
        .text("DIGITO_CONTA_CORRENTE", up(c.i.DIGITO_CONTA_CORRENTE, 1));
    fim(w, c);
}

void detalhe04(QByteArray& out, const Campos& c)
{
    RecordWriter w = conta(kLayout04, out, c);
    w.text("CEP (posições 6 a 8)", QStringView(c.cep).mid(5, 3));
    bancoEAgencia(w, c);
    operacao(w, c, true);
    itemEFavorecido(w, c);
    endereco(w, c);
    w.text("NUMERO_TITULO", up(c.i.NUMERO_TITULO, 15))
        .number("número de controle", c.controle)
        .number("tipo de pessoa do favorecido", pessoa(c.i))
        .number("CNPJ_FAVORECIDO", Texto().digitos(c.i.CNPJ_FAVORECIDO));
    fim(w, c);
}

// Columns 69-175 of the tax records 05 and 06.
void tributo(RecordWriter& w, const Campos& c)
{
    w.number("ID_CONTRIBUINTE", Texto().digitos(c.i.ID_CONTRIBUINTE))
        .date("data de geração", c.a.hoje)
        .date("DATA_PAGAMENTO", c.a.pagamento.DATA_PAGAMENTO)
        .text("NOME_CONTRIBUINTE", up(c.i.NOME_CONTRIBUINTE, 30))
        .text("CODIGO_RECEITA_TRIBUTO", c.i.CODIGO_RECEITA_TRIBUTO)
        .number("EXERCICIO", c.i.EXERCICIO);
}

void detalhe05(QByteArray& out, const Campos& c)
{
    if (c.i.VALOR_RECEITA_BRUTA_ACUMULADA == 0)
        throw Error(mensagemSemReceitaBruta(c.i)); // the pre-checks keep such an item out
    RecordWriter w = conta(kLayout05, out, c);
    const qint64 percentual = cnab240::percentualReceitaBruta(c.v.pagamento, c.i.VALOR_RECEITA_BRUTA_ACUMULADA);
    w.amount("VALOR_RECEITA_BRUTA_ACUMULADA", c.i.VALOR_RECEITA_BRUTA_ACUMULADA)
        .number("percentual da receita bruta", percentual);
    operacao(w, c, true);
    tributo(w, c);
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
    for (int vez = 0; vez < 3; ++vez)
        w.number("CODIGO_AGENCIA", p.CODIGO_AGENCIA).number("NUMERO_CONTA", p.NUMERO_CONTA).number("DIGITO_CONTA", p.DIGITO_CONTA);
    w.number("SEQUENCIAL_ITEM_PAGAMENTO", QStringView(c.i.SEQUENCIAL_ITEM_PAGAMENTO).trimmed())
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
    const char* codigo;
    void (*escreve)(QByteArray& out, const Campos& c);
    const Layout* layout;
    bool controle;
};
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

bool soDigitos(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// The last 18 decimal digits of a non-negative 128-bit number, zero-filled:
// one 128-bit remainder, then 64-bit digits.
Texto ultimos18(unsigned __int128 v)
{
    quint64 r = quint64(v % 1000000000000000000ULL);
    char16_t d[18];
    for (int n = 17; n >= 0; --n) {
        d[n] = char16_t(u'0' + r % 10);
        r /= 10;
    }
    Texto t;
    t.add(QStringView(d, 18));
    return t;
}

// The payee data hold at most 36 digits (the sum and product stay within 128 bits).
constexpr int kMaisDigitos = 36;

unsigned __int128 inteiro(QStringView digitos)
{
    unsigned __int128 v = 0;
    for (QChar ch : digitos)
        v = v * 10 + unsigned(ch.unicode() - u'0');
    return v;
}

// The payee data of the control number (see dadosFavorecido).
Texto dados(const ItemRemessa& i)
{
    const QString& m = i.MODALIDADE_PAGAMENTO;
    Texto t; // built in place: no copy of the result
    const auto bancoEAgencia = [&i, &t]() -> Texto& {
        return t.preenche(QStringView(i.CODIGO_BANCO_FORNECEDOR).left(4), 4)
            .preenche(QStringView(i.CODIGO_AGENCIA_FORNECEDOR).left(4), 4);
    };
    if (m == QLatin1String("01"))
        bancoEAgencia().add(contaFavorecido01(i));
    else if (m == QLatin1String("02") || m == QLatin1String("03"))
        bancoEAgencia().preenche(QStringView(i.CONTA_CORRENTE).left(10), 10);
    else if (m == QLatin1String("04"))
        bancoEAgencia().zeros(10);
    else if (m == QLatin1String("06"))
        t.preenche(QStringView(i.NUMERO_REFERENCIA_TRIBUTO).left(17), 17).add(u'0');
    else if (m == QLatin1String("07"))
        t.zeros(18);
    else if (m == QLatin1String("31"))
        t.preenche(i.CODIGO_BANCO_FORNECEDOR, 4).zeros(14);
    return t;
}

// The operation digit (see tipoOperacao).
QStringView operacaoDe(const ItemRemessa& i)
{
    const QStringView c = QStringView(i.CODIGO_COMPENSACAO).left(1);
    return c.isEmpty() ? QStringView(u"0") : c;
}

// The control number (see numeroControle).
Texto controle(const ItemRemessa& i, qint64 valorPagamento)
{
    const Texto d = dados(i);
    const QStringView dv = d;
    if (dv.isEmpty()) {
        Texto zeros;
        zeros.zeros(18);
        return zeros;
    }
    const QStringView operacao = operacaoDe(i);
    if (!soDigitos(dv) || !soDigitos(operacao) || dv.size() > kMaisDigitos || valorPagamento < 0)
        throw Error(QStringLiteral("O número de controle do título %1 não pode ser calculado: dados do favorecido "
                                   "\"%2\", valor %3, operação \"%4\"!")
                        .arg(nomeDoTitulo(i), d.toString())
                        .arg(valorPagamento)
                        .arg(operacao.toString()));
    // The amount is the payment value in cents zero-filled to 13: as a number, itself.
    using U128 = unsigned __int128;
    return ultimos18((inteiro(dv) + U128(valorPagamento)) * inteiro(operacao));
}

} // namespace

bool modalidadeEscrita(const QString& m) { return modalidade(m) != nullptr; }

QString mensagemSemReceitaBruta(const ItemRemessa& i)
{
    return QStringLiteral("O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                          "pagamento 05 (título %1)!")
        .arg(nomeDoTitulo(i));
}

ValoresUnibanco valores(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    ValoresUnibanco v;
    v.acrescimos = ad.A();
    v.deducoes = ad.D();
    v.pagamento = i.VALOR_BRUTO - v.acrescimos + v.deducoes;
    return v;
}

QString dadosFavorecido(const ItemRemessa& i) { return dados(i).toString(); }

QString tipoOperacao(const ItemRemessa& i) { return operacaoDe(i).toString(); }

QString numeroControle(const ItemRemessa& i, qint64 valorPagamento) { return controle(i, valorPagamento).toString(); }

std::vector<const Layout*> layouts()
{
    std::vector<const Layout*> r{&kLayoutHeader};
    for (const Modalidade& m : kModalidades)
        r.push_back(m.layout);
    r.push_back(&kLayoutTrailer);
    return r;
}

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

bool detalhe(QByteArray& out, const ItemEmEscrita& d)
{
    const Modalidade* m = modalidade(d.item.MODALIDADE_PAGAMENTO);
    if (!m)
        return false;
    const ValoresUnibanco v = valores(d.item, d.arquivo.pagamento.DATA_PAGAMENTO, d.arquivo.hoje);
    m->escreve(out, Campos{d.arquivo, d.item, v, m->controle ? controle(d.item, v.pagamento) : Texto(), d.registro,
                           SoNumerosFormatado8(d.item.CEP_FORNECEDOR)});
    return true;
}

void trailer(QByteArray& out, const TrailerItens& t)
{
    RecordWriter(kLayoutTrailer, out)
        .number("QTD_PAGAMENTOS", t.ultimoItem ? t.ultimoItem->QTD_PAGAMENTOS : QString())
        .amount("total dos pagamentos", t.totalEscrito)
        .number("número do registro", qint64(t.registro))
        .number("número do registro", qint64(t.registro))
        .end();
}

namespace {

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
    d.QtdeDetalhesGerados = c.itens + 2;
    d.ValorTotalGerado = c.totalEscrito;
    valorTotalArquivo = c.totalItens;
}

} // namespace

const RegistrosItens& registros()
{
    static const RegistrosItens r{header, detalhe, trailer, valorDoItem, totais};
    return r;
}

} // namespace kf::remittance::unibanco
