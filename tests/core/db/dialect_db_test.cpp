// The Oracle forms the system sends, run through kf::db::Query on a fresh
// database: each row of the tables is a form, its parameters (valued, NULL,
// empty text) and the result Oracle gives.
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kf::db;

namespace {

// Runs Oracle-style statements through Query and compares the rows that come back with the text
// written beside each form. Most tests hand a table of forms to check, which calls column for each
// one; column binds the parameters, opens a local query and joins the first field of its rows.
// Statements without a result go through run. The fixture's exec prepares tables and session state
// in the server's own SQL, so an Oracle form belongs in column or run, not in exec. The forms
// share the rows inserted in SetUp, and their expected results depend on them.
struct Form {
    const char* name;
    const char* sql;
    std::vector<std::pair<const char*, QVariant>> params;
    // An empty string here means that no row came back, as for ROWNUM = 2.
    const char* oracle;  // the first column of every row, "|" between rows, NULL as "NULL"
};

// A default-constructed QVariant is null, which sends bind down its Clear branch; QString("") is
// not null and is passed on as a value.
const QVariant kNull;

class DialectOnServerTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("CREATE TABLE kepra.t_dialeto (id numeric(10) PRIMARY KEY, nome varchar(60), tipo varchar(1), "
             "valor numeric(15,2), quando timestamp(0), caminho varchar(60))");
        // The gaps are deliberate inputs for the forms: row 2 has no nome, row 3 no tipo, quando
        // or caminho, and the two dates fall in May and March. Forms that cut by ROWNUM without
        // ORDER BY expect the rows in this order, such as id 1 for ROWNUM = 1. The doubled
        // backslashes are C++ escapes; the stored path has single ones.
        exec("INSERT INTO kepra.t_dialeto VALUES "
             "(1, 'Ana', 'C', 10.50, '2024-05-10 08:00:00', 'C:\\TEMP\\X'), "
             "(2, NULL, 'B', 0, '2024-03-01 00:00:00', 'C:\\OUTRO'), "
             "(3, 'Bruno', NULL, 7, NULL, NULL)");
        exec("CREATE TABLE kepra.t_filho (id numeric(10), id_pai numeric(10), tipo varchar(1))");
        exec("INSERT INTO kepra.t_filho VALUES (10, 1, 'A'), (11, 1, 'B'), (12, 3, 'B')");
        // LIKE copies the columns and no rows, so the master table starts empty. The move test
        // relies on that and on the sequence giving 100 first.
        exec("CREATE TABLE master_kepra.t_dialeto (LIKE kepra.t_dialeto)");
        exec("CREATE SEQUENCE master_kepra.sq_dialeto START 100");
        database_ = std::make_unique<Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // The queries are locals of column and run and are gone by now; the database still has to
        // go before the base class ends the connection.
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Binds by name, so a parameter written twice in the statement, such as :MES, needs a single
    // entry in params.
    static void bind(Query& q, const std::vector<std::pair<const char*, QVariant>>& params)
    {
        for (const auto& [name, value] : params) {
            if (value.isNull())
                q.ParamByName(QString::fromUtf8(name)).Clear();
            else
                q.ParamByName(QString::fromUtf8(name)).SetValue(value);
        }
    }
    // Only the first field is read: "select rownum, id" is judged by rownum alone. A NULL becomes
    // the word NULL, which keeps it apart from empty text in the joined result. Errors are not
    // caught here, so callers that expect a refusal can catch it.
    static QString column(const char* sql, const std::vector<std::pair<const char*, QVariant>>& params = {})
    {
        Query q;
        q.SetSQLText(QString::fromUtf8(sql));
        bind(q, params);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << (q.Fields(0).IsNull() ? QStringLiteral("NULL") : q.Fields(0).AsString());
        return out.join(QLatin1Char('|'));
    }
    static void run(const char* sql, const std::vector<std::pair<const char*, QVariant>>& params = {})
    {
        Query q;
        q.SetSQLText(QString::fromUtf8(sql));
        bind(q, params);
        q.ExecSQL();
    }
    static void check(const std::vector<Form>& forms)
    {
        for (const Form& f : forms) {
            SCOPED_TRACE(f.name);
            // A form that throws is recorded as a failure and the loop goes on, so one broken form
            // does not hide the results of those after it.
            try {
                EXPECT_EQ(column(f.sql, f.params), QString::fromUtf8(f.oracle)) << f.sql;
            } catch (const std::exception& e) {
                ADD_FAILURE() << f.sql << " failed: " << e.what();
            }
        }
    }

    std::unique_ptr<Database> database_;
};

// The same expression is often tried with a literal, a valued parameter, a NULL one and an empty
// one, because a literal can be recognised in the statement's text while a parameter's emptiness
// is known only from its value.
TEST_F(DialectOnServerTest, EmptyTextIsNull)
{
    // Empty text counts as NULL except inside ||, where NULL adds nothing. An empty search word
    // therefore leaves '%%', which matches Ana and Bruno but not the NULL nome of row 2, giving
    // 1|3. A comparison such as nome <> '' is never true and counts 0. NVL(..., -1) turns a NULL
    // result into a visible -1. Removing both dashes from '--' leaves empty text, hence NULL.
    // LEAST(valor, 8) over 10.50, 0 and 7 gives 8|0|7.
    check({
        {"NULL inside ||", "select 'a'||NULL||'b' from dual", {}, "ab"},
        {"a NULL column inside ||", "select 'x'||nome from kepra.t_dialeto where id = 2", {}, "x"},
        {"a valued column inside ||", "select 'x'||nome from kepra.t_dialeto where id = 1", {}, "xAna"},
        {"only NULLs give NULL", "select nome||'' from kepra.t_dialeto where id = 2", {}, "NULL"},
        {"a number inside ||", "select 'n' || id from kepra.t_dialeto where id = 3", {}, "n3"},
        {"a parameter inside ||, valued", "select 'a' || :p || 'b' from dual", {{"p", "-"}}, "a-b"},
        {"a parameter inside ||, NULL", "select 'a' || :p || 'b' from dual", {{"p", kNull}}, "ab"},
        {"a parameter inside ||, empty", "select 'a' || :p || 'b' from dual", {{"p", QString()}}, "ab"},
        {"'' IS NULL", "select count(*) from kepra.t_dialeto where '' is null", {}, "3"},
        {"<> '' finds no row", "select count(*) from kepra.t_dialeto where nome <> ''", {}, "0"},
        {"LIKE with a word", "select id from kepra.t_dialeto where nome like '%'||:w||'%' order by id", {{"w", "n"}},
         "1|3"},
        {"LIKE with an empty word: every non-null",
         "select id from kepra.t_dialeto where nome like '%'||:w||'%' order by id", {{"w", QString("")}}, "1|3"},
        {"LIKE with a NULL word: every non-null",
         "select id from kepra.t_dialeto where nome like '%'||:w||'%' order by id", {{"w", kNull}}, "1|3"},
        {"LENGTH('') is NULL", "select NVL(LENGTH(''),-1) from dual", {}, "-1"},
        {"LENGTH of a parameter, valued", "select NVL(LENGTH(:t),-1) from dual", {{"t", "abc"}}, "3"},
        {"LENGTH of a parameter, empty", "select NVL(LENGTH(:t),-1) from dual", {{"t", QString("")}}, "-1"},
        {"LENGTH of a parameter, NULL", "select NVL(LENGTH(:t),-1) from dual", {{"t", kNull}}, "-1"},
        {"<> an empty parameter finds no row", "select count(*) from kepra.t_dialeto where nome <> :t",
         {{"t", QString("")}}, "0"},
        {"GREATEST with a NULL", "select NVL(GREATEST(1,NULL),-1) from dual", {}, "-1"},
        {"GREATEST of values", "select GREATEST(1, 3, 2) from dual", {}, "3"},
        {"GREATEST with a NULL parameter", "select NVL(GREATEST(:a, 1),-1) from dual", {{"a", kNull}}, "-1"},
        {"GREATEST with a parameter", "select NVL(GREATEST(:a, 1),-1) from dual", {{"a", 5}}, "5"},
        {"LEAST with a NULL parameter", "select LEAST(:a, 2) from dual", {{"a", kNull}}, "NULL"},
        {"LEAST with a parameter", "select LEAST(:a, 2) from dual", {{"a", 5}}, "2"},
        {"REPLACE with an empty replacement removes", "select replace('89801-970', '-', '') from dual", {}, "89801970"},
        {"REPLACE without replacement removes", "select replace('a-b-', '-') from dual", {}, "ab"},
        {"REPLACE with a NULL search keeps the text", "select replace('a-b', :s, 'x') from dual", {{"s", kNull}}, "a-b"},
        {"REPLACE to empty text gives NULL", "select replace('--', '-', :r) from dual", {{"r", QString("")}}, "NULL"},
        {"LEAST over a column with NULLs", "select least(valor, 8) from kepra.t_dialeto order by id", {}, "8|0|7"},
    });
}

TEST_F(DialectOnServerTest, EmptyLiteralIsStoredAsNull)
{
    run("insert into kepra.t_dialeto (id, nome) values (4, '')");
    // Had '' been stored as empty text, nvl would return that text and not 'nulo'.
    EXPECT_EQ(column("select nvl(nome, 'nulo') from kepra.t_dialeto where id = 4"), "nulo");
}

// DECODE differs from a plain equality test in that NULL matches NULL: row 2, with no nome, gives
// 'sem'. A NULL that meets no NULL search value falls to the default, as tipo of row 3 does with
// '?'.
TEST_F(DialectOnServerTest, DecodeAndLike)
{
    // For DECODE(:MES, 0, month, :MES) the text "00" must equal the number 0, which selects the
    // row's own month, 05 for row 1; "03" does not match and comes back unchanged, leading zero
    // included. As a filter, "03" keeps only row 2, dated in March. In LIKE a backslash is an
    // ordinary character unless ESCAPE names it: if it escaped the % in C:\TEMP\%, the pattern
    // would ask for a literal percent sign and miss row 1.
    check({
        {"on a numeric column", "select decode(id, 1, 'um', 2, 'dois', 'outro') from kepra.t_dialeto order by id", {},
         "um|dois|outro"},
        {"six pairs and a default",
         "select DECODE(Tipo, 'C', 'Cheque', 'B', 'Banco', 'N', 'Canc', 'F', 'Folha', 'D', 'Vista', 'V', 'Conv', '?') "
         "from kepra.t_dialeto order by id",
         {}, "Cheque|Banco|?"},
        {"NULL matches NULL", "select decode(nome, null, 'sem', 'com') from kepra.t_dialeto order by id", {},
         "com|sem|com"},
        {"numeric results", "select decode(tipo, 'C', 1, 'B', :p, 0) from kepra.t_dialeto order by id", {{"p", 2}},
         "1|2|0"},
        {"a month parameter of every month",
         "select decode(:MES, 0, to_char(quando, 'MM'), :MES) from kepra.t_dialeto where id = 1", {{"MES", "00"}}, "05"},
        {"a month parameter", "select decode(:MES, 0, to_char(quando, 'MM'), :MES) from kepra.t_dialeto where id = 1",
         {{"MES", "03"}}, "03"},
        {"the month filter of the receivables listing",
         "select id from kepra.t_dialeto where TO_CHAR(quando, 'MM') = DECODE( :MES, 0, TO_CHAR(quando, 'MM'), :MES ) "
         "order by id",
         {{"MES", "03"}}, "2"},
        {"a month parameter given as the number 0",
         "select decode(:MES, 0, to_char(quando, 'MM'), :MES) from kepra.t_dialeto where id = 1", {{"MES", 0}}, "05"},
        {"a NULL month parameter", "select decode(:MES, 0, to_char(quando, 'MM'), :MES) from kepra.t_dialeto where id = 1",
         {{"MES", kNull}}, "NULL"},
        {"a NULL subject with a NULL parameter", "select decode(:x, null, 'nulo', 'valor') from dual", {{"x", kNull}},
         "nulo"},
        {"an empty subject matches NULL", "select decode(:x, null, 'nulo', 'valor') from dual", {{"x", QString("")}},
         "nulo"},
        {"a numeric column against a NULL parameter", "select decode(id, :p, 'igual', 'outro') from kepra.t_dialeto "
         "where id = 1", {{"p", kNull}}, "outro"},
        {"LIKE with a backslash", "select count(*) from dual where 'C:\\TEMP\\X' LIKE 'C:\\TEMP\\%'", {}, "1"},
        {"LIKE on a column with a backslash", "select id from kepra.t_dialeto where caminho like 'C:\\TEMP\\%'", {},
         "1"},
        {"LIKE with a backslash in a parameter", "select id from kepra.t_dialeto where caminho like :p",
         {{"p", "C:\\TEMP\\%"}}, "1"},
        {"an explicit ESCAPE", "select count(*) from dual where 'a_b' like 'a\\_%' escape '\\'", {}, "1"},
    });
}

// ROWNUM is given to a row as it passes the WHERE, starting at 1. ROWNUM = 2 thus finds nothing:
// the first candidate is number 1 and fails, and the next one is number 1 again. For the same
// reason >= 2 gives 0 rows, while > 0 keeps all 3.
TEST_F(DialectOnServerTest, Rownum)
{
    // Numbers are dealt before sorting, so ORDER BY id DESC shows them as 3|2|1. With the cut <= 2
    // and that same order, the form selecting id expects 3|2, the top two of the sorted rows,
    // while the one selecting rownum expects 2|1. Aggregates work on the cut rows: COUNT with
    // ROWNUM = 1 is 1, not 3. Each branch of a UNION has its own cut, giving 1 from one table and
    // 10 from the other.
    check({
        {"numbers the rows", "select rownum, id from kepra.t_dialeto where valor >= 0", {}, "1|2|3"},
        {"numbers the rows under ORDER BY before sorting", "select rownum from kepra.t_dialeto order by id desc", {},
         "3|2|1"},
        {"the payment return lookup",
         "Select /*PRG #8027*/ rownum, id from kepra.t_dialeto \n where id = :sequencial \n"
         "   and (tipo <> 'O' or tipo is null) ",
         {{"sequencial", 3}}, "1"},
        {"COUNT over ROWNUM = 1", "select count(*) from kepra.t_dialeto where valor >= 0 and rownum = 1", {}, "1"},
        {"COUNT over ROWNUM = 1 with no row", "select count(*) from kepra.t_dialeto where id > 9 and rownum = 1", {},
         "0"},
        {"EXISTS with ROWNUM",
         "select id from kepra.t_dialeto p where exists (select 1 from kepra.t_filho f where f.id_pai = p.id and "
         "rownum = 1) order by id",
         {}, "1|3"},
        {"a subquery with ROWNUM", "select count(*) from (select id from kepra.t_dialeto where rownum <= 2)", {}, "2"},
        {"at most :n rows", "select count(*) from (select id from kepra.t_dialeto where rownum <= :n)", {{"n", 2}}, "2"},
        {"fewer than :n rows, n = 0", "select count(*) from (select id from kepra.t_dialeto where rownum < :n)",
         {{"n", 0}}, "0"},
        {"at most a NULL number of rows", "select count(*) from (select id from kepra.t_dialeto where rownum <= :n)",
         {{"n", kNull}}, "0"},
        {"ROWNUM = :n with n = 1", "select count(*) from (select id from kepra.t_dialeto where rownum = :n)",
         {{"n", 1}}, "1"},
        {"ROWNUM = :n with n = 2", "select count(*) from (select id from kepra.t_dialeto where rownum = :n)",
         {{"n", 2}}, "0"},
        {"ROWNUM > :n with n = 0", "select count(*) from (select id from kepra.t_dialeto where rownum > :n)",
         {{"n", 0}}, "3"},
        {"ROWNUM >= :n with n = 2", "select count(*) from (select id from kepra.t_dialeto where rownum >= :n)",
         {{"n", 2}}, "0"},
        {"ROWNUM = 2 gives no row", "select id from kepra.t_dialeto where rownum = 2", {}, ""},
        {"ordered first rows", "select id from kepra.t_dialeto where rownum <= 2 order by id desc", {}, "3|2"},
        {"numbers the rows that pass the WHERE", "select rownum from kepra.t_dialeto where id > 1", {}, "1|2"},
        {"numbers only the rows the cut keeps, then sorts them",
         "select rownum from kepra.t_dialeto where rownum <= 2 order by id desc", {}, "2|1"},
        {"numbers the rows a cut by parameter keeps",
         "select rownum from kepra.t_dialeto where rownum <= :n order by id desc", {{"n", 2}}, "2|1"},
        {"numbers the rows of a subquery", "select max(n) from (select rownum n from kepra.t_dialeto where id < 3)", {},
         "2"},
        {"a cut in each branch of a UNION",
         "select id from kepra.t_dialeto where rownum = 1 union all select id from kepra.t_filho where rownum = 1", {},
         "1|10"},
        {"DISTINCT over the cut rows", "select count(distinct tipo) from kepra.t_dialeto where rownum <= 2", {}, "2"},
        {"GROUP BY over the cut rows", "select count(*) from kepra.t_dialeto where rownum <= 2 group by 1 = 1", {}, "2"},
    });
}

TEST_F(DialectOnServerTest, OuterJoinsRowidsAndSynonyms)
{
    // Sets the package's value in this session; the last form below reads the 7 back through
    // Query, which works because both use the same connection.
    exec("select kepra.pkg_kepra__set_empresa(7)");
    // Row 1 has children 10 and 11, row 3 has 12 and row 2 none, so the plain outer join gives
    // 1|1|2|3. A (+) on the constant makes it part of the join condition: row 2 stays, with NULL,
    // where an ordinary filter on tipo would drop it. In the items lookup, order 2 has no item, so
    // nvl falls back to pr.id = pr.id, true for all 3 rows.
    check({
        {"(+) keeps the rows without a match",
         "select p.id from kepra.t_dialeto p, kepra.t_filho f where f.id_pai(+) = p.id order by p.id, f.id", {},
         "1|1|2|3"},
        {"(+) with a constant on the optional table",
         "select f.id from kepra.t_dialeto p, kepra.t_filho f where p.id = f.id_pai(+) and f.tipo(+) = 'B' "
         "order by p.id",
         {}, "11|NULL|12"},
        {"the local lookup of an order's items",
         "select count(*) from kepra.t_dialeto p, kepra.t_filho i, kepra.t_dialeto pr "
         "where i.id_pai(+) = p.id and pr.id = nvl(i.id_pai, pr.id) and p.id = :id",
         {{"id", 2}}, "3"},
        {"a package through its public synonym", "select PKG_KEPRA.GET_EMPRESA from dual", {}, "7"},
    });
    const QString key = column("select rowid from kepra.t_dialeto where id = 3");
    // Fatal on purpose: without a key the lookup below would test nothing.
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(column("select nome from kepra.t_dialeto where rowid = :r", {{"r", key}}), "Bruno");
}

TEST_F(DialectOnServerTest, FormsWithoutOracleMeaningAreRefusedNamingTheForm)
{
    // Each statement contains :v, so that a value is bound when the refusal is raised. The
    // messages are compared as prefixes, which leaves the rest of the text free to change.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"select id from kepra.t_dialeto p, kepra.t_filho f where f.id_pai(+) = p.id or p.id = :v",
         "Forma SQL não suportada: junção externa (+)"},
        {"select id from kepra.t_dialeto where rownum <= :v and rownum <= 2", "Forma SQL não suportada: ROWNUM fora de"},
        {"update kepra.t_dialeto set nome = :v where rownum = 1", "Forma SQL não suportada: ROWNUM fora de um SELECT"},
        {"select nome from kepra.t_dialeto@OUTRA where id = :v", "Forma SQL não suportada: ligação de banco de dados @OUTRA"},
        {"select q'[x]' || :v from dual", "Forma SQL não suportada: literal q'[...]'"},
    };
    // Refused before the server sees it: the host's transaction goes on.
    Transaction t(*database_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            column(c.sql, {{"v", "segredo"}});
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.message));
            // The error names the form but must not carry the bound value, which may be user data.
            EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("segredo")));
        }
    }
    run("insert into kepra.t_dialeto (id) values (:id)", {{"id", 9}});
    t.commit();
    // The three rows from SetUp plus id 9, so the commit took effect after five refusals.
    EXPECT_EQ(column("select count(*) from kepra.t_dialeto"), "4");
}

// A move is an insert into the @MASTER table followed by a delete from the local one. Both have to
// belong to the same transaction, or a failure between them would leave the row in two places or
// in none.
TEST_F(DialectOnServerTest, MovesToTheMasterRunInOneTransaction)
{
    {
        Transaction t(*database_);
        // @MASTER on the table and on the sequence leads to the master_kepra objects made in
        // SetUp. The new id comes from that sequence, so Ana arrives as 100 and not as 1.
        run("insert into kepra.t_dialeto@MASTER (id, nome) select kepra.sq_dialeto.nextval@MASTER, nome "
            "from kepra.t_dialeto where id = :id",
            {{"id", 1}});
        run("delete kepra.t_dialeto where id = :id", {{"id", 1}});
        // Read before the transaction ends: the move is already visible on its own connection,
        // with one row on the master side and two left here.
        EXPECT_EQ(column("select id || nome from kepra.t_dialeto@MASTER"), "100Ana");
        EXPECT_EQ(column("select count(*) from kepra.t_dialeto"), "2");
        t.rollback();
    }
    // Rollback undoes both halves, back to 0 and 3 rows. The sequence does not go back, so another
    // move added to this test would get 101.
    EXPECT_EQ(column("select count(*) from kepra.t_dialeto@MASTER"), "0");
    EXPECT_EQ(column("select count(*) from kepra.t_dialeto"), "3");
}

} // namespace
