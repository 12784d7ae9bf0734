// The data layer's forward-only reading (Dataset::SetUniDirectional), which
// the remittance run uses for its items query: rows in order, one at a time;
// another statement in the middle; a transaction; an error midway; closing
// early; and the moves a forward-only dataset refuses.
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf;

namespace {

class ForwardOnlyQueryTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        database_.reset();
        DatabaseTest::TearDown();
    }
    static void open(db::Query& q, const QString& sql)
    {
        q.SetSQLText(sql);
        q.SetUniDirectional(true);
        q.Open();
    }
    static QStringList readAll(db::Query& q, const std::function<void()>& midway = {})
    {
        QStringList v;
        for (; !q.Eof(); q.Next()) {
            v << q.Fields(0).AsString() + "@" + QString::number(q.RecNo());
            if (midway && v.size() == 2)
                midway();
        }
        return v;
    }
    std::unique_ptr<db::Database> database_;
};

TEST_F(ForwardOnlyQueryTest, ReadsTheRowsInOrderOneAtATime)
{
    db::Query q;
    open(q, "SELECT 'r' || g AS v FROM generate_series(1, 4) g ORDER BY g");
    EXPECT_FALSE(q.IsEmpty());
    q.First(); // still on the first row: allowed
    EXPECT_EQ(readAll(q), (QStringList{"r1@1", "r2@2", "r3@3", "r4@4"}));
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.FieldByName("V").AsString(), "r4"); // Eof keeps the last row
    q.Close();
    open(q, "SELECT g AS v FROM generate_series(1, 0) g");
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    EXPECT_NE(q.FindField("V"), nullptr);
}

TEST_F(ForwardOnlyQueryTest, AnotherStatementMidwayKeepsTheRemainingRows)
{
    db::Query q;
    open(q, "SELECT g AS v FROM generate_series(1, 5) g ORDER BY g");
    db::Query other;
    other.SetSQLText("SELECT 42 AS x FROM DUAL");
    const QStringList rows = readAll(q, [&] {
        other.Open();
        EXPECT_EQ(other.Fields(0).AsInteger(), 42);
        other.Close();
    });
    EXPECT_EQ(rows, (QStringList{"1@1", "2@2", "3@3", "4@4", "5@5"}));
}

TEST_F(ForwardOnlyQueryTest, AHostStatementMidwayIsAnErrorNeverAnEarlyEnd)
{
    // The host's copy of the data layer shares the session but not this
    // read: its statement makes libpq drop the rows still to come.
    db::Query q;
    open(q, "SELECT g AS v FROM generate_series(1, 99999) g ORDER BY g");
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    kf::host::exec(conn(), "SELECT 1");
    try {
        while (!q.Eof())
            q.Next();
        FAIL() << "the read ended early without an error after " << q.RecordCount() << " rows";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("A leitura dos registros foi interrompida por outro comando na "
                                                 "mesma conexão antes de terminar"));
    }
    q.Close();
    open(q, "SELECT 'again' AS v FROM DUAL");
    EXPECT_EQ(readAll(q), QStringList{"again@1"});
}

TEST_F(ForwardOnlyQueryTest, AFailureMetWhileBufferingIsRaisedByTheReadAfterItsRows)
{
    db::Query q;
    open(q, "SELECT 10 / (30000 - g) AS v FROM generate_series(1, 40000) g");
    q.Next();
    db::Query other;
    other.SetSQLText("SELECT 42 AS x FROM DUAL");
    other.Open(); // buffers the rest of the read, which fails at row 30000
    EXPECT_EQ(other.Fields(0).AsInteger(), 42);
    EXPECT_THROW(
        {
            while (!q.Eof())
                q.Next();
        },
        db::DatabaseError);
    EXPECT_GE(q.RecordCount(), 2);
}

TEST_F(ForwardOnlyQueryTest, InsideATransactionOpensAsUsual)
{
    db::Transaction tr(db::Database::require("Data_Base"));
    db::Query q;
    open(q, "SELECT g AS v FROM generate_series(1, 3) g ORDER BY g");
    EXPECT_EQ(q.RecordCount(), 3);
    q.Last();
    q.Prior();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

TEST_F(ForwardOnlyQueryTest, AnErrorMidwayRaisesAndFreesTheConnection)
{
    // The server may send the failure before the first row or after some.
    db::Query q;
    EXPECT_THROW(
        {
            open(q, "SELECT 10 / (3 - g) AS v FROM generate_series(1, 5) g");
            readAll(q);
        },
        db::DatabaseError);
    q.Close();
    db::Query after;
    after.SetSQLText("SELECT 7 AS x FROM DUAL");
    after.Open();
    EXPECT_EQ(after.Fields(0).AsInteger(), 7);
}

TEST_F(ForwardOnlyQueryTest, ClosingEarlyFreesTheConnection)
{
    db::Query q;
    open(q, "SELECT g AS v FROM generate_series(1, 1000) g");
    q.Next();
    q.Close();
    open(q, "SELECT 'again' AS v FROM DUAL");
    EXPECT_EQ(readAll(q), QStringList{"again@1"});
}

TEST_F(ForwardOnlyQueryTest, RefusesMovesBackAndEditing)
{
    db::Query q;
    open(q, "SELECT g AS v FROM generate_series(1, 3) g ORDER BY g");
    q.Next();
    struct Case {
        const char* name;
        std::function<void()> op;
    };
    const Case cases[] = {
        {"First", [&] { q.First(); }},     {"Prior", [&] { q.Prior(); }},
        {"Last", [&] { q.Last(); }},       {"SetRecNo", [&] { q.SetRecNo(1); }},
        {"Locate", [&] { q.Locate("V", {1}); }}, {"Edit", [&] { q.Edit(); }},
    };
    for (const Case& c : cases)
        EXPECT_THROW(c.op(), db::DatabaseError) << c.name;
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

} // namespace
