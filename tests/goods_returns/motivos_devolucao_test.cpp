// The return-reason register on a real database, offscreen, driven through
// its controls: a new reason's defaults (the code taken at insert, also by a
// cancelled one), the "Ativo"/"Inativo" views after an untick, "Quebra de
// Peso" locked once saved ticked, the "Sim"/"Não" texts of any flag and the
// listing of the view shown.
#include "goods_returns/motivos_devolucao.h"

#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// Turns a UTF-8 literal into a QString, for texts with accents such as "Não".
QString t8(const char* s) { return QString::fromUtf8(s); }

// The list window and its record form work on the same query, so a test can read through
// `motivos()` the row being edited in the form. Changes are made through the controls and then
// checked twice, in the table and in the view shown.
class MotivosTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Reason 13 has the flags 2 and 3, to tell "non-zero" from "equal to 1", and 12 is the
        // only inactive one. After `setval` to 41 the sequence gives 42 next, clear of the codes
        // inserted here.
        exec(R"(
          INSERT INTO kepra_ven.setor_ocorrencia_devolucao VALUES (1, 'Expedição'), (2, 'Comercial');
          INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, quebra_peso,
              confirmar_motivo, id_setor_ocorrencia_devolucao, ativo)
            VALUES (10, 'Avaria', 0, 1, 1, 1), (11, 'Quebra', 1, 0, 2, 1), (12, 'Antigo', 0, 0, NULL, 0),
                   (13, 'Flag dois', 2, 3, NULL, 1);
          SELECT setval('kepra_ven.sq_motivo_devolucao_venda', 41);
        )");
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->attachHandle(conn());
        setMessageService(&messages_);
        // Exceptions that reach the application are collected as text. Tests end by expecting
        // `reported_` to be empty, so an error swallowed on the way still fails them.
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
        lista_ = forms::CreateForm<TF_MotivoDevolucao>();
        lista_->show();
        detalhe_ = F_MotivoDevolucaoDetalhe;
        // Creating the list also creates the record form. A fatal failure here makes gtest skip
        // the test body, which would otherwise use a null `detalhe_`.
        ASSERT_NE(detalhe_, nullptr) << "held in its global with the list";
    }
    void TearDown() override
    {
        // The list goes first, while the exception handler, the message service and the database
        // it may need are still in place.
        freeWindow(lista_);
        EXPECT_EQ(F_MotivoDevolucaoDetalhe, nullptr) << "cleared with the list";
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        Application::instance().setExceptionHandler(nullptr);
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    db::Query& motivos() { return *lista_->Q_MotivoDevolucao; }
    // The codes of the view shown, in order.
    QStringList codigos()
    {
        QStringList c;
        // Unlike a walk that returns to the start, this one stops at the end of the view. Tests
        // locate their row again before reading fields, except where the view has a single row.
        for (motivos().First(); !motivos().Eof(); motivos().Next())
            c << motivos().FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA")).AsString();
        return c;
    }
    void escolheVisao(int item)
    {
        // The index is set first, then the click handler is called by hand to load that view: 0
        // for "Ativo", 1 for "Inativo".
        lista_->rdgAtivos->SetItemIndex(item);
        lista_->rdgAtivosClick();
    }
    // Runs `naJanela` on the record form once the list's command showed it.
    void noDetalhe(const std::function<void()>& comando, const std::function<void()>& naJanela)
    {
        bool mostrado = false;
        // Queued before `comando`, which returns only after the record form has closed. A step
        // that saves closes the form itself; if it is still visible afterwards it is rejected, so
        // steps that do not save amount to a cancel.
        QTimer::singleShot(0, detalhe_, [&] {
            mostrado = detalhe_->isVisible();
            naJanela();
            if (detalhe_->isVisible())
                detalhe_->reject();
        });
        comando();
        EXPECT_TRUE(mostrado);
    }
    void altera(int codigo, const std::function<void()>& naJanela)
    {
        // The reason must be in the view shown at that moment, or the helper fails here without
        // opening the form.
        ASSERT_TRUE(motivos().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), {codigo}));
        noDetalhe([this] { lista_->B_AlteraClick(lista_); }, naJanela);
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    QStringList reported_;
    TF_MotivoDevolucao* lista_ = nullptr;
    // Belongs to the list and goes away with it, so it is not released separately.
    TF_MotivoDevolucaoDetalhe* detalhe_ = nullptr;
};

TEST_F(MotivosTest, ViewsListTheReasonsOfTheirStateWithTheirTexts)
{
    EXPECT_EQ(lista_->rdgAtivos->Items(), (QStringList{"Ativo", "Inativo"}));
    EXPECT_EQ(codigos(), (QStringList{"10", "11", "13"}));
    // Any non-zero flag reads "Sim".
    ASSERT_TRUE(motivos().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), {13}));
    // Flag 2 here and flag 3 on the next line both have to read "Sim".
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).AsString(), t8("Sim"));
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).AsString(), t8("Sim"));
    ASSERT_TRUE(motivos().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), {10}));
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).AsString(), t8("Não"));
    escolheVisao(1);
    EXPECT_EQ(codigos(), (QStringList{"12"}));
    // Needs no `Locate`: 12 is the only row of the inactive view and stays current after the walk.
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).AsString(), t8("Não"));
    // Flags never set read "Não", as the record form saves them.
    exec("INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, quebra_peso,"
         " confirmar_motivo, ativo) VALUES (14, 'Sem marcas', NULL, NULL, 1)");
    // Reason 14 was inserted by SQL behind the window's back; choosing the view again loads it.
    escolheVisao(0);
    ASSERT_TRUE(motivos().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), {14}));
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).AsString(), t8("Não"));
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).AsString(), t8("Não"));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

TEST_F(MotivosTest, NewReasonTakesTheNextCodeAtInsertWithItsDefaults)
{
    // Cancelled: the value is used up all the same.
    noDetalhe([this] { lista_->B_NovoClick(lista_); },
              [this] { EXPECT_EQ(detalhe_->DBEditCodigo->text(), QStringLiteral("42")); });
    // No row was kept for 42, yet the sequence does not go back, so the next new reason gets 43.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.motivo_devolucao_venda WHERE codigo_motivo_devolucao_venda = 42"), "0");

    noDetalhe([this] { lista_->B_NovoClick(lista_); },
              [this] {
                  EXPECT_EQ(detalhe_->DBEditCodigo->text(), QStringLiteral("43"));
                  // The texts are already filled in while the row is still being inserted,
                  // following the defaults: weight loss off, confirmation on.
                  EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).AsString(), t8("Não"));
                  EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).AsString(), t8("Sim"));
                  EXPECT_FALSE(detalhe_->DBCheckBoxQuebraPeso->isChecked());
                  // The lock on weight loss applies to a reason saved ticked, so a new one must
                  // leave the box free.
                  EXPECT_FALSE(detalhe_->DBCheckBoxQuebraPeso->ReadOnly());
                  EXPECT_TRUE(detalhe_->DBCheckBoxConfirmar->isChecked());
                  EXPECT_TRUE(detalhe_->DBCheckBoxAtivo->isChecked());
                  detalhe_->DBEditDescricao->setText(QStringLiteral("Sem pedido"));
                  // Confirmation starts ticked, so this click clears it. The saved row then reads
                  // 0 for weight loss, 0 for confirmation and 1 for active.
                  detalhe_->DBCheckBoxConfirmar->click();
                  detalhe_->B_Grava->click();
              });
    EXPECT_EQ(scalar("SELECT descricao || ':' || quebra_peso || ':' || confirmar_motivo || ':' || ativo"
                     " FROM kepra_ven.motivo_devolucao_venda WHERE codigo_motivo_devolucao_venda = 43"),
              "Sem pedido:0:0:1");
    EXPECT_EQ(codigos(), (QStringList{"10", "11", "13", "43"}));
    ASSERT_TRUE(motivos().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), {43}));
    // Was "Sim" during the insert; the text has to follow the flag that was saved.
    EXPECT_EQ(motivos().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).AsString(), t8("Não"));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

TEST_F(MotivosTest, UntickedActiveMovesTheReasonToTheInactiveView)
{
    altera(10, [this] {
        detalhe_->DBCheckBoxAtivo->click();
        detalhe_->B_Grava->click();
    });
    EXPECT_EQ(scalar("SELECT ativo FROM kepra_ven.motivo_devolucao_venda WHERE codigo_motivo_devolucao_venda = 10"), "0");
    // The view has not been switched: saving alone must take 10 out of the active list.
    EXPECT_EQ(codigos(), (QStringList{"11", "13"}));
    escolheVisao(1);
    EXPECT_EQ(codigos(), (QStringList{"10", "12"}));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

TEST_F(MotivosTest, WeightLossCannotBeUntickedOnceSaved)
{
    // Both cases end with 1 in the table, but 11 starts at 1 and must resist the key, while 10
    // starts at 0 and must take it. The read-only check tells the two apart.
    const struct {
        int codigo;
        bool somenteLeitura;
        const char* gravado;
    } casos[] = {
        {11, true, "1"},  // saved ticked: the click changes nothing
        {10, false, "1"}, // saved unticked: can be ticked
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        altera(c.codigo, [&] {
            EXPECT_EQ(detalhe_->DBCheckBoxQuebraPeso->ReadOnly(), c.somenteLeitura);
            // The user's space bar: a read-only box does not take it.
            detalhe_->DBCheckBoxQuebraPeso->setFocus();
            QTest::keyClick(detalhe_->DBCheckBoxQuebraPeso, Qt::Key_Space);
            // Saving also in the locked case shows that the stored 1 survives a complete edit, not
            // just the key press.
            detalhe_->B_Grava->click();
        });
        EXPECT_EQ(scalar("SELECT quebra_peso FROM kepra_ven.motivo_devolucao_venda WHERE codigo_motivo_devolucao_venda = "
                         + std::to_string(c.codigo)),
                  c.gravado);
    }
    // The one just ticked is locked at its next opening.
    altera(10, [this] { EXPECT_TRUE(detalhe_->DBCheckBoxQuebraPeso->ReadOnly()); });
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

// "Imprime": the listing titled after the window, the grid's columns and
// the rows of the view shown only.
TEST_F(MotivosTest, ListingOfTheViewShown)
{
    QTemporaryDir pasta;
    QString texto;
    // The viewer is one global hook, so the previous one is kept and put back right after the
    // click for the tests that follow.
    const report::ReportViewer antes = report::reportViewer();
    // Instead of opening a preview, the report is rendered to a PDF in the temporary folder and
    // its text is read back. This happens during the click, so `texto` is filled when it returns.
    report::reportViewer() = [&](report::Report& r, QWidget*) {
        const QString caminho = pasta.filePath(QStringLiteral("motivos.pdf"));
        report::renderToPdf(r, caminho);
        texto = kf::test::pdfText(caminho);
    };
    lista_->B_Print->click();
    report::reportViewer() = antes;
    for (const char* esperado : {"Listagem Motivo Devolução", "Código", "Descrição", "Quebra de Peso", "Confirmar Motivo",
                                 "Avaria", "Quebra", "Flag dois"})
        EXPECT_TRUE(texto.contains(t8(esperado))) << esperado << "\n" << texto.toStdString();
    // Reason 12 exists in the table, so its absence shows that the listing follows the view and
    // not the whole register.
    EXPECT_FALSE(texto.contains(QStringLiteral("Antigo"))) << "an inactive reason is not in the active view";
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

} // namespace
