// Tests of switching optional SQL fragments on and off and of line-wise replacement.
#include "core/util/sql_text.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Checks two text routines for SQL: one switches named fragments on and off in place, the other
// replaces a text within each line of a list. A fragment that is on stands between two closed
// comments, and one that is off lies inside a single comment with its colons doubled. The tests
// cover both directions, the way back to the original text, and markers that are missing,
// misplaced or overlapping. Those must leave the text as it was.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// One call of AlternaTrechosTexto: names lists the fragments to switch, and on is the state wanted
// afterwards, not the present one.
struct Case {
    const char* name;
    const char* sql;
    QStringList names;
    bool on;
    const char* expected;
};

TEST(AlternaTrechosTexto, SwitchesFragments)
{
    const Case cases[] = {
        {"switch off", "x /*A(I)*/ and y = :p /*A(F)*/ z", {"A"}, false, "x /*A(R) and y = ::p A(R)*/ z"},
        {"switch on", "x /*A(R) and y = ::p A(R)*/ z", {"A"}, true, "x /*A(I)*/ and y = :p /*A(F)*/ z"},
        {"already on stays", "x /*A(I)*/ and y = :p /*A(F)*/ z", {"A"}, true, "x /*A(I)*/ and y = :p /*A(F)*/ z"},
        {"already off stays", "x /*A(R) y = ::p A(R)*/ z", {"A"}, false, "x /*A(R) y = ::p A(R)*/ z"},
        {"two fragments of one name", "/*A(I)*/ :a /*A(F)*/ and :k and /*A(I)*/ :b /*A(F)*/", {"A"}, false,
         "/*A(R) ::a A(R)*/ and :k and /*A(R) ::b A(R)*/"},
        {"only the named fragment", "/*A(I)*/ :a /*A(F)*/ /*B(I)*/ :b /*B(F)*/", {"B"}, false,
         "/*A(I)*/ :a /*A(F)*/ /*B(R) ::b B(R)*/"},
        {"names in order", "/*A(I)*/ :a /*A(F)*/ /*B(I)*/ :b /*B(F)*/", {"B", "A"}, false,
         "/*A(R) ::a A(R)*/ /*B(R) ::b B(R)*/"},
        {"case-sensitive", "/*a(I)*/ :a /*a(F)*/", {"A"}, false, "/*a(I)*/ :a /*a(F)*/"},
        {"multi-line", "SELECT 1\nFROM T\n/*CRITERIO-01(I)*/\nWHERE C = :c\n/*CRITERIO-01(F)*/\n", {"CRITERIO-01"},
         false, "SELECT 1\nFROM T\n/*CRITERIO-01(R)\nWHERE C = ::c\nCRITERIO-01(R)*/\n"},
        {"doubled colons double again", "/*A(I)*/ x::int /*A(F)*/", {"A"}, false, "/*A(R) x::::int A(R)*/"},
        {"unknown name", "/*A(I)*/ :a /*A(F)*/", {"Z"}, false, "/*A(I)*/ :a /*A(F)*/"},
        {"no names", "/*A(I)*/ :a /*A(F)*/", {}, false, "/*A(I)*/ :a /*A(F)*/"},
        {"open marker without close", "/*A(I)*/ :a", {"A"}, false, "/*A(I)*/ :a"},
        {"close marker without open", ":a /*A(F)*/", {"A"}, false, ":a /*A(F)*/"},
        // A name that ends another name: the close marker of XA(R) also holds A(R)*/.
        {"name that ends another", "/*A(R) ::a A(R)*/ /*XA(R) ::x XA(R)*/", {"A"}, true,
         "/*A(I)*/ :a /*A(F)*/ /*XA(R) ::x XA(R)*/"},
        {"longer name first", "/*XA(R) ::x XA(R)*/ /*A(R) ::a A(R)*/", {"A"}, true,
         "/*XA(R) ::x XA(R)*/ /*A(I)*/ :a /*A(F)*/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::AlternaTrechosTexto(u(c.sql), c.names, c.on), u(c.expected)) << c.name;
}

TEST(AlternaTrechosTexto, RoundTripGivesTheTextBack)
{
    // Both fragments hold parameters and so does the text after them; ":k" must stay single
    // throughout.
    const QString on = u("SELECT * FROM T WHERE 1 = 1 /*A(I)*/ AND D >= :d1 AND D <= :d2 /*A(F)*/ "
                         "/*B(I)*/ AND X = :x /*B(F)*/ AND K = :k");
    const QStringList names{"A", "B"};
    const QString off = kf::AlternaTrechosTexto(on, names, false);
    EXPECT_EQ(off, u("SELECT * FROM T WHERE 1 = 1 /*A(R) AND D >= ::d1 AND D <= ::d2 A(R)*/ "
                     "/*B(R) AND X = ::x B(R)*/ AND K = :k"));
    // Switching off twice must equal switching off once. If the second call doubled the colons
    // again, "::d1" would become "::::d1" and switching on would no longer give ":d1".
    EXPECT_EQ(kf::AlternaTrechosTexto(off, names, false), off);
    // The result must match character for character, blanks around the markers included.
    EXPECT_EQ(kf::AlternaTrechosTexto(off, names, true), on);
}

// A close marker standing before its open marker is left as it is, and the
// fragment after it is still switched (the text is neither garbled nor looped on).
TEST(AlternaTrechosTexto, CloseMarkerBeforeOpenMarker)
{
    const Case cases[] = {
        {"off, stray close first", "/*A(F)*/ a /*A(I)*/ b = :p /*A(F)*/", {"A"}, false,
         "/*A(F)*/ a /*A(R) b = ::p A(R)*/"},
        {"on, stray close first", "x A(R)*/ y /*A(R) z = ::p A(R)*/", {"A"}, true,
         "x A(R)*/ y /*A(I)*/ z = :p /*A(F)*/"},
        {"off, close first and no close after open", "/*A(F)*/ a :p /*A(I)*/ b", {"A"}, false,
         "/*A(F)*/ a :p /*A(I)*/ b"},
        {"on, close first and no close after open", "A(R)*/ :p /*A(R) b", {"A"}, true, "A(R)*/ :p /*A(R) b"},
        // "/*A(R)*/" holds the open marker "/*A(R)" and the close marker "A(R)*/" overlapping.
        {"on, markers overlapping", "/*A(R)*/ :p", {"A"}, true, "/*A(R)*/ :p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::AlternaTrechosTexto(u(c.sql), c.names, c.on), u(c.expected)) << c.name;
}

TEST(SubstituiTextoLinhas, ReplacesInEveryLine)
{
    // Covers a line without the text, with it once and twice, and an empty line. The result has as
    // many lines as the input, the empty one included.
    const QStringList lines{"SELECT A", "FROM T /*FILTRO*/", "WHERE B = 1 /*FILTRO*/ /*FILTRO*/", ""};
    EXPECT_EQ(kf::SubstituiTextoLinhas(lines, u("/*FILTRO*/"), u("AND C IS NULL")),
              (QStringList{"SELECT A", "FROM T AND C IS NULL", "WHERE B = 1 AND C IS NULL AND C IS NULL", ""}));
    // An empty search text matches nowhere, so the lines come back unchanged.
    EXPECT_EQ(kf::SubstituiTextoLinhas(lines, u(""), u("X")), lines);
    // A text spanning two lines is not found: each line is searched alone.
    EXPECT_EQ(kf::SubstituiTextoLinhas({"a", "b"}, u("a\nb"), u("X")), (QStringList{"a", "b"}));
}

} // namespace
