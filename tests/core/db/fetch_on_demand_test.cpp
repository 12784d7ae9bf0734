// Reading on demand (Dataset::SetFetchOnDemand), the grid mode of the lists:
// batches crossing their boundaries under every move, the grid's model
// growing as it scrolls, a row edited before the rest is read, a failure of a
// later batch, the query stopped when the dataset closes and finished when
// the transaction ends, and two datasets reading at once on one connection.
#include "core/db/database.h"
#include "core/db/dataset_model.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <exception>

using namespace kf;

namespace {

// Gives each test a table of ten rows and a db::Database working on the fixture's own connection.
// exec() and conn() are therefore in the same session as the queries, and a test can ask libpq
// directly about the state of a transaction begun through database_.
class FetchOnDemandTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first, since exec() and conn() are used right after it.
        DatabaseTest::SetUp();
        exec("CREATE TABLE kepra.t (id numeric(10) PRIMARY KEY, nome varchar(60))");
        exec("INSERT INTO kepra.t SELECT g, 'n' || g FROM generate_series(1, 10) g");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // One test installs a handler that captures its local variables by reference. It is
        // removed here so that no later failure calls into variables that are gone.
        db::setDatasetModelFailureHandler({});
        // Released before the base class tears down, the reverse of SetUp, because it was attached
        // to the base's connection.
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The reading mode and batch size are set before Open(), as the open itself already reads the
    // first batch.
    static void open(db::Query& q, const QString& sql, int batch)
    {
        q.SetSQLText(sql);
        q.SetFetchOnDemand(true);
        q.SetFetchBatch(batch);
        q.Open();
    }
    static void run(const QString& sql)
    {
        db::Query q;
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    // First column of the first row. Tests call it while another dataset is still partly read, so
    // it also checks that the connection can serve a second statement then.
    static QString text(const QString& sql)
    {
        db::Query q;
        q.SetSQLText(sql);
        q.Open();
        return q.Fields(0).AsString();
    }
    // Pairs each value with its record number, as in "3@3", so a row lost, repeated or counted
    // wrongly at a batch boundary shows up. Leaves the dataset at its end.
    static QStringList walk(db::Query& q)
    {
        QStringList v;
        for (q.First(); !q.Eof(); q.Next())
            v << q.Fields(0).AsString() + "@" + QString::number(q.RecNo());
        return v;
    }
    std::unique_ptr<db::Database> database_;
};

// The order by id makes the record number equal to the id, which checks such as SetRecNo(8)
// followed by ID = 8 rely on.
const char* const kTen = "SELECT id, nome FROM kepra.t ORDER BY id";

TEST_F(FetchOnDemandTest, EveryMoveReadsAcrossTheBatchBoundaries)
{
    const QStringList all{"1@1", "2@2", "3@3", "4@4", "5@5", "6@6", "7@7", "8@8", "9@9", "10@10"};
    // Against ten rows, 1 crosses a boundary at each move, 3 ends with a short batch (3 + 3 + 3 +
    // 1), 10 fills one batch exactly and 100 is never filled.
    for (int batch : {1, 3, 10, 100}) {
        SCOPED_TRACE(batch);
        db::Query q;
        open(q, kTen, batch);
        EXPECT_EQ(q.FetchedCount(), std::min(batch, 10)) << "only the first batch comes with the open";
        EXPECT_EQ(walk(q), all);
        q.Close();

        open(q, kTen, batch);
        q.SetRecNo(8);
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), 8);
        ASSERT_TRUE(q.Locate("NOME", {"n9"}));
        EXPECT_EQ(q.RecNo(), 9);
        // Only after the last row has been read can a search answer that there is no match.
        EXPECT_FALSE(q.Locate("NOME", {"n11"}));
        q.Close();

        open(q, kTen, batch);
        q.Last();
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), 10);
        EXPECT_FALSE(q.CanFetchMore());
        q.Close();

        open(q, kTen, batch);
        // Counting reads whatever is left, which is why FetchedCount is 10 right after it, even
        // with batches of one row.
        EXPECT_EQ(q.RecordCount(), 10);
        EXPECT_EQ(q.FetchedCount(), 10);
        q.Close();

        // A refresh comes back to a record past the first batch.
        open(q, kTen, batch);
        q.SetRecNo(7);
        q.Refresh();
        EXPECT_EQ(q.RecNo(), 7);
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "n7");
        EXPECT_EQ(q.RecordCount(), 10);
    }
    db::Query empty;
    open(empty, "SELECT id FROM kepra.t WHERE id < 0", 3);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof());
    EXPECT_FALSE(empty.CanFetchMore());
    EXPECT_EQ(empty.RecordCount(), 0);
}

TEST_F(FetchOnDemandTest, TheGridModelGrowsAsItFetches)
{
    db::Query q;
    open(q, kTen, 4);
    db::DatasetModel model(&q);
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    EXPECT_EQ(model.rowCount(), 4);
    std::vector<int> counts;
    // From 4 rows the model goes to 8 and then to 10: the last batch brings two rows, and after it
    // there is nothing to fetch. Each fetch announces its rows in one insertion, hence two
    // signals.
    while (model.canFetchMore({})) {
        model.fetchMore({});
        counts.push_back(model.rowCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{8, 10}));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), "n10");

    // Read in full, the model has nothing to fetch.
    db::Query whole;
    whole.SetSQLText(kTen);
    whole.Open();
    db::DatasetModel wholeModel(&whole);
    EXPECT_EQ(wholeModel.rowCount(), 10);
    EXPECT_FALSE(wholeModel.canFetchMore({}));
}

TEST_F(FetchOnDemandTest, ARowEditedBeforeTheRestIsReadKeepsItsChange)
{
    // applied: the change written while the rest is still unread (the
    // statement reads it into the dataset first), or after reading it all.
    for (bool applyFirst : {true, false}) {
        SCOPED_TRACE(applyFirst);
        // Puts the names back, as the first pass leaves "mudado" in row 2.
        run("UPDATE kepra.t SET nome = 'n' || id");
        db::Query q;
        db::UpdateSQL update;
        update.ModifySQL = QStringList{"UPDATE kepra.t SET nome = :NOME WHERE id = :OLD_ID"};
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&update);
        open(q, kTen, 3);
        // Record 2 is in the first batch of three, so the edit is made while seven rows are still
        // unread.
        q.SetRecNo(2);
        q.Edit();
        q.FieldByName("NOME").SetAsString("mudado");
        q.Post();
        db::Transaction tx(*database_);
        if (applyFirst) {
            q.ApplyUpdates();
            EXPECT_EQ(q.RecordCount(), 10);
        } else {
            EXPECT_EQ(q.RecordCount(), 10);
            q.ApplyUpdates();
        }
        tx.commit();
        q.CommitUpdates();
        // The edited row keeps its place, and the rows read after the edit are neither lost nor
        // doubled.
        EXPECT_EQ(walk(q), (QStringList{"1@1", "2@2", "3@3", "4@4", "5@5", "6@6", "7@7", "8@8", "9@9", "10@10"}));
        q.SetRecNo(2);
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "mudado");
        q.SetRecNo(10);
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "n10");
        EXPECT_EQ(text("SELECT nome FROM kepra.t WHERE id = 2"), "mudado");
    }
}

TEST_F(FetchOnDemandTest, AFailureOfALaterBatchCarriesTheServersMessage)
{
    // The reference text comes from the server itself, through a statement read in full, so the
    // test does not depend on the language of the server's messages.
    const QString expected = [] {
        try {
            text("SELECT 1 / 0 FROM DUAL");
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }();
    ASSERT_FALSE(expected.isEmpty());
    // The divisor is 6 - g: rows 1 to 5 give 2, 2, 3, 5 and 10, and row 6 divides by zero. With
    // batches of two the failure falls in the third batch, after row 5, so five rows must remain.
    const QString failing = "SELECT g, 10 / (6 - g) AS q FROM generate_series(1, 10) g";
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        std::optional<db::Transaction> tx;
        if (inTransaction) {
            tx.emplace(*database_);
            run("INSERT INTO kepra.t VALUES (50, 'antes')");
        }
        db::Query q;
        open(q, failing, 2);
        EXPECT_EQ(q.FetchedCount(), 2);
        try {
            q.FetchAll();
            ADD_FAILURE() << "no failure";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_EQ(q.FetchedCount(), 5) << "the rows before the failure stay";
        // The failure ends the reading. Counting afterwards gives 5 and does not raise the error
        // again.
        EXPECT_FALSE(q.CanFetchMore());
        EXPECT_EQ(q.RecordCount(), 5);
        // The session goes on, the transaction with what it held.
        EXPECT_EQ(text("SELECT count(*) FROM kepra.t WHERE id = 50"), inTransaction ? "1" : "0");
        if (tx)
            tx->commit();
        run("DELETE FROM kepra.t WHERE id = 50");
    }

    // Through the grid's model: the failure goes to the error handler.
    std::vector<QString> reported;
    // An exception_ptr can be examined only by throwing it again. An exception other than
    // DatabaseError would leave the handler.
    db::setDatasetModelFailureHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const db::DatabaseError& d) {
            reported.push_back(d.message());
        }
    });
    db::Query q;
    open(q, failing, 2);
    db::DatasetModel model(&q);
    // Ends only if the model stops offering rows after the failure. Exactly one report also shows
    // that the failing batch is not tried twice.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(reported, std::vector<QString>{expected});
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(FetchOnDemandTest, ClosingEarlyStopsTheQueryOnTheServer)
{
    // Every row computed marks itself; fat rows keep the server well ahead
    // of what the client read, so that a query run to its end would mark them all.
    exec("CREATE TABLE kepra.marca (g integer)");
    exec("CREATE FUNCTION kepra.marca_linha(g integer) RETURNS integer LANGUAGE plpgsql AS "
         "$$ BEGIN INSERT INTO kepra.marca VALUES (g); RETURN g; END $$");
    // 200000 rows of 2000 characters are about 400 MB, far more than connection buffers hold, so
    // the server cannot have finished when the dataset closes after five rows.
    const QString marking = "SELECT kepra.marca_linha(g) AS g, repeat('x', 2000) AS carga "
                            "FROM generate_series(1, 200000) g";
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        std::optional<db::Transaction> tx;
        if (inTransaction) {
            tx.emplace(*database_);
            run("INSERT INTO kepra.t VALUES (50, 'antes')");
        }
        db::Query q;
        open(q, marking, 5);
        EXPECT_EQ(q.FieldByName("G").AsInteger(), 1);
        // Close() must stop the statement and leave the connection usable at once, as the next
        // line queries on it. Had the statement been left to finish, 200000 marks would be counted
        // instead of 0.
        q.Close();
        // The statement was stopped, so its marks were undone with it; the
        // transaction keeps its work from before the read.
        EXPECT_EQ(text("SELECT count(*) FROM kepra.marca"), "0");
        EXPECT_EQ(text("SELECT count(*) FROM kepra.t WHERE id = 50"), inTransaction ? "1" : "0");
        if (tx)
            tx->commit();
        run("DELETE FROM kepra.t WHERE id = 50");
    }
}

TEST_F(FetchOnDemandTest, TheTransactionsEndReadsTheRestFirst)
{
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        database_->startTransaction();
        run("INSERT INTO kepra.t VALUES (11, 'n11')");
        db::Query q;
        open(q, kTen, 2);
        EXPECT_EQ(q.FetchedCount(), 2);
        // Both endings must first read the nine rows still on the server, since the result cannot
        // be read on once its transaction has ended.
        if (commit)
            database_->commit();
        else
            database_->rollback();
        // Asked of libpq directly: idle means that no transaction is open and no command is still
        // running.
        EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_IDLE);
        EXPECT_EQ(q.RecordCount(), 11) << "the rows as the transaction saw them";
        q.Last();
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "n11");
        // After a rollback the table is back to 10 rows while the dataset goes on showing the 11
        // it read.
        EXPECT_EQ(text("SELECT count(*) FROM kepra.t"), commit ? "11" : "10");
        run("DELETE FROM kepra.t WHERE id = 11");
    }
}

TEST_F(FetchOnDemandTest, TwoDatasetsReadAtOnceOnOneConnection)
{
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        std::optional<db::Transaction> tx;
        if (inTransaction)
            tx.emplace(*database_);
        db::Query a, b;
        open(a, kTen, 2);
        open(b, "SELECT g FROM generate_series(101, 107) g ORDER BY g", 3);
        QStringList seen;
        // Steps both datasets in turn until both are at their end. Rows 8 to 10 come from a alone,
        // and calling Next() on b when it is already at its end must leave it there.
        for (a.First(), b.First(); !a.Eof() || !b.Eof(); a.Next(), b.Next()) {
            if (!a.Eof())
                seen << a.Fields(0).AsString();
            if (!b.Eof())
                seen << b.Fields(0).AsString();
        }
        EXPECT_EQ(seen, (QStringList{"1", "101", "2", "102", "3", "103", "4", "104", "5", "105", "6", "106", "7",
                                     "107", "8", "9", "10"}));
        EXPECT_EQ(a.RecordCount(), 10);
        EXPECT_EQ(b.RecordCount(), 7);
        if (tx)
            tx->commit();
    }
}

TEST_F(FetchOnDemandTest, RowsKeepNullsShortAndLongTexts)
{
    // Row 2 passes 32 KB of text, so its cells are kept with wide offsets.
    const QString sql = "SELECT g, CASE WHEN g = 1 THEN NULL ELSE 'v' || g END AS talvez, ' ' AS espaco, "
                        "repeat('y', CASE WHEN g = 2 THEN 40000 ELSE 3 END) AS longo, "
                        "CASE WHEN g = 2 THEN NULL ELSE g END AS fim FROM generate_series(1, 3) g ORDER BY g";
    // Both ways of reading must give the same cells. On demand, the batch of one puts each row in
    // a batch of its own.
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand);
        db::Query q;
        q.SetSQLText(sql);
        q.SetFetchOnDemand(onDemand);
        q.SetFetchBatch(1);
        q.Open();
        QStringList seen;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c)
                cells << (q.Fields(c).IsNull() ? "NULL" : QString::number(q.Fields(c).AsString().size()));
            seen << cells.join(",");
        }
        EXPECT_EQ(seen, (QStringList{"1,NULL,1,3,1", "1,2,1,40000,NULL", "1,2,1,3,1"}));
        // Goes back after the whole result was read, to check that cells of an earlier batch can
        // still be read correctly.
        q.SetRecNo(2);
        EXPECT_EQ(q.FieldByName("TALVEZ").AsString(), "v2");
        EXPECT_EQ(q.FieldByName("LONGO").AsString(), QString(40000, 'y'));
    }
}

} // namespace
