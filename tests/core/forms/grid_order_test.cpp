// Grids over a real query: title-click ordering through the query's SQL, the
// row styles, Enter across the columns of a plain grid with rows, and the
// field flags of the third family, and a grid over a query reading on demand.
#include "core/app/application.h"
#include "core/db/database.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/forms/base_forms.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "grid_click.h"
#include "qt_print.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kf;
using namespace kf::forms;

namespace {

// Runs each grid against a three-row table, apart from two tests that select generated or constant
// values. The fixture provides only the table and the database object; each test builds its own
// query, model, window or grid as locals, which are gone before TearDown resets the database.
// Input goes in as real mouse and key events, and results are read from the grid's model, the
// query's state and its SQL text, so both ends of the binding are checked.
class GridDbTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_ordem (numero integer, nome varchar(20), obs varchar(20))");
        // Neither column is stored in order and the two sort differently: by numero the names read
        // c, a, b, by nome the numbers read 2, 3, 1.
        exec("insert into t_ordem values (3, 'b', 'x'), (1, 'c', 'y'), (2, 'a', 'z')");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        database_.reset();
        DatabaseTest::TearDown();
    }

    // A consult window whose table view binds its title clicks to CliqueTitulo.
    struct Consult : TF_Consult_Form5 {
        // Member initialisers run in order of declaration, so query and view both exist when the
        // constructor body ties them together.
        db::Query* Q_Ordem = CreateDataset<db::Query>(QStringLiteral("Q_Ordem"));
        TcxGridDBTableView* view = new TcxGridDBTableView(ClientArea());
        Consult()
        {
            (new QVBoxLayout(ClientArea()))->addWidget(view);
            view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
            Q_Ordem->SetSQLText(QStringLiteral("select numero, nome, obs\nfrom t_ordem"));
            // The query is still closed here; the columns are bound by field name and fill once a
            // test opens it.
            view->SetDataSet(Q_Ordem);
            // Names as the design writes them; the dataset's fields are lower case.
            view->CreateColumn(QStringLiteral("cxGrid1DBTableView1NUMERO"), QStringLiteral("NUMERO"),
                               QStringLiteral("Número"), 60);
            view->CreateColumn(QStringLiteral("cxGrid1DBTableView1NOME"), QStringLiteral("NOME"),
                               QStringLiteral("Nome"), 100);
            connect(view, &DataGrid::TitleClick, this, [this](GridColumn* c) { CliqueTitulo(c); });
        }
    };

    // Clicks 5 pixels inside the section's left edge at half height. The event goes to the
    // header's viewport, the widget that receives mouse input in a Qt item view.
    static void clickTitle(DataGrid* grid, int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

    static QStringList column(DataGrid* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

    std::unique_ptr<db::Database> database_;
};

} // namespace

TEST_F(GridDbTest, TitleClickOrdersTheQueryOnce)
{
    Consult f;
    f.Q_Ordem->Open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(column(f.view, 0), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(f.view->model()->headerData(0, Qt::Horizontal).toString(), "Número");

    clickTitle(f.view, 1);
    // The clause quotes the field's own lower case name, not the column's NOME: PostgreSQL takes a
    // quoted name literally, and "NOME" would match no column.
    EXPECT_EQ(f.Q_Ordem->SQL(), (QStringList{"select numero, nome, obs", "from t_ordem", "/* Clausula WHERE */",
                                             "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
    EXPECT_TRUE(f.Q_Ordem->Active());
    EXPECT_EQ(column(f.view, 1), (QStringList{"a", "b", "c"}));

    clickTitle(f.view, 0);
    EXPECT_EQ(f.Q_Ordem->SQL().filter("ORDER BY \"").size(), 1);
    EXPECT_EQ(f.Q_Ordem->SQL().last(), "ORDER BY \"numero\"");
    EXPECT_EQ(column(f.view, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the wait cursor is gone
}

TEST_F(GridDbTest, FailingOrderRestoresTheCursorAndReachesTheHandler)
{
    Consult f;
    f.Q_Ordem->SetSQLText(QStringLiteral("select numero, nome, obs from t_ordem"));
    f.Q_Ordem->Open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Dropped while the query is open, so the rows are already loaded and the failure comes only
    // when the title click runs the new SQL.
    exec("drop table t_ordem");
    QString reported;
    Application::instance().setExceptionHandler([&](std::exception_ptr e) { reported = exceptionText(e); });
    clickTitle(f.view, 0); // the error goes to the application's handler, not through the event loop
    // The handler holds a reference to a local string, so it must be removed before the test
    // returns.
    Application::instance().setExceptionHandler({});
    EXPECT_TRUE(reported.contains("t_ordem")) << reported.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The failed reopening leaves the query closed, not showing the old rows.
    EXPECT_FALSE(f.Q_Ordem->Active());
}

TEST_F(GridDbTest, RowsTakeTheEvenAndOddStyles)
{
    Consult f;
    f.Q_Ordem->Open();
    // The window is never shown: the model answers for colours and alignment without a paint.
    auto* m = f.view->model();
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF1, 0xF0, 0xED));
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // Another column of an even row, to show that the style goes by row alone.
    EXPECT_EQ(m->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF1, 0xF0, 0xED));
    // The mask drops the vertical part of the alignment. The integer field goes right, the text
    // field left.
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
}

TEST_F(GridDbTest, EnterWalksThePlainGridColumnsAndTheCursorFollowsTheRow)
{
    TF_Single_Form f;
    db::Query* q = f.CreateDataset<db::Query>(QStringLiteral("Q_Ordem"));
    q->SetSQLText(QStringLiteral("select numero, nome, obs from t_ordem order by numero"));
    q->Open();
    auto* grid = new TDBGrid(f.ClientArea());
    (new QVBoxLayout(f.ClientArea()))->addWidget(grid);
    grid->SetDataSet(q); // default columns: one per field
    f.show();
    f.activateWindow();
    // Enter and the focus check need an active window, not just a visible one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    grid->setFocus();
    EXPECT_EQ(grid->FieldCount(), 3);
    // Row 1 holds numero 2 because of the order by; setting the current cell alone must move the
    // query there.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(q->FieldByName("numero").AsInteger(), 2);
    // From column 0, Enter goes to 1, then 2, then wraps to 0 on the same row instead of going
    // down. The grid also keeps the focus, so Enter doesn't go on to the next control.
    for (int expected : {1, 2, 0}) {
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->SelectedIndex(), expected);
        EXPECT_EQ(grid->currentIndex().column(), expected);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(f.ActiveControl(), grid);
    }
    const auto info = grid->ColumnInfo();
    // Fatal on a mismatch, since the lines below index into the list.
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].fieldName, "numero");
    EXPECT_EQ(info[0].alignment, Qt::AlignRight);
    EXPECT_EQ(info[1].alignment, Qt::AlignLeft);
}

// A check column of a read-only grid: a click on its cell or Space toggles
// the field between the column's two values, reporting Change and then
// EditValueChanged while the record is in edit, and posts it; the other
// columns open no editor, and a record already in edit is left alone.
TEST_F(GridDbTest, ACheckColumnTogglesItsFieldAndPostsTheRecord)
{
    TF_Single_Form f;
    db::Query* q = f.CreateDataset<db::Query>(QStringLiteral("Q_Ordem"));
    // marca is a constant of the select, not a column of the table, so a post can't be written
    // back; cached updates keep it inside the query.
    q->SetSQLText(QStringLiteral("select numero, nome, 'N' marca from t_ordem order by numero"));
    q->SetCachedUpdates(true);
    std::vector<std::string> events;
    q->BeforePost = [&](db::Dataset& ds) { events.push_back("post " + ds.FieldByName("marca").AsString().toStdString()); };
    q->Open();
    auto* grid = new TcxGridDBTableView(f.ClientArea());
    (new QVBoxLayout(f.ClientArea()))->addWidget(grid);
    grid->CreateColumn(QStringLiteral("NUMERO"), QStringLiteral("NUMERO"), QStringLiteral("Número"), 60);
    GridColumn* marca = grid->CreateColumn(QStringLiteral("MARCA"), QStringLiteral("MARCA"), QStringLiteral("Marca"), 60);
    marca->SetCheckBox(QStringLiteral("S"), QStringLiteral("N"));
    // With no edit triggers, a toggle can't come from an ordinary cell editor.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->SetDataSet(q);
    // Builds a slot that records the query's state and the field's value at the moment of the
    // signal, which is how the order of events is checked.
    const auto conta = [&](const char* nome) {
        return [&events, q, nome](GridColumn*) {
            events.push_back(std::string(nome) + (q->State() == db::DataSetState::Edit ? " in edit " : " browsing ") +
                             q->FieldByName("marca").AsString().toStdString());
        };
    };
    QObject::connect(marca, &GridColumn::Change, grid, conta("change"));
    QObject::connect(marca, &GridColumn::EditValueChanged, grid, conta("changed"));
    f.resize(400, 300);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // One letter per row, taken from the check state and not from the text, which is empty in this
    // column.
    const auto marcas = [&] {
        std::string out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out += grid->model()->index(r, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 'S' : 'N';
        return out;
    };
    // Change comes while the field still holds N, EditValueChanged after it turned to S, and the
    // post last, leaving the query browsing.
    kf::test::ClicaCelula(*grid, 1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"change in edit N", "changed in edit S", "post S"}));
    EXPECT_EQ(q->State(), db::DataSetState::Browse);
    EXPECT_EQ(q->FieldByName("numero").AsInteger(), 2) << "the clicked row is the current one";
    EXPECT_EQ(marcas(), "NSN");
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QString()) << "a check box shows no text";

    events.clear();
    // Space acts on the cell the click left current, row 1, and turns S back to N with the same
    // three events.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(marcas(), "NNN");

    // Another column: no toggle, no editor.
    events.clear();
    kf::test::ClicaCelula(*grid, 2, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    // An open editor would be a direct child of the viewport.
    EXPECT_TRUE(grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "no editor open";
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(2, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(marcas(), "NNN");

    // A record in edit (a detail window's) is not posted by the grid.
    q->Edit();
    q->FieldByName("nome").SetValue(QStringLiteral("digitado"));
    // Row 2 is already current from the click above, so no change of record is involved: what is
    // tested is that the toggle itself stands back from an edit begun elsewhere.
    kf::test::ClicaCelula(*grid, 2, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(q->FieldByName("marca").AsString(), QStringLiteral("N"));
    q->Cancel();
}

TEST_F(GridDbTest, ThirdFamilyFieldFlags)
{
    TCF_Global_Form7 f;
    db::Query* q = f.CreateDataset<db::Query>(QStringLiteral("Q_Ordem"));
    q->SetSQLText(QStringLiteral("select numero, nome, obs from t_ordem"));
    q->Open();
    const TProviderFlags usual = pfInUpdate | pfInWhere, key = pfInUpdate | pfInWhere | pfInKey;
    f.SetRequired(*q, "obs", true);
    // The flags are replaced, not added to, and hiding the field also drops the required mark set
    // above. "OBS" finds the lower case field.
    f.SetFlagField(*q, {"OBS"}, pfHidden);
    EXPECT_EQ(f.ProviderFlags(*q, "obs"), TProviderFlags(pfHidden));
    EXPECT_FALSE(f.Required(*q, "obs"));
    EXPECT_THROW(f.SetFlagField(*q, {"NAO_EXISTE"}, pfHidden), std::exception);

    // Named fields gain the key flag. The others lose only in-where, so the hidden obs, which had
    // none, stays as it was.
    f.SetFlagKey(*q, {"NUMERO", "NOME"});
    EXPECT_EQ(f.ProviderFlags(*q, "numero"), key);
    EXPECT_EQ(f.ProviderFlags(*q, "nome"), key);
    EXPECT_EQ(f.ProviderFlags(*q, "obs"), TProviderFlags(pfHidden)); // loses in-where only
    f.SetFlagField(*q, {"obs"}, usual);
    // nome is no longer named and loses in-where but keeps its key flag: a second call doesn't
    // take back the keys of the first. obs goes from update and where to update alone.
    f.SetFlagKey(*q, {"numero"});
    EXPECT_EQ(f.ProviderFlags(*q, "nome"), TProviderFlags(pfInUpdate | pfInKey));
    EXPECT_EQ(f.ProviderFlags(*q, "obs"), TProviderFlags(pfInUpdate));
}

namespace {

// A cell whose value cannot be converted: every paint reads it again, but the
// failure reaches the error handler once per opening of the dataset, and the
// cell shows nothing while the others show their values.
TEST_F(GridDbTest, ACellThatCannotBeReadIsReportedOncePerOpen)
{
    std::vector<QString> failures;
    // This handler is set by a free function and not per model, and it holds a reference to a
    // local list, so the last line of the test clears it.
    db::setDatasetModelFailureHandler(
        [&](std::exception_ptr e) { failures.push_back(kf::exceptionText(e)); });
    db::Query q;
    // PostgreSQL accepts 'infinity' as a timestamp, so the query opens and only reading the cell
    // fails. The second column shows that its neighbour is unaffected.
    q.SetSQLText("select 'infinity'::timestamp quando, 7 numero from dual");
    q.Open();
    db::DatasetModel model(&q);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 100);
    view.show();
    // grab() renders at once, so each turn is a full paint that reads the cells again.
    for (int paint = 0; paint < 3; ++paint)
        view.grab();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "7");
    // Opening again allows one more report: two further paints raise the count from 1 to 2, not to
    // 3.
    q.Close();
    q.Open();
    view.grab();
    view.grab();
    EXPECT_EQ(failures.size(), 2u);
    db::setDatasetModelFailureHandler(nullptr);
}

} // namespace

TEST_F(GridDbTest, AGridOverAQueryReadingOnDemandFetchesAsItScrolls)
{
    db::Query q;
    // Ordered, so row r holds r + 1 and the last row can be checked by its value.
    q.SetSQLText(QStringLiteral("select g numero from generate_series(1, 500) g order by g"));
    q.SetFetchOnDemand(true);
    q.SetFetchBatch(20);
    q.Open();
    // Declared after the query, so it is destroyed first.
    TDBGrid grid;
    grid.resize(300, 200);
    grid.SetDataSet(&q);
    grid.show();
    QApplication::processEvents();
    QAbstractItemModel* model = grid.model();
    const int shown = model->rowCount();
    // At least one batch of 20 is in, but not the whole result.
    EXPECT_GE(shown, 20);
    EXPECT_LT(shown, 500) << "only what the view needs is read";
    // Set before the scrolling, to show that rows arriving later leave the current cell alone.
    grid.setCurrentIndex(model->index(5, 0));
    int reset = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++reset; });
    // Scrolled to the end again and again, as a user holding the scroll bar down.
    for (int i = 0; i < 100 && model->rowCount() < 500; ++i) {
        // The maximum grows as rows arrive, so it is read anew on each turn. At 20 rows a batch,
        // 500 rows take 25 batches; the limit of 100 turns ends the loop if fetching stalls, and
        // the count below then fails.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_EQ(model->rowCount(), 500);
    EXPECT_EQ(model->data(model->index(499, 0)).toString(), "500");
    EXPECT_EQ(reset, 0) << "rows are added, never the whole model reset";
    EXPECT_EQ(grid.currentIndex().row(), 5);
    EXPECT_EQ(q.RecordCount(), 500);
}
