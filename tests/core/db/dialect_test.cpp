// Tests of the Oracle-to-PostgreSQL rewrite: each rewrite, what must stay
// untouched (literals, comments, quoted identifiers, casts, switched-off
// fragments), and each form that is refused.
#include "core/db/dialect.h"

#include "qt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace {

using kf::db::dialect::Statement;
using kf::db::dialect::translate;
using kf::db::dialect::Unsupported;

static_assert(std::is_base_of_v<std::runtime_error, Unsupported>);

#define SYSDATE_PG "CAST(date_trunc('second', statement_timestamp()) AS timestamp(0))"
#define USER_PG "upper(session_user::text)"
#define UID_PG "(SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user)"

struct Out {
    const char* text;
    std::vector<QString> parameters;
};

struct Case {
    const char* name;
    const char* oracle;
    std::vector<Out> expected;
};

void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Statement> got;
        try {
            got = translate(QString::fromUtf8(c.oracle));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
            continue;
        }
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text) << "statement " << i;
            EXPECT_EQ(got[i].parameters, c.expected[i].parameters) << "statement " << i;
        }
    }
}

TEST(DialectTranslate, Parameters)
{
    check({
        {"named and numeric names in order", "select a from t where b = :empresa and c = :1",
         {{"select a from t where b = $1 and c = $2", {"empresa", "1"}}}},
        {"a repeated name ignoring case reuses its number", "where a = :Chave or b = :x and c = :CHAVE",
         {{"where a = $1 or b = $2 and c = $1", {"Chave", "x"}}}},
        {"casts are no parameters", "select :v::integer, x::text from t", {{"select $1::integer, x::text from t", {"v"}}}},
        {"not in literals, quoted names or comments",
         "select ':a', \"x:b\" from t -- :c\n/* :d */ where e = :e",
         {{"select ':a', \"x:b\" from t -- :c\n/* :d */ where e = $1", {"e"}}}},
        {"switched-off fragment kept as written",
         "select 1 from t where a = :a /*A(R) and y = ::p A(R)*/ and z = :z",
         {{"select 1 from t where a = $1 /*A(R) and y = ::p A(R)*/ and z = $2", {"a", "z"}}}},
        {"switched-on fragment is live SQL", "select 1 from t where a = 1 /*A(I)*/ and y = :p /*A(F)*/",
         {{"select 1 from t where a = 1 /*A(I)*/ and y = $1 /*A(F)*/", {"p"}}}},
        {"lists", "select 1 from t where a in(:a,:b)", {{"select 1 from t where a in($1,$2)", {"a", "b"}}}},
        {"trailing semicolons dropped, the rest kept", "select 1 from dual ;; \n", {{"select 1 from dual  \n", {}}}},
        {"text outside ASCII kept", "select 'ação', nome \"Razão\" from t where x = :x",
         {{"select 'ação', nome \"Razão\" from t where x = $1", {"x"}}}},
        {"empty text", "", {{"", {}}}},
    });
}

TEST(DialectTranslate, OracleFunctionsAndNames)
{
    check({
        {"SYSDATE", "SELECT SYSDATE \"Data\" FROM DUAL", {{"SELECT " SYSDATE_PG " \"Data\" FROM DUAL", {}}}},
        {"SYSDATE only when bare", "select sysDate - 1, t.sysdate, sysdate() from t where d < sysdate",
         {{"select " SYSDATE_PG " - 1, t.sysdate, sysdate() from t where d < " SYSDATE_PG, {}}}},
        {"sequence with owner", "SELECT KEPRA_FIN.SEQ_TITULO.NEXTVAL SEQUENCIAL FROM DUAL",
         {{"SELECT nextval('kepra_fin.seq_titulo') SEQUENCIAL FROM DUAL", {}}}},
        {"sequence without owner", "insert into t (id) values (Seq_X.nextval)",
         {{"insert into t (id) values (nextval('seq_x'))", {}}}},
        {"CURRVAL", "select kepra.seq_a.CurrVal from dual", {{"select currval('kepra.seq_a') from dual", {}}}},
        {"quoted sequence name keeps its case", "select \"Kepra\".\"Seq\".nextval from dual",
         {{"select nextval('\"Kepra\".\"Seq\"') from dual", {}}}},
        {"package function without parentheses", "select KEPRA.PKG_KEPRA.Get_Empresa EMPRESA from dual",
         {{"select kepra.pkg_kepra__get_empresa() EMPRESA from dual", {}}}},
        {"package function at the end",
         "SELECT LOGOTIPO FROM KEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = KEPRA.PKG_KEPRA.GET_EMPRESA",
         {{"SELECT LOGOTIPO FROM KEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = kepra.pkg_kepra__get_empresa()", {}}}},
        {"package function with arguments",
         "select kepra_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
         ":numero_titulo, :usuario_liberado, :data_vencimento )liberacao from kepra.dual",
         {{"select kepra_fin.pkg_titulo_pagar__liberacaovencimentopagar($1, $2, $3, $4, $5 )liberacao from kepra.dual",
           {"codigo_empresa", "codigo_fornecedor", "numero_titulo", "usuario_liberado", "data_vencimento"}}}},
        {"other dotted names untouched", "select e.t.col, kepra.empresa.codigo, KEPRA.PKG_ERRO from t",
         {{"select e.t.col, kepra.empresa.codigo, KEPRA.PKG_ERRO from t", {}}}},
        {"user", "select user \"USER\" from dual", {{"select " USER_PG " \"USER\" from dual", {}}}},
        {"uid", "select uid \"CODIGO_USER\" from dual", {{"select " UID_PG " \"CODIGO_USER\" from dual", {}}}},
        {"user only when bare", "select t.user, user(), \"user\", 'user' from t where u = USER",
         {{"select t.user, user(), \"user\", 'user' from t where u = " USER_PG, {}}}},
        {"DELETE without FROM", "DELETE KEPRA.CLAUSULA_IN WHERE CHAVE = :Chave",
         {{"DELETE FROM KEPRA.CLAUSULA_IN WHERE CHAVE = $1", {"Chave"}}}},
        {"DELETE with FROM untouched", "delete from t where a = 1", {{"delete from t where a = 1", {}}}},
        {"MINUS", "select a from t minus select a from u", {{"select a from t EXCEPT select a from u", {}}}},
        {"MINUS only as the keyword", "select x.minus, 'minus' from x", {{"select x.minus, 'minus' from x", {}}}},
        {"Oracle comment that holds \"/*\" still ends at the first \"*/\"", "select 1 /* a /* b */ from dual",
         {{"select 1 /* a / * b */ from dual", {}}}},
        {"keywords inside literals, quoted names and comments untouched",
         "select 'SYSDATE user uid ROWNUM (+) MINUS :p x.nextval', \"USER\", \"ROWNUM\" from t "
         "/* sysdate :q (+) rownum */ -- delete minus x.nextval\n where x = 1",
         {{"select 'SYSDATE user uid ROWNUM (+) MINUS :p x.nextval', \"USER\", \"ROWNUM\" from t "
           "/* sysdate :q (+) rownum */ -- delete minus x.nextval\n where x = 1",
           {}}}},
    });
}

TEST(DialectTranslate, DerivedTables)
{
    check({
        {"alias added", "SELECT * FROM (SELECT a FROM t)", {{"SELECT * FROM (SELECT a FROM t) kf_dt1", {}}}},
        {"alias added before a trailing semicolon", "select * from (select 1 from dual);",
         {{"select * from (select 1 from dual) kf_dt1", {}}}},
        {"aliases kept", "select * from (select a from t) x, (select b from u) as y, (select c from v) \"Z\"",
         {{"select * from (select a from t) x, (select b from u) as y, (select c from v) \"Z\"", {}}}},
        {"nested, numbered by opening",
         "select * from (select * from (select 1 from dual) where 1=1) order by 1",
         {{"select * from (select * from (select 1 from dual) kf_dt2 where 1=1) kf_dt1 order by 1", {}}}},
        {"joins",
         "select * from t join (select id from u) on t.id = 1 left join "
         "(with w as (select 1 id from dual) select id from w) using (id)",
         {{"select * from t join (select id from u) kf_dt1 on t.id = 1 left join "
           "(with w as (select 1 id from dual) select id from w) kf_dt2 using (id)",
           {}}}},
        {"after a comma of the FROM list",
         "select * from a, (select 1 x from dual), b where a.x in (select x from (select 1 x from dual))",
         {{"select * from a, (select 1 x from dual) kf_dt1, b where a.x in (select x from (select 1 x from dual) kf_dt2)",
           {}}}},
        {"subqueries that are no tables untouched",
         "select f(x, (select 1 from dual)) from t where a in (select b from u) and (a) = 1",
         {{"select f(x, (select 1 from dual)) from t where a in (select b from u) and (a) = 1", {}}}},
        {"parenthesised table untouched", "select * from (t)", {{"select * from (t)", {}}}},
    });
}

TEST(DialectTranslate, Rownum)
{
    check({
        {"the only condition", "select a from t where rownum = 1", {{"select a from t LIMIT 1", {}}}},
        {"the last condition", "select a from t where b = :b and ROWNUM <= 10",
         {{"select a from t where b = $1 LIMIT 10", {"b"}}}},
        {"the first condition, a parameter with <", "select a from t where ROWNUM < :n and b = :b",
         {{"select a from t where b = $1 LIMIT ($2 - 1)", {"b", "n"}}}},
        {"a parameter with <=", "select * from (select a from t order by a) where rownum <= :max;",
         {{"select * from (select a from t order by a) kf_dt1 LIMIT $1", {"max"}}}},
        {"between the conditions, BETWEEN kept whole, before FOR UPDATE",
         "select a from t where a = 1 and rownum < 100 and c between 1 and 2 for update",
         {{"select a from t where a = 1 and c between 1 and 2 for update LIMIT 99", {}}}},
        {"< 1 and <= 0 give no rows", "select a from t where rownum < 1", {{"select a from t LIMIT 0", {}}}},
        {"<= 0", "select a from t where rownum <= 0", {{"select a from t LIMIT 0", {}}}},
        {"comments of the removed condition kept", "select a from t where rownum = 1 -- first\n and b = 2",
         {{"select a from t where  -- first\nb = 2 LIMIT 1", {}}}},
        {"main query of a WITH", "with w as (select a from t) select a from w where rownum = 1",
         {{"with w as (select a from t) select a from w LIMIT 1", {}}}},
        {"a qualified column named rownum is no ROWNUM", "select t.rownum from t", {{"select t.rownum from t", {}}}},
    });
}

TEST(DialectTranslate, PlsqlBlocks)
{
    check({
        {"one package procedure", "BEGIN KEPRA.PKG_KEPRA.SET_EMPRESA(:empresa); END;",
         {{"SELECT kepra.pkg_kepra__set_empresa($1)", {"empresa"}}}},
        {"several calls, each numbering its own parameters",
         "begin\n  KEPRA.SET_NLS_PARAMETERS;\n  Kepra.Pkg_Kepra.Set_Empresa( :Empresa );\n"
         "  kepra.log_x(:a, :EMPRESA, sysdate); -- note\nend",
         {{"SELECT kepra.set_nls_parameters()", {}},
          {"SELECT kepra.pkg_kepra__set_empresa( $1 )", {"Empresa"}},
          {"SELECT kepra.log_x($1, $2, " SYSDATE_PG ")", {"a", "EMPRESA"}}}},
        {"a comment before BEGIN, one-part name, END without semicolon", "/* set */ BEGIN do_It; END",
         {{"SELECT do_it()", {}}}},
        {"semicolons in literals and nested calls", "BEGIN p(f(1), 'a;b', KEPRA.PKG_KEPRA.GET_EMPRESA); END;",
         {{"SELECT p(f(1), 'a;b', kepra.pkg_kepra__get_empresa())", {}}}},
    });
}

struct Refused {
    const char* name;
    const char* oracle;
    const char* message;  // part of the message
};

TEST(DialectTranslate, RefusesWhatItCannotRewrite)
{
    const Refused cases[] = {
        {"outer join marker", "select * from a, b where a.id = b.id(+)",
         "outer joins with (+) must be written as LEFT JOIN"},
        {"outer join marker with blanks", "select * from a, b where a.id = b.id ( + )",
         "outer joins with (+) must be written as LEFT JOIN"},
        {"ROWNUM with ORDER BY", "select a from t where rownum = 1 order by a", "wrap the ordered query"},
        {"ROWNUM with an aggregate", "select count(*) from t where a = 1 and rownum = 1", "aggregate"},
        {"ROWNUM with DISTINCT", "select distinct a from t where rownum <= 5", "DISTINCT"},
        {"ROWNUM with GROUP BY", "select a from t where rownum < 3 group by a", "GROUP BY"},
        {"ROWNUM with UNION", "select a from t where rownum = 1 union select a from u", "set operator"},
        {"ROWNUM in the select list", "select rownum, a from t", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM = 2", "select a from t where rownum = 2", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM >", "select a from t where rownum > 1", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM under OR", "select a from t where a = 1 or rownum = 1", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM in a subquery", "select a from t where a in (select b from u where rownum = 1)",
         "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM twice", "select a from t where rownum <= 1 and rownum <= 2", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM in an UPDATE", "update t set a = 1 where rownum = 1", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"ROWNUM in a DELETE", "delete t where rownum = 1", "ROWNUM = 1, ROWNUM <= n or ROWNUM < n"},
        {"two statements", "select 1 from dual; select 2 from dual", "one SQL statement"},
        {"q-quoted literal", "select q'[it's]' from dual", "q-quoted"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            translate(QString::fromUtf8(c.oracle));
            ADD_FAILURE() << "no Unsupported for " << c.oracle;
        } catch (const Unsupported& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

} // namespace
