// Boleto and bills/tributes code checks, the typeable line's conversion and
// the layout split, without widgets. The codes were built by an independent
// modulo-10/11 script and checked by hand.
#include "payables/codigo_barras_boleto.h"
#include "payables/codigo_barras_leiaute.h"

#include <gtest/gtest.h>

using namespace kf::payables;
namespace m = kf::payables::mensagens_codigo;

namespace {
// The fifth character, 3, is the general check digit: weighting the other 43 digits by 2 to 9 from
// the right gives 712, which leaves 8 modulo 11, and 11 - 8 = 3. Characters 10 to 19, 0000000100,
// are a value of 100 cents, and 20 to 44 are the free field. Change this constant and kLinha
// together, since one test converts the line and expects exactly this code.
const QString kCodigo = QStringLiteral("00193373700000001000500940144816060680935031");
// The same code spread over 47 digits: fields of 10, 11 and 11 digits, each ending in its own
// modulo 10 digit, then the general digit 3 at position 33, the digits 3737 and the value. In
// field 2, doubling alternate digits of 4014481606 from the right and adding the digits of the
// products gives 31, so position 21 holds 9 to reach 40.
const QString kLinha = QStringLiteral("00190500954014481606906809350314337370000000100");

// The position counts from 1, as bank layouts do, so 5 means index 4; it must lie within the text,
// since nothing here checks it. The text is taken by value, which leaves the shared constants as
// they were. The length stays the same, so a case built this way tests the content and not the
// count.
QString troca(QString texto, int posicao, QChar c)
{
    texto[posicao - 1] = c;
    return texto;
}
} // namespace

TEST(CodigoBoleto, CodigosELinhasAceitosERecusados)
{
    struct Caso {
        const char* nome;
        QString texto;
        TipoLeiaute leiaute;
        std::optional<QString> mensagem;
    };
    // An empty text is accepted without a message, while a wrong length gets the count message and
    // a letter in a text of the right length gets the check-digit one. Position 33 of the line
    // lies outside the three fields, so its case can be refused only through the general digit.
    // The valid code read as a line fails on its count, 44 against 47.
    const Caso casos[] = {
        {"código válido", kCodigo, TipoLeiaute::CodigoBarra, std::nullopt},
        {"vazio", QString(), TipoLeiaute::CodigoBarra, std::nullopt},
        {"dígito geral errado", troca(kCodigo, 5, u'4'), TipoLeiaute::CodigoBarra, m::codigoIncorreto()},
        {"43 caracteres", kCodigo.left(43), TipoLeiaute::CodigoBarra, m::quantidadeCodigo()},
        {"45 caracteres", kCodigo + u'0', TipoLeiaute::CodigoBarra, m::quantidadeCodigo()},
        {"uma letra", troca(kCodigo, 30, u'A'), TipoLeiaute::CodigoBarra, m::codigoIncorreto()},
        {"linha válida", kLinha, TipoLeiaute::LinhaDigitavel, std::nullopt},
        {"dígito do campo 2 errado", troca(kLinha, 21, u'0'), TipoLeiaute::LinhaDigitavel, m::linhaIncorreta()},
        {"posição 33 errada", troca(kLinha, 33, u'5'), TipoLeiaute::LinhaDigitavel, m::linhaIncorreta()},
        {"46 caracteres", kLinha.left(46), TipoLeiaute::LinhaDigitavel, m::quantidadeLinha()},
        {"48 caracteres", kLinha + u'1', TipoLeiaute::LinhaDigitavel, m::quantidadeLinha()},
        {"letra na linha", troca(kLinha, 2, u'x'), TipoLeiaute::LinhaDigitavel, m::linhaIncorreta()},
        {"código como linha", kCodigo, TipoLeiaute::LinhaDigitavel, m::quantidadeLinha()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VerificaCodigoBoleto(c.texto, c.leiaute), c.mensagem) << c.nome;
}

TEST(CodigoBoleto, MensagensDeDuasLinhas)
{
    // The texts are compared character by character, accents included, and the break inside the
    // first two is a lone \r, so changing it to \n fails here.
    EXPECT_EQ(m::linhaIncorreta(), QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"));
    EXPECT_EQ(m::codigoIncorreto(),
              QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"));
    EXPECT_EQ(m::digitoBloco(), QStringLiteral("Atenção! Dígito Verificardo não confere!"));
}

TEST(CodigoBoleto, LinhaDigitavelVoltaAoCodigoDeBarras)
{
    // Going back drops the three field digits (47 - 3 = 44) and reorders the rest: positions 1 to
    // 4, the general digit from 33, the last 14 digits, then the free field from 5 to 9, 11 to 20
    // and 22 to 31.
    EXPECT_EQ(LinhaDigitavelParaCodigoBarra(kLinha), kCodigo);
    EXPECT_EQ(LinhaDigitavelParaCodigoBarra(kLinha).size(), 44);
}

TEST(CodigoTributo, LeituraPorSegmentoEModulo)
{
    struct Caso {
        const char* nome;
        QString codigo;
        QString blocos[4];
        QDate vencimento;
        qint64 centavos;
    };
    // In the first code, positions 5 to 15 hold 00000012345, that is 12345 cents, and the date
    // 20261231 starts at position 20; the segment 6 code has eight other digits first, so its date
    // starts at 24. The third digit separates the block checks here: 6 and 7 go with modulo 10, 8
    // with modulo 11. For block 82890000001 the weighted sum is 137, remainder 5, digit 11 - 5 =
    // 6.
    const Caso casos[] = {
        {"segmento 2, módulo 10", QStringLiteral("82650000001234500012026123111111111111111111"),
         {"826500000011", "234500012021", "612311111118", "111111111113"}, QDate(2026, 12, 31), 12345},
        {"segmento 2, módulo 11", QStringLiteral("82890000001234500012026123122222222222222222"),
         {"828900000016", "234500012021", "612312222221", "222222222224"}, QDate(2026, 12, 31), 12345},
        {"segmento 6, data na posição 24", QStringLiteral("86700000009999912345678202701153333333333333"),
         {"867000000093", "999912345678", "820270115331", "333333333339"}, QDate(2027, 1, 15), 99999},
    };
    for (const auto& c : casos) {
        const LeituraTributo l = ValidaCodBarraTributo(c.codigo, QDate(2026, 1, 1));
        // The checks below dereference the optional, so a refused code must stop the test here,
        // with the refusal's message in the output.
        ASSERT_TRUE(l.codigo.has_value()) << c.nome << ": " << l.mensagem.toStdString();
        EXPECT_EQ(l.codigo->linhaDigitavelBloco1, c.blocos[0]) << c.nome;
        EXPECT_EQ(l.codigo->linhaDigitavelBloco2, c.blocos[1]) << c.nome;
        EXPECT_EQ(l.codigo->linhaDigitavelBloco3, c.blocos[2]) << c.nome;
        EXPECT_EQ(l.codigo->linhaDigitavelBloco4, c.blocos[3]) << c.nome;
        // Four blocks of 11 code digits plus a check digit make 48.
        EXPECT_EQ(l.codigo->linhaDigitavel().size(), 48) << c.nome;
        EXPECT_EQ(l.codigo->DataVencimento, c.vencimento) << c.nome;
        EXPECT_EQ(l.codigo->valorCentavos, c.centavos) << c.nome;
        EXPECT_TRUE(ExtraiDataCodBarraTributo(c.codigo, QDate(2026, 1, 1))) << c.nome;
        // Emitted after the date the code carries: no date is taken.
        EXPECT_FALSE(ValidaCodBarraTributo(c.codigo, QDate(2027, 2, 1)).codigo->DataVencimento.isValid()) << c.nome;
        EXPECT_FALSE(ExtraiDataCodBarraTributo(c.codigo, QDate(2027, 2, 1))) << c.nome;
    }
}

TEST(CodigoTributo, Recusas)
{
    const QString bom = QStringLiteral("82650000001234500012026123111111111111111111");
    struct Caso {
        const char* nome;
        QString codigo;
        QString mensagem;
    };
    // The first case turns the check digit at position 4 from 5 into 6. A letter is reported as a
    // digit error because the length is still 44; the count message is the one the boleto check
    // uses too.
    const Caso casos[] = {
        {"dígito geral errado", troca(bom, 4, u'6'), m::digitoTributo()},
        {"45 caracteres", bom + u'1', m::quantidadeCodigo()},
        {"43 caracteres", bom.left(43), m::quantidadeCodigo()},
        {"uma letra", troca(bom, 40, u'Z'), m::digitoTributo()},
    };
    for (const auto& c : casos) {
        const LeituraTributo l = ValidaCodBarraTributo(c.codigo, QDate());
        EXPECT_FALSE(l.codigo.has_value()) << c.nome;
        EXPECT_EQ(l.mensagem, c.mensagem) << c.nome;
    }
    // A code of 43 characters yields no date at all. In the check after it, position 24 is the
    // first digit of the month, so 20261231 becomes 20269231, and month 92 gives an invalid QDate.
    EXPECT_FALSE(ExtraiDataCodBarraTributo(bom.left(43), QDate()));
    // Digits that are no date leave the date empty.
    EXPECT_FALSE(DataCodBarraTributo(troca(bom, 24, u'9'), QDate()).isValid());
}

TEST(CodigoTributo, Blocos)
{
    const QString b1 = "826500000011", b2 = "234500012021", b3 = "612311111118", b4 = "111111111113";
    struct Caso {
        const char* nome;
        QString blocos[4];
        int indice;
        QString mensagem;
        QString refeito;
    };
    // The index counts from 1 and names the block being checked. An empty block passes silently,
    // and the code is rebuilt only in the case where the four blocks are filled, by dropping the
    // last digit of each. A short block 1 is reported even though block 2 is the one checked, and
    // a letter in a full-length block counts as a digit error, not a length one.
    const Caso casos[] = {
        {"quatro blocos refazem o código", {b1, b2, b3, b4}, 4, {},
         QStringLiteral("82650000001234500012026123111111111111111111")},
        {"bloco 2 sem os demais", {b1, b2, {}, {}}, 2, {}, {}},
        {"bloco vazio", {b1, {}, {}, {}}, 2, {}, {}},
        {"bloco curto", {b1, b2.left(11), {}, {}}, 2, m::blocoDozeDigitos(), {}},
        {"bloco 1 curto", {b1.left(5), b2, {}, {}}, 2, m::blocoUmPrimeiro(), {}},
        {"dígito do bloco errado", {b1, troca(b2, 12, u'9'), {}, {}}, 2, m::digitoBloco(), {}},
        {"letra no bloco", {b1, troca(b2, 3, u'a'), {}, {}}, 2, m::digitoBloco(), {}},
    };
    for (const auto& c : casos) {
        const VerificacaoBloco v = VerificaBlocoTributo(c.blocos, c.indice);
        EXPECT_EQ(v.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(v.codigoRefeito, c.refeito) << c.nome;
    }
}

TEST(LeiauteCodigo, Separacao)
{
    // The two numbers after the label are a start counted from 1 and a length. NOSSO_NUMERO
    // appears twice on purpose: its pieces are joined in layout order into one value, and the
    // column is listed once for clearing.
    const std::vector<CampoLeiaute> leiaute = {
        {"NOSSO_NUMERO", "Nosso número", 20, 5, 1},
        {"VALOR_DOCUMENTO", "Valor", 10, 10, 2},
        {"NOSSO_NUMERO", "Nosso número (fim)", 40, 5, 3},
    };
    const Separacao s = SeparaCodigoBarra(leiaute, kCodigo, TipoLeiaute::CodigoBarra);
    ASSERT_TRUE(s.mensagem.isEmpty()) << s.mensagem.toStdString();
    EXPECT_EQ(s.limpas, (std::vector<QString>{"NOSSO_NUMERO", "VALOR_DOCUMENTO"}));
    ASSERT_EQ(s.valores.size(), 2u);
    EXPECT_EQ(s.valores[0].texto, kCodigo.mid(19, 5) + kCodigo.mid(39, 5));
    EXPECT_FALSE(s.valores[0].centavos);
    EXPECT_TRUE(s.valores[1].centavos);
    EXPECT_EQ(s.valores[1].texto, QStringLiteral("0000000100"));
    EXPECT_EQ(s.valores[1].valorCentavos, 100);

    const std::vector<CampoLeiaute> valor = {{"VALOR_DOCUMENTO", "Valor", 1, 10, 1}};
    // Ten characters are enough here because the layout ends at position 10; the boleto length of
    // 44 is not demanded when splitting a bar code.
    EXPECT_EQ(SeparaCodigoBarra(valor, "0000012345", TipoLeiaute::CodigoBarra).valores.at(0).valorCentavos, 12345);
}

TEST(LeiauteCodigo, RecusasEIgnorados)
{
    const std::vector<CampoLeiaute> leiaute = {{"CAMPO_LIVRE", "Campo livre", 20, 25, 1}};
    // The field runs from 20 to 20 + 25 - 1 = 44, and the message quotes that end and the 40
    // characters received. Nothing is listed for clearing, so the values already in the row can
    // stay.
    const Separacao curto = SeparaCodigoBarra(leiaute, kCodigo.left(40), TipoLeiaute::CodigoBarra);
    EXPECT_EQ(curto.mensagem,
              QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização "
                             "desse banco!\rExistem campos parametrizados que vão até a posição 44 e o código de "
                             "barras informado possui apenas 40 posições."));
    EXPECT_TRUE(curto.limpas.empty());

    // A lone exclamation mark is treated like an empty text: no message, nothing to clear and
    // nothing to fill.
    for (const QString& nada : {QStringLiteral("!"), QString()}) {
        const Separacao s = SeparaCodigoBarra(leiaute, nada, TipoLeiaute::CodigoBarra);
        EXPECT_TRUE(s.mensagem.isEmpty());
        EXPECT_TRUE(s.limpas.empty() && s.valores.empty());
    }
    EXPECT_EQ(SeparaCodigoBarra(leiaute, troca(kCodigo, 3, u'x'), TipoLeiaute::LinhaDigitavel).mensagem,
              m::linhaIncorreta());
    EXPECT_TRUE(SeparaCodigoBarra({}, kCodigo, TipoLeiaute::CodigoBarra).valores.empty());
}

TEST(LeiauteCodigo, ZeroCerquilhas)
{
    // The point is the separator whatever the locale, and trailing zeros go together with a point
    // left bare: 12340 gives 123.4 and 12300 gives 123. Zeros that carry a place remain, so 5
    // cents are 0.05.
    const std::pair<qint64, const char*> casos[] = {{12345, "123.45"}, {12340, "123.4"}, {12300, "123"}, {5, "0.05"},
                                                    {0, "0"}, {-150, "-1.5"}};
    for (const auto& [centavos, texto] : casos)
        EXPECT_EQ(FormataZeroCerquilhas(centavos), QString::fromUtf8(texto)) << texto;
}
