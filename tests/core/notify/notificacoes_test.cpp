// The notification rules that need no database: the address rules, the size
// text at each threshold in both decimal conventions, the file size lookup and
// the replacement of message variables.
#include "core/notify/notificacoes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf::notify;

namespace {

// Checks four helpers that work on plain values and files: address validation, size formatting,
// file size lookup and variable replacement in messages. The tests are independent and mostly
// table-driven, with the expected result beside each input. The one state they share is Qt's
// default locale, which the size tests switch and then restore. The lookup's -1 for a missing file
// is also an input of the size table, which fixes how it is shown.
TEST(EmailValido, EachRuleRefusesWhatItNames)
{
    const struct {
        const char* email;
        bool valido;
        const char* regra;
    } casos[] = {
        {"ana@x.com", true, "plain"},
        {"a.b-c_d@sub.empresa.com.br", true, "dots, dash and underscore"},
        {"a@b.com", false, "7 characters"},
        {"ab@c.com", true, "8 characters"},
        {"ana.x.com", false, "no @"},
        {"ana@x@y.com", false, "two @"},
        {"ana@xcombr", false, "no ."},
        {".ana@x.com", false, ". first"},
        {"ana@x.com.", false, ". last"},
        {"@anax.com", false, "@ first"},
        {"ana.x.com@", false, "@ last"},
        {"ana.@x.com", false, ". before @"},
        {"ana@.x.com", false, ". after @"},
        {"joão@x.com", false, "accented small letter"},
        {"JOÃO@x.com", false, "accented capital"},
        {"ana@x.com;", false, "semicolon"},
        {"ana(1)@x.com", false, "parenthesis"},
        {"ana+1@x.com", false, "plus"},
        {"ana§@x.com", false, "section sign"},
        {"ana\u02DC@x.com", false, "small tilde U+02DC"},
        {"ana\u02C6@x.com", false, "modifier circumflex U+02C6"},
        {"ana\u00B2@x.com", false, "superscript two"},
        {"anª@xyz.com", false, "feminine ordinal"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EmailValido(QString::fromUtf8(c.email)), c.valido) << c.regra << ": " << c.email;
}

TEST(EmailValido, EveryOneOfTheSixtyTwoCharactersIsRefused)
{
    const QString proibidos = QString::fromUtf8("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>") + QChar(0x02DC)
                              + QChar(0x02C6) + QString::fromUtf8("´ªº+¹²³");
    // size() counts UTF-16 units, and each of these characters takes one. A wrongly decoded source
    // would split accented letters and change the count, so this stops the test before the loop
    // checks the wrong characters.
    ASSERT_EQ(proibidos.size(), 62);
    for (QChar c : proibidos)
        EXPECT_FALSE(EmailValido(QStringLiteral("ana") + c + QStringLiteral("@empresa.com")))
            << QString(c).toStdString();
    // The control: the same address without the inserted character passes, so the refusals above
    // come from that character alone.
    EXPECT_TRUE(EmailValido(QStringLiteral("ana@empresa.com")));
}

// QLocale::setDefault() acts on the whole process; going back to the C locale keeps the Brazilian
// comma out of later tests.
class Tamanho : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(Tamanho, EachThresholdAndRoundingInBothSeparators)
{
    // A unit changes only above its threshold: 1024 stays in bytes, while 1025 / 1024 = 1.00098
    // rounds to 1.00 and shows as "1 Kb". Gb is the largest unit, so 1024 times 1 Gb remains "1024
    // Gb". Zero gives no digit at all, just " bytes".
    const struct {
        qint64 bytes;
        const char* virgula;
        const char* ponto;
    } casos[] = {
        {0, " bytes", " bytes"},
        {1, "1 bytes", "1 bytes"},
        {1024, "1024 bytes", "1024 bytes"},
        {1025, "1 Kb", "1 Kb"},
        {1536, "1,5 Kb", "1.5 Kb"},
        {1029, "1 Kb", "1 Kb"},               // 1.0048...: rounds to 1,00
        {1034, "1,01 Kb", "1.01 Kb"},         // 1.0097...
        {1126, "1,1 Kb", "1.1 Kb"},           // 1.0996...: a trailing zero is dropped
        {1048576, "1024 Kb", "1024 Kb"},      // not above the Mb threshold
        {1048577, "1 Mb", "1 Mb"},
        {1572864, "1,5 Mb", "1.5 Mb"},
        {1073741824, "1024 Mb", "1024 Mb"},   // not above the Gb threshold
        {1073741825, "1 Gb", "1 Gb"},
        {2684354560, "2,5 Gb", "2.5 Gb"},
        {1099511627776, "1024 Gb", "1024 Gb"},
        {-1, "-1 bytes", "-1 bytes"},         // no file
    };
    for (const auto& c : casos) {
        // Each value is formatted under both locales, as the decimal separator follows the default
        // locale at the time of the call.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        EXPECT_EQ(FormataTamanhoArquivo(c.bytes), QString::fromUtf8(c.virgula)) << c.bytes;
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(FormataTamanhoArquivo(c.bytes), QString::fromUtf8(c.ponto)) << c.bytes;
    }
}

TEST_F(Tamanho, AnExactHalfHundredthRoundsAwayFromZero)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // 1152 / 1024 = 1.125 exactly: half-even would give 1,12.
    EXPECT_EQ(FormataTamanhoArquivo(1152), QStringLiteral("1,13 Kb"));
}

TEST(TamanhoArquivoBytes, SizeOfTheFirstMatchOrMinusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // b.pdf is written before a.pdf, so a lookup in creation order would answer 10 for "*.pdf"
    // instead of the 3 expected by name. Different sizes tell which file was found.
    for (const auto& [nome, tamanho] : {std::pair{"b.pdf", 10}, std::pair{"a.pdf", 3}, std::pair{".oculto", 7}}) {
        // The file object closes at the end of each pass, so the bytes are written out before the
        // sizes are read.
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(tamanho, 'x'));
    }
    const QDir d(dir.path());
    EXPECT_EQ(TamanhoArquivoBytes(d.filePath("b.pdf")), 10);
    EXPECT_EQ(TamanhoArquivoBytes(d.filePath("*.pdf")), 3) << "first by name";
    EXPECT_EQ(TamanhoArquivoBytes(d.filePath(".oculto")), 7) << "hidden files count";
    EXPECT_EQ(TamanhoArquivoBytes(d.filePath("c.pdf")), -1);
    // A missing folder gives the same -1 as a missing file.
    EXPECT_EQ(TamanhoArquivoBytes(d.filePath("nada/a.pdf")), -1);
}

TEST(SubstituiVariavelMensagem, EveryOccurrenceIgnoringCaseInListOrder)
{
    TEntidade e;
    // The order of the tags matters: replacing <EMPRESA> first brings a new <CNPJ> into the text,
    // which the next tag turns into 12.345. With the two swapped, that inserted <CNPJ> would come
    // too late to be replaced.
    e.adicionarTag(QStringLiteral("<EMPRESA>"), QStringLiteral("Frigo <CNPJ>"));
    e.adicionarTag(QStringLiteral("<CNPJ>"), QStringLiteral("12.345"));
    // A tag without a name must leave the text alone; QString::replace() with an empty search text
    // would insert the value between all characters.
    e.adicionarTag(QString(), QStringLiteral("ignorado"));
    EXPECT_EQ(SubstituiVariavelMensagem(e.ListaTags, QStringLiteral("<empresa> e <Empresa>, <cnpj>")),
              QStringLiteral("Frigo 12.345 e Frigo 12.345, 12.345"))
        << "a value holding a later variable is replaced by that later tag";
    EXPECT_EQ(SubstituiVariavelMensagem(e.ListaTags, QStringLiteral("sem variáveis")), QStringLiteral("sem variáveis"));
}

} // namespace
