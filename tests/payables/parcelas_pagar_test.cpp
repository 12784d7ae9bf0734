// Instalments of a payable title on a real database, driven through the
// window "Gerar Parcelas Contas Pagar": the copied row and cost lines, the
// adjustment on the greatest key, the invoice remainder, the forecast, a
// duplicate number at 2 of 3 leaving nothing, the allocation check, a count
// that is not a whole number, and a run inside an open transaction
// committing nothing.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "db_fixture.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_regras.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

// Fixture that seeds one title with three cost lines and opens the window on it. The window, the
// titulo_ dataset and the exec and scalar helpers all work on the one connection from conn(), so
// each sees what the others have not yet committed.
class ParcelasPagarTest : public kf::test::DatabaseTest {
protected:
    // The order counts: the base class supplies the connection, the Database must hold it before
    // titulo_ opens, and the window needs the open dataset before Prepara and FormShow run.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The cost lines are inserted with keys 9, 3 and 5, out of order on purpose, so a copy
        // that follows insertion order instead of the key is noticed. Species 2 demands the
        // allocation check and species 3 does not. Invoice 500, worth 250.00, is linked only by
        // the tests that need it.
        exec(R"(
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1), (2, 'Filial', 1);
          INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar)
            VALUES (2, 'TIT', 'Título', 1), (3, 'OUT', 'Outra', 0);
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (10, 'FORNECEDOR', 'A');
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Despesas', 'D');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (11, 'Frete', 1), (12, 'Serviço', 1);
          INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (21, 'Filial');
          INSERT INTO kepra_mat.nota_entrada VALUES (500, 'M', DATE '2024-01-02', 250.00);
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, origem,
              sequencial_especie_titulo, codigo_indice, observacao, multa)
            VALUES (1, 1, 1, 10, '100-1', 100.00, DATE '2024-01-02', DATE '2024-01-10', DATE '2024-01-10', 'D', 2, 1,
                    'Obs do título', 1.50);
          -- Lines that add up to the title's value to the cent.
          INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
              codigo_objeto_custo, valor, origem, observacao)
            VALUES (9, 1, 11, 21, 33.33, 'A', 'não copiada'), (3, 1, 12, NULL, 33.33, NULL, NULL),
                   (5, 1, 11, NULL, 33.34, NULL, NULL);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // The service is a plain pointer to a member of this fixture, so TearDown has to reset it
        // before the fixture is destroyed.
        setMessageService(&messages_);
        titulo_.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
        titulo_.SetCachedUpdates(true);
        titulo_.Open();
        janela_ = forms::CreateForm<TF_GerarParcelasContasPagar>();
        // The window only borrows the dataset; it must be freed before titulo_ is closed.
        janela_->detalhe.titulo = &titulo_;
        janela_->Prepara();
        // The handler is called directly and the window is not put on screen, which is why the
        // tests ask isHidden: isVisible would be false for every child of an unshown window.
        janela_->FormShow(janela_);
    }
    // Takes things down in reverse: the window, the dataset it uses, the message service, and the
    // Database before the base class ends its own part.
    void TearDown() override
    {
        // Google Test runs TearDown even after a fatal failure in SetUp, when the window may not
        // exist yet.
        if (janela_)
            janela_->Free();
        titulo_.Close();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Answers Yes to the confirmation and clicks OK.
    void ok()
    {
        // The list is replaced, not extended, so an answer left unused by a refused run cannot
        // leak into the next one.
        messages_.answers = {mrYes};
        janela_->B_OK->click();
    }
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }
    // Lists every title but the seeded one as number, due date, value and origin, in key order. No
    // rows give an empty text through coalesce. A row with a null in one of these columns would
    // drop out, since the joined text becomes null and string_agg skips it.
    std::string instalments() const
    {
        return scalar("SELECT coalesce(string_agg(numero_titulo || ' ' || to_char(data_vencimento, 'DD/MM/YYYY') || ' ' || "
                      "valor || ' ' || origem, '; ' ORDER BY sequencial_titulo_pagar), '') "
                      "FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar <> 1");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    db::Query titulo_;
    TF_GerarParcelasContasPagar* janela_ = nullptr;
};

TEST_F(ParcelasPagarTest, UmaParcelaTrintaDiasCopiaTituloELinhas)
{
    // Nothing is set beforehand, so this run covers the window's defaults: one instalment, 30 days
    // after the title's due date, 10/01 to 09/02.
    ok();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Parcelas geradas com sucesso !"));
    EXPECT_EQ(instalments(), "100-2 09/02/2024 100.00 D");
    const std::string nova = scalar("SELECT sequencial_titulo_pagar FROM kepra_fin.titulo_pagar WHERE numero_titulo = '100-2'");
    // v_new_sequencial is a floating-point number; format 'f' with no decimals keeps a large key
    // from being written with an exponent.
    EXPECT_EQ(QString::number(janela_->v_new_sequencial, 'f', 0).toStdString(), nova);
    EXPECT_EQ(janela_->v_numero_titulo, QStringLiteral("100-2"));
    EXPECT_EQ(scalar("SELECT observacao || ' ' || multa || ' ' || codigo_empresa_local || ' ' || to_char(data_emissao, 'DD/MM/YYYY') "
                     "|| ' ' || usuario_criacao FROM kepra_fin.titulo_pagar WHERE numero_titulo = '100-2'"),
              "Obs do título 1.50 1 02/01/2024 " + scalar("SELECT upper(current_user)"));
    // The new keys follow the source order 3, 5, 9. The line from key 9 keeps its origin "A" but
    // loses its note, which reads "-" here.
    EXPECT_EQ(scalar("SELECT string_agg(codigo_empenho || ':' || coalesce(codigo_objeto_custo::text, '-') || ':' || valor || ':' "
                     "|| coalesce(origem, '-') || ':' || coalesce(observacao, '-'), ' ' ORDER BY id_custo_titulo_pagar) "
                     "FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " + nova),
              "12:-:33.33:-:- 11:-:33.34:-:- 11:21:33.33:A:-");
}

TEST_F(ParcelasPagarTest, LinhasCopiadasAjustamAMaiorChave)
{
    // Only the copy: the lines add up to 100.00, the new title's total is 90.00.
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor) "
         "VALUES (2, 1, 10, 'X', 90), (3, 1, 10, 'Y', 110)");
    // The total is in cents, then come the new title and the source title. The whole difference
    // lands on the last line: 90.00 - 100.00 makes 33.33 into 23.33, and 110.00 - 100.00 makes it
    // 43.33.
    CopiaCustoParcela(9000, 2, 1);
    CopiaCustoParcela(11000, 3, 1);
    for (const char* chave : {"2", "3"})
        EXPECT_EQ(scalar(std::string("SELECT string_agg(valor::text, ' ' ORDER BY id_custo_titulo_pagar) FROM "
                                     "kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = ") + chave),
                  chave == std::string("2") ? "33.33 33.34 23.33" : "33.33 33.34 43.33");
    // A title that already has lines gets none.
    CopiaCustoParcela(9000, 2, 1);
    // A repeated copy would have brought the count to 6.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 2"), "3");
}

TEST_F(ParcelasPagarTest, DiaFixoEDataFixa)
{
    janela_->Edit1->setText(QStringLiteral("3"));
    janela_->AdrockRadioGroup1->SetItemIndex(int(ModoVencimento::DataFixa));
    // The click handler is what switches the controls, so the tests call it themselves after
    // setting the index.
    janela_->AdrockRadioGroup1Click(janela_->AdrockRadioGroup1);
    EXPECT_FALSE(janela_->cxDateEdit1->isHidden());
    // The date is entered while its picker is visible and still counts after the change to DiaFixo
    // hides it: the due dates run from 31/01, not from the title's 10/01.
    janela_->cxDateEdit1->setDate(QDate(2024, 1, 31));
    janela_->AdrockRadioGroup1->SetItemIndex(int(ModoVencimento::DiaFixo));
    janela_->AdrockRadioGroup1Click(janela_->AdrockRadioGroup1);
    EXPECT_TRUE(janela_->cxDateEdit1->isHidden());
    EXPECT_FALSE(janela_->edtDiaFixo->isHidden());
    ok();
    EXPECT_EQ(instalments(), "100-2 29/02/2024 100.00 D; 100-3 31/03/2024 100.00 D; 100-4 30/04/2024 100.00 D");
}

TEST_F(ParcelasPagarTest, UltimaParcelaTomaORestanteDaNota)
{
    // The link is written after titulo_ was opened, so the run has to pick it up from the
    // database. No filter is needed while the title is the only row.
    exec("UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 500");
    janela_->Edit1->setText(QStringLiteral("2"));
    ok();
    // 250.00 - (100.00 + 100.00) leaves 50.00 for the last one.
    EXPECT_EQ(instalments(), "100-2 09/02/2024 100.00 D; 100-3 10/03/2024 50.00 D");
    EXPECT_EQ(janela_->Label7->text(), QStringLiteral("50,00"));
    // The cost lines must follow the reduced value: the copied lines add up to 100.00, so 50.00
    // has to come off them for the allocation to match the instalment.
    EXPECT_EQ(scalar("SELECT sum(c.valor) FROM kepra_fin.custo_titulo_pagar c JOIN kepra_fin.titulo_pagar t USING "
                     "(sequencial_titulo_pagar) WHERE t.numero_titulo = '100-3'"),
              "50.00");
}

TEST_F(ParcelasPagarTest, PrevisaoLevaEmissaoELocalDaJanela)
{
    exec("UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 500");
    janela_->cxRadioGroup1->SetItemIndex(1);
    janela_->cxRadioGroup1Click(janela_->cxRadioGroup1);
    // Stops the test here if the forecast panel stays hidden, since the steps below type into its
    // fields.
    ASSERT_FALSE(janela_->Panel2->isHidden());
    EXPECT_EQ(janela_->EditEmpresaLocal->text(), QStringLiteral("1"));
    janela_->EditEmpresaLocal->setText(QStringLiteral("2"));
    janela_->EditEmpresaLocalExit(janela_->EditEmpresaLocal);
    EXPECT_EQ(janela_->Label10->text(), QStringLiteral("Filial"));
    janela_->cxDateEdit2->setDate(QDate(2024, 1, 5));
    ok();
    // The origin turns to "P" and the value stays at 100.00, although the linked invoice still has
    // 250.00 - 100.00 = 150.00 open. The due date still counts from the title's 10/01, not from
    // the issue date entered in the window.
    EXPECT_EQ(instalments(), "100-2 09/02/2024 100.00 P");
    EXPECT_EQ(scalar("SELECT codigo_empresa_local || ' ' || to_char(data_emissao, 'DD/MM/YYYY') FROM kepra_fin.titulo_pagar "
                     "WHERE numero_titulo = '100-2'"),
              "2 05/01/2024");
}

TEST_F(ParcelasPagarTest, NumeroRepetidoNaSegundaDeTresNaoDeixaNenhuma)
{
    // Company, supplier, species and number all equal those of the second instalment to come; the
    // refusal depends on the four together, so changing one here would let the run pass.
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, "
         "sequencial_especie_titulo) VALUES (7, 1, 10, '100-3', 2)");
    janela_->Edit1->setText(QStringLiteral("3"));
    ok();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo "
                                               "número, fornecedor, espécie e empresa!"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Warning);
    // Keys 1 and 7 are the rows that existed before, so 0 means that even 100-2, whose number was
    // free, is absent.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar NOT IN (1, 7)"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar <> 1"), "0");
    // The key stays at 0, so a caller reading it after a failed run does not find a title that was
    // not kept.
    EXPECT_EQ(janela_->v_new_sequencial, 0);
}

TEST_F(ParcelasPagarTest, RateioQueNaoConfereParaAntes)
{
    // One cent off: refused with the sum and the value, nothing written.
    exec("UPDATE kepra_fin.custo_titulo_pagar SET valor = 33.33 WHERE id_custo_titulo_pagar = 5");
    ok();
    EXPECT_EQ(ultimaMensagem(),
              QStringLiteral("O total do rateio custo ( 99,99 ) não confere com o \r\nvalor do título ( 100,00 ) !"));
    EXPECT_EQ(instalments(), "");
    // SetUp only opened the dataset, so the switch to Edit comes from the window's code, and the
    // refusal leaves the title in that state.
    EXPECT_EQ(titulo_.State(), db::DataSetState::Edit);
    // A species without the rule, a read-only title or a value of 0: no check.
    EXPECT_FALSE(DivergenciaRateio({1, 10000, 3, true}).has_value());
    EXPECT_FALSE(DivergenciaRateio({1, 10000, 2, false}).has_value());
    EXPECT_FALSE(DivergenciaRateio({1, 0, 2, true}).has_value());
    // The counterpart of the three calls above: same title and same lines, 99.99 against 100.00,
    // with the value, species and editable flag that make the check apply.
    EXPECT_TRUE(DivergenciaRateio({1, 10000, 2, true}).has_value());
}

TEST_F(ParcelasPagarTest, QuantidadeQueNaoEInteira)
{
    // An empty text, a decimal with the local comma and a word must all be refused alike; "1,5"
    // must not be cut down to 1.
    for (const char* texto : {"", "1,5", "dois"}) {
        // Clearing first makes sure the message read below belongs to this attempt and not to the
        // previous text.
        messages_.shown.clear();
        janela_->Edit1->setText(QString::fromLatin1(texto));
        ok();
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("Digite a quantidade de parcelas !")) << texto;
    }
    EXPECT_EQ(instalments(), "");
}

TEST_F(ParcelasPagarTest, DentroDeUmaTransacaoAbertaNadaEConfirmado)
{
    // The transaction is opened on the connection the window shares, so the run starts inside it
    // and must leave the commit to whoever began it.
    exec("BEGIN");
    janela_->Edit1->setText(QStringLiteral("2"));
    ok();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Parcelas geradas com sucesso !"));
    // The seeded title plus two instalments, visible here because the count runs in the same
    // transaction. A commit during the run would keep them past the ROLLBACK and the next count
    // would still be 3.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), "3");
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "3");
}

} // namespace

// F3 in the local-company field opens the global lookup over the permitted
// companies; the chosen code is written and its exit names the company; a
// cancel changes nothing.
TEST_F(ParcelasPagarTest, PesquisaDaEmpresaLocal)
{
    std::unique_ptr<TF_PesquisaGlobal2> global2;
    // Creates the shared lookup only when none exists; one made elsewhere is used as it is and not
    // released here.
    if (!F_PesquisaGlobal2) {
        global2 = std::make_unique<TF_PesquisaGlobal2>();
        F_PesquisaGlobal2 = global2.get();
    }
    // Declared after global2 and so destroyed before it: the global pointer is cleared while the
    // dialog still exists, also when the ASSERT below leaves the test early.
    struct Solta {
        bool nossa;
        ~Solta()
        {
            if (nossa)
                F_PesquisaGlobal2 = nullptr;
        }
    } solta{global2 != nullptr};
    const QString permitidas = QString::fromStdString(
        scalar("SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) FROM kepra.empresas_permitidas"));
    // The choosing round looks for company 2; without it among the permitted ones the lookup would
    // be cancelled and the later checks would mislead.
    ASSERT_TRUE(permitidas.contains(QLatin1Char('2')));
    janela_->EditEmpresaLocal->setText(QStringLiteral("1"));
    // The cancel comes first because it expects the field to keep its "1"; after a choice it would
    // already hold "2".
    for (const bool escolhe : {false, true}) {
        QStringList listadas;
        QTimer espera;
        espera.setInterval(10);
        // sendEvent returns only when the lookup has closed, so the dialog has to be worked from a
        // timer that fires while it is open. Ticks before it is visible do nothing and wait for
        // the next one.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            TF_PesquisaGlobal2* p = F_PesquisaGlobal2;
            if (!p->isVisible())
                return;
            espera.stop();
            db::Query& lista = *p->Query;
            QStringList codigos;
            for (lista.First(); !lista.Eof(); lista.Next())
                codigos << lista.FieldByName(QStringLiteral("Código Empresa")).AsString();
            // The codes are sorted as text and the query sorts them as numbers; the two orders
            // agree for one-digit codes such as 1 and 2.
            codigos.sort();
            listadas = codigos;
            // Reading the list left the cursor at its end, so Locate has to place it on company 2
            // before OK takes the current row. If it finds nothing the dialog is cancelled, which
            // closes it instead of leaving the test hanging.
            if (escolhe && lista.Locate(QStringLiteral("Código Empresa"), QVariantList{2}))
                p->B_OKClick(p->B_OK);
            else
                p->B_CancelaClick(p->B_Cancela);
        });
        espera.start();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(janela_->EditEmpresaLocal, &f3);
        // Covers the case where F3 opened no lookup: the timer would still be running, and the
        // empty list then fails the comparison below.
        espera.stop();
        EXPECT_EQ(listadas.join(QLatin1Char(',')), permitidas);
        EXPECT_EQ(janela_->EditEmpresaLocal->text(), escolhe ? QStringLiteral("2") : QStringLiteral("1"));
        if (escolhe) {
            EXPECT_EQ(janela_->Label10->text(), QStringLiteral("Filial"));
        }
    }
}
