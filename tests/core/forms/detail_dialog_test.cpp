// The record dialog over a real query: new mode stores one row per OK and
// cancels the record begun for the next one when closed; a rejected post
// keeps the dialog as it was, also when the window is activated again; edit
// mode closed by the window cancels; view mode leaves OK reachable; and the
// dialog refuses to work without a dataset.
#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_dialog.h"
#include "db_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::forms;

namespace {

// A descendant as the windows write one: its edits in the client area.
class ChequeDialog : public TF_Detail_Grid {
public:
    // Both edits share the caller's source and differ only in their field. They are children of
    // the client area, which deletes them.
    explicit ChequeDialog(TDataSource* source)
    {
        auto* layout = new QVBoxLayout(ClientArea());
        numero = new TDBEdit(ClientArea());
        nome = new TDBEdit(ClientArea());
        for (TDBEdit* e : {numero, nome}) {
            e->SetDataSource(source);
            layout->addWidget(e);
        }
        numero->SetDataField(QStringLiteral("numero"));
        nome->SetDataField(QStringLiteral("nome"));
        // The control that takes the focus when a record is begun; the new-mode test finds it
        // focused at the start and again after each OK.
        FirstTabField = numero;
    }
    TDBEdit* numero;
    TDBEdit* nome;
};

class DetailDialogTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The required nome gives the tests a row that the server refuses: a record posted with
        // only its number.
        exec("create table t_cheque (numero integer primary key, nome varchar(20) not null)");
        exec("insert into t_cheque values (10, 'Dez')");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select numero, nome from t_cheque order by numero"));
        update_.InsertSQL = QStringList{QStringLiteral("insert into t_cheque (numero, nome) values (:numero, :nome)")};
        update_.ModifySQL = QStringList{QStringLiteral("update t_cheque set nome = :nome where numero = :OLD_numero")};
        q_.SetUpdateObject(&update_);
        q_.Open();
        source_.SetDataSet(&q_);
        // Messages are recorded instead of shown, because a real message box would stop the test
        // until someone answered it.
        setMessageService(&messages_);
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
    }
    // The handler and the message service point into this fixture, so they are taken away before
    // its members and the connection go.
    void TearDown() override
    {
        Application::instance().setExceptionHandler(nullptr);
        setMessageService(nullptr);
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Opens the dialog by an entry operation and runs steps once it is active;
    // a dialog still open after them is closed by its window.
    int run(ChequeDialog& dialog, int (TF_Detail_Grid::*entry)(db::Dataset*), db::Dataset* table,
            std::function<void()> steps)
    {
        // Queued before the dialog opens, because the entry call below returns only once the
        // dialog is closed. The steps run inside its event loop, and the captured references stay
        // valid as this function is still on the stack.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            // Active, or closed by its own activation.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow() || !dialog.isVisible(); }));
            steps();
            if (dialog.isVisible())
                dialog.Close();
        });
        return (dialog.*entry)(table);
    }
    // Clears the edit first, so the text replaces what the record showed instead of being added to
    // it.
    void typeInto(TDBEdit* edit, const char* text)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // Delivers the activation straight to the window, and it has been handled when this returns.
    // No other window is needed to take the focus away and give it back.
    void reactivate(QWidget& window)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
    }
    // The whole table in one text, sorted by number, so a missing, extra or wrongly stored row
    // shows in a single comparison.
    std::string rows() { return scalar("select string_agg(numero || ':' || nome, ',' order by numero) from t_cheque"); }

    std::unique_ptr<db::Database> database_;
    db::Query q_;
    db::UpdateSQL update_;
    TDataSource source_;
    RecordingMessageService messages_;
    QStringList reported_;
};

// In new mode OK does not close the dialog: it stores the row and begins another. So there is
// always one unfinished record at the end, and closing has to discard it.
TEST_F(DetailDialogTest, NewModeOkTwiceStoresTwoRowsAndClosingCancelsTheThird)
{
    ChequeDialog dialog(&source_);
    EXPECT_EQ(dialog.windowTitle(), "Inserir o nome");
    EXPECT_EQ(dialog.B_OK->text(), "&OK");
    EXPECT_EQ(dialog.B_Cancela->text(), "&Cancela");
    const int result = run(dialog, &TF_Detail_Grid::NovoRegistro, &q_, [&] {
        ASSERT_EQ(q_.State(), db::DataSetState::Insert);
        EXPECT_TRUE(dialog.numero->hasFocus());
        for (const auto& [numero, nome] : {std::pair{"1", "Um"}, std::pair{"2", "Dois"}}) {
            typeInto(dialog.numero, numero);
            typeInto(dialog.nome, nome);
            dialog.B_OK->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.press_ok);
            // Refreshed, and the next record begun.
            EXPECT_EQ(q_.State(), db::DataSetState::Insert);
            EXPECT_TRUE(dialog.numero->hasFocus());
        }
        // The row from the set-up and the two stored ones. The empty record already begun is not
        // counted.
        EXPECT_EQ(q_.RecordCount(), 3);
        typeInto(dialog.numero, "3");
    });
    // The result tells how the dialog was closed, not whether anything was stored: it is mrCancel
    // although two rows were.
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
    EXPECT_EQ(rows(), "1:Um,2:Dois,10:Dez");
    EXPECT_EQ(q_.State(), db::DataSetState::Browse);
    EXPECT_EQ(q_.RecordCount(), 3);
}

TEST_F(DetailDialogTest, ARejectedPostThenReactivationInsertsNothing)
{
    ChequeDialog dialog(&source_);
    int activations = 0;
    // Counts the activations and passes them on to FormActivate, so the dialog's own handling
    // still runs.
    dialog.OnActivate = [&](QObject* s) {
        ++activations;
        dialog.FormActivate(s);
    };
    run(dialog, &TF_Detail_Grid::NovoRegistro, &q_, [&] {
        typeInto(dialog.numero, "5");
        dialog.B_OK->click(); // nome is required: the server refuses the row
        ASSERT_EQ(reported_.size(), 1);
        // Back from the error dialog (or another application).
        const int before = activations;
        reactivate(dialog);
        // Makes sure that the activation did arrive. Without it the checks below would pass for an
        // event nobody handled.
        ASSERT_GT(activations, before);
        EXPECT_FALSE(dialog.press_ok);
        EXPECT_EQ(reported_.size(), 1);
        // The same insert is still open with "5" in it. An activation that began a new record
        // would have lost the text or posted the row again.
        EXPECT_EQ(q_.State(), db::DataSetState::Insert);
        EXPECT_EQ(dialog.numero->Text(), "5");
        EXPECT_EQ(rows(), "10:Dez");
        typeInto(dialog.nome, "Cinco");
        dialog.B_OK->click();
    });
    // Still the single error of the first attempt: the completed record was accepted, and the
    // dialog's close added no other.
    EXPECT_EQ(reported_.size(), 1);
    EXPECT_EQ(rows(), "5:Cinco,10:Dez");
}

TEST_F(DetailDialogTest, EditModeOkStoresAndTheWindowCloseCancels)
{
    ChequeDialog dialog(&source_);
    // Closed by the window: the change is cancelled.
    run(dialog, &TF_Detail_Grid::AlteraRegistro, &q_, [&] {
        ASSERT_EQ(q_.State(), db::DataSetState::Edit);
        typeInto(dialog.nome, "Mudado");
        dialog.Close();
    });
    EXPECT_EQ(q_.State(), db::DataSetState::Browse);
    // The record shows its old value again, so the typed text was dropped and not just left out of
    // the table.
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "Dez");
    EXPECT_EQ(rows(), "10:Dez");
    // OK: posted, refreshed, closed.
    const int result = run(dialog, &TF_Detail_Grid::AlteraRegistro, &q_, [&] {
        typeInto(dialog.nome, "Dez reais");
        dialog.B_OK->click();
        // Unlike new mode, one OK ends the work on an existing record, so the dialog is closed
        // before the steps return.
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(rows(), "10:Dez reais");
    EXPECT_EQ(q_.FieldByName("nome").AsString(), "Dez reais");
}

// The edits are disabled but the buttons are not, since locking everything would leave the user no
// button to close the dialog with.
TEST_F(DetailDialogTest, ViewModeLocksTheControlsAndKeepsOkReachable)
{
    ChequeDialog dialog(&source_);
    const int result = run(dialog, &TF_Detail_Grid::ConsultaRegistro, &q_, [&] {
        EXPECT_FALSE(dialog.numero->isEnabled());
        EXPECT_FALSE(dialog.nome->isEnabled());
        EXPECT_TRUE(dialog.B_OK->isEnabled());
        EXPECT_TRUE(dialog.B_Cancela->isEnabled());
        EXPECT_EQ(q_.State(), db::DataSetState::Browse);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    // OK gives mrOk here as well, with no edit begun and nothing posted.
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(rows(), "10:Dez");
}

TEST_F(DetailDialogTest, WithoutADatasetItSaysSoAndCloses)
{
    ChequeDialog dialog(&source_);
    const int result = run(dialog, &TF_Detail_Grid::NovoRegistro, nullptr, [&] {
        // The dialog closes in answer to its own activation, so the steps wait for that instead of
        // closing it themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    });
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Procedimento inválido de ativação do formulário.");
    EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
    // The edits are bound to q_ through their source, yet only the dataset passed to the entry
    // call counts: no insert was begun on q_.
    EXPECT_EQ(q_.State(), db::DataSetState::Browse);
}

} // namespace
