// The fixed-width writer and reader: filling, cutting only where the table
// says, dates, amounts, the Windows-1252 mapping that keeps a line's length,
// CR LF, values bound to their fields by name, dates a field cannot hold,
// the layout width check and slicing a line by the same table.
#include "core/fixedwidth/fixed_width.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::fixedwidth;

namespace {

constexpr Field kSample[] = {
    {1, 3, Kind::Numeric, "BANCO"},
    {4, 1, Kind::Constant, "", "0"},
    {5, 6, Kind::Alpha, "NOME"},
    {11, 4, Kind::Alpha, "CIDADE", {}, Fit::Cut},
    {15, 2, Kind::Blank, ""},
    {17, 8, Kind::Date, "DATA"},
    {25, 6, Kind::Amount, "VALOR"},
};
static_assert(coversExactly(kSample, 30));
constexpr Layout kSampleLayout{"amostra", 30, kSample};

QByteArray write(QStringView banco, QStringView nome, QStringView cidade, QDate data, qint64 valor)
{
    QByteArray out;
    RecordWriter(kSampleLayout, out)
        .number("BANCO", banco)
        .text("NOME", nome)
        .text("CIDADE", cidade)
        .date("DATA", data)
        .amount("VALOR", valor)
        .end();
    return out;
}

TEST(FixedWidth, FillsEachKindToItsWidthAndEndsWithCrLf)
{
    struct Case {
        QString banco, nome, cidade;
        QDate data;
        qint64 valor;
        QByteArray line;
    };
    const Case cases[] = {
        {"1", "Ana", "Rio", QDate(2025, 3, 7), 12345, "0010Ana   Rio   07032025012345\r\n"},
        // empty date, zero amount, empty texts
        {"", "", "", QDate(), 0, "0000            00000000000000\r\n"},
        // a text field marked Cut keeps its first characters
        {"341", "Bruno", "Curitiba", QDate(1999, 12, 31), 1, "3410Bruno Curi  31121999000001\r\n"},
        // values that do not fit and are not cut make the line longer
        {"1234", "Beatriz", "Ijuí", QDate(2025, 1, 1), -5, "12340BeatrizIju\xED  01012025-000005\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(write(c.banco, c.nome, c.cidade, c.data, c.valor), c.line) << c.nome.toStdString();
}

TEST(FixedWidth, MapsTextToWindows1252OneByteForEachCharacter)
{
    // é and € have bytes of their own; ☃ and the emoji have none; CR and LF become blanks.
    QByteArray line = write(u"1", u"é€☃\r\n😀", u"x", QDate(2025, 1, 2), 0);
    EXPECT_EQ(line, QByteArray("0010\xE9\x80?  ?x   ") + "  02012025000000\r\n");
    EXPECT_EQ(line.size(), 32);
    EXPECT_EQ(decodeWindows1252(QByteArray("\xE9\x80\x8A")), QString::fromUtf8("é€Š"));
    EXPECT_EQ(encodeWindows1252(u"ação Ü"), QByteArray("a\xE7\xE3o \xDC"));
}

TEST(FixedWidth, RefusesAValueOfTheWrongKindOrFieldOrAMissingValue)
{
    QByteArray out;
    EXPECT_THROW(RecordWriter(kSampleLayout, out).date("BANCO", QDate()), std::logic_error);
    EXPECT_THROW(RecordWriter(kSampleLayout, out).number("BANCO", u"1").text("NOME", u"a").text("CIDADE", u"b").end(),
                 std::logic_error);
    EXPECT_THROW(RecordWriter(kSampleLayout, out).number("BANCO", u"1").number("NOME", u"2"), std::logic_error);
    // Two text fields handed over in each other's place.
    EXPECT_THROW(RecordWriter(kSampleLayout, out).number("BANCO", u"1").text("CIDADE", u"Rio"), std::logic_error);
}

TEST(FixedWidth, ADateTheFieldCannotHoldIsAnErrorNamingTheField)
{
    struct Case {
        QDate data;
        const char* message; // empty: written
    };
    const Case cases[] = {
        {QDate(9999, 12, 31), ""},
        {QDate(1, 1, 1), ""},
        {QDate(12024, 7, 25), "O campo DATA (colunas 17-24 do registro amostra) não comporta a data 25/07/12024!"},
        {QDate(-300, 3, 15), "O campo DATA (colunas 17-24 do registro amostra) não comporta a data 15/03/-300!"},
    };
    for (const Case& c : cases) {
        QString message;
        try {
            write(u"1", u"a", u"b", c.data, 0);
        } catch (const FieldError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.data.toString().toStdString();
    }
    EXPECT_EQ(write(u"1", u"a", u"b", QDate(1, 1, 1), 0).mid(16, 8), "01010001");
}

TEST(FixedWidth, AppendsAfterEarlierLinesAndKeepsOnlyWhatAnUnfinishedRecordWrote)
{
    QByteArray out = "antes\r\n";
    const QString longo(100, QLatin1Char('x')); // far beyond the record's width: the room grows
    RecordWriter(kSampleLayout, out)
        .number("BANCO", u"1")
        .text("NOME", longo)
        .text("CIDADE", u"a")
        .date("DATA", QDate(2025, 1, 2))
        .amount("VALOR", 7)
        .end();
    EXPECT_EQ(out, "antes\r\n0010" + longo.toLatin1() + "a     02012025000007\r\n");
    // An error in the middle: the fields before it stay, nothing after them.
    out = "antes\r\n";
    EXPECT_THROW(RecordWriter(kSampleLayout, out).number("BANCO", u"1").text("NOME", u"Ana").date("DATA", QDate()),
                 std::logic_error);
    EXPECT_EQ(out, "antes\r\n0010Ana   ");
}

TEST(FixedWidth, LayoutCheckFindsGapsOverlapsAndWrongWidths)
{
    constexpr Field gap[] = {{1, 2, Kind::Alpha, "A"}, {4, 2, Kind::Alpha, "B"}};
    constexpr Field overlap[] = {{1, 3, Kind::Alpha, "A"}, {3, 3, Kind::Alpha, "B"}};
    constexpr Field badConst[] = {{1, 2, Kind::Constant, "A", "0"}, {3, 3, Kind::Alpha, "B"}};
    constexpr Field good[] = {{1, 2, Kind::Constant, "A", "00"}, {3, 3, Kind::Alpha, "B"}};
    static_assert(!coversExactly(gap, 5) && !coversExactly(overlap, 5) && !coversExactly(badConst, 5));
    static_assert(coversExactly(good, 5) && !coversExactly(good, 6));
    EXPECT_FALSE(layoutFault(Layout{"gap", 5, gap}).isEmpty());
    EXPECT_FALSE(layoutFault(Layout{"overlap", 5, overlap}).isEmpty());
    EXPECT_FALSE(layoutFault(Layout{"const", 5, badConst}).isEmpty());
    EXPECT_TRUE(layoutFault(Layout{"good", 5, good}).isEmpty());
    EXPECT_FALSE(layoutFault(Layout{"good", 6, good}).isEmpty());
}

TEST(FixedWidth, ReaderSlicesALineByTheSameTable)
{
    QByteArray line = write(u"237", u"Zé", u"Lages", QDate(2024, 2, 29), 990);
    line.chop(2);
    LineReader r(kSampleLayout, line);
    EXPECT_EQ(r.field(0), "237");
    EXPECT_EQ(r.field("NOME"), QString::fromUtf8("Zé    "));
    EXPECT_EQ(r.field("CIDADE"), "Lage");
    EXPECT_EQ(r.field("DATA"), "29022024");
    EXPECT_EQ(r.field("VALOR"), "000990");
    EXPECT_THROW(r.field("NADA"), std::out_of_range);
    // a short line gives what it has
    LineReader shortLine(kSampleLayout, QByteArrayView("0010Ana"));
    EXPECT_EQ(shortLine.field("NOME"), "Ana");
    EXPECT_EQ(shortLine.field("DATA"), "");
    EXPECT_EQ(columns("abcdef", 2, 3), QByteArrayView("bc"));
}

} // namespace

// The other date forms: each in its order, a two-digit year its last two
// digits, all "0" when empty, and a table whose date is not its form's
// length fails the layout check.
TEST(FixedWidth, WritesEachDateFormInItsOrderAndLength)
{
    static constexpr Field kDatas[] = {
        {1, 8, Kind::DateYMD, "AAAAMMDD"},
        {9, 6, Kind::DateDMY6, "DDMMAA"},
        {15, 6, Kind::DateYMD6, "AAMMDD"},
    };
    static_assert(coversExactly(kDatas, 20));
    static constexpr Layout kLayout{"datas", 20, kDatas};
    struct Case {
        QDate data;
        const char* linha;
    };
    const Case cases[] = {
        {QDate(2025, 7, 24), "20250724240725250724\r\n"},
        {QDate(1999, 1, 2), "19990102020199990102\r\n"},
        {QDate(2000, 12, 31), "20001231311200001231\r\n"},
        {QDate(), "00000000000000000000\r\n"},
    };
    for (const Case& c : cases) {
        QByteArray out;
        RecordWriter(kLayout, out).date("AAAAMMDD", c.data).date("DDMMAA", c.data).date("AAMMDD", c.data).end();
        EXPECT_EQ(out, QByteArray(c.linha)) << c.data.toString().toStdString();
    }
    static constexpr Field kCurta[] = {{1, 8, Kind::DateDMY6, "DDMMAA"}};
    EXPECT_FALSE(coversExactly(kCurta, 8));
    EXPECT_EQ(layoutFault(Layout{"curta", 8, kCurta}), QStringLiteral("curta: campo 1-8 (DDMMAA) data de 8 caracteres"));
}
