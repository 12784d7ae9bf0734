// Tests of the shared text routines.
#include "core/util/string_utils.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// Pins down the shared text routines: filtering, padding, replacing, splitting and formatting.
// Most tests are tables of input and expected output run through one loop, with the input printed
// or a case name given on failure. The cases dwell on the edges: empty text, counts of zero or
// less, positions outside the text, and characters beyond ASCII. This helper reads the literals as
// UTF-8, so accented text reaches the routines intact.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A routine of one text argument and its expected result.
struct TextCase {
    const char* name;
    // A plain function pointer, so routines with this signature can share one table.
    QString (*routine)(const QString&);
    const char* input;
    const char* expected;
};

TEST(StringUtils, OneArgumentRoutines)
{
    // Digits and letters mean ASCII ones: U+0661 and U+FF12 are digits to Unicode and are still
    // dropped. The Formatado routines drop the leading zeros before filling up, so "000000000042"
    // becomes 42 and then "00000042", while a number longer than the width is not cut. The
    // twenty-digit case is above the qint64 maximum and beyond a double's precision, so passing
    // through either would not keep its digits.
    const TextCase cases[] = {
        {"SoNumeros punctuation", kf::SoNumeros, "12.345-6/78", "12345678"},
        {"SoNumeros no digits", kf::SoNumeros, "abc", ""},
        {"SoNumeros other-script digits dropped", kf::SoNumeros, "1\u0661\uFF12 3", "13"},
        {"SoAlfanumericos CNPJ", kf::SoAlfanumericos, "12.345.678/0001-90", "12345678000190"},
        {"SoAlfanumericos keeps letters", kf::SoAlfanumericos, "Ab-9 z/Z", "Ab9zZ"},
        {"SoAlfanumericos drops accents and other scripts", kf::SoAlfanumericos, "S\u00e3o\u0661\uFF21x", "Sox"},
        {"SoAlfanumericos empty", kf::SoAlfanumericos, "", ""},
        {"Formatado8 fills", kf::SoNumerosFormatado8, "12-3", "00000123"},
        {"Formatado8 no digits", kf::SoNumerosFormatado8, "x-y", "00000000"},
        {"Formatado8 longer not cut", kf::SoNumerosFormatado8, "123456789", "123456789"},
        {"Formatado8 leading zeros vanish", kf::SoNumerosFormatado8, "000000000042", "00000042"},
        {"Formatado8 only zeros", kf::SoNumerosFormatado8, "0.0", "00000000"},
        {"Formatado15 CNPJ", kf::SoNumerosFormatado15, "12.345.678/0001-95", "012345678000195"},
        {"Formatado15 no digits", kf::SoNumerosFormatado15, "", "000000000000000"},
        {"Formatado15 twenty digits kept exactly", kf::SoNumerosFormatado15, "12345678901234567890",
         "12345678901234567890"},
        {"TrimTexto blanks around", kf::TrimTexto, "   ab  ", "ab"},
        {"TrimTexto blanks only", kf::TrimTexto, "   ", ""},
        {"TrimTexto keeps tabs and line breaks", kf::TrimTexto, "\t a b \n", "\t a b \n"},
        {"RemoveCaracteresInvalidos", kf::RemoveCaracteresInvalidos, "<123:45>", "12345"},
        {"RemoveCaracteresInvalidos all seven", kf::RemoveCaracteresInvalidos, "a!b:c<d>e?fÇgçh", "abcdefgh"},
        {"TrocaCaracteresEspeciais", kf::TrocaCaracteresEspeciais, "a/b:c", "a-b-c"},
        {"TrocaCaracteresEspeciais all nine", kf::TrocaCaracteresEspeciais, "\"*/:<>?\\|.", "---------."},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.routine(u(c.input)), u(c.expected)) << c.name;
}

TEST(StringUtils, SoNumerosParaFloat)
{
    // The point is dropped like the other signs and does not mark decimals: "12.345-6" gives
    // 123456.
    EXPECT_EQ(kf::SoNumerosParaFloat(u("12.345-6")), 123456.0);
    // Text without digits gives 0 and no error, so the caller cannot tell it from a real zero.
    EXPECT_EQ(kf::SoNumerosParaFloat(u("abc")), 0.0);
    EXPECT_EQ(kf::SoNumerosParaFloat(u("")), 0.0);
    EXPECT_EQ(kf::SoNumerosParaFloat(u("000123")), 123.0);
}

TEST(StringUtils, PaddingUsesLengthBeforeTrimming)
{
    // The fill is the width less the untrimmed length, and the text is trimmed afterwards, so
    // outer blanks make the result shorter than the width. " ab " has 4 characters: width 6 adds 2
    // blanks to "ab", 4 in all. Likewise " 42" gets 3 zeros and ends as "00042". Text longer than
    // the width is not cut.
    struct Case {
        QString (*routine)(const QString&, int);
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {kf::AlinhaDireita, "ab", 5, "   ab"},
        {kf::AlinhaDireita, "abcdef", 3, "abcdef"},
        {kf::AlinhaDireita, " ab ", 6, "  ab"},
        {kf::AlinhaDireita, "ab", 0, "ab"},
        {kf::AlinhaDireita, "  ", 2, ""},
        {kf::ZerosEsquerda, "42", 6, "000042"},
        {kf::ZerosEsquerda, " 42", 6, "00042"},
        {kf::ZerosEsquerda, "1234567", 6, "1234567"},
        {kf::ZerosEsquerda, "", 3, "000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.routine(u(c.text), c.width), u(c.expected)) << "'" << c.text << "' width " << c.width;
}

TEST(StringUtils, Repetitions)
{
    EXPECT_EQ(kf::RepeteCaractere(u'x', 3), u("xxx"));
    EXPECT_EQ(kf::RepeteCaractere(u'x', 0), u(""));
    // A negative count acts like zero, so callers may pass a difference of lengths without
    // checking its sign.
    EXPECT_EQ(kf::RepeteCaractere(u'x', -2), u(""));
    EXPECT_EQ(kf::RepeteTexto(u("ab"), 3), u("ababab"));
    EXPECT_EQ(kf::RepeteTexto(u("ab"), -1), u(""));
    EXPECT_EQ(kf::Espacos(4), u("    "));
    EXPECT_EQ(kf::Espacos(0), u(""));
}

TEST(StringUtils, NomeMes)
{
    const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months count from 1 and the array from 0, hence the m - 1.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(kf::NomeMes(m), u(names[m - 1])) << m;
    // Numbers just outside 1 to 12 give an empty text.
    EXPECT_EQ(kf::NomeMes(0), u(""));
    EXPECT_EQ(kf::NomeMes(13), u(""));
}

TEST(StringUtils, DecodificaDataHora)
{
    // Left without values on purpose of the calls below: the first must fill all seven. The
    // second, with an invalid date and time, must overwrite them with zeros, or values from the
    // first would remain.
    int y, mo, d, h, mi, s, ms;
    kf::DecodificaDataHora(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 987)), y, mo, d, h, mi, s, ms);
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{y, mo, d, h, mi, s, ms}), (std::array{2024, 2, 29, 23, 59, 58, 987}));
    kf::DecodificaDataHora(QDateTime(), y, mo, d, h, mi, s, ms);
    EXPECT_EQ((std::array{y, mo, d, h, mi, s, ms}), (std::array{0, 0, 0, 0, 0, 0, 0}));
}

TEST(StringUtils, RemoveAcentosMapsEveryListedCharacter)
{
    // Each character in from must turn into the single character to.
    struct Row {
        char16_t to;
        const char16_t* from;
    };
    // The pairs follow what the routine gives, not what the letters look like: U+0152 becomes R
    // and U+0153 becomes S. Æ gives one A, not two letters, and the signs in the first row become
    // a blank.
    const Row map[] = {
        {u' ', u"\"'\u00A3\u00A4\u00A9\u00AC\u00B1\u00B6\u00BC\u00BD\u00BE\u00BF\u00DE\u00F7\u00FE\u201D\u2020\u2021"},
        {u'A', u"ÀÁÂÃÄÅÆ"},   {u'a', u"¦ªàáâãäåæ"}, {u'b', u"ß"},       {u'C', u"Ç"},
        {u'c', u"¢ç"},        {u'D', u"Ð"},         {u'E', u"ÈÉÊË"},    {u'e', u"èéêë"},
        {u'f', u"ƒ"},         {u'I', u"¡ÌÍÎÏ"},     {u'i', u"ìíîï"},    {u'N', u"Ñ"},
        {u'n', u"ñ"},         {u'O', u"ÒÓÔÕÖØ"},    {u'o', u"§°ºòóôõöø"}, {u'R', u"\u0152"},
        {u'S', u"\u0153Š"},   {u'U', u"ÙÚÛÜ"},      {u'u', u"µùúûü"},   {u'Y', u"ÝŸ"},
        {u'y', u"¥ýÿ"},       {u'Z', u"Ž"},         {u'z', u"ž"},       {u'2', u"²"},
        {u'3', u"³"},
    };
    for (const Row& row : map) {
        const QString from = QString::fromUtf16(row.from);
        // The replacement is one for one, so the expected text is the target character repeated to
        // the input's length.
        EXPECT_EQ(kf::RemoveAcentos(from), QString(from.size(), QChar(row.to))) << from.toStdString();
    }
}

TEST(StringUtils, RemoveAcentosKeepsUnlistedCharacters)
{
    // ð × ¨ « » ® ¯ ´ · ¸ ¹, soft hyphen, no-break space, curly quotes other than ”, š, €.
    const QString kept = QString::fromUtf16(
        u"ð×¨«»\u00AE¯´·¸¹\u00AD\u00A0\u2018\u2019\u201C\u0161\u20ACabcXYZ019 ;.-");
    EXPECT_EQ(kf::RemoveAcentos(kept), kept);
    EXPECT_EQ(kf::RemoveAcentos(u("Ação Ünica")), u("Acao Unica"));
    // The straight apostrophe leaves a blank behind instead of vanishing, so the length stays the
    // same and the words stay apart.
    EXPECT_EQ(kf::RemoveAcentos(u("d'Arc")), u("d Arc"));
    EXPECT_EQ(kf::RemoveAcentos(u("")), u(""));
}

TEST(StringUtils, TrocaCaractere)
{
    // All occurrences are replaced, not just the first.
    EXPECT_EQ(kf::TrocaCaractere(u("1.234.567"), u'.', u','), u("1,234,567"));
    EXPECT_EQ(kf::TrocaCaractere(u("abc"), u'x', u'y'), u("abc"));
}

TEST(StringUtils, RemoveTrecho)
{
    // Positions count from 1: position 2 and count 3 take "bcd" out of "abcdef" and leave "aef". A
    // count beyond the end stops at the end. A position outside the text, or a count of zero or
    // less, returns the text unchanged.
    struct Case {
        const char* text;
        int position, count;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 2, 3, "aef"},    {"abcdef", 1, 1, "bcdef"},  {"abcdef", 6, 1, "abcde"},
        {"abcdef", 4, 99, "abc"},   {"abcdef", 0, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"},
        {"abcdef", -1, 2, "abcdef"}, {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, -3, "abcdef"},
        {"", 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::RemoveTrecho(u(c.text), c.position, c.count), u(c.expected))
            << c.text << " " << c.position << " " << c.count;
}

TEST(StringUtils, SubstituiTexto)
{
    // The search runs from the left and resumes after the inserted text. That is why ":" can
    // become "::" without the new colons being found again.
    struct Case {
        const char *text, *oldText, *newText, *expected;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},             // no overlapping matches
        {"abab", "ab", "abab", "abababab"},  // inserted text not searched again
        {"x:p :q", ":", "::", "x::p ::q"},
        {"Abc abc", "abc", "X", "Abc X"},    // case-sensitive
        {"abc", "", "X", "abc"},             // empty old replaces nothing
        {"abc", "abc", "", ""},
        {"", "a", "b", ""},
        {"/*ORDENACAO*/", "/*ORDENACAO*/", " ORDER BY 1", " ORDER BY 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::SubstituiTexto(u(c.text), u(c.oldText), u(c.newText)), u(c.expected))
            << c.text << " / " << c.oldText << " / " << c.newText;
}

TEST(StringUtils, DivideLinhas)
{
    // Each character of separators splits on its own, so "|;" means either sign and not the pair.
    // Carriage returns and line feeds are removed and do not split: "b\r\nc" becomes "bc". Empty
    // pieces are kept, also at both ends, but a text with nothing left in it gives an empty list,
    // not a list of one empty piece.
    struct Case {
        const char *text, *separators;
        QStringList expected;
    };
    const Case cases[] = {
        {"a;b\r\nc", ";", {"a", "bc"}},
        {"a\rb\nc;d", ";", {"abc", "d"}},
        {"a;;b", ";", {"a", "", "b"}},
        {";a;", ";", {"", "a", ""}},
        {"a|b;c", "|;", {"a", "b", "c"}},
        {"abc", ";", {"abc"}},
        {"a b", "", {"a b"}},
        {"", ";", {}},
        {"\r\n", ";", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::DivideLinhas(u(c.text), u(c.separators)), c.expected) << QString(c.text).toStdString();
}

} // namespace

TEST(StringUtils, TextoCentavos)
{
    // Dividing -5 by 100 gives 0 and loses the sign, so the minus has to be handled apart from the
    // whole part to give "-0.05". The lowest qint64 has no positive counterpart in that type, so
    // its digits cannot be had by simply negating it. Thousands are not grouped.
    const struct {
        qint64 centavos;
        char separador;
        const char* texto;
    } casos[] = {
        {0, '.', "0.00"},
        {5, '.', "0.05"},
        {-5, '.', "-0.05"},
        {-99, '.', "-0.99"},
        {123456, '.', "1234.56"},
        {-123400, ',', "-1234,00"},
        {std::numeric_limits<qint64>::max(), '.', "92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), '.', "-92233720368547758.08"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(kf::TextoCentavos(c.centavos, QLatin1Char(c.separador)), QString::fromLatin1(c.texto)) << c.centavos;
    EXPECT_EQ(kf::TextoCentavos(1), QStringLiteral("0.01")) << "the point by default";
}

