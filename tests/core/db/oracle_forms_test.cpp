// Oracle forms the later windows, readers and routines send, run through
// kf::db::Query on a session set up as the host sets it, each with the result
// the Brazilian Oracle session gives: binding (typed NULLs, texts where the
// context is polymorphic, Oracle's implicit conversions of bound text), dates
// and numbers (days between dates, TO_CHAR/TO_NUMBER conventions, month and
// day names, ADD_MONTHS), catalogue views, the session's packages; and the
// error texts, which never carry a bound value.
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::db;

namespace {

// One parameter of a form. The type picks the setter that bind calls, so the same text or number
// can be sent in different guises. An empty text is not a null value here: it goes through
// SetAsString, which lets the cases check separately that Oracle treats '' as NULL.
struct Bind {
    const char* name;
    QVariant value; // null: a NULL of the declared type
    FieldType type;
};

// One form with one set of parameters: what Oracle answers (the first
// column's text as the data layer shows it), or the start of its error.
struct FormCase {
    // Both the form and the result are decoded as UTF-8, so accented results such as "Março"
    // compare correctly.
    const char* form;
    // Matched by name, so their order is free; a form without parameters leaves the list empty.
    std::vector<Bind> binds;
    // Three kinds of answer: "<vazio>" for no row at all, an empty string for a row whose first
    // column is NULL, and a text starting with "erro: " for a failure. Anything else is the exact
    // value expected.
    const char* result;
};

// Hour and minute default to zero, so at(2024, 3, 5) is midnight; cases that need a time of day
// pass it, as in at(2024, 3, 15, 18) for 18:00.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0) { return naiveDateTime(QDate(y, m, d), QTime(h, mi)); }

// As the calling code sets a parameter: through the setter of its type.
void bind(Param& p, const Bind& b)
{
    if (b.value.isNull()) {
        // The type is declared even though there is no value, because the NULL's type is part of
        // what the cases vary: NVL(:x,0) is run with an Integer NULL and again with a Float one.
        p.SetDataType(b.type);
        p.Clear();
        return;
    }
    // The QVariant is converted to the declared type whatever literal the case used, so {"v", 10,
    // FieldType::Float} is sent as 10.0 and not as an integer.
    switch (b.type) {
    case FieldType::Integer: p.SetAsInteger(b.value.toLongLong()); break;
    case FieldType::Float: p.SetAsFloat(b.value.toDouble()); break;
    case FieldType::DateTime: p.SetAsDateTime(b.value.toDateTime()); break;
    case FieldType::Date: p.SetAsDate(b.value.toDate()); break;
    default: p.SetAsString(b.value.toString()); break;
    }
}

// Runs the cases against a small table on the fixture's own connection. SetUp runs before every
// test and creates kepra.t without IF NOT EXISTS, so it relies on the base fixture starting each
// test with no such table. Rows added by one test are therefore not meant to be seen by another.
class OracleFormsTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base comes first because exec and conn below need its connection.
        DatabaseTest::SetUp();
        exec("CREATE TABLE kepra.t (id numeric(10), codigo varchar(10), valor numeric(15,2), quando timestamp(0))");
        // The rows are chosen for the comparisons: codigo holds digits in a varchar, to be matched
        // by bound numbers; valor 1.5 shows the decimal comma; row 1 is at midnight, so a text
        // with only a date finds it, while row 2 needs its 10:00. The ISO dates read the same
        // under every DateStyle.
        exec("INSERT INTO kepra.t VALUES (1, '7', 1.5, '2024-03-05'), (2, '8', 10, '2024-03-20 10:00')");
        database_ = std::make_unique<Database>();
        // The Database works on the same session that exec uses, so a setting changed through
        // exec, such as DateStyle or kepra.nls_numeric_characters, also governs the queries under
        // test.
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the Database goes while the connection it was
        // attached to is still held by the base.
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The result's first column, or the error's message.
    static QString answer(const FormCase& c)
    {
        // Binding, opening and reading are all inside the try, so a DatabaseError from any of them
        // becomes an answer to compare. Another kind of exception is not caught and fails the
        // test.
        try {
            Query q;
            q.SetSQLText(QString::fromUtf8(c.form));
            for (const Bind& b : c.binds)
                bind(q.ParamByName(QString::fromLatin1(b.name)), b);
            q.Open();
            // Keeps an empty result apart from a NULL. "codigo = :c" with a NULL matches no row
            // and gives "<vazio>", while TRUNC(:d1) - TRUNC(:d2) with a NULL gives one row that
            // reads as "".
            return q.IsEmpty() ? QStringLiteral("<vazio>") : q.Fields(0).AsString();
        } catch (const DatabaseError& e) {
            return QStringLiteral("erro: ") + e.message();
        }
    }
    // Checks with EXPECT, so one wrong form does not hide the results of those after it in the
    // list.
    void expectAll(const std::vector<FormCase>& cases)
    {
        for (const FormCase& c : cases) {
            // Names the form in any failure reported during this turn of the loop; without it the
            // message would show only the two results.
            SCOPED_TRACE(c.form);
            const QString got = answer(c);
            const QString want = QString::fromUtf8(c.result);
            // Errors are compared by their beginning only, since the server may add more after it,
            // such as the hint about argument types. Values must match in full, padding included.
            // A form that fails when a value was expected is reported with its error text as the
            // answer.
            if (want.startsWith(QLatin1String("erro: ")))
                EXPECT_TRUE(got.startsWith(want)) << got.toStdString();
            else
                EXPECT_EQ(got, want);
        }
    }
    std::unique_ptr<Database> database_;
};

// A QVariant built without a value, so isNull is true and bind takes its NULL branch; the type
// beside it in the case says which NULL it is.
const QVariant null;

// Covers NULLs, empty texts and values whose type differs from what the context wants. In the
// ROUND form, 10.255 * 2 gives 20.51, shown as "20,51"; with COTACAO_HOJE NULL the product is NULL
// despite the inner NVL, and the outer NVL turns it into 0. DECODE sends both a NULL and an empty
// text to its default, 'y'.
TEST_F(OracleFormsTest, ParametersValuedNullOrEmptyResolveAsOracleResolvesThem)
{
    expectAll({
        {"select NVL(:x,0) v from dual", {{"x", 5, FieldType::Integer}}, "5"},
        {"select NVL(:x,0) v from dual", {{"x", null, FieldType::Integer}}, "0"},
        {"select NVL(:x,0) v from dual", {{"x", null, FieldType::Float}}, "0"},
        {"select NVL(:x,0) v from dual", {{"x", "", FieldType::String}}, "0"},
        {"select NVL(ROUND(NVL(:VALOR_LIQUIDO_E1,0) * :COTACAO_HOJE,2),0) v from dual",
         {{"VALOR_LIQUIDO_E1", 10.255, FieldType::Float}, {"COTACAO_HOJE", 2, FieldType::Float}}, "20,51"},
        {"select NVL(ROUND(NVL(:VALOR_LIQUIDO_E1,0) * :COTACAO_HOJE,2),0) v from dual",
         {{"VALOR_LIQUIDO_E1", null, FieldType::Float}, {"COTACAO_HOJE", 2, FieldType::Float}}, "0"},
        {"select NVL(ROUND(NVL(:VALOR_LIQUIDO_E1,0) * :COTACAO_HOJE,2),0) v from dual",
         {{"VALOR_LIQUIDO_E1", "", FieldType::String}, {"COTACAO_HOJE", 2, FieldType::Float}}, "0"},
        {"select NVL(ROUND(NVL(:VALOR_LIQUIDO_E1,0) * :COTACAO_HOJE,2),0) v from dual",
         {{"VALOR_LIQUIDO_E1", 10, FieldType::Float}, {"COTACAO_HOJE", null, FieldType::Float}}, "0"},
        {"select NVL(:t,'vazio') v from dual", {{"t", "abc", FieldType::String}}, "abc"},
        {"select NVL(:t,'vazio') v from dual", {{"t", null, FieldType::String}}, "vazio"},
        {"select NVL(:t,'vazio') v from dual", {{"t", "", FieldType::String}}, "vazio"},
        {"select DECODE(:t,'A','x','y') v from dual", {{"t", "A", FieldType::String}}, "x"},
        {"select DECODE(:t,'A','x','y') v from dual", {{"t", "B", FieldType::String}}, "y"},
        {"select DECODE(:t,'A','x','y') v from dual", {{"t", null, FieldType::String}}, "y"},
        {"select DECODE(:t,'A','x','y') v from dual", {{"t", "", FieldType::String}}, "y"},
        {"select count(*) from dual where :x IS NULL", {{"x", null, FieldType::Unknown}}, "1"},
        {"select count(*) from dual where :x IS NULL", {{"x", "a", FieldType::String}}, "0"},
        {"select count(*) from dual where :x IS NULL", {{"x", "", FieldType::String}}, "1"},
        {"select count(*) from dual where :d IS NULL", {{"d", null, FieldType::DateTime}}, "1"},
        // Integers where PostgreSQL's functions take int4, and against a varchar column.
        {"select LPAD('7', :n, '0') v from dual", {{"n", 3, FieldType::Integer}}, "007"},
        {"select SUBSTR('abcdef', :i, :n) v from dual", {{"i", 2, FieldType::Integer}, {"n", 2, FieldType::Integer}},
         "bc"},
        {"select ROUND(:v, :casas) v from dual", {{"v", 2.345, FieldType::Float}, {"casas", 2, FieldType::Integer}},
         "2,35"},
        {"select id from kepra.t where codigo = :c", {{"c", 8, FieldType::Integer}}, "2"},
        {"select id from kepra.t where codigo = :c", {{"c", null, FieldType::Integer}}, "<vazio>"},
        {"select SUBSTR('abcdef', :i, 2) v from dual", {{"i", 3, FieldType::Float}}, "cd"},
        {"select id from kepra.t where codigo = :c", {{"c", 7, FieldType::Float}}, "1"},
        // Bound text against numeric, date and varchar columns: converted, as Oracle converts.
        {"select codigo from kepra.t where id = :id", {{"id", "2", FieldType::String}}, "8"},
        {"select codigo from kepra.t where valor = :v", {{"v", "1,5", FieldType::String}}, "7"},
        {"select codigo from kepra.t where valor = :v", {{"v", "1.5", FieldType::String}}, "7"},
        {"select codigo from kepra.t where quando = :d", {{"d", "20/03/2024 10:00", FieldType::String}}, "8"},
        {"select codigo from kepra.t where quando = :d", {{"d", "05/03/2024", FieldType::String}}, "7"},
        {"select id from kepra.t where codigo = :c", {{"c", "8", FieldType::String}}, "2"},
        {"select codigo from kepra.t where quando = :d", {{"d", "", FieldType::String}}, "<vazio>"},
    });
}

// Date differences count days with fractions: 15 March 12:00 less 5 March 00:00 is 10.5, shown as
// "10,5", while TRUNC on both sides drops the hours and gives 10. In the "- 15" form, 20 March
// less 15 days is 5 March at midnight, exactly row 1's value, so >= counts both rows. The SYSDATE
// forms compare with 30 and 100 days, which holds on any later run date once 100 days have passed
// since the newest row.
TEST_F(OracleFormsTest, DatesAndNumbersAsTheBrazilianSessionGivesThem)
{
    // Padding is part of the expected text. Without FM, 'Month' fills to nine characters, so
    // "Março" carries four spaces and "Fevereiro" none, and '9,999.99' keeps a leading space for
    // the sign. A comma or point written literally in the mask stays as it is, while G and D
    // follow the session, hence " 1,234.50" beside "1.234,50". ADD_MONTHS from 31 January stops at
    // 29 February and keeps the 10:00; a midnight result is shown without its time.
    expectAll({
        {"select TRUNC(:d1) - TRUNC(:d2) v from dual",
         {{"d1", at(2024, 3, 15, 18), FieldType::DateTime}, {"d2", at(2024, 3, 5, 9), FieldType::DateTime}}, "10"},
        {"select :d1 - :d2 v from dual",
         {{"d1", at(2024, 3, 15, 12), FieldType::DateTime}, {"d2", at(2024, 3, 5), FieldType::DateTime}}, "10,5"},
        {"select TRUNC(:d1) - TRUNC(:d2) v from dual",
         {{"d1", null, FieldType::DateTime}, {"d2", at(2024, 3, 5), FieldType::DateTime}}, ""},
        {"select TRUNC(:d1) - :d2 v from dual",
         {{"d1", at(2024, 3, 15, 18), FieldType::DateTime}, {"d2", QDate(2024, 3, 5), FieldType::Date}}, "10"},
        // A date plus or minus a number of days is still a date.
        {"select TO_CHAR(:d + 1, 'dd/mm/yyyy hh24:mi') v from dual", {{"d", at(2024, 2, 28, 9), FieldType::DateTime}},
         "29/02/2024 09:00"},
        {"select TO_CHAR(:d - 1.5, 'dd/mm/yyyy hh24:mi') v from dual", {{"d", at(2024, 3, 1), FieldType::DateTime}},
         "28/02/2024 12:00"},
        {"select count(*) from kepra.t where quando >= TRUNC(:d) - 15", {{"d", at(2024, 3, 20, 8), FieldType::DateTime}},
         "2"},
        {"select count(*) from dual where TRUNC(:d) - TO_DATE('01/03/2024','DD/MM/YYYY') > 15",
         {{"d", at(2024, 3, 20, 23), FieldType::DateTime}}, "1"},
        {"select count(*) from dual where TRUNC(:d) - TO_DATE('01/03/2024','DD/MM/YYYY') > 15",
         {{"d", at(2024, 3, 10), FieldType::DateTime}}, "0"},
        {"select count(*) from dual where TRUNC(:d) - TO_DATE('01/03/2024','DD/MM/YYYY') > 15",
         {{"d", null, FieldType::DateTime}}, "0"},
        {"select NVL(ROUND(SYSDATE - :d), -1) v from dual", {{"d", null, FieldType::DateTime}}, "-1"},
        {"select ROUND(TO_DATE('10/03/2024 18:00','DD/MM/YYYY HH24:MI') - quando) v from kepra.t where id = 1", {}, "6"},
        {"select codigo from kepra.t where SYSDATE - quando > 30 and id = 1", {}, "7"},
        {"select count(*) from kepra.t where ROUND(SYSDATE - quando) > 100", {}, "2"},
        {"select TO_CHAR(1234.5,'FM99G999G990D00') v from dual", {}, "1.234,50"},
        {"select TO_CHAR(:v,'FM99G999G990D00') v from dual", {{"v", 1234567.5, FieldType::Float}}, "1.234.567,50"},
        {"select TO_CHAR(valor,'FM990D00') v from kepra.t where id = 1", {}, "1,50"},
        {"select NVL(TO_CHAR(:v,'FM99G999G990D00'), '-') v from dual", {{"v", null, FieldType::Float}}, "-"},
        {"select TO_CHAR(:v,'FM99G999G990D00') v from dual", {{"v", "1234,5", FieldType::String}}, "1.234,50"},
        {"select NVL(TO_CHAR(:v,'FM99G999G990D00'), '-') v from dual", {{"v", "", FieldType::String}}, "-"},
        {"select TO_CHAR(codigo,'FM000') v from kepra.t where id = 1", {}, "007"},
        {"select TO_CHAR(1234.5,'9,999.99') v from dual", {}, " 1,234.50"},
        {"select TO_CHAR(1234.5) v from dual", {}, "1234,5"},
        {"select TO_CHAR(0.5) v from dual", {}, ",5"},
        {"select TO_CHAR(:d,'Month') v from dual", {{"d", at(2024, 3, 5), FieldType::DateTime}}, "Março    "},
        {"select NVL(TO_CHAR(:d,'Month'), '-') v from dual", {{"d", null, FieldType::DateTime}}, "-"},
        {"select TO_CHAR(:d,'FMMONTH') v from dual", {{"d", at(2024, 3, 5), FieldType::DateTime}}, "MARÇO"},
        {"select TO_CHAR(:d,'DD \"de\" FMMonth \"de\" YYYY') v from dual",
         {{"d", at(2024, 3, 5), FieldType::DateTime}}, "05 de Março de 2024"},
        {"select TO_CHAR(:d,'FMDay, dy') v from dual", {{"d", at(2024, 3, 5), FieldType::DateTime}}, "Terça-Feira, ter"},
        {"select TO_CHAR(CAST('2024-03-05 10:00' AS TIMESTAMP WITH TIME ZONE),'FMDay') v from dual", {},
         "Terça-Feira"},
        {"select TO_CHAR(:d,'Month','NLS_DATE_LANGUAGE=PORTUGUESE') v from dual",
         {{"d", at(2024, 2, 5), FieldType::DateTime}}, "Fevereiro"},
        {"select TO_CHAR(:d,'dd/mm/yyyy hh24:mi') v from dual", {{"d", at(2024, 7, 25, 10, 30), FieldType::DateTime}},
         "25/07/2024 10:30"},
        // NVL of a date-time and what TO_DATE gives.
        {"select TO_CHAR(NVL(:d, TO_DATE('01/01/1900','DD/MM/YYYY')), 'dd/mm/yyyy') v from dual",
         {{"d", null, FieldType::DateTime}}, "01/01/1900"},
        {"select TO_CHAR(NVL(:d, TO_DATE('01/01/1900','DD/MM/YYYY')), 'dd/mm/yyyy') v from dual",
         {{"d", at(2024, 3, 5), FieldType::DateTime}}, "05/03/2024"},
        {"select TO_CHAR(NVL(quando, TO_DATE('01/01/1900','DD/MM/YYYY')), 'dd/mm/yyyy') v from kepra.t where id = 2", {},
         "20/03/2024"},
        {"select count(*) from kepra.t where NVL(quando, SYSDATE) >= NVL(:d, TO_DATE('01/03/2024','DD/MM/YYYY'))",
         {{"d", null, FieldType::DateTime}}, "2"},
        {"select TO_CHAR(NVL(TO_DATE('05/03/2024','DD/MM/YYYY'), SYSDATE), 'dd/mm/yyyy') v from dual", {}, "05/03/2024"},
        // A number inside || is written as TO_CHAR writes it.
        {"select 'n' || TRUNC(:v, 1) v from dual", {{"v", 2.57, FieldType::Float}}, "n2,5"},
        {"select 's' || (:a + :b) v from dual", {{"a", 1, FieldType::Integer}, {"b", 2.5, FieldType::Float}}, "s3,5"},
        {"select 'v' || 0.5 || '/' || valor || '/' || id v from kepra.t where id = 1", {}, "v,5/1,5/1"},
        {"select 'v' || :v v from dual", {{"v", null, FieldType::Float}}, "v"},
        // Date functions of a bound date-time.
        {"select TO_CHAR(LAST_DAY(:d), 'dd/mm/yyyy hh24:mi') v from dual", {{"d", at(2024, 2, 5, 10), FieldType::DateTime}},
         "29/02/2024 10:00"},
        {"select MONTHS_BETWEEN(:d1, :d2) v from dual",
         {{"d1", at(2024, 3, 5), FieldType::DateTime}, {"d2", at(2024, 1, 5), FieldType::DateTime}}, "2"},
        {"select TO_CHAR(TRUNC(:d, 'MM'), 'dd/mm/yyyy hh24:mi') v from dual", {{"d", at(2024, 2, 5, 10), FieldType::DateTime}},
         "01/02/2024 00:00"},
        {"select TO_CHAR(TO_DATE(:t, 'DD/MM/YYYY'), 'yyyy-mm-dd') v from dual", {{"t", "05/03/2024", FieldType::String}},
         "2024-03-05"},
        {"select LPAD(:n, 5, '0') v from dual", {{"n", 42, FieldType::Integer}}, "00042"},
        {"select TO_NUMBER('1,5') v from dual", {}, "1,5"},
        {"select TO_NUMBER(:t) * 2 v from dual", {{"t", "1,25", FieldType::String}}, "2,5"},
        {"select NVL(TO_NUMBER(:t), -1) v from dual", {{"t", "", FieldType::String}}, "-1"},
        {"select NVL(TO_NUMBER(:t), -1) v from dual", {{"t", null, FieldType::String}}, "-1"},
        {"select ADD_MONTHS(:d,:i) v from dual",
         {{"d", at(2024, 1, 31, 10), FieldType::DateTime}, {"i", 1, FieldType::Integer}}, "29/02/2024 10:00:00"},
        {"select ADD_MONTHS(:d,:i) v from dual",
         {{"d", at(2024, 3, 15), FieldType::DateTime}, {"i", -2, FieldType::Integer}}, "15/01/2024"},
        {"select ADD_MONTHS(:d,:i) v from dual",
         {{"d", null, FieldType::DateTime}, {"i", 1, FieldType::Integer}}, ""},
    });
}

// The expected catalogue values come from the table SetUp creates: codigo is its second column, a
// varchar(10) with no NOT NULL, so it reads as CODIGO, VARCHAR2, length 10 and nullable Y. Names
// are asked for and returned in upper case although the table was created in lower case. The
// replication mode is read before, between and after the two calls.
TEST_F(OracleFormsTest, CatalogueViewsAndSessionPackages)
{
    expectAll({
        {"select column_name from all_tab_columns where owner = :o and table_name = 'T' and column_id = 2",
         {{"o", "KEPRA", FieldType::String}}, "CODIGO"},
        {"select data_type || '/' || data_length || '/' || nullable from ALL_TAB_COLUMNS "
         "where owner = 'KEPRA' and table_name = 'T' and column_name = 'CODIGO'", {}, "VARCHAR2/10/Y"},
        {"select username from ALL_USERS where username = 'KEPRA_FIN'", {}, "KEPRA_FIN"},
        {"select count(*) from ALL_USERS where username = USER", {}, "1"},
        {"select KEPRA.PKG_RPL.GET_REPLICATION_MODE m from dual", {}, "0"},
    });
    // A PL/SQL block returns no rows, so it is run with ExecSQL and not opened.
    Query on;
    on.SetSQLText("BEGIN KEPRA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
    on.ExecSQL();
    // Read by a different Query from the one that switched it on, so the mode has to belong to the
    // session and not to a single statement or query object.
    expectAll({{"select KEPRA.PKG_RPL.GET_REPLICATION_MODE m from dual", {}, "1"}});
    on.SetSQLText("BEGIN KEPRA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
    on.ExecSQL();
    expectAll({{"select KEPRA.PKG_RPL.GET_REPLICATION_MODE m from dual", {}, "0"}});
}

// The session is first moved away from the Brazilian conventions and shown to have moved;
// otherwise the results after the call would prove nothing, since the other tests find those
// conventions already in force.
TEST_F(OracleFormsTest, SetNlsParametersChoosesTheSessionConventions)
{
    // The last argument, false, makes each setting last for the session; with true it would end
    // with the statement's own transaction. In '.,' the first character is the decimal mark and
    // the second the group mark, so 1234.5 comes out as "1,234.50".
    exec("SELECT set_config('kepra.nls_numeric_characters', '.,', false), "
         "set_config('kepra.nls_date_language', 'AMERICAN', false)");
    // The third form shows that a language given in the TO_CHAR call wins over the session's: the
    // month is "Março" while the session still says "March".
    expectAll({
        {"select TO_CHAR(1234.5,'FM99G999G990D00') v from dual", {}, "1,234.50"},
        {"select TO_CHAR(:d,'FMMonth') v from dual", {{"d", at(2024, 3, 5), FieldType::DateTime}}, "March"},
        {"select TO_CHAR(:d,'FMMonth','NLS_DATE_LANGUAGE=PORTUGUESE') v from dual",
         {{"d", at(2024, 3, 5), FieldType::DateTime}}, "Março"},
    });
    Query nls;
    nls.SetSQLText("BEGIN KEPRA.SET_NLS_PARAMETERS; END;");
    nls.ExecSQL();
    // The same forms without an explicit language now give the other answers, so the change can
    // only come from the call just made.
    expectAll({
        {"select TO_CHAR(1234.5,'FM99G999G990D00') v from dual", {}, "1.234,50"},
        {"select TO_CHAR(:d,'FMMonth') v from dual", {{"d", at(2024, 3, 5), FieldType::DateTime}}, "Março"},
    });
}

TEST_F(OracleFormsTest, PolymorphicFormsResolveInsideATransactionToo)
{
    // The first preparation of such a form fails on the server; inside the
    // host's transaction that must not abort the transaction.
    Transaction tr(*database_);
    // Work done before the failing preparations. PostgreSQL refuses further statements in an
    // aborted transaction, so this row, the one inserted after the cases and the commit together
    // show that the transaction survived.
    exec("INSERT INTO kepra.t (id) VALUES (3)");
    expectAll({
        {"select NVL(:t,'vazio') v from dual", {{"t", null, FieldType::String}}, "vazio"},
        {"select NVL(:x,0) + 1 v from dual", {{"x", "", FieldType::String}}, "1"},
        {"select SUBSTR('abcdef', :i, 2) v from dual", {{"i", 3, FieldType::Float}}, "cd"},
        // No retry fits a text where NVL's number is meant: the error is the
        // server's first, and the transaction goes on.
        {"select NVL(:x,0) v from dual", {{"x", "abc", FieldType::String}}, "erro: function nvl(unknown, integer)"},
    });
    // Comes right after the form that ends in an error, the hardest case: an error handed to the
    // caller must also leave the transaction usable.
    exec("INSERT INTO kepra.t (id) VALUES (4)");
    tr.commit();
    // The two rows from SetUp plus ids 3 and 4.
    EXPECT_EQ(scalar("select count(*) from kepra.t"), "4");
}

// Sends the same day as text in two shapes and through two kinds of parameter, and checks that all
// the stored dates agree.
TEST_F(OracleFormsTest, DateTextIsReadAlikeUnderEveryDateStyle)
{
    // Under MDY, PostgreSQL itself would read 05/03/2024 as 3 May, so a text passed on unconverted
    // would be stored as the wrong day without any error.
    exec("SET DateStyle = 'ISO, MDY'");
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, quando) values (9, :d)");
    // With and without a time of day, as both shapes can reach a date column.
    for (const char* text : {"05/03/2024", "05/03/2024 00:00:00"}) {
        ins.ParamByName("d").SetAsString(QString::fromLatin1(text));
        ins.ExecSQL();
        // The second insert holds a text in a parameter that is declared DateTime, unlike the
        // first, where SetAsString makes it a string. The parameter is given a real date-time
        // first, then the text replaces the value.
        ins.ParamByName("d").SetAsDateTime(at(2024, 3, 5));
        ins.ParamByName("d").SetDataType(FieldType::DateTime);
        ins.ParamByName("d").SetValue(QString::fromLatin1(text));
        ins.ExecSQL();
    }
    // Distinct days are joined into one text, so a single misread row would show as
    // "2024-03-05,2024-05-03". The explicit mask keeps the check itself free of the DateStyle set
    // above.
    EXPECT_EQ(scalar("select string_agg(distinct to_char(quando, 'YYYY-MM-DD'), ',') from kepra.t where id = 9"),
              "2024-03-05");
    // Two texts, each inserted twice. The distinct list above would look the same with a row lost,
    // so the count is checked too.
    EXPECT_EQ(scalar("select count(*) from kepra.t where id = 9"), "4");
}

// PostgreSQL's own messages quote the offending input, as in invalid input syntax for type
// numeric: "12ab34". The cases check that the error still says what went wrong while the value is
// gone, including where the server puts it mid-sentence, as in the out of range message.
TEST_F(OracleFormsTest, ErrorTextsCarryNoBoundValue)
{
    const struct {
        FormCase form;
        // Often only a piece of the bound value, so that a partly quoted value is caught as well:
        // "234" from "1.234,5", or "9999999" from the longer number.
        const char* secret;
    } cases[] = {
        {{"select codigo from kepra.t where valor = :v", {{"v", "12ab34", FieldType::String}},
          "erro: invalid input syntax for type numeric"}, "12ab34"},
        {{"select codigo from kepra.t where quando = :d", {{"d", "31/02/2024", FieldType::String}},
          "erro: "}, "31/02"},
        {{"select cast(:v as integer) v from dual", {{"v", "99999999999", FieldType::String}},
          "erro: value is out of range for type integer"}, "9999999"},
        {{"select TO_NUMBER(:t) v from dual", {{"t", "1.234,5", FieldType::String}},
          "erro: invalid input syntax for type numeric"}, "234"},
        {{"select :v v from dual", {{"v", "x7q", FieldType::Float}}, "erro: O texto não é um valor numérico válido"},
         "x7q"},
        {{"select :v v from dual", {{"v", "x7q", FieldType::Integer}}, "erro: O texto não é um valor inteiro válido"},
         "x7q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.form);
        QString got;
        try {
            Query q;
            q.SetSQLText(QString::fromUtf8(c.form.form));
            Param& p = q.ParamByName(QString::fromLatin1(c.form.binds[0].name));
            p.SetValue(c.form.binds[0].value);
            p.SetDataType(c.form.binds[0].type);
            q.Open();
            // Lacks the "erro: " prefix, so a form that unexpectedly succeeds fails the first
            // check below.
            got = "no error";
        } catch (const DatabaseError& e) {
            got = "erro: " + e.message();
        }
        EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.form.result))) << got.toStdString();
        // Checked for every case, and it is the main check for 31/02/2024, whose expected
        // beginning is just "erro: ".
        EXPECT_FALSE(got.contains(QString::fromLatin1(c.secret))) << got.toStdString();
    }
}

// Checks two ways of getting a session: the fixture's connection, read directly, and one that the
// library opens by itself from parameters.
TEST_F(OracleFormsTest, TheLibrarysOwnAndTheHostsSessionsRunWithoutJit)
{
    EXPECT_EQ(scalar("select current_setting('jit')"), "off");
    // Has its own name so that the Query below can ask for it and not for the attached database.
    // It is declared before that Query, so it also outlives it when the test ends.
    Database own("Propria");
    // Points at the same test server through the fixture's connection string, so the two sessions
    // differ in who opened them and not in where they lead.
    own.setParams({QString::fromStdString("SERVER NAME=" + db_->dsn())});
    own.open();
    Query q("Propria");
    q.SetSQLText("select current_setting('jit') j from dual");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "off");
}

} // namespace
