// PL/SQL blocks and RETURNING ... INTO run through Query::ExecSQL against a
// real session: each form with the result Oracle gives, what a COMMIT inside
// a block commits where it runs, a failing block undone whole, and the unit
// of work (own transaction or savepoint, nesting, read-only).
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "core/db/unit_of_work.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace kf::db;

namespace {

// Each test works through two routes on one session. exec() and scalar() play the host, while
// Query runs the library's side over the handle given to Database. A BEGIN sent by exec() is
// therefore a transaction the library did not start, and one from startTransaction() or a
// UnitOfWork is its own. Effects are read back with rows() on that session or with committed() on
// a second one.
class BlockTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because exec() and conn() below use what it sets up.
        DatabaseTest::SetUp();
        // valor keeps two decimals, so 1.5 reads back as 1.50 in the expected rows. The primary
        // key is what the duplicate-key cases collide with, under the constraint name
        // t_bloco_pkey.
        exec("CREATE TABLE kepra.t_bloco (id numeric(10) PRIMARY KEY, nome varchar(40), valor numeric(15,2), "
             "quando timestamp(0), anexo bytea)");
        exec("CREATE SEQUENCE kepra.sq_t_bloco");
        // A package procedure with an OUT parameter, as the goods return's.
        exec("CREATE PROCEDURE kepra.pkg_t_bloco__inclui(p_nome varchar, p_valor numeric, OUT p_id numeric) "
             "LANGUAGE plpgsql AS $$ BEGIN p_id := nextval('kepra.sq_t_bloco'); "
             "INSERT INTO kepra.t_bloco (id, nome, valor) VALUES (p_id, p_nome, p_valor); END $$");
        // A function, whereas inclui above is a procedure: PostgreSQL wants CALL for one and
        // SELECT or PERFORM for the other, so blocks using both exercise the choice. It appends to
        // every row, turning 'd' into 'd!', and a NULL nome stays NULL.
        exec("CREATE FUNCTION kepra.pkg_t_bloco__anota(p_nome varchar) RETURNS void LANGUAGE sql AS "
             "$$ UPDATE kepra.t_bloco SET nome = nome || p_nome $$");
        database_ = std::make_unique<Database>();
        // The library shares the host's connection instead of opening its own. The tests on host
        // transactions, session settings and temporary functions all depend on this.
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // The library goes before the base fixture's teardown, as it works on a handle that the
        // fixture supplied.
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The rows as "id:nome:valor" joined by ",", read by the host's session.
    std::string rows() const
    {
        // NULL shows as '-', and an empty text would show as nothing between the colons, so
        // "1:-:1.50" proves that a real NULL was stored. An empty table gives an empty string. The
        // order by id keeps the result stable.
        return scalar("SELECT coalesce(string_agg(id || ':' || coalesce(nome, '-') || ':' || coalesce(valor::text, '-'), "
                      "',' ORDER BY id), '') FROM kepra.t_bloco");
    }
    // The rows as another session sees them: what is committed.
    std::string committed() const
    {
        // A fresh connection cannot see rows of a transaction still open on the host's session.
        // The result is the number of rows as text, not their contents.
        kf::host::Conn other = db_->connect();
        return kf::host::scalar(other.get(), "SELECT count(*) FROM kepra.t_bloco");
    }
    void runSql(const QString& sql)
    {
        Query q;
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    // Runs sql with the values given; the text of parameter `out` afterwards.
    QString runFor(const QString& sql, const std::map<QString, QVariant>& in, const QString& out)
    {
        Query q;
        q.SetSQLText(sql);
        // Parameters missing from `in` are left as SetSQLText made them, which is how callers pass
        // a pure OUT parameter such as "eco" or "n".
        for (const auto& [name, value] : in)
            q.ParamByName(name).SetValue(value);
        q.ExecSQL();
        return q.ParamByName(out).AsString();
    }

    std::unique_ptr<Database> database_;
};

// One row of the table-driven test below. `out` lists just the parameters worth checking, so an
// empty map means that none is compared.
struct Form {
    const char* name;
    const char* sql;
    // A default QVariant stands for NULL. A text such as "antes" in an OUT parameter shows that
    // the old value is really replaced.
    std::map<QString, QVariant> in;
    std::map<QString, QString> out; // parameter -> its value as text after ExecSQL ("<null>" for NULL)
    std::string rows;               // the table afterwards
};

TEST_F(BlockTest, BlockFormsGiveOracleResults)
{
    // In "a handler in a loop", i = 1 inserts id 1, i = 2 inserts id 0, and i = 3 collides with id
    // 1 and sets its valor to 3, hence "0:-:-,1:-:3.00". The BLOB holds five bytes: NUL, quote,
    // backslash, 0xff and A. Its length is passed because of the NUL, and the literal is split so
    // that A is not read as another digit of the hex escape.
    const Form forms[] = {
        {"DML with an OUT parameter of a procedure",
         "BEGIN KEPRA.PKG_T_BLOCO.INCLUI(:P_NOME, :P_VALOR, :P_ID_DEVOLUCAO_PEDIDO); END;",
         {{"P_NOME", "a"}, {"P_VALOR", 1.5}, {"P_ID_DEVOLUCAO_PEDIDO", QVariant()}},
         {{"P_ID_DEVOLUCAO_PEDIDO", "1"}},
         "1:a:1.50"},
        {"the OUT parameter with a NULL input",
         "BEGIN KEPRA.PKG_T_BLOCO.INCLUI(:P_NOME, :P_VALOR, :P_ID_DEVOLUCAO_PEDIDO); END;",
         {{"P_NOME", QVariant()}, {"P_VALOR", 1.5}, {"P_ID_DEVOLUCAO_PEDIDO", QVariant()}},
         {{"P_ID_DEVOLUCAO_PEDIDO", "1"}},
         "1:-:1.50"},
        {"the OUT parameter with an empty text input, stored as NULL",
         "BEGIN KEPRA.PKG_T_BLOCO.INCLUI(:P_NOME, :P_VALOR, :P_ID_DEVOLUCAO_PEDIDO); END;",
         {{"P_NOME", QString("")}, {"P_VALOR", 1.5}, {"P_ID_DEVOLUCAO_PEDIDO", QVariant()}},
         {{"P_ID_DEVOLUCAO_PEDIDO", "1"}},
         "1:-:1.50"},
        {"the OUT parameter named", "BEGIN KEPRA.PKG_T_BLOCO.INCLUI(p_valor => 2, p_nome => :n, p_id => :novo); END;",
         {{"n", "b"}, {"novo", QVariant()}},
         {{"novo", "1"}, {"n", "b"}},
         "1:b:2.00"},
        {"RETURNING INTO alone",
         "INSERT INTO KEPRA.T_BLOCO (ID, NOME) VALUES (KEPRA.SQ_T_BLOCO.NEXTVAL, :nome) RETURNING ID, NOME INTO :novo, :eco",
         {{"nome", "c"}, {"novo", QVariant()}, {"eco", QVariant()}},
         {{"novo", "1"}, {"eco", "c"}},
         "1:c:-"},
        {"RETURNING INTO with a NULL input",
         "INSERT INTO KEPRA.T_BLOCO (ID, NOME) VALUES (KEPRA.SQ_T_BLOCO.NEXTVAL, :nome) RETURNING ID, NOME INTO :novo, :eco",
         {{"nome", QVariant()}, {"novo", QVariant()}, {"eco", "antes"}},
         {{"novo", "1"}, {"eco", "<null>"}},
         "1:-:-"},
        {"RETURNING INTO read by the next statement",
         "BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (KEPRA.SQ_T_BLOCO.NEXTVAL) RETURNING ID INTO :novo; "
         "UPDATE KEPRA.T_BLOCO SET NOME = 'n' || :novo WHERE ID = :novo; COMMIT; END;",
         {{"novo", QVariant()}},
         {{"novo", "1"}},
         "1:n1:-"},
        {"UPDATE RETURNING INTO with no row leaves NULL",
         "UPDATE KEPRA.T_BLOCO SET NOME = 'x' WHERE ID = 99 RETURNING NOME INTO :nome", {{"nome", "antes"}},
         {{"nome", "<null>"}}, ""},
        {"a local variable and SELECT INTO",
         "DECLARE v_n NUMBER; BEGIN INSERT INTO KEPRA.T_BLOCO (ID, VALOR) VALUES (7, :v); "
         "SELECT COUNT(*) INTO v_n FROM KEPRA.T_BLOCO; :total := v_n + 10; END;",
         {{"v", 3}, {"total", QVariant()}},
         {{"total", "11"}},
         "7:-:3.00"},
        {"IF with ELSE",
         "BEGIN IF :v > 0 THEN INSERT INTO KEPRA.T_BLOCO (ID, NOME) VALUES (1, 'pos'); "
         "ELSE INSERT INTO KEPRA.T_BLOCO (ID, NOME, VALOR) VALUES (1, 'neg', :v); END IF; END;",
         {{"v", -2}}, {}, "1:neg:-2.00"},
        {"update, else insert (SQL%ROWCOUNT), then COMMIT",
         "BEGIN UPDATE KEPRA.T_BLOCO SET VALOR = :v WHERE ID = :id; IF SQL%ROWCOUNT = 0 THEN "
         "INSERT INTO KEPRA.T_BLOCO (ID, VALOR) VALUES (:id, :v); END IF; COMMIT; END;",
         {{"v", 4.25}, {"id", 3}}, {}, "3:-:4.25"},
        {"a loop over a query",
         "DECLARE t NUMBER := 0; BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (2); INSERT INTO KEPRA.T_BLOCO (ID) "
         "VALUES (5); FOR r IN (SELECT ID FROM KEPRA.T_BLOCO) LOOP t := t + r.id; END LOOP; :soma := t; END;",
         {{"soma", QVariant()}}, {{"soma", "7"}}, "2:-:-,5:-:-"},
        {"a caught exception undoes only the failed statement",
         "BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1); INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1); "
         ":r := 'não chega'; EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'nada'; "
         "WHEN DUP_VAL_ON_INDEX OR ZERO_DIVIDE THEN :r := 'duplicado: ' || SQLERRM; END;",
         {{"r", QVariant()}},
         {{"r", "duplicado: duplicate key value violates unique constraint \"t_bloco_pkey\""}}, "1:-:-"},
        {"an error no handler takes goes on to the enclosing block",
         "BEGIN BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1); :r := 1 / 0; "
         "EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'nada'; END; "
         "EXCEPTION WHEN ZERO_DIVIDE THEN INSERT INTO KEPRA.T_BLOCO (ID, NOME) VALUES (2, 'tratado'); END;",
         {{"r", QVariant()}}, {{"r", "<null>"}}, "1:-:-,2:tratado:-"},
        {"a handler in a loop",
         "BEGIN FOR i IN 1..3 LOOP BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (MOD(i, 2)); "
         "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN UPDATE KEPRA.T_BLOCO SET VALOR = i WHERE ID = MOD(i, 2); END; "
         "END LOOP; END;",
         {}, {}, "0:-:-,1:-:3.00"},
        {"texts the server converts: a number and a dd/mm/yyyy date",
         "BEGIN INSERT INTO KEPRA.T_BLOCO (ID, QUANDO) VALUES (:id, :d); "
         "UPDATE KEPRA.T_BLOCO SET NOME = TO_CHAR(QUANDO, 'YYYY-MM-DD'); COMMIT; END;",
         {{"id", "8"}, {"d", "05/03/2024"}}, {}, "8:2024-03-05:-"},
        {"a BLOB updated, else inserted (SQL%NOTFOUND), in the procedural form",
         "BEGIN UPDATE KEPRA.T_BLOCO SET ANEXO = :a WHERE ID = 1; IF SQL%NOTFOUND THEN "
         "INSERT INTO KEPRA.T_BLOCO (ID, ANEXO) VALUES (1, :a); END IF; "
         "UPDATE KEPRA.T_BLOCO SET NOME = OCTET_LENGTH(ANEXO) || '-' || MD5(ANEXO); COMMIT; END;",
         {{"a", QByteArray("\0'\\\xff" "A", 5)}}, {}, "1:5-7e65b9fdca6cb73298248685100e71b4:-"},
        {"a text with accents through the procedural form",
         "DECLARE v VARCHAR2(40); BEGIN v := :t || '!'; INSERT INTO KEPRA.T_BLOCO (ID, NOME) VALUES (1, v); "
         ":t := UPPER(v); END;",
         {{"t", "ação"}}, {{"t", "AÇÃO!"}}, "1:ação!:-"},
        {"a function call, then a procedure call",
         "BEGIN KEPRA.PKG_T_BLOCO.INCLUI('d', 1, :id); KEPRA.PKG_T_BLOCO.ANOTA('!'); END;", {{"id", QVariant()}},
         {{"id", "1"}}, "1:d!:1.00"},
        {"the procedural form calling the procedure",
         "DECLARE v NUMBER; BEGIN KEPRA.PKG_T_BLOCO.INCLUI(:nome, 9, v); :dobro := v * 2; END;",
         {{"nome", "e"}, {"dobro", QVariant()}}, {{"dobro", "2"}}, "1:e:9.00"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        // Restarting the sequence makes its first value 1 again, which the expected ids rely on.
        // Without the TRUNCATE, the rows of the previous form would also collide with the fixed
        // ids.
        exec("TRUNCATE kepra.t_bloco; ALTER SEQUENCE kepra.sq_t_bloco RESTART");
        Query q;
        q.SetSQLText(QString::fromUtf8(f.sql));
        for (const auto& [name, value] : f.in)
            q.ParamByName(name).SetValue(value);
        // A form that throws is reported and skipped, since its parameters and rows would only add
        // noise; the remaining forms still run.
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        for (const auto& [name, text] : f.out) {
            const Param& p = q.ParamByName(name);
            // NULL is told apart before the text is read, so a NULL result cannot pass for an
            // empty string.
            EXPECT_EQ(p.IsNull() ? QStringLiteral("<null>") : p.AsString(), text) << name.toStdString();
        }
        EXPECT_EQ(rows(), f.rows);
        // Holds for forms with and without a COMMIT: the transaction opened for the block is over
        // when ExecSQL returns.
        EXPECT_FALSE(database_->inTransaction());
    }
}

TEST_F(BlockTest, AFailingBlockIsUndoneWholeAndKeepsItsParameters)
{
    // The error comes after some work is already done. In "steps", INCLUI takes id 1 from the
    // restarted sequence, the explicit INSERT of id 1 then collides, and the COMMIT is not
    // reached.
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        {"steps", "BEGIN KEPRA.PKG_T_BLOCO.INCLUI('a', 1, :id); INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1); COMMIT; END;",
         "duplicate key"},
        {"procedural", "DECLARE v NUMBER; BEGIN KEPRA.PKG_T_BLOCO.INCLUI('a', 1, :id); v := 1 / 0; END;",
         "division by zero"},
        {"an application error", "BEGIN KEPRA.PKG_T_BLOCO.INCLUI('a', 1, :id); "
                                 "RAISE_APPLICATION_ERROR(-20001, 'Pedido já faturado'); END;",
         "ORA-20001: Pedido já faturado"},
        {"ROLLBACK and RAISE in the handler",
         "BEGIN KEPRA.PKG_T_BLOCO.INCLUI('a', 1, :id); INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1); "
         "EXCEPTION WHEN OTHERS THEN ROLLBACK; RAISE; END;",
         "duplicate key"},
        {"RETURNING INTO more than one row", "UPDATE KEPRA.T_BLOCO SET NOME = 'x' RETURNING ID INTO :id",
         "RETURNING INTO retornou mais de uma linha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Once with no transaction open, where the block has its own, and once inside a
        // transaction of the host, where only the block's part may be undone.
        for (bool insideHost : {false, true}) {
            exec("TRUNCATE kepra.t_bloco; ALTER SEQUENCE kepra.sq_t_bloco RESTART");
            // Two rows are needed for the UPDATE without WHERE to return more than one.
            if (std::string(c.name) == "RETURNING INTO more than one row")
                exec("INSERT INTO kepra.t_bloco (id) VALUES (10), (11)");
            // Taken before the host's own insert, so it is either empty or "10:-:-,11:-:-".
            const std::string before = rows();
            if (insideHost) {
                exec("BEGIN");
                exec("INSERT INTO kepra.t_bloco (id, nome) VALUES (50, 'host')");
            }
            Query q;
            q.SetSQLText(QString::fromUtf8(c.sql));
            // INCLUI would give 1 here. The old text surviving shows that values are handed to the
            // parameters only when the whole block has succeeded.
            q.ParamByName("id").SetAsString("antes");
            try {
                q.ExecSQL();
                // ADD_FAILURE records and goes on, so the checks after the try still run.
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError& e) {
                EXPECT_THAT(e.message().toStdString(), ::testing::HasSubstr(c.message));
            }
            EXPECT_EQ(q.ParamByName("id").AsString(), "antes");
            if (insideHost) {
                // The host's transaction goes on with its own work.
                EXPECT_EQ(rows(), (before.empty() ? "" : before + ",") + "50:host:-");
                exec("COMMIT");
                // PostgreSQL turns the COMMIT of an aborted transaction into a rollback, so this
                // count also proves that the failed block left the host's transaction usable. It
                // is 1 for row 50 alone, or 3 with rows 10 and 11.
                EXPECT_EQ(committed(), std::to_string(before.empty() ? 1 : 3));
            } else {
                EXPECT_EQ(rows(), before);
            }
        }
    }
}

TEST_F(BlockTest, ACommitInABlockCommitsOnlyATransactionTheLibraryBegan)
{
    // The same work in both forms: this text runs as separate steps, and the DECLARE in the next
    // one makes it procedural. Both must treat COMMIT alike.
    const QString block = "BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (KEPRA.SQ_T_BLOCO.NEXTVAL); COMMIT; END;";
    const QString procedural =
        "DECLARE v NUMBER := 1; BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (KEPRA.SQ_T_BLOCO.NEXTVAL); COMMIT; END;";
    for (const QString& sql : {block, procedural}) {
        SCOPED_TRACE(sql.toStdString());
        exec("TRUNCATE kepra.t_bloco; ALTER SEQUENCE kepra.sq_t_bloco RESTART");

        // No transaction: the block's own, committed.
        runSql(sql);
        // The row has id 1, and the sequence now stands at 1.
        EXPECT_EQ(committed(), "1");

        // The host's transaction: not committed by the block; the host rolls both back.
        exec("BEGIN");
        exec("INSERT INTO kepra.t_bloco (id) VALUES (100)");
        runSql(sql);
        // Still only row 1 for the other session, so the COMMIT inside the block did not end the
        // host's transaction.
        EXPECT_EQ(committed(), "1");
        exec("ROLLBACK");
        // The rolled-back row had taken value 2. Sequences do not go back on rollback, which is
        // why the next id is 3.
        EXPECT_EQ(rows(), "1:-:-");

        // The library's transaction: committed with the earlier work, and the
        // work after it runs in a new transaction of the library.
        database_->startTransaction();
        runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (200)");
        runSql(sql);
        // Rows 1, 200 and 3: the COMMIT of the block took along the insert made before it.
        EXPECT_EQ(committed(), "3");
        // The caller asked for a transaction and still has one, so the rollback below has
        // something to undo.
        EXPECT_TRUE(database_->inTransaction());
        runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (201)");
        database_->rollback();
        // Row 201 is gone, and 200 stays because it was committed before the rollback.
        EXPECT_EQ(rows(), "1:-:-,3:-:-,200:-:-");

        // A unit in the library's transaction: the block runs without its COMMIT.
        database_->startTransaction();
        {
            // The unit is left without commit(), so its destructor undoes the row of the block.
            // That works only if the COMMIT inside did not end the transaction that holds the
            // unit.
            UnitOfWork unit(*database_);
            runSql(sql);
            EXPECT_EQ(committed(), "3");
        }
        // Commits a transaction in which nothing is left, so the rows stay as they were.
        database_->commit();
        EXPECT_EQ(rows(), "1:-:-,3:-:-,200:-:-");

        // Asked for explicitly: the host's transaction stays open and uncommitted.
        exec("BEGIN");
        Query q;
        q.SetSQLText(sql);
        // Run in a transaction of the host, so the unchanged count and the rollback below show
        // that nothing was made permanent.
        execWithoutCommit(q);
        EXPECT_EQ(committed(), "3");
        exec("ROLLBACK");
        EXPECT_EQ(rows(), "1:-:-,3:-:-,200:-:-");
    }
}

TEST_F(BlockTest, ABlockOfCallsStillRunsInTheStatementRunners)
{
    // The after-connect blocks of the library: the session settings they make stay.
    Query q;
    q.SetSQLText("BEGIN KEPRA.SET_NLS_PARAMETERS; KEPRA.PKG_KEPRA.SET_EMPRESA(:empresa); END;");
    // Set as a floating value, yet the setting must read "7" without decimals.
    q.ParamByName("empresa").SetAsFloat(7);
    q.ExecSQL();
    EXPECT_FALSE(database_->inTransaction());
    // Read after the block has ended. A setting local to the transaction would no longer hold the
    // value.
    EXPECT_EQ(scalar("SELECT current_setting('kepra.empresa')"), "7");
}

TEST_F(BlockTest, BlocksRunUnderTheApplicationRole)
{
    // The host's session runs as the application role, without rights on the catalogue's writes.
    exec("GRANT SELECT, INSERT, UPDATE ON kepra.t_bloco TO kepra_user");
    // The procedure runs with the rights of its caller, so the role needs the sequence as well as
    // the table.
    exec("GRANT USAGE ON SEQUENCE kepra.sq_t_bloco TO kepra_user");
    // Comes after the grants, which are made under the role the fixture connected with. From here
    // on, the library's statements run as kepra_user too, since the session is shared.
    exec("SET ROLE kepra_user");
    EXPECT_EQ(runFor("DECLARE v NUMBER; BEGIN KEPRA.PKG_T_BLOCO.INCLUI(:n, 1, v); :id := v; COMMIT; END;",
                     {{"n", "r"}}, "id"),
              "1");
    // The column holds 3.00, while the parameter's text comes back as "3" without the trailing
    // zeros.
    EXPECT_EQ(runFor("UPDATE KEPRA.T_BLOCO SET VALOR = 3 WHERE ID = :id RETURNING VALOR INTO :v", {{"id", 1}}, "v"),
              "3");
    // The row is visible to another session, so the COMMIT under this role took effect.
    EXPECT_EQ(committed(), "1");
}

TEST_F(BlockTest, NoBoundValueStaysInTheSessionAfterTheBlock)
{
    // The open transaction matters: settings local to a transaction would vanish at its end, and
    // the check below would then say nothing about whether the block clears them itself.
    exec("BEGIN");
    EXPECT_EQ(runFor("DECLARE v VARCHAR2(20); BEGIN v := :segredo; :eco := v; END;", {{"segredo", "s3nha"}}, "eco"),
              "s3nha");
    // Both settings must read as empty text, leaving only the separator. current_setting without
    // its second argument raises an error for an unknown name, so the names must exist as well.
    EXPECT_EQ(scalar("SELECT current_setting('kf_bloco.b1') || '|' || current_setting('kf_bloco.b2')"), "|");
    exec("ROLLBACK");
}

TEST_F(BlockTest, DetachingLeavesNoFunctionOfABlockInTheHostsSession)
{
    // No input is given; the result is 2 * 2.
    EXPECT_EQ(runFor("DECLARE v NUMBER := 2; BEGIN :n := v * 2; END;", {}, "n"), "4");
    // Counts the functions in this session's temporary schema, where the block just run has left
    // one for reuse.
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = pg_my_temp_schema()"), "1");
    // Only the library lets go. The connection stays open, as the next query on it shows.
    database_->attachHandle(nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = pg_my_temp_schema()"), "0");
}

TEST_F(BlockTest, BlocksSurviveWhatTheHostDiscards)
{
    // Each action removes something the library may be keeping in the session between runs:
    // prepared statements, temporary functions, or whatever was created inside a transaction that
    // is then rolled back.
    const struct {
        const char* name;
        const char* before; // the host's, before the block
        const char* after;  // the host's, after it
    } actions[] = {
        {"prepared statements deallocated", "", "DEALLOCATE ALL"},
        {"temporary objects discarded", "", "DISCARD TEMP"},
        {"the host's transaction rolled back", "BEGIN", "ROLLBACK"},
    };
    // The first text runs as steps, the second as a procedural block, so both ways of running meet
    // each action.
    const char* forms[] = {"BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (:id); END;",
                           "DECLARE v NUMBER := :id; BEGIN INSERT INTO KEPRA.T_BLOCO (ID) VALUES (v); END;"};
    // Counts across all loops, so each of the 12 runs (3 actions, 2 forms, 2 rounds) inserts a new
    // key and cannot collide with rows left by earlier ones.
    int id = 0;
    for (const auto& a : actions)
        for (const char* sql : forms) {
            SCOPED_TRACE(std::string(a.name) + ": " + sql);
            Query q;
            q.SetSQLText(sql);
            // The second round is the real test: the same Query runs again after the host has
            // discarded what the first round left.
            for (int round = 0; round < 2; ++round) {
                if (*a.before)
                    exec(a.before);
                q.ParamByName("id").SetAsInteger(++id);
                EXPECT_NO_THROW(q.ExecSQL());
                // Checked before the host's action, because the ROLLBACK case removes the row.
                EXPECT_EQ(scalar("SELECT count(*) FROM kepra.t_bloco WHERE id = " + std::to_string(id)), "1");
                exec(a.after);
            }
        }
}

TEST_F(BlockTest, UnitsNestAsTransactionOrSavepointsOfTheirOwnNames)
{
    {
        // Nothing is open yet, so this unit begins the transaction and needs no savepoint name.
        UnitOfWork outer(*database_);
        EXPECT_TRUE(outer.ownTransaction());
        EXPECT_EQ(outer.savepointName(), "");
        runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1)");
        {
            UnitOfWork inner(*database_);
            EXPECT_FALSE(inner.ownTransaction());
            // Opened while one other unit is open, hence the 2 in the name.
            EXPECT_EQ(inner.savepointName(), "kf_unidade_2");
            runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (2)");
            {
                UnitOfWork named(*database_, UnitOfWork::Mode::ReadWrite, "kf_marca_remessa");
                EXPECT_EQ(named.savepointName(), "kf_marca_remessa");
                runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (3)");
                // Committing a nested unit only hands its work to the unit around it; row 3 still
                // disappears when `inner` is destroyed.
                named.commit();
            }
            // Destroyed without commit: its work and the nested unit's go.
        }
        // The host's session is inside the same transaction and sees row 1 before it is committed.
        EXPECT_EQ(rows(), "1:-:-");
        {
            UnitOfWork inner(*database_);
            runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (4)");
            inner.commit();
        }
        // Rows 1 and 4 exist, but only the outermost unit can make them visible to others.
        EXPECT_EQ(committed(), "0");
        outer.commit();
    }
    // Rows 1 and 4; rows 2 and 3 went with the unit that was not committed.
    EXPECT_EQ(committed(), "2");

    // In the host's transaction: a savepoint; its failure leaves the host's work.
    exec("BEGIN");
    exec("INSERT INTO kepra.t_bloco (id) VALUES (10)");
    {
        UnitOfWork unit(*database_);
        EXPECT_FALSE(unit.ownTransaction());
        // PostgreSQL refuses further statements after an error until a rollback to a savepoint.
        // The next insert succeeding shows that the failed statement was undone on its own, with
        // the unit still usable.
        EXPECT_THROW(runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (10)"), DatabaseError);
        runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (11)");
    }
    // Row 11 goes with the uncommitted unit, while the host's row 10 remains.
    EXPECT_EQ(scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM kepra.t_bloco"), "1,4,10");
    exec("COMMIT");

    // The constructor itself throws for this name, so no unit comes to exist.
    EXPECT_THROW(UnitOfWork(*database_, UnitOfWork::Mode::ReadWrite, "x; drop"), DatabaseError);
}

TEST_F(BlockTest, AReadOnlyUnitRefusesWritesAndIsAlwaysRolledBack)
{
    for (bool insideHost : {false, true}) {
        SCOPED_TRACE(insideHost ? "in the host's transaction" : "own transaction");
        if (insideHost)
            exec("BEGIN");
        {
            UnitOfWork unit(*database_, UnitOfWork::Mode::ReadOnly);
            EXPECT_TRUE(unit.readOnly());
            try {
                runSql("INSERT INTO KEPRA.T_BLOCO (ID) VALUES (1)");
                ADD_FAILURE() << "the write ran";
            } catch (const DatabaseError& e) {
                // The wording is the server's own, so the write was refused by PostgreSQL and not
                // by a check in the library.
                EXPECT_THAT(e.message().toStdString(), ::testing::HasSubstr("read-only transaction"));
            }
            // Reads and procedural blocks still run.
            Query q;
            // The local n and the bind :n share a name and must stay separate. The count of 0 also
            // shows that the unit still works after the refused write.
            q.SetSQLText("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM KEPRA.T_BLOCO; :n := n; END;");
            q.ExecSQL();
            EXPECT_EQ(q.ParamByName("n").AsString(), "0");
            // commit() is accepted without an error, so a caller can end both kinds of unit the
            // same way.
            unit.commit(); // ends it rolled back
            EXPECT_FALSE(unit.active());
        }
        if (insideHost) {
            // The host's transaction can write again.
            exec("INSERT INTO kepra.t_bloco (id) VALUES (5)");
            exec("COMMIT");
        }
    }
    // Only the second pass inserts row 5, after its unit has ended, so both counts of 0 above were
    // taken on an empty table.
    EXPECT_EQ(rows(), "5:-:-");
}

} // namespace
