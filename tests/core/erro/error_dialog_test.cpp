// The error dialog against the database: the translated message and its
// technical detail, a failing translation, the accounting road with and
// without inconsistencies, two sessions, the clipboard and batch mode. The
// modal showing is replaced by a recorder that reads the dialog and closes it.
#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/inconsistency_window.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// What one modal showing displayed.
struct Shown {
    QString window;     // objectName of the dialog
    QString message;    // F_Erro: Memo1
    QString technical;  // F_Erro: the technical detail
    QStringList lines;  // the inconsistency window: its rows as text
    QString footer;
    QString empresa, periodo;
    QStringList captions; // the visible grid columns, in order
};

// Each test hands an error to the dialog and then reads shown, which record fills in place of a
// modal loop. Company 3 is set for the session in SetUp, and note writes its rows for that same
// company.
class ErrorDialogTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Kepra Comercio Ltda')");
        scalar("select kepra.pkg_kepra__set_empresa(3)");
        // With KF_BATCH set the texts go to standard error and the recorder is not called, so a
        // value inherited from the environment would leave shown empty in the other tests.
        qunsetenv("KF_BATCH");
        kf::InstalaJanelasGlobais();
        kf::IniciaBiblioteca();
        kf::DBSyncImpl(conn());
        ASSERT_NE(kf::F_Erro, nullptr);
        kf::TF_Erro::ExibeModal() = [this](QDialog& dialog) { return record(dialog); };
    }
    void TearDown() override
    {
        // ExibeModal and MostraInconsistencias are shared by the whole process. The recorder holds
        // a pointer to this fixture, so leaving it installed would let a later showing write into
        // a destroyed object; the second hook is put back because one test sets it to null.
        kf::TF_Erro::ExibeModal() = [](QDialog& dialog) { return dialog.exec(); };
        kf::TF_Erro::MostraInconsistencias() = kf::MostraJanelaInconsistencias;
        kf::LibExitImpl();
        DatabaseTest::TearDown();
    }

    int record(QDialog& dialog)
    {
        // The throw comes before anything is recorded, so a failed window leaves no entry and the
        // F_Erro shown afterwards is the only one counted.
        if (failShowingWindow && dialog.objectName() == "F_ProcessarContabilizacaoInconsistencia")
            throw std::runtime_error("window failed");
        Shown s;
        s.window = dialog.objectName();
        if (auto* erro = qobject_cast<kf::TF_Erro*>(&dialog)) {
            s.message = erro->MensagemExibida();
            s.technical = erro->MensagemTecnica();
        } else if (auto* w = qobject_cast<kf::TF_ProcessarContabilizacaoInconsistencia*>(&dialog)) {
            // The global variable must point at the window for as long as it is being shown; two
            // tests check that it is null again afterwards.
            EXPECT_EQ(kf::F_ProcessarContabilizacaoInconsistencia, w);
            s.lines = w->TextoLinhas();
            s.footer = w->findChild<QLabel*>("cxGrid1Footer")->text();
            s.empresa = w->EmpresaContabil();
            s.periodo = w->PeriodoContabil();
            QAbstractItemModel* grid = w->cxGrid1DBTableView1->model();
            for (int c = 0; c < grid->columnCount(); ++c)
                if (!w->cxGrid1DBTableView1->isColumnHidden(c))
                    s.captions << grid->headerData(c, Qt::Horizontal).toString();
        }
        shown.push_back(s);
        return QDialog::Accepted;
    }

    // make_exception_ptr wraps the error without throwing it, so Translate is called directly
    // here; the tests that go through kf::guarded cover the road of a thrown exception.
    void translate(const QString& text) { kf::F_Erro->Translate(std::make_exception_ptr(kf::Error(text))); }
    // The accounting side notes an inconsistency in session c.
    void note(PGconn* c, const std::string& chave, const std::string& data, const std::string& descricao)
    {
        // $2 serves twice: chave K1 is stored as the key and also gives the document DOC-K1. The
        // values are listed as data, chave, descricao to match $1 to $3, which is not the order of
        // note's own parameters.
        kf::host::scalar(c, "select kepra_fis.pkg_inconsistencia_contabil__registra(3, $1::timestamp, $2, 'NF', 'DOC-' || $2, $3)",
                         {data, chave, descricao});
    }
    std::string count(PGconn* c, const std::string& view)
    {
        // The connection is a parameter because the two-session test counts the same name from
        // both sides and expects different results. The count comes back as text, hence the
        // comparisons with "0" and "1".
        return kf::host::scalar(c, "select count(*) from kepra_fis." + view);
    }

    std::vector<Shown> shown;
    bool failShowingWindow = false;
};

TEST_F(ErrorDialogTest, OrdinaryErrorsShowTheTranslatedMessageAndKeepTheRawTextAsDetail)
{
    struct Case {
        const char* raw;
        const char* message;
    } cases[] = {
        {"ORA-20001: Cliente bloqueado para faturamento", "Cliente bloqueado para faturamento"},
        {"Saldo insuficiente", "Saldo insuficiente"},
        // The marker is case-sensitive: in lower case the ordinary road is taken.
        {"ctb_online: lote 7", "ctb_online: lote 7"},
    };
    for (const Case& c : cases) {
        shown.clear();
        translate(QString::fromUtf8(c.raw));
        ASSERT_EQ(shown.size(), 1u) << c.raw;
        EXPECT_EQ(shown[0].window, "F_Erro");
        EXPECT_EQ(shown[0].message, QString::fromUtf8(c.message));
        EXPECT_EQ(shown[0].technical, QString::fromUtf8(c.raw));
    }
}

TEST_F(ErrorDialogTest, ADatabaseErrorReachesTheDialogWithoutItsStatementOrValues)
{
    exec("CREATE FUNCTION public.confere_limite(p text) RETURNS numeric LANGUAGE plpgsql AS $$ "
         "BEGIN RAISE EXCEPTION 'ORA-20055: Limite de crédito excedido'; END $$");
    // guarded catches what Open throws and passes it to the application's handler, which SetUp
    // made the error dialog, so the error arrives with whatever the database layer put into it.
    kf::guarded([] {
        kf::db::Query q;
        q.SetSQLText("select public.confere_limite(:cartao) from dual");
        q.ParamByName("cartao").SetAsString("4111-SEGREDO");
        q.Open();
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Limite de crédito excedido");
    EXPECT_TRUE(shown[0].technical.contains("ORA-20055: Limite de crédito excedido")) << shown[0].technical.toStdString();
    // SEGREDO is the tail of the bound value and the other three words come from the statement;
    // ignoring case also catches a statement rewritten in capitals.
    for (const char* leak : {"SEGREDO", "confere_limite", "select", "dual"})
        EXPECT_FALSE(shown[0].technical.contains(leak, Qt::CaseInsensitive)) << leak;
}

TEST_F(ErrorDialogTest, AFailingTranslationShowsTheOriginalText)
{
    // Without the function the translation itself fails, so the message falls back to the raw text
    // with its ORA prefix, and the detail gets the failure as a second part after CR LF.
    exec("DROP FUNCTION kepra.pkg_erro__mensagem_erro(text)");
    translate("ORA-20001: Pedido já faturado");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "ORA-20001: Pedido já faturado");
    EXPECT_TRUE(shown[0].technical.startsWith("ORA-20001: Pedido já faturado\r\n")) << shown[0].technical.toStdString();
    EXPECT_TRUE(shown[0].technical.contains("pkg_erro__mensagem_erro")) << shown[0].technical.toStdString();
}

TEST_F(ErrorDialogTest, TheTranslationFailingInsideTheHostsTransactionLeavesItUsable)
{
    exec("DROP FUNCTION kepra.pkg_erro__mensagem_erro(text)");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back. Reading the count of 1 below therefore proves that the failed translation did not
    // spoil the open transaction or undo its insert.
    exec("BEGIN");
    exec("INSERT INTO kepra.clausula_in (chave, numero) VALUES (9, 1)");
    translate("Falha qualquer");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Falha qualquer");
    EXPECT_EQ(scalar("select count(*) from kepra.clausula_in where chave = 9"), "1");
    exec("ROLLBACK");
}

TEST_F(ErrorDialogTest, TheSilentAbortShowsNothing)
{
    kf::F_Erro->Translate(std::make_exception_ptr(kf::Abort()));
    kf::guarded([] { kf::SilentAbort(); });
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorDialogTest, DbSyncMakesTheDialogTheApplicationsHandler)
{
    kf::guarded([] { throw kf::Error("ORA-20002: Título vencido"); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "F_Erro");
    EXPECT_EQ(shown[0].message, "Título vencido");
}

TEST_F(ErrorDialogTest, AccountingErrorListsThisSessionsInconsistenciesAndClearsThem)
{
    // Leaves a technical detail behind, which the last line of this test reads back; shown is
    // cleared below so that only the accounting window is counted.
    translate("Erro anterior");
    // K2 is noted first but dated a day later, so finding K1 in the first row proves that the rows
    // are sorted and not listed as they were noted.
    note(conn(), "K2", "2026-03-05", "Conta contábil inexistente");
    // 300 characters go in and 250 are expected back in the row below.
    note(conn(), "K1", "2026-03-04", std::string(300, 'x'));
    shown.clear();
    translate("ORA-20900: CTB_ONLINE falha na contabilização");
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.window, "F_ProcessarContabilizacaoInconsistencia");
    EXPECT_EQ(s.captions, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // The heading, the two noted rows and one closing line that is not compared here.
    ASSERT_EQ(s.lines.size(), 4);
    EXPECT_EQ(s.lines[0], "Empresa\tData\tChave\tEspécie\tDocumento\tDescrição");
    EXPECT_EQ(s.lines[1], "3\t04/03/2026\tK1\tNF\tDOC-K1\t" + QString(250, 'x'));
    EXPECT_EQ(s.lines[2], "3\t05/03/2026\tK2\tNF\tDOC-K2\tConta contábil inexistente");
    EXPECT_EQ(s.footer, "Total:2");
    EXPECT_EQ(s.empresa, "KEPRA COMERCIO LTDA");
    EXPECT_TRUE(s.periodo.contains(" a ")) << s.periodo.toStdString();
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(count(conn(), "inconsistencia_contabil_pendente"), "0");
    EXPECT_EQ(kf::F_ProcessarContabilizacaoInconsistencia, nullptr);
    // The accounting road leaves the technical detail of the previous message.
    EXPECT_EQ(kf::F_Erro->MensagemTecnica(), "Erro anterior");
}

TEST_F(ErrorDialogTest, AccountingErrorWithNothingRecordedShowsTheOrdinaryDialog)
{
    translate("ORA-20900: CTB_ONLINE lote sem lançamentos");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "F_Erro");
    EXPECT_EQ(shown[0].message, "CTB_ONLINE lote sem lançamentos");
    EXPECT_EQ(shown[0].technical, "ORA-20900: CTB_ONLINE lote sem lançamentos");
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
}

TEST_F(ErrorDialogTest, WithoutTheWindowInstalledTheAccountingRoadShowsTheOrdinaryDialogAndClears)
{
    kf::TF_Erro::MostraInconsistencias() = nullptr;
    note(conn(), "K1", "2026-03-04", "Conta inexistente");
    translate("CTB_ONLINE lote 3");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "F_Erro");
    EXPECT_EQ(shown[0].technical, "CTB_ONLINE lote 3");
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(count(conn(), "inconsistencia_contabil_pendente"), "0");
}

TEST_F(ErrorDialogTest, AnotherSessionsInconsistenciesAreNeitherShownNorCleared)
{
    kf::host::Conn other = db_->connect();
    note(other.get(), "B1", "2026-03-01", "da outra sessão");
    // B1 is recorded by this call while B2 is noted after it and stays pending only, so the other
    // session has rows in both states.
    kf::host::scalar(other.get(), "select kepra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    note(other.get(), "B2", "2026-03-02", "ainda só anotada na outra sessão");
    note(conn(), "A1", "2026-03-03", "desta sessão");

    translate("CTB_ONLINE");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].lines.size(), 3);
    EXPECT_TRUE(shown[0].lines[1].contains("\tA1\t")) << shown[0].lines[1].toStdString();
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(count(other.get(), "inconsistencia_contabilizacao"), "1");
    // Two and not one: recording B1 left its pending row in place, and B2 was added beside it.
    EXPECT_EQ(count(other.get(), "inconsistencia_contabil_pendente"), "2");

    // The other session's recorded rows never reach this one's window.
    shown.clear();
    // The first error cleared A1, so this session has nothing left to list and the ordinary dialog
    // comes, although B1 is still recorded.
    translate("CTB_ONLINE");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "F_Erro");
    EXPECT_EQ(count(other.get(), "inconsistencia_contabilizacao"), "1");
}

TEST_F(ErrorDialogTest, AFailingAccountingRoadStillClearsAndShowsTheOriginalError)
{
    note(conn(), "K1", "2026-03-04", "Conta inexistente");
    failShowingWindow = true;
    translate("CTB_ONLINE lote 12");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "F_Erro");
    EXPECT_EQ(shown[0].message, "CTB_ONLINE lote 12");
    EXPECT_EQ(shown[0].technical, "CTB_ONLINE lote 12\r\nwindow failed");
    EXPECT_EQ(kf::F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(count(conn(), "inconsistencia_contabil_pendente"), "0");

    // Showing and clearing both failing: both failures are in the detail, and
    // the table is still emptied.
    exec("DROP FUNCTION kepra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()");
    note(conn(), "K2", "2026-03-04", "Conta inexistente");
    shown.clear();
    translate("CTB_ONLINE lote 14");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "CTB_ONLINE lote 14");
    // The order of the parts is fixed: the original error, then the window's failure, then the
    // failed clearing.
    EXPECT_TRUE(shown[0].technical.startsWith("CTB_ONLINE lote 14\r\nwindow failed\r\n")) << shown[0].technical.toStdString();
    EXPECT_TRUE(shown[0].technical.contains("zera_inconsistencia")) << shown[0].technical.toStdString();
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");

    // The package itself failing: the error is still shown.
    shown.clear();
    failShowingWindow = false;
    exec("DROP FUNCTION kepra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    translate("CTB_ONLINE lote 13");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "CTB_ONLINE lote 13");
    EXPECT_TRUE(shown[0].technical.contains("grava_inconsistencia")) << shown[0].technical.toStdString();
}

TEST_F(ErrorDialogTest, CopyingAfterTwoMessagesCopiesTheSecondOnly)
{
    translate("ORA-20001: Primeira");
    translate("ORA-20002: Segunda\nlinha dois");
    kf::F_Erro->Copiarinformaestcnicas1Click();
    // The displayed message has its line break turned into CR LF, while the technical part keeps
    // the bare LF of the raw text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\nSegunda\r\nlinha dois\r\n\r\n"
              "****** Mensagem Técnica ******\r\nORA-20002: Segunda\nlinha dois\r\n");
}

TEST_F(ErrorDialogTest, TheRealModalLoopEndsWithOk)
{
    kf::TF_Erro::ExibeModal() = [this](QDialog& dialog) {
        // exec blocks until the dialog is closed, so the click must be queued first; a zero timer
        // fires once the dialog's event loop runs. With the dialog as context the click is dropped
        // if the dialog goes away before.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QToolButton*>("SpeedButton1")->click(); });
        int result = dialog.exec();
        shown.push_back(Shown{dialog.objectName(), {}, {}, {}, {}, {}, {}, {}});
        return result;
    };
    translate("Falha");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(kf::F_Erro->result(), QDialog::Accepted);
    EXPECT_EQ(kf::F_Erro->windowTitle(), "Mensagem");
    EXPECT_FALSE(kf::F_Erro->isVisible());
}

TEST_F(ErrorDialogTest, BatchModeWritesTheTextsToStandardError)
{
    qputenv("KF_BATCH", "1");
    note(conn(), "K9", "2026-03-09", "Histórico ausente");
    testing::internal::CaptureStderr();
    translate("ORA-20003: Documento duplicado");
    translate("CTB_ONLINE");
    std::string err = testing::internal::GetCapturedStderr();
    qunsetenv("KF_BATCH");
    // The recorder is still installed, so an empty list proves that batch mode opens no dialog,
    // neither for the ordinary error nor for the accounting one.
    EXPECT_TRUE(shown.empty());
    const QString text = QString::fromStdString(err);
    EXPECT_TRUE(text.contains("****** Mensagem Exibida ******\r\nDocumento duplicado\r\n")) << err;
    EXPECT_TRUE(text.contains("****** Mensagem Técnica ******\r\nORA-20003: Documento duplicado\r\n")) << err;
    EXPECT_TRUE(text.contains("Inconsistências Contábeis\n")) << err;
    EXPECT_TRUE(text.contains("3\t09/03/2026\tK9\tNF\tDOC-K9\tHistórico ausente")) << err;
    EXPECT_EQ(count(conn(), "inconsistencia_contabilizacao"), "0");
}

} // namespace

namespace {

// The test here calls LibExitImpl itself, which the TearDown of ErrorDialogTest would do a second
// time, so it rests on the plain database fixture.
class LibExitTest : public kf::test::DatabaseTest {};

// LibExit frees the lookup dialogs and the error dialog in their order, each
// variable cleared before its window goes; the report lookup dialog stays with
// the application object.
TEST_F(LibExitTest, FreesTheGlobalDialogsInOrderClearingEachVariableFirst)
{
    kf::InstalaJanelasGlobais();
    kf::IniciaBiblioteca();
    kf::DBSyncImpl(conn());
    struct Global {
        QDialog* window;
        // window keeps the address taken at the start, while variable reads the global again each
        // time it is called; only so can the slot see whether it was cleared.
        std::function<QDialog*()> variable;
    } globals[] = {
        {kf::F_PesquisaGlobal, [] { return kf::F_PesquisaGlobal; }},
        {kf::F_PesquisaGlobal2, [] { return kf::F_PesquisaGlobal2; }},
        {kf::F_PesquisaGlobal5, [] { return kf::F_PesquisaGlobal5; }},
        {kf::F_Erro, [] { return kf::F_Erro; }},
    };
    QStringList freed;
    for (const Global& g : globals) {
        ASSERT_NE(g.window, nullptr);
        // destroyed is emitted while the QObject is being torn down, when its name can still be
        // read. The slot refers to freed and to an element of globals, so both must outlive
        // LibExitImpl.
        QObject::connect(g.window, &QObject::destroyed, [&freed, &g](QObject* o) {
            EXPECT_EQ(g.variable(), nullptr) << o->objectName().toStdString();
            freed << o->objectName();
        });
    }
    // A QPointer turns null by itself when its object is deleted, so the report dialog can be
    // checked after the exit without touching a dead window.
    QPointer<QDialog> report = kf::F_PesquisaGlobal5Report;
    kf::LibExitImpl();
    EXPECT_EQ(freed, QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro"}));
    EXPECT_FALSE(report.isNull());
    EXPECT_EQ(kf::DataModule_Library, nullptr);
}

} // namespace
