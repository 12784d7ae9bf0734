// The print forms: a click arriving while a guarded handler runs is ignored
// (both buttons share the guard), a later one runs, a failing handler frees
// the guard; Enter navigation by each form's rule; the second family's
// translations.
#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/app/errors.h"
#include "core/app/language.h"
#include "core/forms/error_dialog.h"
#include "core/print/preview.h"
#include "core/print/print_form.h"
#include "core/print/relatorio_exportar.h"
#include "core/report/report.h"
#include "qt_print.h"

#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace kf;
using namespace kf::print;

namespace {

// A descendant as the report dialogs are: handlers bound in its constructor.
template <class Base> class Dialogo : public Base {
public:
    Dialogo()
    {
        // The explicit this-> is needed because Base is a template parameter: names from such a
        // base are not found without it.
        this->EventoVisualizaFilho = [this](QObject* s) { run(s, visualiza); };
        this->EventoImprimeFilho = [this](QObject* s) { run(s, imprime); };
    }
    int visualiza = 0;
    int imprime = 0;
    QObject* lastSender = nullptr;
    // Starts as true, so that a handler that never ran can't pass for one that found no active
    // control.
    bool activeDuringRun = true;
    // Runs while a handler is running (a second click, say).
    std::function<void()> during;
    bool fail = false;

private:
    // Both buttons end here with their own counter. The count and the sender are recorded before
    // the hook and the failure, so a run that throws is still counted.
    void run(QObject* s, int& count)
    {
        ++count;
        lastSender = s;
        activeDuringRun = this->ActiveControl() != nullptr;
        if (during) {
            // Moved out of the member before the call, since the hook is meant for one run: a
            // nested click let through by mistake should show up in the counters instead of
            // calling the hook again and again.
            auto f = std::move(during);
            f();
        }
        if (fail)
            throw Error("Falha no relatório");
    }
};

// Holds the form under test for either class and collects the failures that reach the
// application's handler. The form is owned here and created anew for each test.
template <class T> class PrintFormGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { failures.push_back(exceptionText(e)); });
        form.reset(forms::CreateForm<Dialogo<T>>());
    }
    void TearDown() override { Application::instance().setExceptionHandler(nullptr); }
    std::unique_ptr<Dialogo<T>> form;
    std::vector<QString> failures;
};

using Forms = ::testing::Types<TF_Print_Form, TF_Print_Form5>;
// Runs each test of the suite once for each form class, so both families are held to the same
// guard rules.
TYPED_TEST_SUITE(PrintFormGuard, Forms);

// Covers the same button twice and both mixed pairs, since one flag guards the two handlers.
TYPED_TEST(PrintFormGuard, AClickWhileAGuardedHandlerRunsIsIgnoredALaterOneRuns)
{
    auto& f = *this->form;
    struct Case {
        QToolButton* first;
        QToolButton* second; // clicked while the first one's handler runs
    };
    const Case cases[] = {{f.B_Visualiza, f.B_Visualiza}, {f.B_Visualiza, f.B_Imprime},
                          {f.B_Imprime, f.B_Imprime}, {f.B_Imprime, f.B_Visualiza}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first->objectName().toStdString() + " then " + c.second->objectName().toStdString());
        f.visualiza = f.imprime = 0;
        // The second click happens inside the first one's handler, the moment at which the guard
        // has to hold.
        f.during = [&] { c.second->click(); };
        c.first->click();
        // The sum of both counters shows whether any second run got in, whichever button it came
        // from. It must be 1 after the nested click and 2 once the same button is clicked again
        // with the guard free.
        EXPECT_EQ(f.visualiza + f.imprime, 1);
        EXPECT_EQ(f.lastSender, c.first);
        EXPECT_FALSE(f.BotaoClicado);
        c.second->click();
        EXPECT_EQ(f.visualiza + f.imprime, 2);
        EXPECT_EQ(f.lastSender, c.second);
    }
    EXPECT_TRUE(this->failures.empty());
}

// The guard has to be released on the way out of an exception too; a flag left set would make both
// buttons dead from then on.
TYPED_TEST(PrintFormGuard, AFailingHandlerFreesTheGuard)
{
    auto& f = *this->form;
    f.fail = true;
    f.B_Visualiza->click();
    ASSERT_EQ(this->failures.size(), 1u);
    EXPECT_EQ(this->failures[0], "Falha no relatório");
    EXPECT_FALSE(f.BotaoClicado);
    f.fail = false;
    f.B_Visualiza->click();
    // Two runs: the one that failed, counted before it threw, and the one after it.
    EXPECT_EQ(f.visualiza, 2);
}

// A programmatic click() does not move the focus by itself, so the loss of focus seen in the
// handler comes from the form.
TYPED_TEST(PrintFormGuard, TheEditedControlLosesTheFocusBeforeTheHandler)
{
    auto& f = *this->form;
    auto* edit = new QLineEdit(f.ClientArea());
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    edit->setFocus();
    // Without this precondition the last check would pass even if the field had never had the
    // focus.
    ASSERT_EQ(f.ActiveControl(), edit);
    f.B_Imprime->click();
    EXPECT_EQ(f.imprime, 1);
    EXPECT_FALSE(f.activeDuringRun);
}

// Enter moves on from a memo in the first family and stays in it in the second.
TEST(PrintFormKeys, EnterInAMemoByEachFamily)
{
    struct Case {
        // A factory function, because the two form classes are separate types and each row must
        // create its own.
        std::function<forms::TForm*()> make;
        bool movesOn;
    };
    const Case cases[] = {
        {[] { return forms::CreateForm<TF_Print_Form>(); }, true},
        {[] { return forms::CreateForm<TF_Print_Form5>(); }, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<forms::TForm> f(c.make());
        SCOPED_TRACE(f->objectName().toStdString());
        auto* layout = new QVBoxLayout(f->ClientArea());
        // The memo is created before the edit, which makes the edit the next stop in the tab order
        // and gives Enter somewhere to go.
        auto* memo = new QPlainTextEdit(f->ClientArea());
        auto* edit = new QLineEdit(f->ClientArea());
        layout->addWidget(memo);
        layout->addWidget(edit);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget() != memo, c.movesOn);
        // The key must do one thing or the other: where the focus moves on, no line break may stay
        // behind in the memo, and where it stays, exactly one is added.
        EXPECT_EQ(memo->toPlainText() == "\n", !c.movesOn);
    }
}

// One form stays open through the three languages, so its texts must change in place rather than
// only when it is created.
TEST(PrintFormTranslation, TheSecondFamilyFollowsTheLanguage)
{
    struct Case {
        Language language;
        const char* caption;
        const char* visualiza;
        const char* imprime;
        const char* sair;
        const char* sairHint;
    };
    const Case cases[] = {
        {Spanish, "Reporte", "&Ver", "&Imprime", "&Salir", "Cierre la ventana"},
        {English, "Report", "&View", "&Print", "E&xit", "Close the window"},
        {Portuguese, "Relatorio", "&Visualiza", "&Imprime", "&Sair", "Fechar a janela"},
    };
    auto* module = new TDataModule_Library();
    // The global is set before the form is created, and the inner block destroys the form before
    // the global is cleared and the module deleted, so the form does not outlive the module.
    DataModule_Library = module;
    {
        std::unique_ptr<TF_Print_Form5> f(forms::CreateForm<TF_Print_Form5>());
        f->show();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            module->siLangDispatcher_Main()->SetActiveLanguage(c.language);
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(f->B_Visualiza->text(), QString::fromUtf8(c.visualiza));
            EXPECT_EQ(f->B_Imprime->text(), QString::fromUtf8(c.imprime));
            EXPECT_EQ(f->B_Sair->text(), QString::fromUtf8(c.sair));
            EXPECT_EQ(f->B_Sair->toolTip(), QString::fromUtf8(c.sairHint));
        }
    }
    DataModule_Library = nullptr;
    delete module;
}

} // namespace

namespace {

// Preview and exportar_relatorio show their window modally with what they
// were given and release it afterwards, also when the window fails.
class PrintForm5Windows : public ::testing::Test {
protected:
    // ExibeModal() gives access to a shared function that the tests replace with lambdas capturing
    // their own locals. It must be put back, or a later window would call into variables that are
    // gone.
    void SetUp() override { saved_ = TF_Erro::ExibeModal(); }
    void TearDown() override { TF_Erro::ExibeModal() = saved_; }
    std::function<int(QDialog&)> saved_;
};

// Run once with a normal return and once with an exception out of the window, since the viewer
// must be released either way.
TEST_F(PrintForm5Windows, PreviewShowsTheReportAndReleasesTheViewer)
{
    report::Report r;
    r.addBand(report::BandType::Detail, "DetailBand1", 50).add(report::label("L", 0, 0, 100, 20, "x"));
    std::unique_ptr<TF_Print_Form5> f(forms::CreateForm<TF_Print_Form5>());
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // QPointer becomes null when its object is destroyed, so the release can be checked
        // without touching freed memory.
        QPointer<TF_Preview> shown;
        // Takes the place of running the dialog modally: no event loop blocks, and the checks run
        // while the window exists.
        TF_Erro::ExibeModal() = [&](QDialog& d) {
            shown = qobject_cast<TF_Preview*>(&d);
            EXPECT_NE(shown, nullptr);
            shown->GotoPage(1);
            EXPECT_EQ(shown->PageCount(), 1);
            if (fails)
                throw Error("Falha na janela");
            return 0;
        };
        if (fails)
            EXPECT_THROW(f->Preview(f.get(), r), Error);
        else
            f->Preview(f.get(), r);
        // An object given to deleteLater() waits for an event loop, and none runs here, so the
        // pending deletions are carried out by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown.isNull()) << "released";
    }
}

// The three arguments must arrive as Q_Registro (null), ppRelatorio (the same report, not a copy)
// and NumeroTotalColunas (3).
TEST_F(PrintForm5Windows, ExportarRelatorioHandsItsValuesToTheDialog)
{
    report::Report r;
    std::unique_ptr<TF_Print_Form5> f(forms::CreateForm<TF_Print_Form5>());
    QPointer<TF_RelatorioExportar> shown;
    QPointer<TF_Print_Form5> exporter;
    TF_Erro::ExibeModal() = [&](QDialog& d) {
        shown = qobject_cast<TF_RelatorioExportar*>(&d);
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(shown->ppRelatorio, &r);
        EXPECT_EQ(shown->Q_Registro, nullptr);
        EXPECT_EQ(shown->NumeroTotalColunas, 3);
        // Remembered here because the dialog is gone after the call, while its print form must be
        // shown to have gone too.
        exporter = shown->F_Print_Form5;
        EXPECT_NE(exporter, nullptr);
        return 0;
    };
    f->exportar_relatorio(nullptr, &r, 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(exporter.isNull()) << "the dialog's print form goes with it";
}

} // namespace
