// The text scrambler: every code 1 to 255 comes back at every key position
// after every first byte, the shape of a scramble, the 0 → 255 rule, the
// refusals (other modes, odd digit counts, non-hexadecimal pairs, characters
// above U+00FF, a missing or malformed key).
#include "core/app/errors.h"
#include "core/routines/station_routines.h"
#include "core/util/conversion_error.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using kf::CriptografaTexto;

namespace {

// 47 characters, the first one 'k'.
const QString kChaveTeste = QStringLiteral("kepra-chave-de-teste-do-embaralhador-0123456789");

// Scrambles text under a 47-character key taken from the environment and unscrambles it again,
// checking that the round trip gives back what went in. The fixture installs the key and points
// the configuration at a path that does not exist, so the environment alone decides which key is
// used. A scramble starts with one byte in hexadecimal, and each character is then mixed with the
// byte before it and with a key character. Tests that need a repeatable result pass a fixed source
// for that first byte; the others let the routine draw its own.
class ScramblerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(kChaveTeste.size(), 47);
        // The key has to be in place before a test scrambles with an empty caller key, since that
        // is when the configured one is used.
        qputenv("KF_CHAVE_CRIPTOGRAFIA", kChaveTeste.toUtf8());
        qputenv("KF_CONFIG", "/nonexistent/keprafin.ini"); // no installation's file answers for it
    }
    void TearDown() override
    {
        // Both variables are process-wide, so they are removed here to keep this key out of tests
        // that run later.
        qunsetenv("KF_CHAVE_CRIPTOGRAFIA");
        qunsetenv("KF_CONFIG");
    }

    // Builds a source that answers the same byte on each call. It fixes the otherwise random start
    // of a scramble, so that a failure can be repeated.
    static std::function<int()> byte(int b)
    {
        return [b] { return b; };
    }
};

TEST_F(ScramblerTest, EveryCodeComesBackAtEveryKeyPositionAfterEveryFirstByte)
{
    // Position 1 after each first byte: every pair (previous byte, code).
    for (int primeiro = 0; primeiro < 256; ++primeiro)
        for (int codigo = 1; codigo <= 255; ++codigo) {
            // Codes start at 1 because 0 does not survive the round trip. An ASSERT ends the test
            // at the first bad pair instead of reporting thousands of them.
            const QString texto = QChar(char16_t(codigo));
            const QString e = CriptografaTexto("E", texto, {}, byte(primeiro));
            ASSERT_EQ(CriptografaTexto("D", e, {}), texto) << "first byte " << primeiro << " code " << codigo;
        }
    // Each key position, and the first after the key wraps, behind other codes.
    for (int posicao = 1; posicao <= 48; ++posicao)
        for (int codigo = 1; codigo <= 255; ++codigo) {
            // Fills the places before the tested one with codes from 1 to 255, never 0. For i = 1
            // and codigo = 1 the filler is 1 + 38 % 255 = 39. With 48 positions the last character
            // meets the first key character again.
            QString texto;
            for (int i = 1; i < posicao; ++i)
                texto += QChar(char16_t(1 + (i * 37 + codigo) % 255));
            texto += QChar(char16_t(codigo));
            // 7 and 256 share no factor, so the 255 codes start from 255 different first bytes.
            const QString e = CriptografaTexto("E", texto, {}, byte((codigo * 7) % 256));
            ASSERT_EQ(CriptografaTexto("D", e, {}), texto) << "position " << posicao << " code " << codigo;
        }
}

TEST_F(ScramblerTest, AScrambleIsAFirstByteAndOnePairPerCharacter)
{
    // Worked out: 16 + 65 = 81, which is 0x51, and 0x51 XOR 0x6B ('k') is 0x3A. The first byte
    // itself goes out unmixed as "10".
    EXPECT_EQ(CriptografaTexto("E", "A", {}, byte(0x10)), "103A") << "((0x10 + 65) mod 255) XOR 'k'";
    const QRegularExpression hex(QStringLiteral("^(?:[0-9A-F]{2})+$"));
    for (const QString& texto : {QString(), QStringLiteral("0123456789"), QStringLiteral("Ação às 10h: R$ 1,00")}) {
        const QString e = CriptografaTexto("E", texto, {});
        // Two digits for the first byte and two per character: ten characters give 22, and the
        // empty text still gives 2.
        EXPECT_EQ(e.size(), 2 + 2 * texto.size());
        EXPECT_TRUE(hex.match(e).hasMatch()) << e.toStdString();
        EXPECT_EQ(CriptografaTexto("D", e, {}), texto);
    }
    // The same text is scrambled 20 times. Some repeats are normal with 256 possible first bytes,
    // so the test asks for more than one distinct result and not for 20.
    QSet<QString> distintos;
    for (int i = 0; i < 20; ++i)
        distintos.insert(CriptografaTexto("E", "mesmo texto", {}));
    EXPECT_GT(distintos.size(), 1) << "the first byte is random";
}

// Clear texts hold no 0: a decoded 0 is 255, and a 0 scrambled comes back as 255.
TEST_F(ScramblerTest, ZeroComesBackAs255)
{
    // The sum is taken modulo 255, where 0 and 255 are the same value: (255 + 255) mod 255 is 0.
    // Decoding cannot tell the two apart and settles on 255.
    const QString y(QChar(char16_t(0xFF)));
    EXPECT_EQ(CriptografaTexto("D", CriptografaTexto("E", y, {}, byte(255)), {}), y) << "ÿ after a byte of 255";
    // The "b" after the zero shows that the characters behind it still decode correctly.
    const QString comZero = QStringLiteral("a") + QChar(char16_t(0)) + QStringLiteral("b");
    for (int primeiro : {0, 97, 255})
        EXPECT_EQ(CriptografaTexto("D", CriptografaTexto("E", comZero, {}, byte(primeiro)), {}),
                  QStringLiteral("a") + y + QStringLiteral("b"));
}

TEST_F(ScramblerTest, TheCallersKeyComesFirst)
{
    // This key has 17 characters, so the length of 47 asked of the configured key does not apply
    // to a caller's key.
    const QString e = CriptografaTexto("E", "segredo", "chave do chamador");
    EXPECT_EQ(CriptografaTexto("D", e, "chave do chamador"), "segredo");
    EXPECT_NE(CriptografaTexto("D", e, {}), "segredo");
}

TEST_F(ScramblerTest, OtherModesGiveEmptyText)
{
    // Modes are compared exactly, case included. An unknown one answers empty text and does not
    // throw.
    for (const char* modo : {"e", "d", "X", "", "EE"})
        EXPECT_TRUE(CriptografaTexto(modo, "abc", {}).isEmpty()) << modo;
}

TEST_F(ScramblerTest, UnscramblingRefusesWhatIsNoScramble)
{
    // The last three have an even length, but their second pairs are " A", "-1" and "+1", which a
    // lenient number parser such as strtol would accept.
    for (const char* texto : {"1", "103", "1G3A", "10 A", "10-1", "10+1"})
        EXPECT_THROW(CriptografaTexto("D", texto, {}), kf::ConversionError) << texto;
    EXPECT_TRUE(CriptografaTexto("D", "", {}).isEmpty());
    // A first byte with no pairs after it is what the empty text scrambles to, so it decodes to
    // empty text and is no error.
    EXPECT_TRUE(CriptografaTexto("D", "7F", {}).isEmpty());
}

TEST_F(ScramblerTest, ScramblingRefusesCharactersThatCouldNotComeBack)
{
    try {
        CriptografaTexto("E", QStringLiteral("ok€"), {});
        ADD_FAILURE() << "accepted";
    } catch (const kf::Error& e) {
        // The position in the message counts from 1: "€" is the third character of the text.
        EXPECT_EQ(e.message(), QStringLiteral("O caractere \"€\" (U+20ac) na posição 3 não pode ser criptografado: "
                                              "só caracteres até U+00FF voltam como eram!"));
    }
}

TEST_F(ScramblerTest, AMissingOrMalformedKeyIsAClearError)
{
    const struct {
        const char* chave; // nullptr: not set
        const char* message;
    } cases[] = {
        {nullptr, "A configuração chave_criptografia não foi informada: sem ela nenhum texto pode ser criptografado "
                  "ou lido de volta!"},
        {"curta", "A configuração chave_criptografia deve ter 47 caracteres (tem 5)!"},
        {"kepra-chave-de-teste-do-embaralhador-0123456789x",
         "A configuração chave_criptografia deve ter 47 caracteres (tem 48)!"},
    };
    for (const auto& c : cases) {
        // Each case changes the environment and expects the very next call to notice it, so the
        // key must not be remembered from an earlier failure.
        if (c.chave)
            qputenv("KF_CHAVE_CRIPTOGRAFIA", c.chave);
        else
            qunsetenv("KF_CHAVE_CRIPTOGRAFIA");
        for (const char* modo : {"E", "D"}) {
            try {
                // "1020" is valid as clear text and as a scramble, which leaves the key as the one
                // thing either mode can complain about.
                CriptografaTexto(modo, "1020", {});
                ADD_FAILURE() << modo << " ran without a valid key";
            } catch (const kf::Error& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << modo;
            }
        }
    }
}

} // namespace
