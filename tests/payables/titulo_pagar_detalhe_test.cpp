// The payable-title detail window on a real database: its named tabs, the
// origin items with and without the academic module, the show steps (the
// cheque-request warning, the enabling applied by name, a step added after
// a named one), the page-change steps and desabilita_origem_avulso; the
// origin group bound to ORIGEM and its click, the consult mode without
// "&Grava", the focus after refused saves, the quotation at emission.
#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "core/app/errors.h"
#include "payables/historico_abas.h"
#include "payables/parcelas_pagar.h"
#include "payables/titulo_pagar_detalhe_moedas.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/util/extenso.h"
#include "payables/titulo_pagar_regras.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include <QApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

// Each test works through lista_, whose F_Titulo_Pagar_Detalhe member is the window under test.
// cria() overwrites the pointer without freeing the former window, and TearDown frees just the one
// still held, so a test that needs a second window calls lista_->Free() before it calls cria()
// again.
class DetalheTest : public kf::test::DatabaseTest {
protected:
    // Seeds the least that a title needs to open and be saved: national currency, company,
    // parameters, species, supplier and employee. The user columns take upper(current_user), so
    // the seed follows whatever role runs the tests.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Title 1 is the baseline the expectations below are built on: value 50, emitted today,
        // due in five days, origin D, supplier 10, species 2, index 1. Its pedido_cheque of 1 is
        // what makes the show warn about a cheque request. Species 2 is granted to the current
        // user here; a species inserted later without such a grant is one the user may not use.
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_nacional = 1;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.especie_titulo VALUES (2, 'TIT', 'Título');
          INSERT INTO kepra_fin.especie_titulo_usuario VALUES (2, upper(current_user));
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (10, 'FORNECEDOR', 'A');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username) VALUES (1, 'Demo', upper(current_user));
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, origem,
              sequencial_especie_titulo, codigo_indice, usuario_criacao, pedido_cheque)
            VALUES (1, 1, 1, 10, 'NF1', 50, current_date, current_date + 5, 'D', 2, 1, upper(current_user), 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        // The Database wraps the handle that conn() already has instead of opening another.
        // Statements run by exec() and those of the window therefore share a session, which the
        // close-question test needs: a BEGIN sent by exec() has to enclose the window's save, and
        // a ROLLBACK has to undo it.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Installed before a window is created, so that the questions it asks take their reply
        // from messages_.answers and are recorded in messages_.shown.
        setMessageService(&messages_);
    }
    // The order matters. The window goes first, while the database its queries use is still there.
    // The message service is then cleared, because messages_ is a member of this fixture and the
    // global pointer would outlive it. database_ goes before the base TearDown, since it works on
    // a handle that came from the base class.
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The returned reference belongs to lista_ and dangles once the list is freed. The window
    // exists but is not shown: tests that depend on the list's road call lista_->show()
    // themselves, and the ones that leave it out take the road of a list not shown.
    TF_Titulo_Pagar_Detalhe& cria()
    {
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        return *lista_->F_Titulo_Pagar_Detalhe;
    }

    // Types into the control bound to `campo` and leaves it: the field is
    // written and the control's exit runs (a refusal throws).
    static void digita(TF_Titulo_Pagar_Detalhe& d, const QString& campo, const QString& valor)
    {
        // Takes the first control whose DataField property is `campo` and stops there; a second
        // control bound to the same field is not touched.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (w->property("DataField").toString() == campo) {
                auto* edit = dynamic_cast<forms::TCustomEdit*>(w);
                // The fatal ASSERT macros need a function that returns void, and they leave digita
                // alone: the calling test goes on after a failure here. Callers inside a modal
                // window therefore still reach the code that closes it.
                ASSERT_NE(edit, nullptr) << campo.toStdString();
                // A user cannot type into a locked control. Without this check the text would be
                // written anyway, and a test could pass for a field the window had closed.
                ASSERT_TRUE(w->isEnabled() && !edit->ReadOnly()) << campo.toStdString();
                edit->SetText(valor);
                // The field must be written before the exit runs, because exit rules read the
                // dataset and not the text of the control. In the other order they would judge the
                // former value.
                dynamic_cast<forms::TDataControl*>(w)->UpdateRecord();
                if (auto* c = dynamic_cast<forms::TWinControl*>(w); c->OnExit)
                    c->OnExit(w);
                return;
            }
        ADD_FAILURE() << "no control for " << campo.toStdString();
    }
    // Opens the list's query on one title. It is closed first so that the new key takes effect and
    // so that rows changed by exec() since the last opening are read again. No title is seeded
    // with key 0, so titulo(0) gives an open, empty dataset for tests that then insert.
    db::Query& titulo(qint64 chave)
    {
        db::Query* q = lista_->Q_TituloPagar;
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q->Open();
        return *q;
    }
    // Reads the current record, with edits that are not yet saved; scalar() is the way to see what
    // the database holds. A null field comes back as empty text, which is how the lookup tests
    // check that a code was left out or cleared.
    QString campo(const char* nome) const
    {
        return lista_->Q_TituloPagar->FieldByName(QString::fromLatin1(nome)).AsString();
    }

    std::unique_ptr<db::Database> database_;
    // Replies to the coming questions go into `answers`; what was shown collects in `shown` with
    // its text and its buttons. Tests clear `shown` just before the step they look at, so that
    // front(), back() and size() speak of that step alone.
    RecordingMessageService messages_;
    // Loops that free the window set this back to null, or TearDown would call Free on a window
    // already gone.
    TF_Titulo_Pagar* lista_ = nullptr;
};

TEST_F(DetalheTest, AbasNomeadasEItensDeOrigem)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    EXPECT_EQ(d.PageControl1->count(), 13);
    // Pages are looked up by name through Aba and then turned into an index, so these tests do not
    // depend on the position of a page among the thirteen.
    ASSERT_NE(d.Aba(QStringLiteral("TabSheet4")), nullptr);
    EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet4")))),
              QStringLiteral("Modalidade Pagamento"));
    EXPECT_NE(d.Aba(QStringLiteral("tbsHistoricoAprovacao")), nullptr);
    EXPECT_EQ(d.RG_Origem->findChildren<QRadioButton*>().size(), 7);
    // No title has been opened yet, and the advance origin is already off in the new window.
    EXPECT_FALSE(d.OrigemHabilitada(QStringLiteral("A")));
    // The letters stand in the order of the buttons. The academic module adds C between P and O,
    // which gives the seven and eight buttons counted in this test.
    EXPECT_EQ(origensDoGrupo(false), QStringLiteral("MTADPOL"));
    EXPECT_EQ(origensDoGrupo(true), QStringLiteral("MTADPCOL"));
    // The first window is freed before the configuration changes, so the second one is built with
    // the module already switched on.
    lista_->Free();
    exec("UPDATE kepra.config_kepra SET utiliza_academico = 1");
    TF_Titulo_Pagar_Detalhe& academico = cria();
    EXPECT_EQ(academico.RG_Origem->findChildren<QRadioButton*>().size(), 8);
}

TEST_F(DetalheTest, PassosDoShowEDaMudancaDePagina)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    db::Query* q = lista_->Q_TituloPagar;
    q->Close();
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(1);
    q->Open();
    // The show locks and opens controls by the state of the dataset as well, so the title is put
    // in edit before FormShow runs.
    q->Edit();
    QStringList ordem;
    // The added step names an existing one, "pedido de cheque", as the place to follow. It records
    // its own run in `ordem`, and the step tied to TabSheet4 writes to the same list, so one list
    // tells which of the two ran and when.
    d.AdicionaPassoShow({QStringLiteral("depois do aviso"), [&] { ordem << QStringLiteral("depois do aviso"); }},
                        QStringLiteral("pedido de cheque"));
    d.AdicionaPassoPagina(QStringLiteral("TabSheet4"), {QStringLiteral("modalidades"), [&] { ordem << QStringLiteral("modalidades"); }});
    // Cleared so that front() below is the first message of this show and not one left by opening
    // the list or the title.
    messages_.shown.clear();
    // The handler is called directly, which runs the show steps without entering a modal loop that
    // something would have to close.
    d.FormShow(&d);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.front().text, QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
    // Comparing the whole list also proves that the step tied to TabSheet4 did not run at the
    // show; it may run when that page is entered, as checked further down.
    EXPECT_EQ(ordem, QStringList{QStringLiteral("depois do aviso")});
    // An edit from the shown list: value and supplier locked, the local open.
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("DBEdit7"))->isEnabled());
    // The control names used throughout: DBEdit7 holds the value, DBEdit2 the supplier and
    // DBEdit13 the local.
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("DBEdit2"))->isEnabled());
    EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("DBEdit13"))->isEnabled());
    // A D title on the shown list: only "Outras Despesas" among the first seven.
    for (const char* o : {"M", "T", "A", "P", "O", "L"})
        EXPECT_FALSE(d.OrigemHabilitada(QString::fromLatin1(o))) << o;
    EXPECT_TRUE(d.OrigemHabilitada(QStringLiteral("D")));
    // Changing the current page is what triggers the page step. QTabWidget reports a change only
    // when the index really differs, so the page must not be the current one already.
    d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet4")));
    EXPECT_EQ(ordem.back(), QStringLiteral("modalidades"));
    q->Cancel();
}

// "&Novo" of the shown list opens the window modally; the values typed into
// its controls run their exits, and "&Grava" saves and closes.
TEST_F(DetalheTest, NovoPeloBotaoDaListaDigitandoNosControles)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    bool modal = false;
    QString razao;
    // B_NovoClick does not return until the window closes, so the typing is queued beforehand. The
    // zero timer fires inside the modal event loop, with the window already open. The lambda has
    // to end with the window closed on each of its paths, or the test would hang; that is why the
    // catch block cancels and rejects.
    QTimer::singleShot(0, &d, [&] {
        modal = d.isVisible() && d.isModal();
        digita(d, QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("10"));
        // Read while the window is still open: the supplier's exit has just filled the name from
        // code 10, and after the save the record may no longer be the current one.
        razao = campo("RAZAO_SOCIAL_FORNECEDOR");
        // The accents and the ordinal sign are deliberate. The stored number is expected as
        // "Titulo n. 7", so this value also checks the replacement of special characters on the
        // way to the database.
        digita(d, QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título nº 7"));
        digita(d, QStringLiteral("VALOR"), QStringLiteral("80"));
        digita(d, QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
        digita(d, QStringLiteral("DATA_VENCIMENTO"), QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
        try {
            d.B_GravaClick(d.B_Grava);
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
            // The edit is dropped before the window is rejected, so that closing has no changes
            // left to ask about.
            d.Cancela();
            d.reject();
        }
    });
    lista_->B_NovoClick(lista_->B_Novo);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(razao, QStringLiteral("FORNECEDOR"));
    // The key of the new title is not known in advance; with a single seeded title, "<> 1" selects
    // the one just created. If more than the intended row had been saved, this would not be a
    // single answer.
    EXPECT_EQ(scalar("SELECT numero_titulo || '|' || valor || '|' || codigo_fornecedor FROM kepra_fin.titulo_pagar"
                     " WHERE sequencial_titulo_pagar <> 1"),
              "Titulo n. 7|80.00|10");
}

// An approved title whose company allows no change opens consulted: no
// edit starts, and the window shows it locked.
TEST_F(DetalheTest, TituloAprovadoAbreSomenteParaConsulta)
{
    // The approval row is one half of the condition. The other half is the seeded parameters row,
    // which leaves altera_titulo_pagar unset, and that counts here as no permission to change.
    exec("INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo) VALUES (1, 1, 'A')");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    titulo(1);
    // The variables start with the opposite of what is expected. If the timer lambda did not run,
    // the checks after the click would fail instead of passing on their initial values.
    db::DataSetState estado = db::DataSetState::Insert;
    bool valorLigado = true, gravaLigado = true, novoLigado = true;
    QTimer::singleShot(0, &d, [&] {
        estado = lista_->Q_TituloPagar->State();
        valorLigado = d.findChild<QWidget*>(QStringLiteral("DBEdit7"))->isEnabled();
        gravaLigado = d.B_Grava->isEnabled() || d.Grava1->isEnabled();
        novoLigado = d.B_Novo->isEnabled() || d.Novo1->isEnabled();
        // A plain close is enough, since no edit was started and there is nothing to ask about.
        d.close();
    });
    lista_->B_AlteraClick(lista_->B_Altera);
    EXPECT_FALSE(d.AtivaOuDesativa);
    EXPECT_EQ(estado, db::DataSetState::Browse);
    EXPECT_FALSE(valorLigado);
    // The consulted title cannot be saved again from the window.
    EXPECT_FALSE(gravaLigado);
    EXPECT_FALSE(novoLigado);
}

// Whether the title opens for edit or only to be consulted, once the detail
// closes its advance totals are read again for the title shown.
TEST_F(DetalheTest, TotalDoAdiantamentoRelidoAoFecharODetalhe)
{
    exec("INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo)"
         " VALUES (1, 1, 'A')");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    titulo(1);
    // The history tab is found as a child object, so the test can spoil its total query and its
    // balance label directly and see whether they are restored.
    auto* historico = d.findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    ASSERT_NE(historico, nullptr);
    // The approved title opens for edit while the company allows changes.
    for (const bool aprovado : {false, true}) {
        // Title 1 is approved in both rounds. What changes is the company's permission: `aprovado`
        // false writes 1 and the title opens for edit, true writes 0 and it opens to be consulted.
        exec(std::string("UPDATE kepra_fin.parametros SET altera_titulo_pagar = ") + (aprovado ? "0" : "1"));
        QTimer::singleShot(0, &d, [&] {
            // What the window left behind: closed, for another key.
            historico->Q_Total->Close();
            // Key 0 and an empty label are values the window would not show for title 1. Finding
            // key 1, an active query and "0,00" after the close can therefore only come from the
            // totals being read again. The title has no advances, hence the zero.
            historico->Q_Total->ParamByName(QStringLiteral("Chave")).SetAsInteger(0);
            historico->LSaldo->clear();
            d.close();
        });
        lista_->B_AlteraClick(lista_->B_Altera);
        EXPECT_EQ(d.AtivaOuDesativa, !aprovado);
        EXPECT_TRUE(historico->Q_Total->Active()) << aprovado;
        EXPECT_EQ(historico->Q_Total->ParamByName(QStringLiteral("Chave")).Value().toLongLong(), 1) << aprovado;
        EXPECT_EQ(historico->LSaldo->text(), QStringLiteral("0,00")) << aprovado;
        // In the round opened for edit the dataset may still be editing after the close, and the
        // next round must start from a dataset at rest. Cancel is skipped when it is already
        // browsing.
        if (lista_->Q_TituloPagar->State() != db::DataSetState::Browse)
            lista_->Q_TituloPagar->Cancel();
    }
}

// The origin group follows ORIGEM and a click runs the origin's rules: the
// invoice tab for M, T and A; for T the contract shows, takes the focus, can
// be named and the title saves with it.
TEST_F(DetalheTest, GrupoDeOrigemLigadoAoCampoEContratoDoNovoTitulo)
{
    exec(R"(
      INSERT INTO kepra_fin.tipo_contrato (id_tipo_contrato, tipo) VALUES (1, 'FO');
      INSERT INTO kepra_fin.contrato (id_contrato, codigo_fornecedor, id_tipo_contrato) VALUES (7, 10, 1);
    )");
    // Not shown: the goods-return road, where every origin may be chosen.
    TF_Titulo_Pagar_Detalhe& d = cria();
    titulo(1);
    // Each button of the group carries the object name "RG_Origem_" followed by its origin letter,
    // which makes it reachable without knowing its position.
    const auto item = [&](char v) {
        return d.RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + QLatin1Char(v));
    };
    EXPECT_TRUE(item('D')->isChecked());
    QWidget* contrato = d.findChild<QWidget*>(QStringLiteral("DBEdit18"));
    // The index can be kept for the whole test because the page is hidden and shown, not removed
    // and inserted, when the origin changes.
    const int nota = d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet6")));
    // What each click caused is noted inside the modal loop and compared after the window has
    // closed. A failed comparison then cannot leave the window open.
    struct Visto {
        char origem;
        QString campo;
        bool aba, contrato, foco;
    };
    std::vector<Visto> vistos;
    QString erro;
    QTimer::singleShot(0, &d, [&] {
        // D stands between M and T so that the invoice tab has to disappear and come back, rather
        // than stay visible from the first click. T comes last because the title is then saved
        // with that origin and its contract.
        for (char o : {'M', 'D', 'T'}) {
            item(o)->click();
            // focusWidget() of the window gives the child that last took the focus within it, so
            // the check does not depend on the window being the active one on the desktop.
            vistos.push_back({o, campo("ORIGEM"), d.PageControl1->isTabVisible(nota), contrato->isVisible(),
                              d.focusWidget() == contrato});
        }
        const QString vence = QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy"));
        digita(d, QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("10"));
        digita(d, QStringLiteral("NUMERO_TITULO"), QStringLiteral("C1"));
        digita(d, QStringLiteral("VALOR"), QStringLiteral("30"));
        digita(d, QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vence);
        digita(d, QStringLiteral("DATA_VENCIMENTO"), vence);
        digita(d, QStringLiteral("ID_CONTRATO"), QStringLiteral("7"));
        try {
            d.B_GravaClick(d.B_Grava);
        } catch (const Error& e) {
            // Two kinds of refusal are told apart. An Error brings its own text; an Abort comes
            // after the message was shown, so the last recorded message is taken as the reason.
            // Either way `erro` becomes non-empty and the check after the window closes prints it.
            erro = e.message();
        } catch (const Abort&) {
            erro = messages_.shown.empty() ? QStringLiteral("recusado") : messages_.shown.back().text;
        }
        // After a refused save the window is still open; it must be closed here or NovoRegistro
        // would not return.
        if (d.isVisible()) {
            d.Cancela();
            d.reject();
        }
    });
    db::Query* tabela = lista_->Q_TituloPagar;
    // Blocks until the window closes, which is why the timer was queued first. The records in
    // `vistos` are complete once this returns.
    d.NovoRegistro(tabela);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_EQ(vistos.size(), 3u);
    // In order: the letter clicked, ORIGEM in the record, the invoice tab, the contract control
    // visible and the contract control focused. M shows the tab alone, D shows neither, T shows
    // both and moves the focus to the contract.
    const Visto esperados[] = {{'M', "M", true, false, false}, {'D', "D", false, false, false}, {'T', "T", true, true, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vistos[i].campo, esperados[i].campo) << esperados[i].origem;
        EXPECT_EQ(vistos[i].aba, esperados[i].aba) << esperados[i].origem;
        EXPECT_EQ(vistos[i].contrato, esperados[i].contrato) << esperados[i].origem;
        EXPECT_EQ(vistos[i].foco, esperados[i].foco) << esperados[i].origem;
    }
    EXPECT_EQ(scalar("SELECT origem || '|' || id_contrato FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar <> 1"),
              "T|7");
}

// Leaving an entry-invoice origin for a title with linked invoices asks
// first: No puts the former item back, Yes keeps the new origin and leaves
// the unlink to the save.
TEST_F(DetalheTest, CliqueNaOrigemComNotasPergunta)
{
    // A linked invoice, here number 5, is what makes the change of origin ask. The seeded title
    // has none and would switch without a question.
    exec("UPDATE kepra_fin.titulo_pagar SET origem = 'M', sequencial_nota_entrada = 5");
    TF_Titulo_Pagar_Detalhe& d = cria();
    titulo(1);
    lista_->AlteraTitulo();
    auto* m = d.RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_M"));
    auto* outras = d.RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_D"));
    EXPECT_TRUE(m->isChecked());
    messages_.answers = {mrNo};
    // The click goes through the group's own handling, so the button has already moved to the new
    // item when the question comes. After No, both the field and the two buttons have to be back
    // on M, which is why all three are checked.
    outras->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"));
    EXPECT_EQ(campo("ORIGEM"), QStringLiteral("M"));
    EXPECT_TRUE(m->isChecked());
    EXPECT_FALSE(outras->isChecked());
    // Zero is where M stands among the letters of origensDoGrupo; the remembered origin goes back
    // together with the button.
    EXPECT_EQ(d.oldOrigem, 0);
    messages_.answers = {mrYes};
    outras->click();
    EXPECT_EQ(campo("ORIGEM"), QStringLiteral("D"));
    EXPECT_TRUE(outras->isChecked());
    // Yes changes the record and leaves a pending mark in the rules object. The invoice link in
    // the database is still untouched at this point, and the cancel below drops the edit without
    // saving it.
    EXPECT_TRUE(lista_->Regras->DesvinculaNotasAoGravar());
    lista_->Q_TituloPagar->Cancel();
}

// A refused save puts the focus on the control to correct: the discount
// date for a discount without one, the species for one the user may not use
// or that does not exist.
TEST_F(DetalheTest, FocoDepoisDasRecusasAntesDeGravar)
{
    // Species 1 exists but has no row for the current user in especie_titulo_usuario, so DUP is a
    // real code that this user is refused. That is a different case from ZZZ, which no species
    // has.
    exec("INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DUP', 'Duplicata')");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    std::vector<std::pair<QString, QString>> focos;
    QTimer::singleShot(0, &d, [&] {
        const QString vence = QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy"));
        digita(d, QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("10"));
        digita(d, QStringLiteral("NUMERO_TITULO"), QStringLiteral("F1"));
        digita(d, QStringLiteral("VALOR"), QStringLiteral("30"));
        digita(d, QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vence);
        digita(d, QStringLiteral("DATA_VENCIMENTO"), vence);
        db::Query* q = lista_->Q_TituloPagar;
        // The cases build on each other in one record. The first sets a discount without a date.
        // The second supplies the date, so that the first refusal does not come back, and then
        // sets the forbidden species. The third replaces just the species code, so each save meets
        // a single reason to refuse.
        const std::pair<std::function<void()>, const char*> casos[] = {
            {[q] { q->FieldByName(QStringLiteral("DESCONTO")).SetValue(5); }, "DBDateEdit4"},
            {[q] {
                 q->FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDate::currentDate());
                 q->FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(QStringLiteral("DUP"));
             },
             "DBEdit15"},
            // A species code no species has.
            {[q] { q->FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(QStringLiteral("ZZZ")); }, "DBEdit15"},
        };
        for (const auto& [ajusta, controle] : casos) {
            // The focus is moved elsewhere before each save. The second and third cases expect the
            // same control, and without this step the third would pass on the focus left by the
            // second.
            d.findChild<QWidget*>(QStringLiteral("DBEdit1"))->setFocus();
            ajusta();
            try {
                // The refusal is expected, so the Abort is swallowed and the window stays open for
                // the next case. The message is not examined; this test looks at the focus alone.
                d.B_GravaClick(d.B_Grava);
            } catch (const Abort&) {
            }
            focos.push_back({QString::fromLatin1(controle), d.focusWidget() ? d.focusWidget()->objectName() : QString()});
        }
        d.Cancela();
        d.reject();
    });
    lista_->B_NovoClick(lista_->B_Novo);
    ASSERT_EQ(focos.size(), 3u);
    for (const auto& [esperado, visto] : focos)
        EXPECT_EQ(visto, esperado);
}

// A save the database refuses, by "&Grava" or by Yes to the close question:
// the error reaches the user, the window stays open, and the title is back
// in edit with the values as typed (the after-edit rules do not read the
// stored due date over the typed one) and its invoice unlink still pending;
// nothing is stored. Corrected, the same save stores it all.
TEST_F(DetalheTest, GravacaoRecusadaPeloBancoVoltaAEdicao)
{
    // The constraint makes the database itself refuse 5000 and accept 0 and 3. The failure
    // therefore comes from the server, after the window's own checks have passed, which is the
    // situation wanted here. It is added once and serves both rounds.
    exec("ALTER TABLE kepra_fin.titulo_pagar ADD CONSTRAINT despesas_de_teste CHECK (despesas < 1000)");
    QStringList relatados;
    // The save is started by a real click or a real close, so its error is expected at the
    // application's handler and not as an exception thrown into this test.
    Application::instance().setExceptionHandler([&](std::exception_ptr e) { relatados << exceptionText(e); });
    // The handler writes to `relatados` by reference. The guard removes it on each way out,
    // including a failed ASSERT, before that local list is gone.
    auto fim = qScopeGuard([] { Application::instance().setExceptionHandler(nullptr); });
    // Forty days is far from the stored five, so a due date read back from the database after the
    // refusal would be noticed.
    const QDate vencimento = QDate::currentDate().addDays(40);
    // Puts four facts into one text: the expenses, whether the due date is still the stored five
    // days ahead, the origin and the linked invoice. "0.00|true|M|5" thus means untouched. The
    // coalesce is needed because an unlinked invoice is null, and concatenating a null would make
    // the whole text null.
    const auto gravado = [this] {
        return scalar("SELECT despesas || '|' || (data_vencimento = current_date + 5) || '|' || origem || '|' ||"
                      " coalesce(sequencial_nota_entrada, 0) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    };
    const struct {
        const char* caso;
        bool pelaPergunta;
    } casos[] = {{"&Grava", false}, {"Sim ao fechar", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The first round ends with the title changed and unlinked, so the row is put back before
        // the second window is created.
        exec("UPDATE kepra_fin.titulo_pagar SET origem = 'M', sequencial_nota_entrada = 5, despesas = 0,"
             " data_vencimento = current_date + 5");
        TF_Titulo_Pagar_Detalhe& d = cria();
        lista_->show();
        db::Query& q = titulo(1);
        relatados.clear();
        // Two snapshots of the same facts: `visto` after the refused save and `corrigido` after
        // the accepted one. They are filled inside the modal loop and compared once the window is
        // closed.
        struct {
            db::DataSetState estado = db::DataSetState::Inactive;
            QString despesas;
            QDate vencimento;
            bool aberta = false, desvincula = false;
            std::string gravado;
        } visto, corrigido;
        QTimer::singleShot(0, &d, [&] {
            messages_.answers = {mrYes};
            // Answered Yes, this takes the title from M to D and leaves the unlinking pending. The
            // refused save must not use up that pending mark, or the corrected save would store
            // origin D with the invoice still linked.
            EXPECT_TRUE(lista_->Regras->MudaOrigem(QStringLiteral("D"), QStringLiteral("M")));
            digita(d, QStringLiteral("DESPESAS"), QStringLiteral("5000"));
            // Written to the field and not typed, so the due date control's exit does not run.
            q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(vencimento);
            const auto grava = [&] {
                if (c.pelaPergunta) {
                    // The Yes is supplied again for each attempt, since the close asks its
                    // question anew after the refused save.
                    messages_.answers = {mrYes};
                    d.close();
                } else {
                    d.B_Grava->click();
                }
            };
            const auto olha = [&](auto& v) {
                v.estado = q.State();
                v.despesas = q.FieldByName(QStringLiteral("DESPESAS")).AsString();
                v.vencimento = q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
                v.aberta = d.isVisible();
                v.desvincula = lista_->Regras->DesvinculaNotasAoGravar();
                v.gravado = gravado();
            };
            grava();
            olha(visto);
            digita(d, QStringLiteral("DESPESAS"), QStringLiteral("3"));
            grava();
            olha(corrigido);
            if (d.isVisible()) {
                d.Cancela();
                d.reject();
            }
        });
        lista_->B_AlteraClick(lista_->B_Altera);
        // One report for two saves: the refusal is told once, and the corrected save adds nothing.
        ASSERT_EQ(relatados.size(), 1);
        EXPECT_TRUE(relatados[0].contains(QStringLiteral("despesas_de_teste"))) << relatados[0].toStdString();
        EXPECT_EQ(visto.estado, db::DataSetState::Edit);
        EXPECT_EQ(visto.despesas.toDouble(), 5000.0);
        EXPECT_EQ(visto.vencimento, vencimento);
        EXPECT_TRUE(visto.aberta);
        EXPECT_TRUE(visto.desvincula);
        EXPECT_EQ(visto.gravado, "0.00|true|M|5");
        // Corrected: stored, unlinked, and the window closed.
        EXPECT_EQ(corrigido.gravado, "3.00|false|D|0");
        EXPECT_FALSE(corrigido.aberta);
        EXPECT_FALSE(corrigido.desvincula);
        lista_->Free();
        lista_ = nullptr;
    }
}

// A new title's exchange value and quotation are those of its emission
// date; its amounts take the rate of the server's date.
TEST_F(DetalheTest, CotacaoDaSaidaDoValorNaDataDeEmissao)
{
    // Two different rates make it visible which date was used: 5 for today and 4 for three days
    // ago, the emission date set below.
    exec(R"(
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');
      INSERT INTO kepra_fin.cotacao_indice VALUES (2, current_date, 5), (2, current_date - 3, 4);
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    lista_->NovoTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    q->FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(2);
    q->FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDate::currentDate().addDays(-3));
    q->FieldByName(QStringLiteral("VALOR")).SetValue(10);
    d.SaiValor();
    const auto numero = [q](const char* f) { return QString::number(q->FieldByName(QString::fromLatin1(f)).AsFloat(), 'f', 2); };
    // The amount takes today's rate, 10 times 5 being 50; the emission date's rate would have
    // given 40. The two quotation fields show 4, the rate of the emission date.
    EXPECT_EQ(numero("VALOR_TITULO"), QStringLiteral("50.00"));
    EXPECT_EQ(numero("COTACAO_HOJE"), QStringLiteral("4.00"));
    EXPECT_EQ(numero("VALOR_CAMBIO"), QStringLiteral("4.00"));
    q->Cancel();
}

// The close question: Yes/No/Cancel on the list's road, Yes/No only in the
// goods-return one, where a Yes inside the caller's transaction commits
// nothing of its own.
TEST_F(DetalheTest, PerguntaAoFecharConformeOCaminho)
{
    // Each case gives the road, the reply, the buttons that must be offered and whether the window
    // stays open. A Cancel reply is tried on the list's road alone, as the goods-return road does
    // not offer that button.
    struct Caso {
        int devolucao;
        int resposta;
        unsigned botoes;
        bool fica;
    };
    const Caso casos[] = {
        {0, mrCancel, mbYes | mbNo | mbCancel, true},
        {0, mrNo, mbYes | mbNo | mbCancel, false},
        {1, mrNo, mbYes | mbNo, false},
    };
    for (const Caso& c : casos) {
        TF_Titulo_Pagar_Detalhe& d = cria();
        lista_->show();
        titulo(1);
        // The road is chosen before the edit starts, so that AlteraTitulo already runs under it.
        lista_->utiliza_devolucao = c.devolucao;
        lista_->AlteraTitulo();
        // FormClose is called directly here and the window was not opened by the list's buttons,
        // so the test hands it the dataset that its question is about.
        d.MainTable = lista_->Q_TituloPagar;
        lista_->Q_TituloPagar->FieldByName(QStringLiteral("DOCUMENTO")).SetValue(QStringLiteral("DOC-1"));
        messages_.shown.clear();
        messages_.answers = {c.resposta};
        // Starts at caHide, so finding caNone afterwards can only mean that the close itself was
        // refused.
        forms::TCloseAction acao = forms::caHide;
        d.FormClose(&d, acao);
        ASSERT_EQ(messages_.shown.size(), 1u) << c.devolucao << c.resposta;
        EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(messages_.shown[0].buttons, c.botoes) << c.devolucao << c.resposta;
        EXPECT_EQ(acao == forms::caNone, c.fica) << c.devolucao << c.resposta;
        lista_->Free();
        lista_ = nullptr;
    }
    // Yes on the goods-return road, inside the caller's transaction.
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    titulo(1);
    lista_->utiliza_devolucao = 1;
    lista_->AlteraTitulo();
    d.MainTable = lista_->Q_TituloPagar;
    lista_->Q_TituloPagar->FieldByName(QStringLiteral("DOCUMENTO")).SetValue(QStringLiteral("DOC-2"));
    // The transaction belongs to the test and stands for that of a caller. Inside it the saved
    // DOC-2 is visible; after the ROLLBACK the document is null again, read as "-". Had the window
    // committed on its own, DOC-2 would have survived the ROLLBACK.
    exec("BEGIN");
    messages_.answers = {mrYes};
    forms::TCloseAction acao = forms::caHide;
    d.FormClose(&d, acao);
    EXPECT_EQ(scalar("SELECT documento FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "DOC-2");
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT coalesce(documento, '-') FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "-");
}

// The minimum due term of the local's company, replaced by the smallest one
// of the title's commitments, refuses the close of a posted, unsaved title
// due too soon (emitted today, due in five days).
TEST_F(DetalheTest, PrazoMinimoDeVencimentoAoFechar)
{
    // The 77 ties title 1 to the parameters_empenho row inserted for the cases that have one,
    // which carries the same 1 and 77 ahead of its term.
    exec("INSERT INTO kepra_fin.custo_titulo_pagar VALUES (1, 1, 77)");
    struct Caso {
        int empresa;
        const char* empenho; // NULL: no commitment parameters
        bool recusa;
    };
    // The title is due five days after its emission. A company term of 10 refuses it; the
    // commitment's 3 replaces that 10 and lets it pass; 0 asks for nothing; the commitment's 10
    // replaces a company term of 3 and refuses. With a term of exactly 5 the title is accepted, so
    // the limit itself passes.
    const Caso casos[] = {{10, nullptr, true}, {10, "3", false}, {0, nullptr, false}, {3, "10", true}, {5, nullptr, false}};
    for (const Caso& c : casos) {
        exec("UPDATE kepra_fin.parametros SET dias_minimo_vencimento = " + std::to_string(c.empresa));
        exec("DELETE FROM kepra_fin.parametros_empenho");
        if (c.empenho)
            exec(std::string("INSERT INTO kepra_fin.parametros_empenho VALUES (1, 77, ") + c.empenho + ")");
        TF_Titulo_Pagar_Detalhe& d = cria();
        lista_->show();
        titulo(1);
        lista_->utiliza_devolucao = 1;
        lista_->AlteraTitulo();
        d.MainTable = lista_->Q_TituloPagar;
        lista_->Q_TituloPagar->FieldByName(QStringLiteral("DOCUMENTO")).SetValue(QStringLiteral("DOC"));
        // Posted but not saved: the record is no longer in edit, yet its change has not reached
        // the database. The term has to be checked in that state too, and not just while a field
        // is being edited.
        lista_->Q_TituloPagar->Post();
        messages_.shown.clear();
        messages_.answers = {mrNo};
        forms::TCloseAction acao = forms::caHide;
        d.FormClose(&d, acao);
        // The question about saving may be shown in the same close, so the last message is the one
        // compared with the refusal.
        const QString ultima = messages_.shown.empty() ? QString() : messages_.shown.back().text;
        EXPECT_EQ(acao == forms::caNone, c.recusa) << c.empresa;
        // The number in the message is the term that was really applied: the commitment's when
        // there is one, otherwise the company's.
        if (c.recusa)
            EXPECT_EQ(ultima, QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!")
                                  .arg(c.empenho ? QString::fromLatin1(c.empenho) : QString::number(c.empresa)));
        lista_->Free();
        lista_ = nullptr;
    }
}

// The user's default local for entry-invoice titles: taken by a new title
// and the local locked; without it the local stays open.
TEST_F(DetalheTest, LocalDeCobrancaPadraoDoUsuario)
{
    exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (2, 'Filial', 1)");
    for (bool comLocal : {true, false}) {
        // Both rounds share one database, so the row of the first has to go before the round that
        // expects no default.
        exec("DELETE FROM kepra_fin.parametro_local_cobranca");
        if (comLocal)
            exec("INSERT INTO kepra_fin.parametro_local_cobranca VALUES (1, upper(current_user), 2)");
        TF_Titulo_Pagar_Detalhe& d = cria();
        lista_->show();
        lista_->NovoTitulo();
        // The default concerns entry-invoice titles, so the origin is set to M before the rule is
        // called.
        lista_->Q_TituloPagar->FieldByName(QStringLiteral("ORIGEM")).SetValue(QStringLiteral("M"));
        d.DefineLocalCobranca();
        // Without a default the new title keeps company 1 as its local and the control stays open.
        // With one it takes company 2, and the control locks so that the choice cannot be typed
        // over.
        EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL"), comLocal ? QStringLiteral("2") : QStringLiteral("1")) << comLocal;
        EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("DBEdit13"))->isEnabled(), !comLocal);
        if (comLocal)
            EXPECT_EQ(campo("RAZAO_SOCIAL_LOCAL"), QStringLiteral("Filial"));
        lista_->Q_TituloPagar->Cancel();
        lista_->Free();
        lista_ = nullptr;
    }
}

// The value's exit of a new title: a foreign index keeps the typed amount as
// the total and converts the title's value; index 1 swaps them. Exact to the
// cent. The exchange-closing panel shows for a foreign currency only.
TEST_F(DetalheTest, SaidaDoValorNasDuasMoedasEPainelDeCambio)
{
    // The national currency becomes 9 for this test. That turns index 1, national in the seed,
    // into a foreign one, and its swapped rule can be seen apart from the national case. Index 9
    // has no quotation row and must work without one.
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_nacional = 9;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$'), (9, 'Nacional', 'N$');
      INSERT INTO kepra_fin.cotacao_indice VALUES (1, current_date, 2.5), (2, current_date, 5.253);
    )");
    struct Caso {
        int indice;
        const char* total;
        const char* valorTitulo;
        bool painel;
    };
    // With index 2 the total stays 100.10 and the title's value is 100.10 times 5.253, that is
    // 525.8253, rounded to 525.83. With index 1 the product goes to the total, 100.10 times 2.5
    // being 250.25, and the title's value stays 100.10. With index 9 nothing is converted.
    const Caso casos[] = {{2, "100.10", "525.83", true}, {1, "250.25", "100.10", true}, {9, "100.10", "100.10", false}};
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    for (const Caso& c : casos) {
        lista_->NovoTitulo();
        db::Query* q = lista_->Q_TituloPagar;
        q->FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(c.indice);
        // Filled beforehand so that its clearing can be seen: the currency's exit must reset it to
        // zero when the panel is hidden and leave the 3 alone when the panel shows.
        q->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).SetValue(3);
        d.SaiMoeda();
        // Visibility is asked relative to the window, so the answer is the panel's own state even
        // though the window itself is not on screen.
        EXPECT_EQ(d.pnlFechamentoCambio->isVisibleTo(&d), c.painel) << c.indice;
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).AsFloat() == 0, !c.painel) << c.indice;
        // Given as text because 100.10 has no exact binary form; the check is on exact cents.
        q->FieldByName(QStringLiteral("VALOR")).SetValue(QStringLiteral("100.10"));
        d.SaiValor();
        const auto centavos = [q](const char* f) {
            return QString::number(q->FieldByName(QString::fromLatin1(f)).AsFloat(), 'f', 2);
        };
        EXPECT_EQ(centavos("VALOR_TOTAL"), QString::fromLatin1(c.total)) << c.indice;
        EXPECT_EQ(centavos("VALOR_TITULO"), QString::fromLatin1(c.valorTitulo)) << c.indice;
        EXPECT_EQ(centavos("VALOR_ABERTO"), QStringLiteral("100.10")) << c.indice;
        q->Cancel();
    }
}

// The due date's exit: empty refused with its message; the contract's exit
// refuses a contract of another supplier for an origin "T" title only.
TEST_F(DetalheTest, SaidasDoVencimentoEDoContrato)
{
    // Supplier 10 is the title's own. Contract 1 is his, 2 belongs to another supplier, 3 names
    // none, and 4 is his but of type XX instead of FO.
    exec(R"(
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (11, 'OUTRO', 'A');
      INSERT INTO kepra_fin.tipo_contrato (id_tipo_contrato, tipo) VALUES (1, 'FO'), (2, 'XX');
      INSERT INTO kepra_fin.contrato (id_contrato, codigo_fornecedor, id_tipo_contrato)
        VALUES (1, 10, 1), (2, 11, 1), (3, NULL, 1), (4, 10, 2);
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    titulo(1);
    lista_->AlteraTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
    messages_.shown.clear();
    EXPECT_THROW(d.SaiVencimento(), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Atenção! Informe a data de vencimento! "));
    struct Caso {
        const char* origem;
        int contrato;
        bool aceito;
    };
    // For origin T, contracts 1 and 3 pass, so a contract without a supplier is accepted; 2 is
    // refused for its supplier and 4 for its type, both with the same message. Origin D takes
    // contract 2, which shows that the check depends on the origin.
    for (const Caso& c : {Caso{"T", 1, true}, Caso{"T", 2, false}, Caso{"T", 3, true}, Caso{"T", 4, false},
                          Caso{"D", 2, true}}) {
        q->FieldByName(QStringLiteral("ORIGEM")).SetValue(QString::fromLatin1(c.origem));
        q->FieldByName(QStringLiteral("ID_CONTRATO")).SetValue(c.contrato);
        messages_.shown.clear();
        bool aceito = true;
        try {
            d.SaiContrato();
        } catch (const Abort&) {
            aceito = false;
        }
        EXPECT_EQ(aceito, c.aceito) << c.origem << c.contrato;
        if (!c.aceito)
            EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Este contrato não pertence a este fornecedor !"));
    }
    q->Cancel();
}

// The origin options when an edit starts and after a save, with and
// without the academic module; a conversion title locks the whole group.
TEST_F(DetalheTest, OpcoesDeOrigemAoEditarEAposGravar)
{
    // `ligadas` lists the buttons expected to be on, in the order of the group, and `grupo` tells
    // whether the group as a whole is enabled. Both are needed: for origin O the group is locked
    // although OrigemHabilitada still reports M, T, D, P and L as on.
    struct Caso {
        bool academico;
        const char* origem;
        const char* ligadas;
        bool grupo;
    };
    const Caso casos[] = {
        {false, "M", "MTDPL", true},
        {true, "M", "MTDPC", true},
        {false, "O", "MTDPL", false},
    };
    for (const Caso& c : casos) {
        exec(std::string("UPDATE kepra.config_kepra SET utiliza_academico = ") + (c.academico ? "1" : "0"));
        exec(std::string("UPDATE kepra_fin.titulo_pagar SET origem = '") + c.origem + "'");
        // Each case runs twice, once just after the edit starts and once after a post, and both
        // must give the same options.
        for (bool depoisDeGravar : {false, true}) {
            TF_Titulo_Pagar_Detalhe& d = cria();
            lista_->show();
            titulo(1);
            lista_->AlteraTitulo();
            if (depoisDeGravar) {
                // Everything is switched on by hand first, so the options found after the post
                // must have been set by the post and not left over from the start of the edit.
                d.RG_Origem->setEnabled(true);
                for (QRadioButton* r : d.RG_Origem->findChildren<QRadioButton*>())
                    r->setEnabled(true);
                lista_->Q_TituloPagar->Post();
            }
            QString ligadas;
            for (QChar o : origensDoGrupo(c.academico))
                if (d.OrigemHabilitada(o))
                    ligadas += o;
            EXPECT_EQ(ligadas, QString::fromLatin1(c.ligadas)) << c.academico << c.origem << depoisDeGravar;
            EXPECT_EQ(d.RG_Origem->isEnabled(), c.grupo) << c.academico << c.origem << depoisDeGravar;
            // After a post the change is held as a pending update, which Cancel would no longer
            // reach, so the pending updates are dropped as a whole.
            lista_->Q_TituloPagar->CancelUpdates();
            lista_->Free();
            lista_ = nullptr;
        }
    }
}

// A lookup button writes the chosen code and runs its field's exit; a
// cancelled lookup changes nothing. Species are asked among the user's.
TEST_F(DetalheTest, PesquisasDosCamposEscrevemERodamASaida)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    lista_->NovoTitulo();
    QStringList pedidas;
    QVariant resposta;
    // Stands in for the lookup dialog. It receives the lookup's description and returns the chosen
    // code; an invalid QVariant means the user cancelled. `resposta` is captured by reference, so
    // the test changes the choice between clicks.
    d.PerguntaPesquisa = [&](const TF_Titulo_Pagar_Detalhe::Pesquisa& p) {
        pedidas << p.botao;
        if (p.botao == QLatin1String("B_Especie"))
            EXPECT_TRUE(p.sql.contains(QStringLiteral("ESPECIE_TITULO_USUARIO")));
        return resposta;
    };
    // The cancelled round comes first, while the supplier is still empty, so a write by mistake
    // would show.
    resposta = QVariant();
    d.findChild<QToolButton*>(QStringLiteral("b_Fornecedor"))->click();
    EXPECT_EQ(campo("CODIGO_FORNECEDOR"), QString());
    resposta = 10;
    d.findChild<QToolButton*>(QStringLiteral("b_Fornecedor"))->click();
    EXPECT_EQ(campo("CODIGO_FORNECEDOR"), QStringLiteral("10"));
    EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("FORNECEDOR"));
    // A species outside the user's is refused by the exit and cleared.
    resposta = QStringLiteral("XYZ");
    messages_.shown.clear();
    d.findChild<QToolButton*>(QStringLiteral("B_Especie"))->click();
    EXPECT_EQ(campo("CODIGO_ESPECIE"), QString());
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    // The cancelled lookup is in the list as well: it was asked, and it was the missing answer
    // that left the field alone.
    EXPECT_EQ(pedidas, (QStringList{QStringLiteral("b_Fornecedor"), QStringLiteral("b_Fornecedor"), QStringLiteral("B_Especie")}));
    EXPECT_EQ(TF_Titulo_Pagar_Detalhe::Pesquisas().size(), 9u);
    lista_->Q_TituloPagar->Cancel();
}

// The supplier lookup lists the active suppliers of a registered entity with
// the CNPJ of their register.
TEST_F(DetalheTest, PesquisaDoFornecedorListaOCnpjDoCadastro)
{
    // One supplier for each reason to be left out: 11 has no entity and 12 is inactive. Just 10
    // satisfies both conditions.
    exec(R"(
      INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (100, 'Fornecedor', 1);
      UPDATE kepra_mat.fornecedor SET id_entidade = 100, cgc = '11.222.333/0001-81' WHERE codigo_fornecedor = 10;
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, id_entidade, cgc)
        VALUES (11, 'Sem Entidade', 'A', NULL, '22.333.444/0001-05'), (12, 'Inativo', 'I', 100, '33.444.555/0001-10');
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    lista_->NovoTitulo();
    QStringList linhas;
    // Runs the statement the dialog would have been given, on a query of its own, and reads it by
    // the column captions the user sees. Returning an invalid QVariant then cancels the lookup, so
    // the title is not changed.
    d.PerguntaPesquisa = [&](const TF_Titulo_Pagar_Detalhe::Pesquisa& p) {
        db::Query lista;
        lista.SetSQLText(p.sql);
        lista.Open();
        for (lista.First(); !lista.Eof(); lista.Next())
            linhas << lista.FieldByName(QStringLiteral("Código")).AsString() + QLatin1Char(' ')
                          + lista.FieldByName(QStringLiteral("CNPJ")).AsString();
        return QVariant();
    };
    d.findChild<QToolButton*>(QStringLiteral("b_Fornecedor"))->click();
    EXPECT_EQ(linhas, QStringList{QStringLiteral("10 11.222.333/0001-81")});
    lista_->Q_TituloPagar->Cancel();
}

// "G&erar Parcelas": the instalments window shown over the title, then the
// list reopened on the last instalment made, in edit, on "Documento".
TEST_F(DetalheTest, GerarParcelasReabreAListaNaUltimaParcela)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    titulo(1);
    bool mostrada = false;
    // Plays the window once it is the modal one.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, &d, [&] {
        auto* janela = qobject_cast<TF_GerarParcelasContasPagar*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        // Stopped before the window is driven, so the same steps cannot be entered a second time
        // if the calls below let events run.
        espera.stop();
        mostrada = janela->Edit1->text() == QStringLiteral("1");
        janela->B_OKClick(janela->B_OK);
        janela->close();
    });
    espera.start();
    d.b_parcelaClick();
    EXPECT_TRUE(mostrada);
    // The highest key is the last instalment created. Checking that it differs from 1 makes sure
    // that something was created before the list is compared with it.
    const std::string nova = scalar("SELECT max(sequencial_titulo_pagar) FROM kepra_fin.titulo_pagar");
    EXPECT_NE(nova, "1");
    EXPECT_EQ(campo("SEQUENCIAL_TITULO_PAGAR").toStdString(), nova);
    EXPECT_EQ(lista_->Q_TituloPagar->State(), db::DataSetState::Edit);
    EXPECT_EQ(d.gerou_parcela, 1);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.Aba(QStringLiteral("TabSheet1")));
}

// The summary's currency captions: which foreign rows show and with what
// symbol, as the configuration and the currencies paid decide.
TEST(ResumoDeMoedas, LinhasELegendasPorConfiguracaoEPagamentos)
{
    // Builds the input of resumoMoedas, which works on plain values; these cases need neither
    // database nor window. The arguments are the configuration switch, the configured foreign
    // symbol, the international account flag and up to two symbols paid. The title's own symbol is
    // fixed at US$ and the national one at R$.
    const auto m = [](bool config, const char* e1, int conta, const char* p1, const char* p2) {
        MoedasDoTitulo r;
        r.configuracao = config;
        r.cifraNacional = QStringLiteral("R$");
        r.cifraEstrangeira1 = QString::fromUtf8(e1);
        r.contaMoedaInternacional = conta;
        r.cifraTitulo = QStringLiteral("US$");
        r.cifraPaga1 = QString::fromUtf8(p1);
        r.cifraPaga2 = QString::fromUtf8(p2);
        return r;
    };
    // The expected captions include a trailing space whenever a symbol was added, and they are
    // compared exactly.
    const struct {
        MoedasDoTitulo entrada;
        const char *nacional, *estrangeira;
        bool linha1, linha2;
        const char *legenda1, *legenda2;
        int topo, altura;
    } casos[] = {
        {m(false, "US$", 1, "US$", ""), "Moeda Nacional", "", false, false, "Liquidado", "Liquidado", 68, 83},
        {m(true, "", 0, "", ""), "Moeda Nacional (R$) ", "US$", false, false, "Liquidado", "Liquidado", 68, 83},
        {m(true, "US$", 0, "", ""), "Moeda Nacional (R$) ", "US$", true, false, "Liquidado (US$) ", "Liquidado", 94, 110},
        {m(true, "US$", 1, "", ""), "Moeda Nacional (R$) ", "US$", false, false, "Liquidado", "Liquidado", 68, 83},
        {m(true, "US$", 1, "US$", ""), "Moeda Nacional (R$) ", "US$ (US$) ", true, false, "Liquidado (US$) ", "Liquidado",
         94, 93},
        {m(true, "", 0, "€", "US$"), "Moeda Nacional (R$) ", "US$ (€) ", true, true, "Liquidado (€) ",
         "Liquidado (US$) ", 94, 93},
    };
    for (const auto& c : casos) {
        const ResumoMoedas r = resumoMoedas(c.entrada);
        const std::string caso = c.nacional + std::string("|") + c.estrangeira;
        EXPECT_EQ(r.moedaNacional, QString::fromUtf8(c.nacional)) << caso;
        EXPECT_EQ(r.moedaEstrangeira, QString::fromUtf8(c.estrangeira)) << caso;
        EXPECT_EQ(r.linha1, c.linha1) << caso;
        EXPECT_EQ(r.linha2, c.linha2) << caso;
        EXPECT_EQ(r.estrangeira1, QString::fromUtf8(c.legenda1)) << caso;
        EXPECT_EQ(r.estrangeira2, QString::fromUtf8(c.legenda2)) << caso;
        EXPECT_EQ(r.topoEmAberto, c.topo) << caso;
        EXPECT_EQ(r.alturaPainel, c.altura) << caso;
    }
}

// Show steps whose effect is on screen, one case per configuration or
// title: the advance's "Compensação", the "Movimento" caption, the approval
// and conversion tabs, a contract title without "Novo", the day's quotation
// of a third currency, the summary captions of a title paid abroad (not
// repeated by a second show).
TEST_F(DetalheTest, PassosDoShowComEfeitoNaTela)
{
    // Index 2 becomes the configured foreign currency, which leaves 3 as a third one. Title 2, of
    // origin O, exists to be the other side of the conversion and of the advance payment below.
    exec(R"(
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$'), (3, 'Euro', '€');
      UPDATE kepra.config_kepra SET moeda_estrangeira1 = 2;
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
          codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, origem,
          sequencial_especie_titulo, codigo_indice, usuario_criacao)
        VALUES (2, 1, 1, 10, 'NF2', 10, current_date, current_date + 5, 'O', 2, 1, upper(current_user));
    )");
    // One window serves all the cases, so a show step has to undo its effect as well as produce
    // it: what one case revealed must be hidden again in the next.
    TF_Titulo_Pagar_Detalhe& d = cria();
    const auto abaVisivel = [&d](const char* aba) {
        return d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.Aba(QString::fromLatin1(aba))));
    };
    const auto visivel = [&d](const char* nome) {
        // Its own state: the pages of other tabs are hidden with their tab.
        QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(nome));
        return w && w->isVisibleTo(w->parentWidget());
    };
    const auto texto = [&d](const char* nome) { return d.findChild<QLabel*>(QString::fromLatin1(nome))->text(); };
    // `sql` is what sets the case apart from the common starting state, and `confere` holds its
    // checks. The first case has no statement and fixes what the plain title shows.
    const struct {
        const char* caso;
        const char* sql;
        std::function<void()> confere;
    } casos[] = {
        {"outras despesas", "", [&] {
             EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet6")))),
                       QStringLiteral("Nota Entrada"));
             EXPECT_EQ(texto("lbEmissao"), QStringLiteral("Emissão"));
             EXPECT_FALSE(abaVisivel("tbsHistoricoAprovacao"));
             EXPECT_FALSE(abaVisivel("tbs_Conversao"));
             EXPECT_FALSE(abaVisivel("tabTitulosAdiantamento"));
             EXPECT_FALSE(abaVisivel("TabSheet7"));
             EXPECT_TRUE(d.B_Novo->isVisibleTo(d.B_Novo->parentWidget()));
             EXPECT_FALSE(visivel("lbCotacaoDia"));
             EXPECT_FALSE(visivel("pMoedaEstrangeira"));
             EXPECT_EQ(texto("lbMoedaNacional"), QStringLiteral("Moeda Nacional (R$) "));
         }},
        {"adiantamento", "UPDATE kepra_fin.titulo_pagar SET origem = 'A' WHERE sequencial_titulo_pagar = 1", [&] {
             EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet6")))),
                       QStringLiteral("Compensação"));
         }},
        {"metodo c", "UPDATE kepra.config_kepra SET calculo_faturamento = 'METODO_C'",
         [&] { EXPECT_EQ(texto("lbEmissao"), QStringLiteral("Movimento")); }},
        {"duas aprovacoes", "UPDATE kepra_fin.parametros SET qtde_aprovacao_financeira = 2",
         [&] { EXPECT_TRUE(abaVisivel("tbsHistoricoAprovacao")); }},
        {"conversao", "INSERT INTO kepra_fin.item_conversao_pagar VALUES (1, 2, 1)",
         [&] { EXPECT_TRUE(abaVisivel("tbs_Conversao")); }},
        {"pago com adiantamento", "INSERT INTO kepra_fin.pagamento_tit_com_adiantamento VALUES (1, 1, 2, 5)",
         [&] { EXPECT_TRUE(abaVisivel("tabTitulosAdiantamento")); }},
        {"remessa cancelada",
         "INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar) VALUES (1);"
         "INSERT INTO kepra_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor, id_titulo_pagar_modalidade)"
         " SELECT 1, id_titulo_pagar_modalidade FROM kepra_fin.titulo_pagar_modalidade",
         [&] { EXPECT_TRUE(abaVisivel("TabSheet7")); }},
        {"contrato", "UPDATE kepra_fin.titulo_pagar SET origem = 'T' WHERE sequencial_titulo_pagar = 1",
         [&] { EXPECT_FALSE(d.B_Novo->isVisibleTo(d.B_Novo->parentWidget())); EXPECT_FALSE(d.B_Novo->isEnabled()); }},
        {"terceira moeda", "UPDATE kepra_fin.titulo_pagar SET codigo_indice = 3 WHERE sequencial_titulo_pagar = 1", [&] {
             EXPECT_TRUE(visivel("lbCotacaoDia"));
             EXPECT_TRUE(visivel("pMoedaEstrangeira"));
             EXPECT_EQ(texto("lbMoedaEstrangeira"), QStringLiteral("€"));
         }},
        {"moeda estrangeira 1", "UPDATE kepra_fin.titulo_pagar SET codigo_indice = 2 WHERE sequencial_titulo_pagar = 1",
         [&] { EXPECT_FALSE(visivel("lbCotacaoDia")); EXPECT_TRUE(visivel("pCotacao")); }},
        {"pago em dolar",
         "UPDATE kepra.config_kepra SET conta_moeda_internacional = 1;"
         "INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
         " valor_pago, moeda_pagamento) VALUES (1, 1, current_date, 5, 2)",
         [&] {
             EXPECT_TRUE(visivel("LbEstrangeira1"));
             EXPECT_FALSE(visivel("LbEstrangeira2"));
             EXPECT_EQ(texto("LbEstrangeira1"), QStringLiteral("Liquidado (US$) "));
             EXPECT_EQ(texto("lbMoedaEstrangeira"), QStringLiteral("R$ (US$) "));
         }},
    };
    for (const auto& c : casos) {
        // The starting state is restored in the same call, ahead of the case's own statements, so
        // the order of the cases does not matter and a case can be added anywhere.
        exec(std::string(R"(
          UPDATE kepra_fin.titulo_pagar SET origem = 'D', codigo_indice = 1 WHERE sequencial_titulo_pagar = 1;
          UPDATE kepra.config_kepra SET calculo_faturamento = NULL, conta_moeda_internacional = 0;
          UPDATE kepra_fin.parametros SET qtde_aprovacao_financeira = NULL;
          DELETE FROM kepra_fin.item_conversao_pagar;
          DELETE FROM kepra_fin.pagamento_tit_com_adiantamento;
          DELETE FROM kepra_fin.historico_cancelamento_pagfor;
          DELETE FROM kepra_fin.titulo_pagar_modalidade;
          DELETE FROM kepra_fin.pagamento_titulo;
        )") + c.sql);
        // The title is read again after the statements, since the show works on the open record
        // and not on what the table has become since.
        titulo(1);
        d.FormShow(&d);
        SCOPED_TRACE(c.caso);
        c.confere();
        // A second show builds the captions again from their base texts.
        d.FormShow(&d);
        c.confere();
    }
}

// Entering "Favorecido" captions the document "CNPJ" or "CPF" by the
// favoured party's kind; entering "Histórico Pagamento" lays the summary
// out for the title's currency.
TEST_F(DetalheTest, PaginasDoFavorecidoEDoHistorico)
{
    exec(R"(
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (3, 'Euro', '€');
      UPDATE kepra_mat.fornecedor SET tipo_pessoa = 'F' WHERE codigo_fornecedor = 10;
      UPDATE kepra_fin.titulo_pagar SET codigo_favorecido = 10, codigo_indice = 3 WHERE sequencial_titulo_pagar = 1;
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    const auto rotulo = [&d](const char* nome) { return d.findChild<QLabel*>(QString::fromLatin1(nome))->text(); };
    for (const auto& [tipo, esperado] : {std::pair{"F", "CPF"}, std::pair{"J", "CNPJ"}}) {
        exec(std::string("UPDATE kepra_mat.fornecedor SET tipo_pessoa = '") + tipo + "' WHERE codigo_fornecedor = 10");
        titulo(1);
        // Going through TabSheet1 makes entering "Favorecido" a real change of page in each round.
        // In the second round the page is already current, and setting it again would not run its
        // step.
        d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet1")));
        d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("tbFavorecido")));
        EXPECT_EQ(rotulo("lblCNPJ"), QString::fromLatin1(esperado)) << tipo;
    }
    d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet3")));
    QWidget* estrangeira = d.Panel3->findChild<QWidget*>(QStringLiteral("pMoedaEstrangeira"));
    EXPECT_TRUE(estrangeira->isVisibleTo(d.Panel3));
    EXPECT_EQ(rotulo("lbMoedaEstrangeira"), QStringLiteral("€"));
    // The same window then goes from the euro back to the national index, so the foreign panel has
    // to be hidden again and not just left out the first time.
    exec("UPDATE kepra_fin.titulo_pagar SET codigo_indice = 1 WHERE sequencial_titulo_pagar = 1");
    titulo(1);
    d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet1")));
    d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet3")));
    EXPECT_FALSE(estrangeira->isVisibleTo(d.Panel3));
}

// F3 in the contract field opens the SQL lookup dialog itself over the
// supplier's contracts; the row picked with OK is written.
TEST_F(DetalheTest, F3NoContratoAbreODialogoDePesquisa)
{
    std::unique_ptr<TF_PesquisaGlobal> global;
    std::unique_ptr<TF_PesquisaGlobal5> global5;
    // The lookup dialogs are reached through global pointers. They are created here only when none
    // exists yet, and the unique_ptr remembers which ones belong to this test.
    if (!F_PesquisaGlobal) {
        global = std::make_unique<TF_PesquisaGlobal>();
        F_PesquisaGlobal = global.get();
    }
    if (!F_PesquisaGlobal5) {
        global5 = std::make_unique<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = global5.get();
    }
    // Contracts 100 and 102 belong to the title's supplier and 101 to another one, so the dialog
    // must list two of the three.
    exec(R"(
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (11, 'OUTRO', 'A');
      INSERT INTO kepra_fin.tipo_contrato (id_tipo_contrato, tipo) VALUES (1, 'FO');
      INSERT INTO kepra_fin.contrato (id_contrato, id_tipo_contrato, codigo_fornecedor, codigo_empresa, valor)
        VALUES (100, 1, 10, 1, 500), (101, 1, 11, 1, 1), (102, 1, 10, 1, 7);
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    titulo(1);
    lista_->Q_TituloPagar->Edit();
    QStringList listados;
    QTimer espera;
    espera.setInterval(10);
    // The dialog opens inside the shortcut's handler, which does not return until it closes, so a
    // polling timer plays the user. It notes all the rows, moves to contract 102 and presses OK;
    // OK takes the row the cursor is on. The second row is picked so that a default to the first
    // one would be noticed.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        TF_PesquisaGlobal5* p = F_PesquisaGlobal5;
        if (!p->isVisible())
            return;
        espera.stop();
        db::Query& lista = *p->Query;
        for (lista.First(); !lista.Eof(); lista.Next())
            listados << lista.FieldByName(QStringLiteral("Contrato")).AsString();
        lista.First();
        while (!lista.Eof() && lista.FieldByName(QStringLiteral("Contrato")).AsInteger() != 102)
            lista.Next();
        p->B_OKClick(p->B_OK);
    });
    espera.start();
    QWidget* contrato = d.findChild<QWidget*>(QStringLiteral("DBEdit18"));
    auto* f3 = contrato->findChild<QShortcut*>();
    ASSERT_NE(f3, nullptr);
    // The signal is emitted directly, which avoids depending on keyboard focus or an active
    // window.
    f3->activated();
    // Covers the case where the dialog did not open: the timer would otherwise still be polling.
    espera.stop();
    EXPECT_EQ(listados, (QStringList{QStringLiteral("100"), QStringLiteral("102")}));
    EXPECT_EQ(campo("ID_CONTRATO"), QStringLiteral("102"));
    lista_->Q_TituloPagar->Cancel();
    // The global pointer is cleared when this test owns the dialog, because the dialog is
    // destroyed at the end of the test and the pointer would outlive it.
    if (global)
        F_PesquisaGlobal = nullptr;
    if (global5)
        F_PesquisaGlobal5 = nullptr;
}

// The goods-return flow's title takes the return's company, client, value
// and today's emission at the show; "Novo" is off.
TEST_F(DetalheTest, DevolucaoPreencheOTituloAoMostrar)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    titulo(0);
    // The return's data is placed on the list before the new title is started and shown; the show
    // step reads it from there. The client code 10 ends up as the title's supplier.
    lista_->utiliza_devolucao = 1;
    lista_->v_EmpresaDevolucao = 1;
    lista_->v_ClienteDevolucao = 10;
    lista_->v_ValorDevolucao = 12345; // cents
    lista_->NovoTitulo();
    d.FormShow(&d);
    EXPECT_EQ(campo("CODIGO_FORNECEDOR"), QStringLiteral("10"));
    EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("FORNECEDOR"));
    // Compared in cents, 12345 being 123.45, so no rounding of a floating value enters the check.
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).AsCents(), 12345);
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(d.B_Novo->isEnabled());
    lista_->Q_TituloPagar->Cancel();
}

// The contract, enrolment and favoured-party lookups: the dialog is given
// what belongs to the title (its statement run here lists it), the choice is
// written; the contract's exit does not run, the favoured party's does, and
// the favoured party needs the supplier first.
TEST_F(DetalheTest, PesquisasDeContratoMatriculaEFavorecido)
{
    // The rows differ in one respect each. Contract 100 matches directly and 104 through its type,
    // which names supplier 10; 101 has no supplier, 102 has type XX and 103 has another supplier.
    // Enrolment 12 hangs on course 2, unlike 10 and 11. Supplier 12 has an account row linking its
    // entity to that of supplier 10, and 13 has none.
    exec(R"(
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (11, 'OUTRO', 'A');
      INSERT INTO kepra_fin.tipo_contrato (id_tipo_contrato, tipo, codigo_fornecedor_tit)
        VALUES (1, 'FO', NULL), (2, 'XX', NULL), (3, 'DP', 10);
      INSERT INTO kepra_fin.contrato (id_contrato, id_tipo_contrato, codigo_fornecedor, codigo_empresa, valor)
        VALUES (100, 1, 10, 1, 500), (101, 1, NULL, 1, 1), (102, 2, 10, 1, 1), (103, 1, 11, 1, 1), (104, 3, NULL, 1, 9);
      INSERT INTO kepra_acad.curso VALUES (1, 1), (2, 2);
      INSERT INTO kepra_acad.serie VALUES (1, 1), (2, 2);
      INSERT INTO kepra_acad.pessoa VALUES (1, 'Ana'), (2, 'Bruno');
      INSERT INTO kepra_acad.matricula (id_matricula, id_serie, ano, id_pessoa_matriculada, situacao)
        VALUES (10, 1, 2026, 2, 'Ativa'), (11, 1, 2025, 1, 'Ativa'), (12, 2, 2026, 1, 'Ativa');
      INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (100, 'Fornecedor', 1), (101, 'Fav', 1), (102, 'Nao', 1);
      UPDATE kepra_mat.fornecedor SET id_entidade = 100 WHERE codigo_fornecedor = 10;
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, id_entidade, cgc)
        VALUES (12, 'Favorecida Ltda', 'A', 101, '11222333000181'), (13, 'Sem Conta', 'A', 102, NULL);
      INSERT INTO kepra_fin.conta_corrente_entidade VALUES (1, 100, 101, 237, '1234', '5', '99887', '6', 'J');
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    titulo(0);
    lista_->NovoTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(1);
    q->FieldByName(QStringLiteral("ORIGEM")).SetValue(QStringLiteral("T"));
    QMap<QString, QStringList> listadas;
    QVariant resposta;
    d.PerguntaPesquisa = [&](const TF_Titulo_Pagar_Detalhe::Pesquisa& p) {
        db::Query lista;
        lista.SetSQLText(p.sql);
        lista.Open();
        QStringList linhas;
        // campoResultado counts columns from 1 while Fields counts from 0, hence the subtraction.
        // What is collected is the column whose value the lookup would return.
        for (lista.First(); !lista.Eof(); lista.Next())
            linhas << lista.Fields(p.campoResultado - 1).AsString();
        listadas[p.botao] = linhas;
        return resposta;
    };
    const auto clica = [&d](const char* botao) { d.findChild<QToolButton*>(QString::fromLatin1(botao))->click(); };
    // Without a supplier the favoured party is not asked.
    try {
        // Called directly and not by a click, so the Error arrives here as an exception. The check
        // after it confirms that the refusal came before the lookup was put to the user.
        d.Pesquisar(QStringLiteral("btnFavorecido"));
        ADD_FAILURE() << "asked without a supplier";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Informe o Fornecedor!"));
    }
    EXPECT_FALSE(listadas.contains(QStringLiteral("btnFavorecido")));
    q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(10);
    // A contract of another supplier written by the lookup is not checked.
    resposta = 103;
    messages_.shown.clear();
    clica("B_Contrato");
    EXPECT_EQ(listadas.value(QStringLiteral("B_Contrato")), (QStringList{QStringLiteral("100"), QStringLiteral("104")}));
    EXPECT_EQ(campo("ID_CONTRATO"), QStringLiteral("103"));
    EXPECT_TRUE(messages_.shown.empty());
    resposta = 10;
    clica("b_Matricula");
    // 11 comes before 10, so the list is not ordered by its key; the order is part of what is
    // checked.
    EXPECT_EQ(listadas.value(QStringLiteral("b_Matricula")), (QStringList{QStringLiteral("11"), QStringLiteral("10")}));
    EXPECT_EQ(campo("DOCUMENTO"), QStringLiteral("10"));
    resposta = 12;
    clica("btnFavorecido");
    EXPECT_EQ(listadas.value(QStringLiteral("btnFavorecido")), QStringList{QStringLiteral("12")});
    EXPECT_EQ(campo("CODIGO_FAVORECIDO"), QStringLiteral("12"));
    // The name and the account were not written by the lookup, which returned just the code. They
    // are there because the favoured party's exit ran and filled them.
    EXPECT_EQ(campo("RAZAO_FAVORECIDO"), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(campo("CONTA_FAVORECIDO_CCE"), QStringLiteral("99887"));
    q->Cancel();
}

} // namespace

// The list's amounts show with two decimals, the net value takes its own
// format when an edit begins, the detail's show gives VALOR's format to the
// other amounts, and the "Favorecido" page shows the CNPJ or CPF through the
// configuration's mask while the field keeps the digits.
TEST_F(DetalheTest, FormatosDosValoresEMascaraDoFavorecido)
{
    exec(R"(
      UPDATE kepra.config_kepra SET mascara_cnpj = '!00\.000\.000\/0000\-00;0; ',
                                    mascara_cpf = '!000\.000\.000\-00;0; ';
      UPDATE kepra_fin.titulo_pagar SET codigo_favorecido = 10, valor = 1234.5, multa = 2
       WHERE sequencial_titulo_pagar = 1;
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    db::Query& q = titulo(1);
    // The formats are written with a comma for thousands and a point for decimals, and the text
    // comes out with the Brazilian separators: 1234.5 is shown as "1.234,50".
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("COTACAO_HOJE")).DisplayFormat(), QStringLiteral(",0.0000"));
    q.Edit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_LIQUIDO")).DisplayFormat(), QStringLiteral("##,###,##0.00"));
    q.Cancel();
    // VALOR gets a format of its own after each opening (the show opens
    // the list again): the show's step gives it to the other amounts.
    q.AfterOpen = [depois = q.AfterOpen](db::Dataset& ds) {
        depois(ds);
        ds.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    };
    // The dataset is already open at this point, so the new handler has not run for it and the
    // format is also set by hand.
    q.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    lista_->show();
    d.FormShow(&d);
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                          "DESCONTO_DIARIO"})
        EXPECT_EQ(q.FieldByName(QString::fromLatin1(c)).DisplayFormat(), QStringLiteral("#,###,###,##0.00")) << c;
    EXPECT_EQ(q.FieldByName(QStringLiteral("MULTA")).DisplayText(), QStringLiteral("2,00"));

    auto* cgc = d.findChild<forms::TDBEdit*>(QStringLiteral("DBEdit22"));
    const struct {
        const char* tipo;
        const char* documento;
        const char* mostrado;
    } casos[] = {{"J", "12345678000195", "12.345.678/0001-95"}, {"F", "12345678909", "123.456.789-09"}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra_mat.fornecedor SET tipo_pessoa = '") + c.tipo + "', cgc = '" +
             c.documento + "' WHERE codigo_fornecedor = 10");
        titulo(1);
        // Passing through TabSheet1 makes the next line a real change of page, so the mask is
        // chosen again for the kind of person just stored.
        d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet1")));
        d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("tbFavorecido")));
        EXPECT_EQ(cgc->Text(), QString::fromLatin1(c.mostrado)) << c.tipo;
        // The mask belongs to the control: the 14 or 11 digits in the field carry none of the
        // points, strokes or dashes seen on screen.
        EXPECT_EQ(campo("CGC_FAVORECIDO"), QString::fromLatin1(c.documento)) << c.tipo;
    }
}

namespace {

// A control's own state (the pages of other tabs are hidden with their tab).
bool visivelNoPai(QWidget* w) { return w && w->isVisibleTo(w->parentWidget()); }

} // namespace

// The show's rows for an integrated title, the METODO_C local and supplier,
// and the distribution tab's apportionment table, on a title viewed locked
// (AtivaOuDesativa False) so that only those rows open the controls.
TEST_F(DetalheTest, PassosDaIntegracaoDoMetodoCEDaTabelaDeRateio)
{
    exec("UPDATE kepra_fin.parametros SET altera_titulo_pagar = 0");
    TF_Titulo_Pagar_Detalhe& d = cria();
    // Set by hand because the title is not opened through the list's buttons here. With the
    // general enabling off, an open control can only be the work of the steps under test.
    d.AtivaOuDesativa = false;
    const auto ligado = [&d](const char* nome) { return d.findChild<QWidget*>(QString::fromLatin1(nome))->isEnabled(); };
    // `sql` holds two SET lists parted by "|": the first goes to the configuration and the second
    // to title 1. `edita` tells whether the title is in edit at the show; the other flags are the
    // expected integration state and the expected state of the local and supplier controls.
    const struct {
        const char* caso;
        const char* sql;
        bool edita, integracao, local, fornecedor;
    } casos[] = {
        {"METODO_C, vence em cinco dias", "calculo_faturamento = 'METODO_C'|situacao_aprovacao = 'V', "
         "data_vencimento_original = current_date + 5", true, false, true, false},
        {"METODO_C, vence amanhã", "calculo_faturamento = 'METODO_C'|situacao_aprovacao = 'V', "
         "data_vencimento_original = current_date + 1", true, false, false, false},
        {"METODO_C, vence amanhã, gravado pendente", "calculo_faturamento = 'METODO_C'|situacao_aprovacao = 'N', "
         "data_vencimento_original = current_date + 1", true, false, true, false},
        {"METODO_C, integrado, só consulta", "calculo_faturamento = 'METODO_C'|situacao_aprovacao = 'A', "
         "numero_recno_dataflex = 7, data_integracao = current_date", false, true, true, true},
        {"integrado sem METODO_C", "calculo_faturamento = NULL|numero_recno_dataflex = 7, data_integracao = current_date",
         false, true, false, false},
        {"registro zero não é integração", "calculo_faturamento = 'METODO_C'|numero_recno_dataflex = 0, "
         "data_integracao = current_date, data_vencimento_original = current_date + 5", true, false, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList partes = QString::fromUtf8(c.sql).split(QLatin1Char('|'));
        // The columns the cases touch are reset first, so a date or record number from one case
        // does not decide the next.
        exec("UPDATE kepra_fin.titulo_pagar SET numero_recno_dataflex = NULL, data_integracao = NULL, "
             "situacao_aprovacao = NULL, data_vencimento_original = current_date");
        exec(("UPDATE kepra.config_kepra SET " + partes[0]).toStdString());
        exec(("UPDATE kepra_fin.titulo_pagar SET " + partes[1]).toStdString());
        db::Query& q = titulo(1);
        if (c.edita)
            q.Edit();
        d.FormShow(&d);
        EXPECT_EQ(d.Situacao().integracao, c.integracao);
        EXPECT_EQ(ligado("DBEdit13"), c.local);
        // The lookup button has to follow its field, or a locked code could still be changed
        // through the lookup.
        EXPECT_EQ(ligado("B_Local"), c.local);
        EXPECT_EQ(ligado("DBEdit2"), c.fornecedor);
        EXPECT_EQ(ligado("b_Fornecedor"), c.fornecedor);
        q.Cancel();
    }

    QWidget* distribuicao = d.Aba(QStringLiteral("TabSheet2"));
    auto* grade = distribuicao->findChild<forms::DataGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_NE(grade, nullptr);
    // Of the three values, 1 alone shows the panel and heads the third grid column "Conta
    // Contábil"; 0 and 2 both give "Empenho". Since 1 comes first, the later rounds also check
    // that the panel is hidden again and the heading put back.
    for (const auto& [plano, painel, coluna] :
         {std::tuple{1, true, "Conta Contábil"}, std::tuple{0, false, "Empenho"}, std::tuple{2, false, "Empenho"}}) {
        exec("UPDATE kepra.config_kepra SET plano_contas_unificado = " + std::to_string(plano));
        titulo(1);
        d.FormShow(&d);
        EXPECT_EQ(visivelNoPai(distribuicao->findChild<QWidget*>(QStringLiteral("Panel12"))), painel) << plano;
        EXPECT_EQ(grade->ColumnAt(2)->Caption(), QString::fromUtf8(coluna)) << plano;
        EXPECT_EQ(d.plano_contas_unificado, plano);
    }
}

// The values of the "Histórico Pagamento" summary: a title without an index
// is in the national currency (its national payments are summed, no foreign
// panel); a foreign row shows its sum with its caption; "Em Aberto" is the
// title's updated value until there are payments. The first foreign row
// stays with the configured foreign currency while nothing was paid abroad.
TEST_F(DetalheTest, ValoresDoResumoDoHistorico)
{
    exec(R"(
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');
      UPDATE kepra.config_kepra SET moeda_estrangeira1 = 2;
    )");
    TF_Titulo_Pagar_Detalhe& d = cria();
    const auto valor = [&d](const char* nome) { return d.Panel3->findChild<QLabel*>(QString::fromLatin1(nome))->text(); };
    const auto mostrado = [&d](const char* nome) { return visivelNoPai(d.Panel3->findChild<QWidget*>(QString::fromLatin1(nome))); };
    // `nacional` and `estrangeira1` are the sums expected in the two rows, `estrangeira` tells
    // whether the foreign panel shows and `linha1` whether the first foreign row does.
    const struct {
        const char* caso;
        const char* sql;
        const char* nacional;
        bool estrangeira;
        const char* estrangeira1;
        bool linha1;
    } casos[] = {
        {"sem índice, pagamento nacional",
         "UPDATE kepra_fin.titulo_pagar SET codigo_indice = NULL;"
         "INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido, codigo_indice, moeda_pagamento, estorno)"
         " VALUES (1, 1, current_date, 20, 20, 1, 1, 0)",
         "20,00", false, "0,00", true},
        {"sem índice, pagamento sem moeda",
         "UPDATE kepra_fin.titulo_pagar SET codigo_indice = NULL;"
         "INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido, estorno) VALUES (1, 1, current_date, 20, 20, 0)",
         "20,00", false, "0,00", true},
        {"em dólar, pago em dólar",
         "UPDATE kepra_fin.titulo_pagar SET codigo_indice = 2;"
         "UPDATE kepra.config_kepra SET conta_moeda_internacional = 1;"
         "INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido, codigo_indice, moeda_pagamento, estorno)"
         " VALUES (1, 1, current_date, 5, 5, 2, 2, 0)",
         "0,00", true, "5,00", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Payments and the account flag are reset here; the title's index is not, so each case has
        // to set it itself.
        exec(std::string("DELETE FROM kepra_fin.pagamento_titulo; UPDATE kepra.config_kepra SET conta_moeda_internacional = 0;") +
             c.sql);
        // Listed whatever its index.
        EXPECT_FALSE(titulo(1).IsEmpty());
        d.FormShow(&d);
        EXPECT_EQ(valor("DBTextNacional"), QLatin1String(c.nacional));
        EXPECT_EQ(mostrado("pMoedaEstrangeira"), c.estrangeira);
        EXPECT_EQ(valor("DBText27"), QLatin1String(c.estrangeira1));
        EXPECT_EQ(mostrado("DBText27"), c.linha1);
        EXPECT_EQ(mostrado("LbEstrangeira1"), c.linha1);
    }
    // Nothing paid: what is open is the title's updated value.
    exec("DELETE FROM kepra_fin.pagamento_titulo; UPDATE kepra_fin.titulo_pagar SET codigo_indice = 1");
    titulo(1);
    d.FormShow(&d);
    // The expected text is built from the record's own updated value, so the check holds whatever
    // amount the query works out for the title on the day the test runs.
    EXPECT_EQ(valor("DBText11"), FormataCentavos(lista_->Q_TituloPagar->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsCents()));
    EXPECT_EQ(valor("DBTextNacional"), QStringLiteral("0,00"));
}
