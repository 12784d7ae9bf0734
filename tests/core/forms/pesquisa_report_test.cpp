// The multi-select lookup on a real database: ticked rows answered in row
// order, all / none / invert, one row answering untickeded, the single-row
// pick of the first search, the active filter and its message, the colours,
// and a failing Open that answers none, resets and reaches the error handler.
#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_report.h"
#include "db_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;

namespace {

// Drives a modal lookup dialog from start to finish against a four-row table. Each test fills
// `parametrosPesquisa` through `usa()`, queues its clicks with `quandoPesquisado()` and then calls
// `Open()`, which blocks until a click or the search itself closes the dialog. The steps must
// therefore be queued before `Open()`; nothing after it runs while the dialog is up. `Open()`
// returns a list of answers, or null when there is none, and puts the search record back to its
// defaults, so `usa()` is called again before each further `Open()` on the same dialog.
class PesquisaReportTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_cliente (codigo integer, nome varchar(40), ativo integer)");
        exec("insert into t_cliente values (1, 'Abel', 1), (2, 'Ana', 0), (3, 'Bruno', 1), (4, 'Carla', 1)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        dialog_ = new TF_PesquisaGlobal5Report();
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp: the dialog goes while its database and message
        // service still exist.
        delete dialog_;
        // The service was registered by address and `messages_` dies with the fixture, so the
        // pointer is withdrawn here.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Runs the steps once the dialog's first search has run (it is posted
    // when the dialog shows); a dialog still open long after is cancelled.
    void quandoPesquisado(std::function<void()> steps)
    {
        // Two zero timers, one inside the other: the outer one fires when the event loop of
        // `Open()` starts, and only then queues the inner one, which lands behind the search
        // posted on showing. `steps` is copied into the lambdas, but what it captures by reference
        // must live until `Open()` returns. With `dialog_` as context, a deleted dialog drops the
        // pending timers.
        QTimer::singleShot(0, dialog_, [this, steps] { QTimer::singleShot(0, dialog_, steps); });
        // Without this guard, steps that fail to close the dialog would block `Open()` and hang
        // the whole run; after 20 seconds it becomes a test failure instead.
        QTimer::singleShot(20000, dialog_, [this] {
            if (dialog_->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog_->B_Cancela->click();
            }
        });
    }

    // Reads the displayed text from the grid's model, top to bottom. Column numbers follow the
    // query, so codigo is column 1 when SEL comes first and column 0 otherwise.
    QStringList coluna(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, c).data().toString();
        return out;
    }
    forms::DataGrid* grid() const { return dialog_->cxGrid1DBTableView1; }
    void clicaCelula(int row, int column) const
    {
        // Item views take mouse events on their viewport, and visualRect() answers in viewport
        // coordinates, so both must refer to the same widget.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row, column)).center());
    }
    // A double click as the user makes it: press, release, then the second press.
    void duploClique(const QModelIndex& index) const
    {
        const QPoint ponto = grid()->visualRect(index).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, ponto);
    }
    // `resultField` counts from 1 and leaves SEL out: with "sel, codigo, nome" 1 answers codigo
    // and 2 answers nome, just as with "codigo, nome". Parameters not set here keep the defaults
    // left by the last reset.
    void usa(const QString& sql, bool multipla, int resultField = 1)
    {
        dialog_->parametrosPesquisa.Sql = sql;
        dialog_->parametrosPesquisa.utilizaMultiplasSelecao = multipla;
        dialog_->parametrosPesquisa.ResultField = resultField;
    }
    // The same defaults are expected on a new dialog and after an answered, a cancelled or a
    // failed `Open()`, so no search inherits settings from the one before.
    void esperaRegistroReiniciado() const
    {
        const TParametrosPesquisa& p = dialog_->parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Owned by the fixture: made in SetUp and deleted by hand in TearDown.
    TF_PesquisaGlobal5Report* dialog_ = nullptr;
};

// The constant 0 starts every row unticked, and the order by fixes which row index holds which
// customer, on which the click positions depend.
const char* const kTodosComSel = "select 0 sel, codigo, nome from t_cliente order by codigo";

TEST_F(PesquisaReportTest, MultiSelectAnswersTheTickedRowsInRowOrder)
{
    esperaRegistroReiniciado();
    usa(kTodosComSel, true);
    quandoPesquisado([&] {
        EXPECT_TRUE(dialog_->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dialog_->pnlAtivo->isVisible());
        EXPECT_EQ(coluna(1), (QStringList{"1", "2", "3", "4"})) << "the first search lists every row";
        EXPECT_EQ(dialog_->ComboBox1->count(), 2) << "SEL is no search column";
        EXPECT_EQ(dialog_->ComboBox1->currentText(), "nome");
        EXPECT_EQ(dialog_->ComboBox2->currentText(), "Contendo");
        EXPECT_TRUE(grid()->model()->headerData(0, Qt::Horizontal).toString().trimmed().isEmpty());
        // Row 2 (codigo 3) is ticked before row 0 (codigo 1). An answer in click order would be 3,
        // 1; the test expects 1, 3.
        clicaCelula(2, 0);
        clicaCelula(0, 0);
        clicaCelula(3, 0);
        clicaCelula(3, 0); // ticked and unticked again
        EXPECT_EQ(coluna(0), (QStringList{"1", "0", "1", "0"}));
        EXPECT_TRUE(dialog_->Query->UpdatesPending()) << "ticks are edits kept in the cache";
        EXPECT_TRUE(dialog_->UPD_Query.ModifySQL.isEmpty()) << "which have no statement to reach the database";
        dialog_->B_OK->click();
    });
    const std::unique_ptr<QStringList> resposta = dialog_->Open();
    ASSERT_TRUE(resposta);
    EXPECT_EQ(*resposta, (QStringList{"1", "3"}));
    EXPECT_FALSE(dialog_->Query->Active());
    esperaRegistroReiniciado();
}

TEST_F(PesquisaReportTest, SelectAllNoneAndInvertWalkEveryRowAndKeepTheCurrentOne)
{
    // Each case presses its buttons in turn, starting from no ticks. For the last one: ticking row
    // 2 gives Bruno, inverting gives Abel, Ana and Carla, and inverting again gives Bruno. The
    // second case confirms with nothing ticked and expects an empty list, which differs from the
    // null of a cancelled dialog.
    const struct {
        std::vector<const char*> buttons;
        QStringList answer;
    } cases[] = {
        {{"b_SelecionarTodos"}, {"Abel", "Ana", "Bruno", "Carla"}},
        {{"b_SelecionarTodos", "b_DesmarcarTodos"}, {}},
        {{"b_InverterSelecao"}, {"Abel", "Ana", "Bruno", "Carla"}},
        {{"tick-2", "b_InverterSelecao"}, {"Abel", "Ana", "Carla"}},
        {{"tick-2", "b_InverterSelecao", "b_InverterSelecao"}, {"Bruno"}},
    };
    for (const auto& c : cases) {
        usa(kTodosComSel, true, 2);
        quandoPesquisado([&] {
            // Starts on the second row, so that a walk over all rows that forgot to return would
            // show in RecNo().
            grid()->setCurrentIndex(grid()->model()->index(1, 1));
            for (const char* b : c.buttons) {
                if (QString(b) == "tick-2")
                    clicaCelula(2, 0);
                else
                    dialog_->findChild<QPushButton*>(b)->click();
            }
            // RecNo() counts from 1: index 1 is record 2. In the "tick-2" cases the click itself
            // moves the current row to index 2, hence record 3.
            EXPECT_EQ(dialog_->Query->RecNo(), c.buttons.front() == QString("tick-2") ? 3 : 2)
                << "back on the row that was current";
            dialog_->B_OK->click();
        });
        const std::unique_ptr<QStringList> resposta = dialog_->Open();
        ASSERT_TRUE(resposta);
        EXPECT_EQ(*resposta, c.answer);
    }
    // The walks and ticks have neither added nor removed table rows.
    EXPECT_EQ(scalar("select count(*) from t_cliente"), "4");
}

// One row left: the search picks it, ticked or not, and the dialog closes.
TEST_F(PesquisaReportTest, ASingleRowIsPickedByTheSearchTickedOrNot)
{
    const struct {
        const char* sql;
        bool multipla;
        const char* typed; // nullptr: only the first search runs
        int resultField;
        QStringList answer;
    } cases[] = {
        {"select 0 sel, codigo, nome from t_cliente where codigo = 4", true, nullptr, 2, {"Carla"}},
        {"select codigo, nome from t_cliente where codigo = 4", false, nullptr, 2, {"Carla"}},
        {kTodosComSel, true, "Bru", 1, {"3"}},
        {"select codigo, nome from t_cliente", false, "BRU", 1, {"3"}},
    };
    for (const auto& c : cases) {
        usa(c.sql, c.multipla, c.resultField);
        // With no typed text the first search already finds one row and closes the dialog, so
        // `Open()` returns without any queued step.
        if (c.typed)
            quandoPesquisado([&] {
                EXPECT_TRUE(dialog_->isVisible());
                // "Iniciado" matches the start of the name: "Bru" leaves only Bruno, and "BRU"
                // finds him too, so case is ignored. B_OK is not needed, as the single remaining
                // row closes the dialog.
                dialog_->ComboBox2->setCurrentText("Iniciado");
                dialog_->Word_Search->setText(c.typed);
                dialog_->B_Localiza->click();
            });
        const std::unique_ptr<QStringList> resposta = dialog_->Open();
        ASSERT_TRUE(resposta) << c.sql;
        EXPECT_EQ(*resposta, c.answer) << c.sql;
        EXPECT_FALSE(dialog_->isVisible());
    }
}

TEST_F(PesquisaReportTest, DoubleClickTicksTheRowAndAnswers)
{
    usa(kTodosComSel, true, 2);
    quandoPesquisado([&] {
        // Abel is ticked by a click in the SEL column; the double click lands on Carla's name,
        // ticks her row and confirms, so both are answered.
        clicaCelula(0, 0);
        duploClique(grid()->model()->index(3, 2));
    });
    const std::unique_ptr<QStringList> resposta = dialog_->Open();
    ASSERT_TRUE(resposta);
    EXPECT_EQ(*resposta, (QStringList{"Abel", "Carla"}));

    usa("select codigo, nome from t_cliente order by codigo", false, 2);
    quandoPesquisado([&] {
        duploClique(grid()->model()->index(1, 1));
    });
    const std::unique_ptr<QStringList> uma = dialog_->Open();
    ASSERT_TRUE(uma);
    EXPECT_EQ(*uma, QStringList{"Ana"}) << "without multi-select the current row";
}

TEST_F(PesquisaReportTest, CancelAnswersNoneAndResets)
{
    // The derived table makes the alias situacao a real column, which a condition outside it can
    // name; an alias is not visible in the WHERE of its own select.
    usa("select 0 sel, codigo, nome, situacao from (select t.*, ativo situacao from t_cliente t) x order by codigo", true);
    dialog_->parametrosPesquisa.nomeCampoAtivo = "SITUACAO";
    dialog_->parametrosPesquisa.DefaultField = 1;
    quandoPesquisado([&] {
        EXPECT_EQ(coluna(1), (QStringList{"1", "3", "4"})) << "the named active column filters";
        dialog_->B_Cancela->click();
    });
    // Cancelling gives a null pointer, and the reset below also undoes the field name and the
    // DefaultField of 1 set above.
    EXPECT_FALSE(dialog_->Open());
    esperaRegistroReiniciado();
    EXPECT_FALSE(dialog_->Query->Active());
}

// "ATIVO" in the SQL turns the filter on: active rows first, both, inactive
// only; the column is no search column and is hidden; both boxes cleared
// give the message and keep the list.
TEST_F(PesquisaReportTest, TheActiveFilterNarrowsTheListBySituation)
{
    usa("select codigo, nome, ativo from t_cliente order by codigo", false);
    quandoPesquisado([&] {
        EXPECT_TRUE(dialog_->pnlAtivo->isVisible());
        EXPECT_FALSE(dialog_->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(dialog_->parametrosPesquisa.nomeCampoAtivo, "ATIVO");
        EXPECT_TRUE(dialog_->chkAtivos->isChecked());
        EXPECT_FALSE(dialog_->chkInativos->isChecked());
        EXPECT_EQ(coluna(0), (QStringList{"1", "3", "4"}));
        EXPECT_EQ(dialog_->ComboBox1->findText("ativo"), -1);
        EXPECT_FALSE(grid()->ColumnAt(2)->Visible()) << "the active column is hidden";
        EXPECT_TRUE(grid()->ColumnAt(1)->Visible());

        // Both boxes are now ticked, so Ana (ativo 0) joins the list at row 1. The new rows are
        // there as soon as click() returns.
        dialog_->chkInativos->click();
        EXPECT_EQ(coluna(0), (QStringList{"1", "2", "3", "4"}));
        const auto ana = dialog_->cxGrid1DBTableView1CustomDrawCell(1, false);
        EXPECT_EQ(ana.texto, QColor(Qt::red)) << "an inactive row is red";
        EXPECT_EQ(dialog_->cxGrid1DBTableView1CustomDrawCell(0, false).texto, QColor(Qt::black));
        // Selection colours win over the red of an inactive row: the same row 1 turns white on the
        // selection background.
        const auto selecionada = dialog_->cxGrid1DBTableView1CustomDrawCell(1, true);
        EXPECT_EQ(selecionada.fundo, QColor("#0A246A"));
        EXPECT_EQ(selecionada.texto, QColor(Qt::white));

        // Only Ana is left, so the search picks her and closes the dialog without B_OK.
        dialog_->chkAtivos->click(); // inactive only: one row, picked
    });
    const std::unique_ptr<QStringList> resposta = dialog_->Open();
    ASSERT_TRUE(resposta);
    EXPECT_EQ(*resposta, QStringList{"2"});
    EXPECT_TRUE(messages_.shown.empty());

    usa("select codigo, nome, ativo from t_cliente order by codigo", false);
    quandoPesquisado([&] {
        // The boxes start again with only the active one ticked, although the previous run ended
        // the other way round, so this single click clears both.
        dialog_->chkAtivos->click();
        EXPECT_EQ(coluna(0), (QStringList{"1", "3", "4"})) << "the list stays as it was";
        dialog_->B_Cancela->click();
    });
    EXPECT_FALSE(dialog_->Open());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(messages_.shown[0].type, MsgType::Information);
    EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbOK));
}

// Without the active filter no row is red.
TEST_F(PesquisaReportTest, RowsAreBlackWithoutTheActiveFilter)
{
    // Every row has situacao 0, yet the column is not named as the active one and the SQL does not
    // contain "ATIVO", so its values must not colour anything.
    usa("select codigo, nome, 0 situacao from t_cliente order by codigo", false);
    quandoPesquisado([&] {
        EXPECT_FALSE(dialog_->pnlAtivo->isVisible());
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(dialog_->cxGrid1DBTableView1CustomDrawCell(r, false).texto, QColor(Qt::black));
        dialog_->B_Cancela->click();
    });
    EXPECT_FALSE(dialog_->Open());
}

TEST_F(PesquisaReportTest, AFailingOpenAnswersNoneResetsAndReachesTheErrorHandler)
{
    std::vector<QString> handled;
    // The handler belongs to the whole application and holds a reference to the local `handled`,
    // so it is removed at the end of the test.
    Application::instance().setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            handled.push_back(QString::fromUtf8(x.what()));
        }
    });
    // The column limit is 10 with multi-select, SEL included, and 9 without: SEL plus a to j makes
    // 11, and a to j alone makes 10, each one too many. In the last case field 9, counted from 1,
    // becomes index 8, beyond the two columns of the query.
    const struct {
        const char* sql;
        bool multipla;
        int resultField;
        const char* message;
    } cases[] = {
        {"select nada from tabela_que_nao_existe", false, 2, "tabela_que_nao_existe"},
        {"select 0 sel, 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j from dual", true, 2,
         "A pesquisa mostra no máximo 10 campos, e a consulta tem 11!"},
        {"select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j from dual", false, 2,
         "A pesquisa mostra no máximo 9 campos, e a consulta tem 10!"},
        // Fails after the single row was picked, when the answer is read.
        {"select codigo, nome from t_cliente where codigo = 4", false, 9, "Índice de campo fora dos limites: 8"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 means this very failure was reported exactly
        // once.
        handled.clear();
        usa(c.sql, c.multipla, c.resultField);
        EXPECT_FALSE(dialog_->Open()) << c.sql;
        esperaRegistroReiniciado();
        ASSERT_EQ(handled.size(), 1u) << c.sql;
        // Only a part is compared, because the database puts its own wording around the table
        // name.
        EXPECT_TRUE(handled[0].contains(QString::fromUtf8(c.message))) << handled[0].toStdString();
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->Query->Active());
    }
    Application::instance().setExceptionHandler({});
}

} // namespace
