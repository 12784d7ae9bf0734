// The data-access layer against a real PostgreSQL session: attaching to the
// host's session, binding, Oracle semantics kept by the dialect, cached
// updates and transactions.
#include "core/db/database.h"
#include "core/db/dataset_model.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kf::db;

namespace {

// Attaches a Database to the fixture's connection and gives each test an empty table kepra.t. Two
// routes lead to the same session: run() and value() go through Query and its SQL dialect, while
// exec() and scalar() speak to the server directly. Tests write by one route and check by the
// other, so an error in the library cannot hide itself.
class DataLayerTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("CREATE TABLE kepra.t (id numeric(10) PRIMARY KEY, nome varchar(60), valor numeric(15,2), "
             "quando timestamp(0))");
        database_ = std::make_unique<Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // Detaches from the connection before the base fixture closes it.
        database_.reset();
        DatabaseTest::TearDown();
    }
    void run(const QString& sql)
    {
        Query q;
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    QVariant value(const QString& sql)
    {
        Query q;
        q.SetSQLText(sql);
        q.Open();
        // An empty result gives an invalid QVariant. The query is local, so the value is taken out
        // before it goes.
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    std::unique_ptr<Database> database_;
};

TEST_F(DataLayerTest, AttachDetachAndReattachNeverCloseTheHostSession)
{
    // The lookup by name ignores case.
    EXPECT_EQ(Database::find("DATA_BASE"), database_.get());
    EXPECT_EQ(value("select 1 from dual").toInt(), 1);
    database_->attachHandle(nullptr);
    EXPECT_FALSE(database_->connected());
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);
    EXPECT_EQ(scalar("select 2"), "2");
    database_->attachHandle(conn());
    EXPECT_EQ(value("select 3 from dual").toInt(), 3);
    // Destroying the object is a third way to let go of the session, after detaching and
    // reattaching; the host's connection must answer after each.
    database_.reset();
    EXPECT_EQ(scalar("select 4"), "4");
}

TEST_F(DataLayerTest, StatementsSurviveTheHostDiscardingPreparedStatements)
{
    Query q;
    q.SetSQLText("select :v v from dual");
    q.ParamByName("v").SetAsInteger(1);
    q.Open();
    q.Close();
    // The host may drop the statements the library prepared on their shared session. The next Open
    // has to prepare again instead of failing on a missing statement; the new value 2 shows that
    // it really ran.
    exec("DEALLOCATE ALL");
    q.ParamByName("v").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("v").AsInteger(), 2);
}

TEST_F(DataLayerTest, ClosingTheDatabaseClosesItsDatasets)
{
    Query q;
    q.SetSQLText("select 1 x from dual");
    q.Open();
    database_->closeDataSets();
    EXPECT_FALSE(q.Active());
}

TEST_F(DataLayerTest, BoundTextIsStoredLiterally)
{
    // Holds what could upset a statement built by pasting text: a quote, a second statement,
    // comment marks and ":x", which looks like a parameter.
    const QString nasty = "O'Brien'); DROP TABLE kepra.t; -- :x /* */ \"q\"";
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, nome) values (:id, :nome)");
    ins.ParamByName("id").SetAsInteger(1);
    ins.ParamByName("nome").SetAsString(nasty);
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
    EXPECT_EQ(value("select nome from kepra.t where id = 1").toString(), nasty);
}

TEST_F(DataLayerTest, EmptyTextIsStoredAsNull)
{
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, nome) values (:id, :nome)");
    ins.ParamByName("id").SetAsInteger(1);
    ins.ParamByName("nome").SetAsString("");
    ins.ExecSQL();
    // Oracle treats an empty string as null, and binding keeps that rule. Checked directly on the
    // server, where an empty text and a null differ.
    EXPECT_EQ(scalar("select count(*) from kepra.t where nome is null"), "1");
}

TEST_F(DataLayerTest, NumbersCrossAsNumbers)
{
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, valor) values (:id, :valor)");
    ins.ParamByName("id").SetAsInteger(1);
    ins.ParamByName("valor").SetAsFloat(1234.56);
    ins.ExecSQL();
    Query q;
    q.SetSQLText("select valor, valor * 2 dobro from kepra.t where id = :id");
    q.ParamByName("id").SetValue(1);
    q.Open();
    // 1234.56 comes back as 123456 cents, exact and without a float in the comparison. As text it
    // has a decimal comma.
    EXPECT_EQ(q.FieldByName("VALOR").AsCents(), 123456);
    EXPECT_DOUBLE_EQ(q.FieldByName("dobro").AsFloat(), 2469.12);
    EXPECT_EQ(q.FieldByName("valor").AsString(), "1234,56");
}

TEST_F(DataLayerTest, FailedStatementInsideATransactionKeepsTheRest)
{
    // In PostgreSQL a failed statement aborts the whole transaction unless a savepoint comes
    // before it. The second insert below succeeding shows that the failure was undone back to such
    // a point.
    Transaction tr(*database_);
    run("insert into kepra.t (id, nome) values (1, 'antes')");
    Query dup;
    dup.SetSQLText("insert into kepra.t (id, nome) values (1, 'repetido')");
    EXPECT_THROW(dup.ExecSQL(), DatabaseError);
    run("insert into kepra.t (id, nome) values (2, 'depois')");
    tr.commit();
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "antes,depois");
}

// A statement run before in the transaction is sent together with its
// savepoint: its failure still undoes only itself, says the server's own
// message, and the host discarding the prepared statements midway (between
// two runs, and just before a failing one) costs nothing.
TEST_F(DataLayerTest, ARepeatedStatementInsideATransactionFailsAloneAndSurvivesADiscard)
{
    Transaction tr(*database_);
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, nome) values (:id, :nome)");
    const auto insere = [&](int id, const char* nome) {
        ins.ParamByName("id").SetAsInteger(id);
        ins.ParamByName("nome").SetAsString(QString::fromLatin1(nome));
        ins.ExecSQL();
    };
    struct Passo {
        // Whether the host discards the prepared statements just before this step.
        bool descarta;
        int id;
        const char* nome;
        bool falha;
    };
    // Three plain runs and a failure come first, then a discard before a success and another
    // before a failure. Ids 1 to 5 are stored once each; the two duplicates, 1 and 2, leave
    // nothing.
    const Passo passos[] = {
        {false, 1, "um", false},      {false, 2, "dois", false}, {false, 1, "repetido", true},
        {false, 3, "tres", false},    {true, 4, "quatro", false}, {true, 2, "de novo", true},
        {false, 5, "cinco", false},
    };
    for (const Passo& p : passos) {
        if (p.descarta)
            exec("DEALLOCATE ALL");
        if (!p.falha) {
            insere(p.id, p.nome);
            continue;
        }
        try {
            insere(p.id, p.nome);
            // ADD_FAILURE records and goes on, so the remaining steps still run.
            ADD_FAILURE() << "expected a database error for " << p.nome;
        } catch (const DatabaseError& e) {
            // 23505 is the unique violation. Any other state, such as the one for a missing
            // prepared statement after a discard, would mean that the library's recovery had
            // hidden the real error.
            EXPECT_EQ(e.sqlState(), "23505") << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("duplicate key")) << e.message().toStdString();
        }
    }
    // Read inside the transaction, before the commit, to show that it is still usable after two
    // failures.
    EXPECT_EQ(value("select count(*) from kepra.t").toInt(), 5);
    tr.commit();
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "um,dois,tres,quatro,cinco");
}

TEST_F(DataLayerTest, DatabaseErrorsCarryTheServerMessageOnly)
{
    Query q;
    q.SetSQLText("insert into kepra.t (id, nome) values (:id, :nome)");
    q.ParamByName("id").SetAsInteger(1);
    // One character more than varchar(60) takes, which the server refuses with state 22001.
    q.ParamByName("nome").SetAsString(QString(61, 'x'));
    try {
        q.ExecSQL();
        FAIL() << "expected a database error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("character varying(60)")) << e.message().toStdString();
        // Neither the statement nor the bound value may show up in the message.
        EXPECT_FALSE(e.message().contains("insert")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("xxxx")) << e.message().toStdString();
        EXPECT_EQ(e.sqlState(), "22001");
    }
}

struct OracleCase {
    const char* sql;
    const char* expected;
};

// Joins the database fixture with a parameter per query, so each case runs as a test of its own on
// a fresh setup.
class OracleSemantics : public DataLayerTest, public ::testing::WithParamInterface<OracleCase> {};

TEST_P(OracleSemantics, AsOracleAnswers)
{
    Query q;
    q.SetSQLText(GetParam().sql);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), QString::fromUtf8(GetParam().expected)) << GetParam().sql;
}

// Makes a failing case print its SQL instead of raw bytes. Google Test finds it by
// argument-dependent lookup, so it must stay in the namespace of OracleCase.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.sql; }

// Each query is written as for Oracle and compared as text. One example of the difference: substr
// from position 0 counts as from 1 and gives "AB", where PostgreSQL's own substr would give "A".
INSTANTIATE_TEST_SUITE_P(
    Dialect, OracleSemantics,
    ::testing::Values(
        OracleCase{"select to_date('25/07/2024 10:30:15', 'dd/mm/yyyy hh24:mi:ss') d from dual", "25/07/2024 10:30:15"},
        OracleCase{"select substr('ABCDEF', 0, 2) s from dual", "AB"},
        OracleCase{"select substr('ABCDEF', 1, 2) s from dual", "AB"},
        OracleCase{"select nvl(nome, 'x') s from (select cast(null as varchar(10)) nome from dual)", "x"},
        OracleCase{"select decode(1, 1, 'um', 'outro') s from dual", "um"},
        OracleCase{"select count(*) from (select 1 from dual)", "1"},
        OracleCase{"select kepra.pkg_kepra.get_no_insert n from dual", "0"}));

TEST_F(DataLayerTest, DateTimeBoundAt1030ReadsBack1030)
{
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, quando) values (1, :quando)");
    // The value carries no zone and must not be shifted on the way. It is checked as read back by
    // the client and as formatted by the server, since two opposite shifts would cancel out in the
    // first alone.
    ins.ParamByName("quando").SetAsDateTime(naiveDateTime(QDate(2024, 7, 25), QTime(10, 30)));
    ins.ExecSQL();
    Query q;
    q.SetSQLText("select quando, to_char(quando, 'hh24:mi') hm from kepra.t");
    q.Open();
    EXPECT_EQ(q.FieldByName("quando").AsDateTime().time(), QTime(10, 30));
    EXPECT_EQ(q.FieldByName("hm").AsString(), "10:30");
}

TEST_F(DataLayerTest, SysdateIsTheServersLocalTimeAndUserIsTheLogin)
{
    // A zone hours away from UTC, so a SYSDATE given in UTC would miss the 2 second tolerance by
    // far.
    exec("SET TimeZone = 'America/Sao_Paulo'");
    Query q;
    q.SetSQLText("select SYSDATE agora, localtimestamp(0) local, user usuario from dual");
    q.Open();
    qint64 diff = q.FieldByName("agora").AsDateTime().secsTo(q.FieldByName("local").AsDateTime());
    EXPECT_LE(std::abs(diff), 2);
    EXPECT_EQ(q.FieldByName("usuario").AsString(), QString::fromUtf8(PQuser(conn())).toUpper());
    // After SET ROLE PostgreSQL's own user would answer kepra_user; the dialect must go on giving
    // the login, in upper case as Oracle does.
    exec("SET ROLE kepra_user");
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("usuario").AsString(), QString::fromUtf8(PQuser(conn())).toUpper());
}

TEST_F(DataLayerTest, SequencesAndDeleteWithoutFrom)
{
    exec("CREATE SEQUENCE kepra.sq_teste");
    // Opening must run the statement once: a second, hidden execution would consume a number and
    // the next call would not give 2.
    EXPECT_EQ(value("SELECT kepra.sq_teste.NEXTVAL SEQUENCIAL FROM DUAL").toInt(), 1);
    EXPECT_EQ(value("SELECT kepra.sq_teste.NEXTVAL SEQUENCIAL FROM DUAL").toInt(), 2);
    run("insert into kepra.t (id) values (1)");
    run("DELETE kepra.t WHERE id = 1");
    EXPECT_EQ(scalar("select count(*) from kepra.t"), "0");
}

TEST_F(DataLayerTest, NavigationLocateAndFieldsByNameIgnoringCase)
{
    for (int i = 1; i <= 3; ++i)
        run(QString("insert into kepra.t (id, nome) values (%1, 'n%1')").arg(i));
    Query q;
    q.SetSQLText("select id, nome from kepra.t order by id");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName("NOME").AsString();
    EXPECT_EQ(names, QStringList({"n1", "n2", "n3"}));
    EXPECT_TRUE(q.Locate("ID", {2}));
    EXPECT_EQ(q.FieldByName("Nome").AsString(), "n2");
    // Locate compares case by default. The first option, true below, makes it ignore case.
    EXPECT_FALSE(q.Locate("nome", {"N3"}));
    EXPECT_TRUE(q.Locate("nome", {"N3"}, {true, false}));
    // Record numbers start at 1.
    EXPECT_EQ(q.RecNo(), 3);
    // An unknown name throws here, while FindField returns null for it.
    EXPECT_THROW(q.FieldByName("nada"), DatabaseError);
}

TEST_F(DataLayerTest, ARepeatedColumnNameFindsTheFirstAndTheOthersAreNumbered)
{
    Query q;
    q.SetSQLText("select a.*, b.*, 5 Id_1, 6 \"ID\" from (select 1 id, 'a' nome from dual) a, "
                 "(select 2 id, 'b' nome from dual) b");
    q.Open();
    // The later duplicates take the first free suffix. The server folds Id_1 to id_1, which b's id
    // already holds, so it becomes id_1_1; the quoted "ID" finds both id and id_1 taken and
    // becomes ID_2, keeping its case.
    EXPECT_EQ(q.FieldNames(), (QStringList{"id", "nome", "id_1", "nome_1", "id_1_1", "ID_2"}));
    const struct {
        const char* asked;
        const char* value;
    } cases[] = {{"ID", "1"}, {"nome", "a"}, {"Id_1", "2"}, {"NOME_1", "b"}, {"id_1_1", "5"}, {"id_2", "6"}};
    for (const auto& c : cases) {
        EXPECT_EQ(q.FieldByName(c.asked).AsString(), c.value) << c.asked;
        // Both lookups must lead to the same field object.
        EXPECT_EQ(q.FindField(QLatin1String(c.asked)), &q.FieldByName(c.asked)) << c.asked;
    }
    EXPECT_EQ(q.FindField(QLatin1String("id_3")), nullptr);
    EXPECT_EQ(q.FindField(QStringLiteral("ç")), nullptr);
}

TEST_F(DataLayerTest, HooksRunOnOpenAndScroll)
{
    run("insert into kepra.t (id) values (1)");
    run("insert into kepra.t (id) values (2)");
    Query q;
    int opened = 0, scrolled = 0;
    q.BeforeOpen = [&](Dataset&) { ++opened; };
    q.AfterScroll = [&](Dataset&) { ++scrolled; };
    q.SetSQLText("select id from kepra.t");
    q.Open();
    q.Next();
    q.Next(); // past the end: no scroll
    EXPECT_EQ(opened, 1);
    // Opening places the cursor and counts as one scroll, the first Next as another; the second
    // Next finds no further row.
    EXPECT_EQ(scrolled, 2);
}

TEST_F(DataLayerTest, ParametersKeepTheirValuesWhenTheSqlChanges)
{
    Query q;
    q.SetSQLText("select :a a from dual");
    q.ParamByName("a").SetAsString("x");
    // Changing the text rebuilds the parameter list. The value of a must be carried over, and b,
    // used twice, counts as one parameter.
    q.SQL().append("where :b = :b");
    q.ParamByName("b").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("a").AsString(), "x");
    EXPECT_EQ(q.GetParams().Count(), 2);
}

// Adds two rows and a cached-updates query over them, open on row 1. Edits stay in the query until
// ApplyUpdates sends them through the three statements of the UpdateSQL, and CommitUpdates then
// forgets them. The update object is declared before the query, so it is destroyed after the query
// that points to it.
class CachedUpdatesTest : public DataLayerTest {
protected:
    void SetUp() override
    {
        DataLayerTest::SetUp();
        run("insert into kepra.t (id, nome, valor) values (1, 'um', 10)");
        run("insert into kepra.t (id, nome, valor) values (2, 'dois', 20)");
        // :OLD_id is the key as it was read, so the row is found even if its id was edited.
        update.ModifySQL = {"update kepra.t set nome = :nome, valor = :valor", "where id = :OLD_id"};
        update.InsertSQL = {"insert into kepra.t (id, nome, valor) values (:id, :nome, :valor)"};
        update.DeleteSQL = {"delete from kepra.t where id = :OLD_id"};
        q.SetSQLText("select id, nome, valor from kepra.t order by id");
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&update);
        q.Open();
    }
    UpdateSQL update;
    Query q;
};

TEST_F(CachedUpdatesTest, ApplyWritesModifiedInsertedAndDeletedRows)
{
    q.Edit();
    q.FieldByName("nome").SetAsString("UM");
    q.Post();
    // The value before the edit stays available while the change is pending.
    EXPECT_EQ(q.FieldByName("nome").OldValue().toString(), "um");
    q.Append();
    q.FieldByName("id").SetAsInteger(3);
    q.FieldByName("nome").SetAsString("tres");
    q.Post();
    q.Locate("id", {2});
    q.Delete();
    EXPECT_TRUE(q.UpdatesPending());
    // The table is unchanged although three changes have been posted in the query.
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "um,dois");
    {
        Transaction tr(*database_);
        q.ApplyUpdates();
        tr.commit();
    }
    // Called after the database commit, so that a failed commit would leave the changes pending
    // and ready for another try.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "UM,tres");
    // Two rows, one added and one deleted.
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(CachedUpdatesTest, FailingApplyInsideATransactionRollsBackAndTheEditGoesOn)
{
    q.Edit();
    q.FieldByName("nome").SetAsString("novo");
    q.Post();
    q.Append();
    q.FieldByName("id").SetAsInteger(2); // duplicate key: the apply fails
    q.Post();
    // As the record forms save: post, apply and commit in a transaction; on
    // failure roll back and put the row back in edit.
    try {
        // Leaving this block by the exception destroys the transaction object, which rolls back
        // before the handler runs.
        Transaction tr(*database_);
        q.ApplyUpdates();
        tr.commit();
        FAIL() << "expected the apply to fail";
    } catch (const DatabaseError&) {
        q.Edit();
    }
    EXPECT_FALSE(database_->inTransaction());
    EXPECT_EQ(q.State(), DataSetState::Edit);
    EXPECT_TRUE(q.UpdatesPending());
    // The change to row 1 was also undone, not just the failing insert.
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "um,dois");
    // Cancel ends the edit reopened in the handler; CancelUpdates then drops the appended row and
    // restores the first one.
    q.Cancel();
    q.CancelUpdates();
    EXPECT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName("nome").AsString(), "um");
}

TEST_F(CachedUpdatesTest, TheItemModelShowsAndEditsTheDataset)
{
    DatasetModel model(&q);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "nome");
    // Model indexes start at 0: row 1, column 2 is valor of the row with id 2.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "20");
    EXPECT_TRUE(model.setData(model.index(0, 1), "editado"));
    q.First();
    EXPECT_EQ(q.FieldByName("nome").AsString(), "editado");
    // An edit made through the model enters the cache as any other, so it still needs an apply to
    // reach the table.
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Modified);
}

// A selection column local to the dataset: ticking it is no pending update,
// so a later apply never writes the ticked row (here changed meanwhile by
// someone else), and the tick outlives the row's own change being cancelled.
TEST_F(CachedUpdatesTest, ALocalFieldsPostIsNoPendingUpdate)
{
    q.Close();
    // check is a reserved word in PostgreSQL, hence the quotes.
    q.SetSQLText("select id, nome, valor, 0 \"check\" from kepra.t order by id");
    q.SetLocalFields({"check"});
    q.Open();
    const auto marca = [&](const char* valor) {
        q.Edit();
        q.FieldByName("check").SetAsString(valor);
        q.Post();
    };
    marca("1");
    EXPECT_EQ(q.State(), DataSetState::Browse);
    EXPECT_EQ(q.FieldByName("check").AsString(), "1");
    // The tick moves the old value along with the current one, so the row shows no difference that
    // could count as a change.
    EXPECT_EQ(q.FieldByName("check").OldValue().toString(), "1");
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Unmodified);
    EXPECT_FALSE(q.UpdatesPending());

    // Written behind the query's back. If the tick were pending, the apply would send the whole
    // row and put 'um' back over this.
    run("update kepra.t set nome = 'de outro' where id = 1");
    q.Next();
    q.Edit();
    q.FieldByName("nome").SetAsString("DOIS");
    q.Post();
    // Ticking a row that has a real change must not clear that change either.
    marca("1");
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Modified) << "the row's own change stays pending";
    {
        Transaction tr(*database_);
        q.ApplyUpdates();
        tr.commit();
    }
    q.CommitUpdates();
    EXPECT_EQ(scalar("select string_agg(nome, ',' order by id) from kepra.t"), "de outro,DOIS");

    EXPECT_EQ(q.FieldByName("check").AsString(), "1") << "applying keeps the tick";
    q.Edit();
    q.FieldByName("nome").SetAsString("mudado");
    q.Post();
    // The untick is made after the edit of nome, so cancelling has to restore nome to "DOIS"
    // without bringing back the earlier "1".
    marca("0");
    q.CancelUpdates();
    q.Locate("id", {2});
    EXPECT_EQ(q.FieldByName("nome").AsString(), "DOIS");
    EXPECT_EQ(q.FieldByName("check").AsString(), "0") << "cancelling the change keeps the untick";

    // A post that changes a stored field too is an update as any other.
    q.Edit();
    q.FieldByName("check").SetAsString("0");
    q.FieldByName("valor").SetAsInteger(25);
    q.Post();
    EXPECT_EQ(q.RecordUpdateStatus(), UpdateStatus::Modified);
    q.CancelUpdates();

    // The setting outlives a new opening; the ticks do not.
    q.Close();
    q.Open();
    EXPECT_EQ(q.LocalFields(), QStringList{"check"});
    // Reopening reads the column afresh, and the statement gives 0.
    EXPECT_EQ(q.FieldByName("check").AsString(), "0");
    marca("1");
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(DataLayerTest, PurgingKeepsTheLiveRowsOfOtherLogins)
{
    // An ordinary login sees no start time of another login's sessions.
    const std::string role = "kf_login_" + std::to_string(getpid());
    exec("CREATE ROLE " + role + " LOGIN IN ROLE kepra_user");
    exec("insert into kepra.kepra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    {
        // The inner block closes this connection before the role is dropped.
        kf::host::Conn other = kf::host::connect(db_->dsn() + " user=" + role);
        kf::host::scalar(other.get(), "select kepra.kepra_session_purge()");
        // The table behind the view is not readable by this login, though its purge just ran.
        EXPECT_THROW(kf::host::scalar(other.get(), "select count(*) from kepra.kepra_session_row"), std::exception);
    }
    EXPECT_EQ(scalar("select count(*) from kepra.kepra_session"), "1");
    // A role that still owns objects or holds grants cannot be dropped, so these go first.
    exec("DROP OWNED BY " + role);
    exec("DROP ROLE " + role);
}

TEST_F(DataLayerTest, SessionRowsArePrivateToTheirSession)
{
    exec("insert into kepra.kepra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    EXPECT_EQ(scalar("select count(*) from kepra.kepra_session"), "1");
    {
        // The same login on a second connection: the rows are tied to the session and not to the
        // user.
        kf::host::Conn other = db_->connect();
        EXPECT_EQ(kf::host::scalar(other.get(), "select count(*) from kepra.kepra_session"), "0");
        kf::host::exec(other.get(), "delete from kepra.kepra_session");
    }
    EXPECT_EQ(scalar("select count(*) from kepra.kepra_session"), "1");
    // The library lets go before the connection is closed under it.
    database_->attachHandle(nullptr);
    conn_.reset();
    kf::host::Conn later = db_->connect();
    // Nothing passes from the ended session to a later one.
    EXPECT_EQ(kf::host::scalar(later.get(), "select count(*) from kepra.kepra_session"), "0");
}

} // namespace

namespace {

// Adds two server functions for the failure cases: one inserts a row, the other raises an error.
class DataLayerFaultsTest : public DataLayerTest {
protected:
    void SetUp() override
    {
        DataLayerTest::SetUp();
        exec("CREATE FUNCTION kepra.t_insere(p numeric) RETURNS void LANGUAGE sql AS "
             "$$ INSERT INTO kepra.t (id) VALUES (p) $$");
        exec("CREATE FUNCTION kepra.t_falha() RETURNS void LANGUAGE plpgsql AS "
             "$$ BEGIN RAISE EXCEPTION 'falhou'; END $$");
    }
};

TEST_F(DataLayerFaultsTest, ABlockOfCallsIsUndoneWholeWhenOneCallFails)
{
    Query q;
    q.SetSQLText("BEGIN KEPRA.T_INSERE(1); KEPRA.T_FALHA; END;");
    EXPECT_THROW(q.ExecSQL(), DatabaseError);
    // The row of the first call is gone too: the block is one unit although it holds two calls.
    EXPECT_EQ(scalar("select count(*) from kepra.t"), "0");
    {
        Transaction tr(*database_);
        run("insert into kepra.t (id) values (5)");
        // Inside a transaction the failed block undoes itself and leaves the earlier row 5 in
        // place.
        EXPECT_THROW(q.ExecSQL(), DatabaseError);
        tr.commit();
    }
    EXPECT_EQ(scalar("select string_agg(id::text, ',') from kepra.t"), "5");
    q.SetSQLText("BEGIN KEPRA.T_INSERE(7); KEPRA.T_INSERE(8); END;");
    q.ExecSQL();
    // Row 5 from before plus 7 and 8.
    EXPECT_EQ(scalar("select count(*) from kepra.t"), "3");
}

TEST_F(DataLayerFaultsTest, ACommitTheServerTurnedIntoARollbackIsAnError)
{
    database_->startTransaction();
    run("insert into kepra.t (id) values (1)");
    PQclear(PQexec(conn(), "select 1/0")); // the host's own statement fails the transaction
    // PostgreSQL answers the COMMIT of a failed transaction with a rollback and no error. The
    // library must notice that and throw, or the caller would believe the row was stored.
    EXPECT_THROW(database_->commit(), DatabaseError);
    EXPECT_EQ(scalar("select count(*) from kepra.t"), "0");
}

TEST_F(DataLayerFaultsTest, ATransactionStartsWhileAForwardOnlyReadIsOpen)
{
    for (int i = 1; i <= 3; ++i)
        run(QString("insert into kepra.t (id) values (%1)").arg(i));
    Query q;
    q.SetUniDirectional(true);
    q.SetSQLText("select id from kepra.t order by id");
    q.Open();
    // The open read must not count as a transaction of the caller's, or the next one could not
    // start.
    EXPECT_FALSE(database_->inTransaction());
    {
        Transaction tr(*database_);
        run("insert into kepra.t (id) values (10)");
        tr.commit();
    }
    int n = 0;
    for (; !q.Eof(); q.Next())
        ++n;
    // The read goes on after the commit in between and sees the three rows of its opening, not the
    // row 10 added later.
    EXPECT_EQ(n, 3);
}

TEST_F(DataLayerFaultsTest, AnEmptyTextForANumberOrADateIsNull)
{
    Query ins;
    ins.SetSQLText("insert into kepra.t (id, valor, quando) values (1, :valor, :quando)");
    ins.ParamByName("valor").SetAsFloat(1);
    // A blank text replaces the number, and with the type set to Float it is sent as null rather
    // than as text the server cannot convert. The invalid QDateTime below becomes null likewise.
    ins.ParamByName("valor").SetValue(QString("  "));
    ins.ParamByName("valor").SetDataType(FieldType::Float);
    ins.ParamByName("quando").SetAsDateTime(QDateTime());
    ins.ExecSQL();
    EXPECT_EQ(scalar("select count(*) from kepra.t where valor is null and quando is null"), "1");
}

TEST_F(DataLayerFaultsTest, TheModelSurvivesItsDatasetAndReportsFailedEdits)
{
    run("insert into kepra.t (id, valor) values (1, 10)");
    std::vector<QString> failures;
    // A failed edit in the model cannot throw through the view code, so it is handed to this
    // handler. Rethrowing the pointer is how the test gets at the message.
    setDatasetModelFailureHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const DatabaseError& d) {
            failures.push_back(d.message());
        }
    });
    auto q = std::make_unique<Query>();
    UpdateSQL update;
    update.ModifySQL = {"update kepra.t set valor = :valor where id = :OLD_id"};
    q->SetSQLText("select id, valor from kepra.t");
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&update);
    q->Open();
    DatasetModel model(q.get());
    EXPECT_FALSE(model.setData(model.index(0, 1), QString("abc")));
    EXPECT_EQ(failures.size(), 1u);
    // The refused text must not leave the row in edit.
    EXPECT_EQ(q->State(), DataSetState::Browse);
    // The dataset goes first while the model still exists; the model must then behave as empty
    // instead of reaching into the destroyed query.
    q.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    // The handler holds a reference to the local list, so it is removed before the list goes.
    setDatasetModelFailureHandler(nullptr);
}

TEST_F(DataLayerFaultsTest, DetachingLeavesNoPreparedStatementInTheHostsSession)
{
    run("insert into kepra.t (id) values (1)");
    database_->attachHandle(nullptr);
    // The view lists the statements of the asking session, and scalar() asks on the very
    // connection the library used.
    EXPECT_EQ(scalar("select count(*) from pg_prepared_statements where name like 'kf_%'"), "0");
}

} // namespace
