// A grid grouped by a column over a real query: the group rows and their
// records in order, always expanded; the current record following a click on
// a record row and not on a group row; edits, inserts and deletes regrouping.
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/forms/grid.h"
#include "core/forms/grid_grupos.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::forms;

namespace {

// Checks the grouping function on plain lists first, then drives a live grid over five records.
// The fixture rebuilds table, query, columns and grouping for each test, and its helpers look at
// the grid through its model: one renders the rows as strings, one finds a record's row by name,
// one sends real mouse events to a row. Row numbers count group rows too, record indexes start at
// 0 and RecNo starts at 1, so the tests convert between the three.
TEST(GridGroups, GroupsInOrderOfFirstValueRecordsInDatasetOrder)
{
    // The values are those of records 0 to 4. B comes first and takes records 0 and 2, A takes 1
    // and 4, C takes 3. A group row carries record -1 and the caption, a record row its index and
    // an empty caption.
    const std::vector<GroupedRow> rows = GroupRows({"B", "A", "B", "C", "A"});
    const std::vector<std::pair<int, QString>> expected = {
        {-1, "B"}, {0, ""}, {2, ""}, {-1, "A"}, {1, ""}, {4, ""}, {-1, "C"}, {3, ""},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].record, expected[i].first) << i;
        EXPECT_EQ(rows[i].caption, expected[i].second) << i;
    }
    // Record 3 is the only C, so it sits in the last of the eight rows, index 7; a record in no
    // group gives -1.
    EXPECT_EQ(RowOfRecord(rows, 3), 7);
    EXPECT_EQ(RowOfRecord(rows, 9), -1);
    EXPECT_TRUE(GroupRows({}).empty());
}

class GroupedGridTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_grupo (id integer, tipo varchar(20), nome varchar(20))");
        // The kinds alternate, so grouping has to move rows away from the order by id.
        exec("insert into t_grupo values (1, 'Linha', 'a'), (2, 'Codigo', 'b'), (3, 'Linha', 'c'),"
             " (4, 'Codigo', 'd'), (5, 'Extra', 'e')");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        update_.ModifySQL = {"update t_grupo set tipo = :tipo, nome = :nome where id = :OLD_id"};
        update_.InsertSQL = {"insert into t_grupo values (:id, :tipo, :nome)"};
        update_.DeleteSQL = {"delete from t_grupo where id = :OLD_id"};
        q_.SetSQLText(QStringLiteral("select id, tipo, nome from t_grupo order by id"));
        // Edits stay in the query's cache. The tests apply none of them, so they check the grid
        // over the query's records and not the table.
        q_.SetCachedUpdates(true);
        q_.SetUpdateObject(&update_);
        q_.Open();
        grid_.resize(400, 300);
        grid_.SetDataSet(&q_);
        // Hidden from view, but still column 0 of the model, which is why the helpers read the
        // name from column 1.
        grid_.CreateColumn(QStringLiteral("GridTipo"), QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80)->SetVisible(false);
        grid_.CreateColumn(QStringLiteral("GridNome"), QStringLiteral("NOME"), QStringLiteral("Nome"), 80);
        grid_.CreateColumn(QStringLiteral("GridId"), QStringLiteral("ID"), QStringLiteral("Id"), 80);
        grid_.SetGroupByField(QStringLiteral("TIPO"));
        grid_.show();
        // Clicks and row heights need a laid out window; a fatal failure here keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    }
    void TearDown() override
    {
        // The grid is a member and outlives this method, so it lets go of the query before that is
        // closed.
        grid_.SetDataSet(nullptr);
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Each row as the grid shows it: "[caption]" for a group row, the name
    // for a record row.
    QStringList shown() const
    {
        QStringList out;
        for (int row = 0; row < grid_.model()->rowCount(); ++row) {
            const QString nome = grid_.model()->index(row, 1).data().toString();
            out << (grid_.RecordOfRow(row) < 0 ? "[" + nome + "]" : nome);
        }
        return out;
    }
    int rowOf(const QString& nome) const
    {
        // Group rows are skipped, so a caption equal to a name can't be taken for the record.
        for (int row = 0; row < grid_.model()->rowCount(); ++row)
            if (grid_.RecordOfRow(row) >= 0 && grid_.model()->index(row, 1).data().toString() == nome)
                return row;
        return -1;
    }
    void click(int row, bool twice = false)
    {
        // A double click as the user makes it: a click, then the second press.
        const QRect r = grid_.visualRect(grid_.model()->index(row, 1));
        QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, r.center());
        if (twice)
            QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, r.center());
    }

    std::unique_ptr<db::Database> database_;
    db::UpdateSQL update_;
    db::Query q_;
    TcxGridDBTableView grid_;
};

TEST_F(GroupedGridTest, GroupRowsPrecedeTheirRecordsAllExpanded)
{
    // Groups follow their first record, ids 1, 2 and 5, not the alphabet.
    EXPECT_EQ(shown(), (QStringList{"[Linha]", "a", "c", "[Codigo]", "b", "d", "[Extra]", "e"}));
    for (int row = 0; row < grid_.model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(grid_.isRowHidden(row));
        EXPECT_GT(grid_.rowHeight(row), 0);
        // A group row is one cell across the grid, taking no click.
        const bool group = grid_.RecordOfRow(row) < 0;
        // The span of 3 counts the hidden column as well.
        EXPECT_EQ(grid_.columnSpan(row, 0), group ? 3 : 1);
        EXPECT_EQ(grid_.model()->flags(grid_.model()->index(row, 1)) == Qt::NoItemFlags, group);
    }
    // The hidden grouping column still holds each record's value.
    EXPECT_EQ(grid_.model()->index(rowOf("d"), 0).data().toString(), "Codigo");
    // The query opens on its first record, index 0, which is row 1 because "[Linha]" takes row 0.
    EXPECT_EQ(grid_.RowOfRecord(q_.RecNo() - 1), 1);
}

TEST_F(GroupedGridTest, AClickOnARecordRowMovesTheRecordAGroupRowMovesNone)
{
    QSignalSpy doubleClicks(&grid_, &QAbstractItemView::doubleClicked);
    click(rowOf("e"), true);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "e");

    click(rowOf("d"));
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "d");
    EXPECT_EQ(q_.RecNo(), 4);
    const QModelIndex before = grid_.currentIndex();
    // The group rows: two groups of two records and one of a single record put them at 0, 3 and 6.
    for (int group : {0, 3, 6}) {
        SCOPED_TRACE(group);
        click(group, true);
        EXPECT_EQ(q_.FieldByName("nome").AsString(), "d");
        EXPECT_EQ(grid_.currentIndex(), before);
    }
    // Still the one from the record row: the double clicks on group rows raised no signal.
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(GroupedGridTest, EditInsertAndDeleteRegroup)
{
    q_.Locate(QStringLiteral("nome"), {QStringLiteral("a")});
    q_.Edit();
    // Record 0 now opens the Extra group, so Extra moves to the front. Linha is first met at "c",
    // after Codigo, and drops to the end.
    q_.FieldByName("tipo").SetAsString(QStringLiteral("Extra"));
    q_.Post();
    EXPECT_EQ(shown(), (QStringList{"[Extra]", "a", "e", "[Codigo]", "b", "d", "[Linha]", "c"}));
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "a");
    EXPECT_EQ(grid_.currentIndex().row(), rowOf("a"));

    q_.Append();
    q_.FieldByName("id").SetAsInteger(6);
    q_.FieldByName("tipo").SetAsString(QStringLiteral("Novo"));
    q_.FieldByName("nome").SetAsString(QStringLiteral("f"));
    q_.Post();
    EXPECT_EQ(shown(), (QStringList{"[Extra]", "a", "e", "[Codigo]", "b", "d", "[Linha]", "c", "[Novo]", "f"}));
    EXPECT_EQ(grid_.currentIndex().row(), rowOf("f"));

    // "c" is the last record left in Linha, so its group row has to go with it.
    q_.Locate(QStringLiteral("nome"), {QStringLiteral("c")});
    q_.Delete();
    EXPECT_EQ(shown(), (QStringList{"[Extra]", "a", "e", "[Codigo]", "b", "d", "[Novo]", "f"}));
    // Which record becomes current after a delete is left open; grid and query only have to agree
    // on it.
    const int current = grid_.RecordOfRow(grid_.currentIndex().row());
    EXPECT_EQ(current, q_.RecNo() - 1);
}

} // namespace
