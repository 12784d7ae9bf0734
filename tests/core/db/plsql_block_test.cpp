// How PL/SQL blocks and RETURNING ... INTO are planned: which form each block
// takes, the statements of the steps form, what the procedural form writes
// back, and every form refused with the message that names it.
#include "core/db/plsql_block.h"

#include "qt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using kf::db::dialect::Unsupported;
using kf::db::plsql::Block;
using kf::db::plsql::isBlock;
using kf::db::plsql::translateBlock;

TEST(PlsqlBlock, WhatIsABlock)
{
    // A bare BEGIN, with or without a semicolon, and BEGIN TRANSACTION open a transaction in
    // PostgreSQL and must not be taken for blocks. Leading blanks, letter case and a leading
    // DECLARE make no difference. RETURNING counts only with INTO, and words inside a quoted text
    // do not count.
    struct Case {
        const char* sql;
        bool block;
    } cases[] = {
        {"BEGIN p; END;", true},
        {"  declare v number; begin v := 1; end;", true},
        {"INSERT INTO t (a) VALUES (1) RETURNING a INTO :novo", true},
        {"update t set a = 1 where b = 2 returning a, b into :x, :y", true},
        {"BEGIN", false},
        {"BEGIN;", false},
        {"BEGIN TRANSACTION ISOLATION LEVEL SERIALIZABLE", false},
        {"select 'BEGIN p; END;' from dual", false},
        {"INSERT INTO t (a) VALUES (1) RETURNING a", false},
        {"select returning, into_x from t", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBlock(QString::fromUtf8(c.sql)), c.block) << c.sql;
}

TEST(PlsqlBlock, StraightBlocksRunAsSteps)
{
    // In the texts expected here, binds become $1, $2 in order, the names in INSERT, UPDATE and
    // DELETE keep their case, and a routine name is lowered with package and routine joined by two
    // underscores. PKG_KEPRA.SET_EMPRESA(:empresa) thus becomes kepra.pkg_kepra__set_empresa($1).
    struct Case {
        const char* name;
        const char* sql;
        std::vector<std::string> statements;
        // COMMIT gives no statement of its own; it shows only in this flag, and the caller decides
        // what to do with it.
        bool commits;
        // The binds that receive the RETURNING columns, by position. The INTO clause itself is cut
        // from the statement text.
        std::vector<QString> into; // of the last step
    } cases[] = {
        {"insert and commit", "Begin INSERT INTO KEPRA_FIN.LOG (A, B) VALUES (:SEQUENCIAL, :MENSAGEM); COMMIT; End; ",
         {"INSERT INTO KEPRA_FIN.LOG (A, B) VALUES ($1, $2)"}, true, {}},
        {"a call, then DELETE without FROM",
         "BEGIN  KEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KEPRA_FIS.INCONSISTENCIA;END;",
         {"SELECT kepra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()", "DELETE FROM KEPRA_FIS.INCONSISTENCIA"},
         false, {}},
        {"a call with named and OUT arguments",
         "BEGIN KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO(:P_SEQUENCIAL_PEDIDO, P_ID => :P_ID); END;",
         {"SELECT kepra_ven.pkg_devolucao_pedido__inclui_devolucao($1, P_ID => $2)"}, false, {}},
        {"a package without owner, through its public synonym", "BEGIN PKG_KEPRA.SET_EMPRESA(:empresa); END;",
         {"SELECT kepra.pkg_kepra__set_empresa($1)"}, false, {}},
        {"NULL does nothing", "BEGIN NULL; END;", {}, false, {}},
        {"RETURNING INTO alone", "INSERT INTO T (ID) VALUES (SQ.NEXTVAL) RETURNING ID INTO :novo",
         {"INSERT INTO T (ID) VALUES (nextval('sq')) RETURNING ID"}, false, {"novo"}},
        {"RETURNING INTO in a block", "BEGIN UPDATE T SET A = 1 WHERE B = :b RETURNING A, C INTO :a, :c; COMMIT; END;",
         {"UPDATE T SET A = 1 WHERE B = $1 RETURNING A, C"}, true, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Block b = translateBlock(QString::fromUtf8(c.sql));
        ASSERT_EQ(b.form, Block::Form::Steps);
        // Must stop the test on a mismatch, because the loop below indexes c.statements by the
        // number of steps.
        ASSERT_EQ(b.steps.size(), c.statements.size());
        for (size_t i = 0; i < b.steps.size(); ++i) {
            EXPECT_EQ(b.steps[i].statement.text, c.statements[i]);
        }
        EXPECT_EQ(b.commits, c.commits);
        // The guard also protects back(): the NULL block has no steps at all, and back() on an
        // empty vector is undefined.
        if (!c.into.empty()) {
            EXPECT_EQ(b.steps.back().into, c.into);
        }
    }
}

TEST(PlsqlBlock, CallArgumentsNameTheirBinds)
{
    // Three kinds of argument: a plain bind, an expression containing a bind, and a bind passed by
    // name. Only the first and last can receive an OUT value.
    const Block b = translateBlock("BEGIN KEPRA_VEN.PKG_D.INCLUI(:A, 1 + :B, P_ID => :ID); END;");
    ASSERT_EQ(b.steps.size(), 1u);
    const auto& step = b.steps.front();
    EXPECT_EQ(step.callee.schema, "kepra_ven");
    EXPECT_EQ(step.callee.name, "pkg_d__inclui");
    // An assertion that stops here, as the elements are indexed right after it.
    ASSERT_EQ(step.arguments.size(), 3u);
    EXPECT_EQ(step.arguments[0].bind, "A");
    EXPECT_EQ(step.arguments[1].bind, ""); // an expression is no OUT target
    EXPECT_EQ(step.arguments[2].bind, "ID");
    EXPECT_EQ(step.arguments[2].namedAs, "P_ID");
    // The expression's bind is still listed, since its value has to be sent. The order is that of
    // first appearance, and the case is kept.
    EXPECT_EQ(b.binds, (std::vector<QString>{"A", "B", "ID"}));
}

TEST(PlsqlBlock, ProceduralBlocksBecomeOneDoBlock)
{
    // Binds turn into the variables kf_b1, kf_b2 and so on, numbered by first appearance. In the
    // IF case :a, :id and :x are kf_b1, kf_b2 and kf_b3, and the later :id and :a reuse their
    // numbers.
    struct Case {
        const char* name;
        const char* sql;
        // Matched as substrings, so the rest of the body may change freely. Fragments that span
        // several lines also fix the order of those lines.
        std::vector<const char*> fragments; // in the DO body
        // One flag per bind, in bind order: true if the block gives it a value. In the first case
        // :id is only read and :total is assigned, hence {false, true}.
        std::vector<bool> assigned;
        bool commits;
    } cases[] = {
        {"local variable, SELECT INTO is strict, assignment to a bind",
         "DECLARE v_total NUMBER(15,2) := 0; BEGIN SELECT SUM(VALOR) INTO v_total FROM T WHERE ID = :id; "
         ":total := NVL(v_total, 0); END;",
         {"v_total numeric(15,2) := 0;", "SELECT SUM(VALOR) FROM T WHERE ID = kf_b1 INTO STRICT v_total;",
          "kf_b2 := NVL(v_total, 0);"},
         {false, true}, false},
        {"IF / ELSIF / ELSE and SQL%ROWCOUNT",
         "BEGIN UPDATE T SET A = :a WHERE ID = :id; IF SQL%ROWCOUNT = 0 THEN INSERT INTO T (ID, A) VALUES (:id, :a); "
         "ELSIF SQL%FOUND THEN NULL; ELSE :x := SYSDATE; END IF; COMMIT; END;",
         {"UPDATE T SET A = kf_b1 WHERE ID = kf_b2;\nGET DIAGNOSTICS kf_rowcount = ROW_COUNT;",
          "IF kf_rowcount = 0 THEN", "ELSIF (kf_rowcount > 0) THEN", "kf_b3 := CAST(date_trunc('second'"},
         {false, false, true}, true},
        {"a loop over a query and a numeric loop",
         "DECLARE n PLS_INTEGER := 0; BEGIN FOR r IN (SELECT ID FROM T) LOOP n := n + r.id; END LOOP; "
         "FOR i IN 1..3 LOOP n := n + i; END LOOP; FOR j IN REVERSE :de..:ate LOOP n := n - j; END LOOP; "
         ":n := n; END;",
         {"FOR r IN SELECT ID FROM T LOOP", "FOR i IN 1 .. 3 LOOP", "FOR j IN REVERSE kf_b1 .. kf_b2 LOOP",
          "n integer := 0;"},
         {false, false, true}, false},
        {"exception handlers and RAISE_APPLICATION_ERROR",
         "BEGIN INSERT INTO T (ID) VALUES (1); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN "
         "RAISE_APPLICATION_ERROR(-20001, 'Já existe ' || :id); WHEN OTHERS THEN RAISE; END;",
         {// each statement of the body notes its failure and leaves the body, which undoes only that statement
          "BEGIN\nINSERT INTO T (ID) VALUES (1);\nGET DIAGNOSTICS kf_rowcount = ROW_COUNT;\n"
          "kf_rows := kf_rows + kf_rowcount;\nEXCEPTION WHEN OTHERS THEN GET STACKED DIAGNOSTICS "
          "kf_estado1 = RETURNED_SQLSTATE, kf_mensagem1 = MESSAGE_TEXT; EXIT kf_corpo1;",
          "IF kf_estado1 IS NOT NULL THEN\nIF kf_estado1 = '23505' THEN",
          "RAISE EXCEPTION USING MESSAGE = 'ORA-' ||", "ELSIF TRUE THEN\nRAISE EXCEPTION USING ERRCODE = kf_estado1",
          "  kf_estado1 text;\n  kf_mensagem1 text;"},
         {false}, false},
        {"RETURN leaves the block, RETURNING INTO a bind",
         "BEGIN INSERT INTO T (ID) VALUES (1) RETURNING ID INTO :novo; IF :novo > 0 THEN RETURN; END IF; END;",
         {"INSERT INTO T (ID) VALUES (1) RETURNING ID INTO kf_b1;", "EXIT kf_bloco;"}, {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Block b = translateBlock(QString::fromUtf8(c.sql));
        ASSERT_EQ(b.form, Block::Form::Procedural);
        // renderDo takes one flag per called routine and one type name per bind, so both vectors
        // are sized from the block. No routine is marked as a procedure here, and every bind is
        // given as text.
        const std::string body = kf::db::plsql::renderDo(b, std::vector<bool>(b.callees.size(), false),
                                                         std::vector<std::string>(b.binds.size(), "text"));
        for (const char* f : c.fragments)
            EXPECT_THAT(body, ::testing::HasSubstr(f));
        EXPECT_EQ(b.assigned, c.assigned);
        EXPECT_EQ(b.commits, c.commits);
    }
}

TEST(PlsqlBlock, CallsInTheProceduralFormAreResolvedWhenRun)
{
    // The text alone cannot tell a procedure from a function, so translateBlock only lists the
    // routines called, and the choice is made when the body is rendered.
    const Block b = translateBlock("DECLARE v NUMBER; BEGIN v := 1; KEPRA.PKG_X.P(v, :saida); KEPRA.AVISA; END;");
    ASSERT_EQ(b.callees.size(), 2u);
    EXPECT_EQ(b.callees[0].qualified(), "kepra.pkg_x__p");
    // Checked before the second argument is read. Arguments are kept per callee, at the same index
    // as in callees.
    ASSERT_EQ(b.calleeArguments[0].size(), 2u);
    EXPECT_EQ(b.calleeArguments[0][1].bind, "saida");
    // The flags follow callees: true renders the first call as CALL, false the second as PERFORM.
    // The single bind, :saida, gets the type numeric, which its declaration in the body must then
    // carry.
    const std::string body = kf::db::plsql::renderDo(b, {true, false}, {"numeric"});
    EXPECT_THAT(body, ::testing::HasSubstr("CALL kepra.pkg_x__p(v, kf_b1);"));
    EXPECT_THAT(body, ::testing::HasSubstr("PERFORM kepra.avisa();"));
    EXPECT_THAT(body, ::testing::HasSubstr("kf_b1 numeric := CASE"));
}

TEST(PlsqlBlock, RefusesWhatItCannotRunWithOracleMeaning)
{
    // These forms have to fail at translation, before anything reaches the server. A COMMIT is
    // accepted only as the last statement of the outer block, so one inside IF or in a handler
    // gets the same message as one followed by more work. Several cases differ by a detail from
    // accepted forms: ROLLBACK in a handler is refused here because no RAISE follows it.
    struct Case {
        const char* name;
        const char* sql;
        // Compared as a substring, so a case can fix the whole reason or, as for the call without
        // semicolon, only the common beginning.
        const char* message; // part of the message
    } cases[] = {
        {"COMMIT before more work", "BEGIN INSERT INTO T VALUES (1); COMMIT; INSERT INTO T VALUES (2); END;",
         "Forma SQL não suportada: COMMIT antes do fim do bloco"},
        {"COMMIT inside IF", "BEGIN IF :a = 1 THEN COMMIT; END IF; END;",
         "Forma SQL não suportada: COMMIT antes do fim do bloco"},
        {"ROLLBACK", "BEGIN INSERT INTO T VALUES (1); ROLLBACK; END;", "Forma SQL não suportada: o comando \"ROLLBACK\""},
        {"ROLLBACK in the handler, the error not raised again",
         "BEGIN NULL; EXCEPTION WHEN OTHERS THEN ROLLBACK; NULL; END;", "Forma SQL não suportada: o comando \"ROLLBACK\""},
        {"RAISE outside a handler", "BEGIN RAISE; END;", "Forma SQL não suportada: RAISE fora de tratamento de exceção"},
        {"SQLCODE", "BEGIN NULL; EXCEPTION WHEN OTHERS THEN :c := SQLCODE; END;", "Forma SQL não suportada: SQLCODE"},
        {"ROLLBACK in a nested handler", "BEGIN BEGIN NULL; EXCEPTION WHEN OTHERS THEN ROLLBACK; END; END;",
         "Forma SQL não suportada: o comando \"ROLLBACK\""},
        {"COMMIT in a handler", "BEGIN NULL; EXCEPTION WHEN OTHERS THEN COMMIT; END;",
         "Forma SQL não suportada: COMMIT antes do fim do bloco"},
        {"EXECUTE IMMEDIATE", "BEGIN EXECUTE IMMEDIATE 'drop table t'; END;", "Forma SQL não suportada: o comando"},
        {"cursor declaration", "DECLARE CURSOR c IS SELECT 1 FROM DUAL; BEGIN NULL; END;",
         "Forma SQL não suportada: declaração"},
        {"user exception", "DECLARE e EXCEPTION; BEGIN NULL; END;", "Forma SQL não suportada: declaração"},
        {"unknown exception name", "BEGIN NULL; EXCEPTION WHEN MEU_ERRO THEN NULL; END;",
         "Forma SQL não suportada: exceção \"MEU_ERRO\""},
        {"SELECT without INTO", "BEGIN SELECT 1 FROM DUAL; END;", "Forma SQL não suportada: SELECT sem INTO"},
        {"RETURNING INTO a non-parameter", "INSERT INTO T (A) VALUES (1) RETURNING A INTO 5",
         "Forma SQL não suportada: RETURNING INTO em \"5\""},
        {"expression, not a call", "BEGIN p(:a) + 1; END;", "Forma SQL não suportada: o comando \"p(:a) + 1\""},
        {"call without semicolon", "BEGIN p(1) END;", "Forma SQL não suportada"},
        {"empty block", "BEGIN END;", "Forma SQL não suportada: bloco vazio"},
        {"empty statement", "BEGIN p;; END;", "Forma SQL não suportada: comando vazio"},
        {"no END", "BEGIN p;", "Forma SQL não suportada: bloco PL/SQL sem END;"},
        {"four-part name", "BEGIN a.b.c.d; END;", "Forma SQL não suportada: nome de rotina com mais de três partes"},
        {"ROWNUM in a block", "BEGIN p(rownum); END;", "ROWNUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped, because only the exception matters. Returning normally is the
            // failure.
            translateBlock(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no Unsupported for " << c.sql;
        } catch (const Unsupported& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST(PlsqlBlock, StatementRunnersGetTheStepsAndNoProceduralBlock)
{
    const auto steps = kf::db::dialect::translate("BEGIN KEPRA.A; INSERT INTO T VALUES (:x); COMMIT; END;");
    // The call and the INSERT give one statement each, and the COMMIT gives none.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].text, "INSERT INTO T VALUES ($1)");
    // The assignment to a bind needs the procedural form, which cannot be handed over as a list of
    // statements, so translate refuses it although translateBlock accepts such assignments.
    EXPECT_THROW(kf::db::dialect::translate("BEGIN :x := 1; END;"), Unsupported);
}

} // namespace
