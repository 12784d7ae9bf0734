// Refresh against a real session: the statement runs again, the cursor comes
// back to the same record (by its values, else by its position), fields keep
// their objects, a pending edit is posted first, and what would lose data or
// cannot be re-read is refused.
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

using namespace kf::db;

namespace {

// Drives one query over a three-row table and compares its cursor, fields and state after each
// Refresh with what the table then holds. The fixture's exec calls change the rows behind the
// query's back, on the same connection the Database is attached to, so Refresh is what brings the
// change into view. Edits made through the query travel the other way, through the update object's
// SQL.
class RefreshTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_ref (codigo integer primary key, nome varchar(20))");
        exec("insert into t_ref values (1, 'um'), (2, 'dois'), (3, 'tres')");
        database_ = std::make_unique<Database>();
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select codigo, nome from t_ref order by codigo"));
        // nome is the only column written back, and the row is found by codigo as it stood before
        // the edit.
        update_.ModifySQL = QStringList{QStringLiteral("update t_ref set nome = :nome where codigo = :OLD_codigo")};
        q_.SetUpdateObject(&update_);
        q_.Open();
    }
    void TearDown() override
    {
        // The query is a member and outlives this body, so it is closed while its database and
        // connection still exist.
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }
    int codigo() { return q_.FieldByName("codigo").AsInteger(); }

    std::unique_ptr<Database> database_;
    Query q_;
    UpdateSQL update_;
};

TEST_F(RefreshTest, ComesBackToTheSameRecord)
{
    struct Case {
        const char* name;
        int startRecNo;
        const char* change;
        int codigo, recNo, count;
    };
    // With the cursor on (2, 'dois'), inserting codigo 0 moves that record to position 3, where
    // its values are found. Changing nome leaves no row with the old values, so position 2 is
    // kept. With the third of three rows deleted, position 3 no longer exists and the cursor
    // settles on 2.
    const Case cases[] = {
        {"a row before it: found by its values", 2, "insert into t_ref values (0, 'zero')", 2, 3, 4},
        {"the record changed: the same position", 2, "update t_ref set nome = 'DOIS' where codigo = 2", 2, 2, 3},
        {"the record gone: the same position", 2, "delete from t_ref where codigo = 2", 3, 2, 2},
        {"the last record gone: the new last", 3, "delete from t_ref where codigo = 3", 2, 2, 2},
        {"nothing changed", 1, "select 1", 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from t_ref");
        exec("insert into t_ref values (1, 'um'), (2, 'dois'), (3, 'tres')");
        // Loads the restored three rows, so that startRecNo counts in them and not in what the
        // previous case left.
        q_.Refresh();
        q_.SetRecNo(c.startRecNo);
        exec(c.change);
        q_.Refresh();
        EXPECT_EQ(codigo(), c.codigo);
        EXPECT_EQ(q_.RecNo(), c.recNo);
        EXPECT_EQ(q_.RecordCount(), c.count);
        EXPECT_EQ(q_.State(), DataSetState::Browse);
    }
    exec("delete from t_ref");
    q_.Refresh();
    EXPECT_TRUE(q_.IsEmpty());
    EXPECT_TRUE(q_.Eof());
    exec("insert into t_ref values (7, 'sete')");
    // Starts from an empty result, with no record to return to; the cursor must land on the new
    // row.
    q_.Refresh();
    EXPECT_EQ(codigo(), 7);
}

TEST_F(RefreshTest, FieldsStayAndTheOpenHooksDoNotRun)
{
    int opened = 0, scrolled = 0;
    // Set after SetUp has opened the query, so a count here could come only from Refresh reopening
    // it.
    q_.AfterOpen = [&](Dataset&) { ++opened; };
    q_.AfterScroll = [&](Dataset&) { ++scrolled; };
    Field* nome = &q_.FieldByName("nome");
    nome->SetDisplayLabel(QStringLiteral("Nome"));
    q_.SetRecNo(2);
    exec("update t_ref set nome = 'novo' where codigo = 2");
    // Drops whatever the move to record 2 counted; the single scroll expected below belongs to
    // Refresh.
    scrolled = 0;
    q_.Refresh();
    EXPECT_EQ(&q_.FieldByName("nome"), nome);
    EXPECT_EQ(nome->AsString(), "novo");
    EXPECT_EQ(nome->DisplayLabel(), "Nome");
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(scrolled, 1);
}

TEST_F(RefreshTest, APendingEditIsPostedFirst)
{
    q_.SetRecNo(3);
    q_.Edit();
    q_.FieldByName("nome").SetAsString("TRES");
    q_.Refresh();
    EXPECT_EQ(q_.State(), DataSetState::Browse);
    EXPECT_EQ(codigo(), 3);
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "TRES");
    // Reads the table itself: the field alone could show TRES without the edit having been
    // written.
    EXPECT_EQ(scalar("select nome from t_ref where codigo = 3"), "TRES");
}

TEST_F(RefreshTest, RefusedWhereRowsWouldBeLostOrCannotBeRead)
{
    // Cached updates not yet applied stay, with the cursor where it was.
    q_.SetCachedUpdates(true);
    q_.SetRecNo(2);
    q_.Edit();
    q_.FieldByName("nome").SetAsString("cache");
    q_.Post();
    try {
        q_.Refresh();
        // Records the failure without throwing, so the handler below does not swallow it.
        ADD_FAILURE() << "refreshed over pending updates";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "Há alterações pendentes: aplique-as antes de atualizar os registros");
    }
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "cache");
    EXPECT_TRUE(q_.UpdatesPending());
    q_.CancelUpdates();
    q_.SetCachedUpdates(false);

    // A forward-only dataset, and a closed one.
    q_.Close();
    q_.SetUniDirectional(true);
    q_.Open();
    EXPECT_THROW(q_.Refresh(), DatabaseError);
    q_.Close();
    EXPECT_THROW(q_.Refresh(), DatabaseError);
}

} // namespace
