// Tests of the Oracle-to-PostgreSQL rewrite as text: each rewrite, what must
// stay untouched (literals, comments, quoted identifiers, casts, switched-off
// fragments), and each form that is refused. What the rewritten statements
// give on the server is tested in dialect_db_test.cpp.
#include "core/db/dialect.h"

#include "qt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace {

using kf::db::dialect::Statement;
using kf::db::dialect::translate;
using kf::db::dialect::Unsupported;

// Unsupported must stay catchable as std::runtime_error. check() depends on it too: its handler
// takes std::exception and prints what(), so a refusal there is reported with its message.
static_assert(std::is_base_of_v<std::runtime_error, Unsupported>);

// Joined to the neighbouring string literals of the expected texts. date_trunc comes before the
// cast because a cast to timestamp(0) alone rounds: 10:00:00.7 would become 10:00:01 instead of
// 10:00:00. statement_timestamp() moves on from statement to statement, where now() would stand
// still for a whole transaction.
#define SYSDATE_PG "CAST(date_trunc('second', statement_timestamp()) AS timestamp(0))"
// session_user does not change with SET ROLE, as current_user does. It is of type name, hence the
// cast before upper().
#define USER_PG "upper(session_user::text)"
// The parentheses make this a scalar subquery, so it can stand wherever the bare word UID stood,
// in a select list or inside a condition.
#define UID_PG "(SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user)"

// One statement expected from translate().
struct Out {
    const char* text;
    // Names without their colon, in the order of the placeholders: parameters[0] is bound to $1,
    // parameters[1] to $2. A name used twice is listed once, in the spelling of its first use.
    std::vector<QString> parameters;
};

// One input text and the statements it must give, in order. Ordinary SQL gives one Out, and a
// PL/SQL block gives one for each call in it.
struct Case {
    const char* name;
    const char* oracle;
    std::vector<Out> expected;
};

// Compares whole texts character by character, so blanks, letter case and the place of comments
// count as part of the result. A case that throws is recorded and the next one still runs, but a
// wrong number of statements returns from check() and leaves the rest of the table unchecked.
void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Adds the case name to each failure reported in this pass; the line numbers alone are the
        // same for the whole table.
        SCOPED_TRACE(c.name);
        std::vector<Statement> got;
        try {
            // The tables hold UTF-8 bytes. Decoding them here is what lets a case such as 'ação'
            // test text outside ASCII.
            got = translate(QString::fromUtf8(c.oracle));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
            // After an exception got is still empty, so going on would only add a misleading
            // failure about the number of statements.
            continue;
        }
        // ASSERT and not EXPECT, because the loop below indexes c.expected by the size of got and
        // would read past its end if translate() gave more statements than expected.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text) << "statement " << i;
            EXPECT_EQ(got[i].parameters, c.expected[i].parameters) << "statement " << i;
        }
    }
}

// A placeholder takes its number at the first appearance of its name, and later uses look the name
// up ignoring case. In "a = :Chave or b = :x and c = :CHAVE", Chave becomes $1, x becomes $2 and
// CHAVE finds $1 again, so two values are bound for three uses.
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

// Whether a word is rewritten depends on its neighbours. SYSDATE and USER are replaced only when
// bare: a dot before them makes a column (t.sysdate) and a parenthesis after them makes a call
// (sysdate()), and both stay. Sequence names move into a string literal in lower case, but a
// quoted name keeps its quotes inside that literal, as otherwise the server would fold
// "Kepra"."Seq" to lower case and look for another sequence.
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

// Oracle takes a subquery in FROM without an alias where PostgreSQL may demand one, so a kf_dt
// name is added after its closing parenthesis. The number is given at the opening parenthesis: in
// a nested pair the outer subquery is kf_dt1 and the inner one kf_dt2, although the inner one
// closes first and its alias is written first.
TEST(DialectTranslate, DerivedTables)
{
    // The place of the parenthesis decides. After FROM, JOIN or a comma of the FROM list a
    // subquery is a table; after IN or a comma between arguments, as in f(x, (select 1 ...)), it
    // is a value and an alias there would be a syntax error. "(t)" holds no query and gets none.
    // Words that go on with the statement (where, order, on, using) must not be taken for an alias
    // already present, while "x", "as y" and a quoted "Z" must be. Numbering runs on into
    // subqueries of the WHERE.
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

// A ROWNUM condition is taken out of the WHERE, with the AND beside it, and becomes a LIMIT at the
// end of its own SELECT; the WHERE goes too when nothing else is left in it. This moves
// parameters: "ROWNUM < :n and b = :b" has n first in the text, but b is now written first, so b
// is $1 and n is $2. The list of names must follow the rewritten text, or the values would be
// bound crosswise.
TEST(DialectTranslate, Rownum)
{
    // Oracle numbers rows as they pass, so the first is always number 1: "< 100" is LIMIT 99,
    // while "= 2" or "> 1" can never hold and give LIMIT 0. PostgreSQL rejects a negative LIMIT,
    // hence GREATEST: with n = 0, "< :n" gives 0 - 1 = -1, raised to 0. LIMIT works after COUNT,
    // DISTINCT and GROUP BY, so there the table is first cut in a subquery that keeps its name or
    // alias. Branches of a UNION get parentheses, as a bare LIMIT would belong to the whole union.
    check({
        {"the only condition", "select a from t where rownum = 1", {{"select a from t LIMIT 1", {}}}},
        {"the last condition", "select a from t where b = :b and ROWNUM <= 10",
         {{"select a from t where b = $1 LIMIT 10", {"b"}}}},
        {"the first condition, a parameter with <", "select a from t where ROWNUM < :n and b = :b",
         {{"select a from t where b = $1 LIMIT GREATEST($2 - 1, 0)", {"b", "n"}}}},
        {"a parameter with <=", "select * from (select a from t order by a) where rownum <= :max;",
         {{"select * from (select a from t order by a) kf_dt1 LIMIT GREATEST($1, 0)", {"max"}}}},
        {"between the conditions, BETWEEN kept whole, before FOR UPDATE",
         "select a from t where a = 1 and rownum < 100 and c between 1 and 2 for update",
         {{"select a from t where a = 1 and c between 1 and 2 for update LIMIT 99", {}}}},
        {"< 1 and <= 0 give no rows", "select a from t where rownum < 1", {{"select a from t LIMIT 0", {}}}},
        {"<= 0", "select a from t where rownum <= 0", {{"select a from t LIMIT 0", {}}}},
        {"= 2 never holds (the first row is number 1)", "select a from t where rownum = 2",
         {{"select a from t LIMIT 0", {}}}},
        {"> 1 never holds", "select a from t where rownum > 1", {{"select a from t LIMIT 0", {}}}},
        {">= 2 never holds", "select a from t where rownum >= 2", {{"select a from t LIMIT 0", {}}}},
        {"> 0 and >= 1 let every row through", "select a from t where rownum > 0 and b = 1",
         {{"select a from t where b = 1", {}}}},
        {">= 1", "select a from t where rownum >= 1", {{"select a from t", {}}}},
        {"= a parameter: one row when it is 1", "select a from t where rownum = :n",
         {{"select a from t LIMIT CASE WHEN $1 = 1 THEN 1 ELSE 0 END", {"n"}}}},
        {"> and >= a parameter: every row or none", "select a from t where rownum > :n and rownum_x >= :m",
         {{"select a from t where rownum_x >= $1 LIMIT CASE WHEN $2 < 1 THEN NULL ELSE 0 END", {"m", "n"}}}},
        {"comments of the removed condition kept", "select a from t where rownum = 1 -- first\n and b = 2",
         {{"select a from t where  -- first\nb = 2 LIMIT 1", {}}}},
        {"main query of a WITH", "with w as (select a from t) select a from w where rownum = 1",
         {{"with w as (select a from t) select a from w LIMIT 1", {}}}},
        {"a qualified column named rownum is no ROWNUM", "select t.rownum from t", {{"select t.rownum from t", {}}}},
        {"ORDER BY: the first rows in that order", "select a from t where rownum = 1 order by a",
         {{"select a from t order by a LIMIT 1", {}}}},
        {"in a subquery", "select a from t where a in (select b from u where rownum = 1)",
         {{"select a from t where a in (select b from u LIMIT 1)", {}}}},
        {"in EXISTS", "select 1 from t where exists (select 1 from u where u.a = t.a and rownum = 1)",
         {{"select 1 from t where exists (select 1 from u where u.a = t.a LIMIT 1)", {}}}},
        {"each branch of a set operator in parentheses",
         "select a from t where rownum = 1 union all select a from u where rownum <= 2 order by 1",
         {{"(select a from t LIMIT 1) union all (select a from u LIMIT 2) order by 1", {}}}},
        {"in the select list: the row's number",
         "Select /*PRG #8027*/ rownum, sequencial_titulo_pagar from kepra_fin.item_pagamento_eletronico \n"
         " where sequencial_item_pagamento = :sequencial \n   and (retorno <> 'O' or retorno is null) ",
         {{"Select /*PRG #8027*/ row_number() OVER () AS rownum, sequencial_titulo_pagar from "
           "kepra_fin.item_pagamento_eletronico \n where sequencial_item_pagamento = $1 \n   and (retorno <> 'O' or "
           "retorno is null) ",
           {"sequencial"}}}},
        {"in the select list with an alias, and as a limit",
         "select rownum n, a from t where rownum <= 3", {{"select row_number() OVER () n, a from t LIMIT 3", {}}}},
        {"numbered rows sorted: numbered before the sort, as Oracle",
         "select rownum, a from t x where rownum <= 3 order by a",
         {{"select row_number() OVER () AS rownum, a from (SELECT * FROM t x LIMIT 3) x order by a", {}}}},
        {"COUNT over the cut rows", "select count(*) from t where a = 1 and rownum = 1",
         {{"select count(*) from (SELECT * FROM t where a = 1 LIMIT 1) t", {}}}},
        {"DISTINCT over the cut rows", "select distinct a from t where rownum <= 5",
         {{"select distinct a from (SELECT * FROM t LIMIT 5) t", {}}}},
        {"GROUP BY over the cut rows", "select a, sum(b) from kepra_fin.t x where rownum < 3 group by a",
         {{"select a, sum(b) from (SELECT * FROM kepra_fin.t x LIMIT 2) x group by a", {}}}},
    });
}

// Each call of the block becomes a SELECT of its own with its own numbering and names. In the case
// with three calls, Empresa is $1 of the second statement, and in the third :EMPRESA is $2, after
// :a, listed in the spelling used there. Sharing numbers across the calls would leave the third
// statement with a $2 or $3 that its own list does not cover.
TEST(DialectTranslate, PlsqlBlocks)
{
    // The block is split at semicolons that stand outside literals, so 'a;b' remains one argument.
    // Comments before BEGIN and after the last call vanish with the block, and END may come with
    // or without its semicolon. Function names are put in lower case and get "()" when called
    // without arguments (do_It becomes do_it()), while the blanks inside the parentheses of a call
    // stay, as in "( $1 )".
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

// Closes the "NULLIF(CONCAT(" written out in the expected texts. CONCAT skips NULL arguments, as
// Oracle's || does, but returns '' when all of them are NULL; NULLIF turns that back into NULL,
// which is what Oracle gives.
#define CONCAT_END "), '')"
// Holds only the opening of the call, so each use needs its closing parenthesis in the literal
// that follows. It goes around operands such as columns, numbers, calls and parameters; string
// literals and NULL stand in the chain without it.
#define TEXT_OF "oracle.kf_text("

// Oracle treats '' as NULL, so an empty literal is written as NULL even in a comparison: "nome <>
// NULL" is true for no row, just as "nome <> ''" is in Oracle. Literals have to be read whole
// before this is decided, since 'it''s' and '''' both contain two quotes side by side and neither
// is empty.
TEST(DialectTranslate, EmptyTextIsNull)
{
    // An operand is a whole expression: in "a * 2 || b - 1" the chain has the two operands "a * 2"
    // and "b - 1". The chain ends at a comma, a closing parenthesis, an alias or a word such as
    // ELSE. Inner chains are rewritten as well, so "(c || d) || e" has a complete
    // NULLIF(CONCAT(...)) inside its first operand. The ESCAPE '' added after a LIKE pattern must
    // stay an empty literal: turned into NULL like the others, it would make the whole LIKE give
    // NULL.
    check({
        {"a literal '' is NULL", "insert into t (a, b) values ('', 'x')",
         {{"insert into t (a, b) values (NULL, 'x')", {}}}},
        {"'' in comparisons", "select 1 from t where '' is null and nome <> ''",
         {{"select 1 from t where NULL is null and nome <> NULL", {}}}},
        {"quotes inside literals are no empty literal", "select 'it''s', '''' from t",
         {{"select 'it''s', '''' from t", {}}}},
        {"|| skips NULLs", "select 'a'||NULL||'b' from dual",
         {{"select NULLIF(CONCAT('a', NULL, 'b'" CONCAT_END " from dual", {}}}},
        {"operands are whole expressions, written as Oracle writes them into text",
         "select 'n: ' || t.nome || to_char(a + 1) || x.y(2) || 1.5 tudo from t",
         {{"select NULLIF(CONCAT('n: ' , " TEXT_OF "t.nome) , " TEXT_OF "to_char(a + 1)) , " TEXT_OF "x.y(2)) , " TEXT_OF "1.5)" CONCAT_END
           " tudo from t",
           {}}}},
        {"arithmetic binds to its operand", "select a * 2 || b - 1 from t",
         {{"select NULLIF(CONCAT(" TEXT_OF "a * 2) , " TEXT_OF "b - 1)" CONCAT_END " from t", {}}}},
        {"a parameter alone is typed as text unless bound as another type", "select :a || 'x' from dual",
         {{"select NULLIF(CONCAT(" TEXT_OF "$1) , 'x'" CONCAT_END " from dual", {"a"}}}},
        {"chains inside parentheses, CASE and calls",
         "select f(a || b), (c || d) || e, case when x = 1 then g || h else i end from t",
         {{"select f(NULLIF(CONCAT(" TEXT_OF "a) , " TEXT_OF "b)" CONCAT_END "), NULLIF(CONCAT(" TEXT_OF "(NULLIF(CONCAT(" TEXT_OF "c) , " TEXT_OF "d)"
           CONCAT_END ")) , " TEXT_OF "e)" CONCAT_END ", case when x = 1 then NULLIF(CONCAT(" TEXT_OF "g) , " TEXT_OF "h)" CONCAT_END
           " else i end from t",
           {}}}},
        {"a chain as the pattern of LIKE", "select 1 from t where nome LIKE '%'||:w||'%' and b = 1",
         {{"select 1 from t where nome LIKE NULLIF(CONCAT('%', " TEXT_OF "$1), '%'" CONCAT_END " ESCAPE '' and b = 1",
           {"w"}}}},
    });
}

// DECODE becomes a CASE that repeats its subject in each WHEN. DECODE counts two NULLs as equal,
// so a NULL or a column as search value is compared with IS NOT DISTINCT FROM, and a plain literal
// with "=". A parameter has one type in the whole statement, so in "DECODE(:MES, 0, TO_CHAR(...),
// :MES)" $1 is text throughout: cast on to numeric to be compared with 0, and returned as text
// like the first result. With fewer than three arguments nothing is rewritten.
TEST(DialectTranslate, DecodeGreatestLeastLike)
{
    // PostgreSQL's GREATEST and LEAST skip NULLs: greatest(NULL, 1) would give 1, but num_nulls is
    // 1 there, so the CASE gives NULL as Oracle does. Its replace() returns NULL when an argument
    // is NULL, so the last two go through COALESCE to '', and an empty result is turned back into
    // NULL. Backslash is the default escape of LIKE in PostgreSQL and none in Oracle: without
    // ESCAPE '', the pattern C:\TEMP\% would look for a literal percent sign.
    check({
        {"DECODE as CASE, more than three pairs, text results",
         "select DECODE(Tipo, 'C', 'Cheque', 'B', 'Banco', 'N', 'Canc', 'F', 'Folha', 'D', 'Vista', 'V', 'Conv', '') "
         "\"Tipo\" from KEPRA_FIN.Tipo_Baixa",
         {{"select (CASE WHEN Tipo = 'C' THEN 'Cheque' WHEN Tipo = 'B' THEN 'Banco' WHEN Tipo = 'N' THEN 'Canc' WHEN "
           "Tipo = 'F' THEN 'Folha' WHEN Tipo = 'D' THEN 'Vista' WHEN Tipo = 'V' THEN 'Conv' ELSE NULL END) \"Tipo\" "
           "from KEPRA_FIN.Tipo_Baixa",
           {}}}},
        {"a parameter in two places: compared as a number, returned as text",
         "AND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, 0, TO_CHAR(Data_Vencimento, 'MM'), :MES )",
         {{"AND TO_CHAR(Data_Vencimento, 'MM') = (CASE WHEN CAST(CAST($1 AS text) AS numeric) = 0 THEN "
           "TO_CHAR(Data_Vencimento, 'MM') ELSE CAST($1 AS text) END)",
           {"MES"}}}},
        {"NULL matches NULL; no default gives NULL", "select decode(a, null, 'nulo', b.c, 'igual') from t",
         {{"select (CASE WHEN a IS NOT DISTINCT FROM null THEN 'nulo' WHEN a IS NOT DISTINCT FROM b.c THEN 'igual' "
           "END) from t",
           {}}}},
        {"a numeric first result types the parameters", "select decode(n + 1, 1, 10, 2, :p, 0) from t",
         {{"select (CASE WHEN CAST(n + 1 AS numeric) = 1 THEN 10 WHEN CAST(n + 1 AS numeric) = 2 THEN "
           "CAST($1 AS numeric) ELSE 0 END) from t",
           {"p"}}}},
        {"nested DECODE, the subject written once per WHEN", "select decode(decode(x, 1, 2, 3), 2, 'a', 'b') from t",
         {{"select (CASE WHEN CAST((CASE WHEN CAST(x AS numeric) = 1 THEN 2 ELSE 3 END) AS numeric) = 2 THEN 'a' "
           "ELSE 'b' END) from t",
           {}}}},
        {"too few arguments left to the server", "select decode(a, b) from t", {{"select decode(a, b) from t", {}}}},
        {"a subquery with ROWNUM in a block of calls", "BEGIN p((select x from t where rownum = 1)); END;",
         {{"SELECT p((select x from t LIMIT 1))", {}}}},
        {"in a block of calls", "BEGIN p(decode(:a, 'S', 1, 0)); END;",
         {{"SELECT p((CASE WHEN CAST($1 AS text) = 'S' THEN 1 ELSE 0 END))", {"a"}}}},
        {"GREATEST is NULL when an argument is", "select greatest(a, 1) from t",
         {{"select (CASE WHEN GREATEST(a, 1) IS NULL OR num_nulls(a, 1) > 0 THEN NULL ELSE GREATEST(a, 1) END) from t",
           {}}}},
        {"LEAST with a parameter", "select least(:x, b) from t",
         {{"select (CASE WHEN LEAST($1, b) IS NULL OR num_nulls($1, b) > 0 THEN NULL ELSE LEAST($1, b) END) from t",
           {"x"}}}},
        {"REPLACE takes NULL as empty text", "select replace(e.cep, '-', ''), replace(a, :b) from t",
         {{"select NULLIF(replace(e.cep, COALESCE('-', ''), COALESCE(NULL, '')), ''), NULLIF(replace(a, COALESCE($1, ''), "
           "''), '') from t",
           {"b"}}}},
        {"LIKE has no escape character", "select 1 from dual where 'C:\\TEMP\\X' LIKE 'C:\\TEMP\\%'",
         {{"select 1 from dual where 'C:\\TEMP\\X' LIKE 'C:\\TEMP\\%' ESCAPE ''", {}}}},
        {"NOT LIKE with a parameter", "select 1 from t where a not like :p and b = 1",
         {{"select 1 from t where a not like $1 ESCAPE '' and b = 1", {"p"}}}},
        {"an ESCAPE of its own is kept", "select 1 from t where a like 'x\\_%' escape '\\'",
         {{"select 1 from t where a like 'x\\_%' escape '\\'", {}}}},
    });
}

// A condition marked (+) leaves the WHERE and becomes part of the ON of a LEFT JOIN to the marked
// table. That includes a marked constant such as b.tipo(+) = 'X': left in the WHERE, it would
// throw away the rows without a match that the outer join is there to keep. A condition without
// the mark stays, even if it names the optional table, as the nvl() one does. The optional table
// may come first in the list: "from b, a" turns into "a LEFT JOIN b".
TEST(DialectTranslate, OuterJoinsLinksRowidsAndSynonyms)
{
    // In a chain the joins nest: c is joined to b first and the result to a, so the ON clauses
    // appear in reverse order. @MASTER, in any letter case, puts "master_" before the owner and
    // may also follow NEXTVAL or a package member. Some packages without owner get one from a
    // list: PKG_KEPRA goes to kepra, PKG_TITULO_RECEBER to kepra_fin; x.PKG_Z already has a
    // qualifier and stays. ROWID gets "AS rowid" only in the select list, where the cast would
    // otherwise change the column's name.
    check({
        {"(+) as LEFT JOIN, other conditions kept",
         "select p.x from kepra_ven.pedido p, kepra_ven.item_pedido i, kepra_ven.produto pr "
         "where i.sequencial_pedido(+) = p.sequencial_pedido "
         "and pr.sequencial_produto = nvl(i.sequencial_produto, pr.sequencial_produto) and p.id = :id",
         {{"select p.x from kepra_ven.pedido p LEFT JOIN kepra_ven.item_pedido i ON i.sequencial_pedido = "
           "p.sequencial_pedido, kepra_ven.produto pr "
           "where pr.sequencial_produto = nvl(i.sequencial_produto, pr.sequencial_produto) and p.id = $1",
           {"id"}}}},
        {"two columns and a constant, the optional table first, blanks in (+)",
         "select * from b, a where a.id = b.id ( + ) and b.k(+) = a.k and b.tipo(+) = 'X'",
         {{"select * from a LEFT JOIN b ON a.id = b.id AND b.k = a.k AND b.tipo = 'X'", {}}}},
        {"a chain of outer joins", "select * from a, b, c where a.id = b.aid(+) and b.id = c.bid(+)",
         {{"select * from a LEFT JOIN b LEFT JOIN c ON b.id = c.bid ON a.id = b.aid", {}}}},
        {"master tables, sequences and packages",
         "insert into kepra_ven.item_pedido_lote@MASTER (id, n) select kepra_ven.sq_item_pedido_lote.nextval@MASTER, "
         "KEPRA.PKG_RPL.ENABLE_REPLICATION_MODE@master from kepra_ven.pedido@Master x",
         {{"insert into master_kepra_ven.item_pedido_lote (id, n) select nextval('master_kepra_ven.sq_item_pedido_lote'), "
           "master_kepra.pkg_rpl__enable_replication_mode() from master_kepra_ven.pedido x",
           {}}}},
        {"ROWID in the list and in a condition", "select rowid, a from t where rowid = :r",
         {{"select CAST(ctid AS text) AS rowid, a from t where CAST(ctid AS text) = $1", {"r"}}}},
        {"a qualified ROWID", "select t.ROWID, t.a from t", {{"select CAST(t.ctid AS text) AS rowid, t.a from t", {}}}},
        {"packages without owner through the public synonyms",
         "select PKG_KEPRA.GET_EMPRESA e, PKG_TITULO_RECEBER.VALOR_ABERTO(:t) v, x.PKG_Z from dual",
         {{"select kepra.pkg_kepra__get_empresa() e, kepra_fin.pkg_titulo_receber__valor_aberto($1) v, x.PKG_Z from dual",
           {"t"}}}},
    });
}

// A text that translate() must refuse. The message is searched for inside what(), so a case may
// give just the beginning that several refusals share.
struct Refused {
    const char* name;
    const char* oracle;
    const char* message;  // part of the message
};

// Where a rewrite could change which rows come back, translate() must throw Unsupported instead of
// returning a statement. Each message names the form it met, and for database links it repeats the
// name as written, for instance pedido@MASTER.
TEST(DialectTranslate, RefusesWhatItCannotRewrite)
{
    // ROWNUM under OR is no limit, because rows that satisfy the other side are not cut. Cutting
    // before COUNT wraps a single table, so a join has nothing to wrap. An unqualified column with
    // (+) does not tell which table is optional, and one table marked against two others has no
    // single partner for its LEFT JOIN. A @MASTER name needs an owner to carry the "master_"
    // prefix. A second statement after a semicolon is refused, while bare trailing semicolons are
    // accepted.
    const Refused cases[] = {
        {"ROWNUM under OR", "select a from t where a = 1 or rownum = 1", "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM twice", "select a from t where rownum <= 1 and rownum <= 2", "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM against an expression", "select a from t where rownum <= :n + 1", "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM with a decimal number", "select a from t where rownum <= 2.5", "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM in an expression of the WHERE", "select a from t where mod(rownum, 2) = 0",
         "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM in an UPDATE", "update t set a = 1 where rownum = 1", "Forma SQL não suportada: ROWNUM fora de um SELECT"},
        {"ROWNUM in a DELETE", "delete t where rownum = 1", "Forma SQL não suportada: ROWNUM fora de um SELECT"},
        {"ROWNUM in a block", "BEGIN p(rownum); END;", "Forma SQL não suportada: ROWNUM fora de"},
        {"ROWNUM numbering groups", "select a, rownum from t group by a",
         "Forma SQL não suportada: ROWNUM na lista de um SELECT com agregação ou GROUP BY"},
        {"ROWNUM cut over a join", "select count(*) from t a, u b where a.id = b.id and rownum = 1",
         "Forma SQL não suportada: ROWNUM com agregação, GROUP BY ou DISTINCT sobre mais de uma tabela"},
        {"(+) under OR", "select * from a, b where a.id = b.id(+) or a.x = 1",
         "Forma SQL não suportada: junção externa (+)"},
        {"(+) beside JOIN", "select * from a join b on a.id = b.id, c where c.x(+) = a.x",
         "Forma SQL não suportada: junção externa (+) junto com JOIN"},
        {"(+) on both sides", "select * from a, b where a.id(+) = b.id(+)",
         "Forma SQL não suportada: junção externa (+) numa condição que não é uma comparação de colunas"},
        {"(+) against an expression", "select * from a, b where a.id + 1 = b.id(+)",
         "Forma SQL não suportada: junção externa (+) numa condição que não é uma comparação de colunas"},
        {"(+) on an unqualified column", "select * from a, b where x(+) = b.id",
         "Forma SQL não suportada: junção externa (+) numa condição que não é uma comparação de colunas"},
        {"(+) table joined to two others", "select * from a, b, c where b.id(+) = a.id and b.cid(+) = c.id",
         "Forma SQL não suportada: junção externa (+) de uma tabela ligada a duas outras"},
        {"(+) with an inequality between tables", "select * from a, b where a.d < b.d(+)",
         "Forma SQL não suportada: junção externa (+) numa condição que não é uma igualdade entre colunas de duas tabelas"},
        {"(+) in an UPDATE", "update a set x = 1 where a.id = b.id(+)", "Forma SQL não suportada: (+) fora de um SELECT"},
        {"another database link", "select * from t@OUTRA", "Forma SQL não suportada: ligação de banco de dados @OUTRA"},
        {"a master name without owner", "select * from pedido@MASTER",
         "Forma SQL não suportada: nome sem dono na base master: pedido@MASTER"},
        {"a master sequence without owner", "select seq.nextval@master from dual",
         "Forma SQL não suportada: nome sem dono na base master: seq.nextval@master"},
        {"a master name of three parts that is no package", "select kepra.t.c@MASTER from dual",
         "Forma SQL não suportada: nome na base master: kepra.t.c@MASTER"},
        {"a master package without synonym", "select PKG_X.F@MASTER from dual",
         "Forma SQL não suportada: nome sem dono na base master: PKG_X.F@MASTER"},
        {"two statements", "select 1 from dual; select 2 from dual",
         "Forma SQL não suportada: mais de uma instrução SQL no mesmo texto"},
        {"q-quoted literal", "select q'[it's]' from dual", "Forma SQL não suportada: literal q'[...]'"},
    };
    // Goes on after a failed case, so one run shows every form that is no longer refused.
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            translate(QString::fromUtf8(c.oracle));
            // Reached only when translate() returned. ADD_FAILURE records and does not throw, so
            // the handler below is not entered for it.
            ADD_FAILURE() << "no Unsupported for " << c.oracle;
        } catch (const Unsupported& e) {
            // Compares bytes, so what() must carry its accents in UTF-8, as the expected texts
            // here do. An exception of another type is not caught and fails the test.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

} // namespace

namespace {

// Text that is no finished statement gives a statement for the server to
// reject, or a refusal; it never reads past the tokens.
TEST(DialectTranslate, UnfinishedTextIsSafe)
{
    // 300 open parentheses and nothing else test deep nesting without a single closing one. The
    // string is declared before the table because the table keeps a pointer into it.
    const std::string deep(300, '(');
    // Each text stops where some rewrite has to look ahead: after AND or a comparison operator,
    // inside the arguments of DECODE, halfway through "(+", right after "@", or before a UNION has
    // its second branch. Others have tokens too many, such as ")))", or operators without
    // operands.
    const char* const cases[] = {
        "select * from kepra.dual where ROWNUM = 1 and",
        "select * from kepra.dual where ROWNUM = 1 and rownum",
        "select * from t where rownum <=",
        "select rownum",
        "where rownum = 1",
        "select decode(",
        "select decode(a, 1,",
        "select greatest(",
        "select a || from t",
        "|| ||",
        "select * from a, b where a.x = b.x(+",
        "select * from a, b where a.x = b.x(+) and",
        "select * from (select 1 from dual where rownum = 1",
        "select 'a' like",
        "x@",
        "a.b@master",
        "select case when 1 then 'a' || b",
        "select a from t where rownum = 1 union",
        "select count(*) from where rownum = 1",
        ")))",
        deep.c_str(),
    };
    for (const char* sql : cases) {
        SCOPED_TRACE(sql);
        try {
            // What comes back is not looked at, since a returned statement and a refusal are both
            // right. The test is that the call ends, and with no exception other than Unsupported.
            translate(QString::fromUtf8(sql));
        } catch (const Unsupported& e) {
            // Stricter than the refusal test above: the prefix must stand at the very beginning of
            // the message.
            EXPECT_THAT(e.what(), ::testing::StartsWith("Forma SQL não suportada: "));
        }
    }
}

} // namespace
