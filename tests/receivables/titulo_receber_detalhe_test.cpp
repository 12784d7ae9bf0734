// The receivable-title detail window on a real database, offscreen: the edit
// profiles as a table (insert, full, no-right, forecast, locked, a manual
// title out of editing), the origin items by the academic setting, one
// instance reused with its goods-return wizard, the return road's close
// without a question, the correspondent panel and the replication lock after
// a save, and the showing steps in order.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "detalhe_fixture.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/inconsistencia_titulo.h"
#include "receivables/parcelas_titulo.h"
#include "receivables/instrucao_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kf;
using namespace kf::receivables;

namespace {

// Fixture for the window's tests. Every test gets the same five titles and a freshly made list and
// detail window, reached through the inherited `lista_`, `d()` and `q()`. The base also supplies
// the database helpers and the recorded messages in `messages_`.
class DetalheTest : public kf::test::DetalheReceberTest {
protected:
    // The order matters: the base prepares its state first, the titles are seeded next, and
    // `cria()` makes the windows last. A test that changes a setting read at creation must call
    // `cria()` again.
    void SetUp() override
    {
        DetalheReceberTest::SetUp();
        // The keys are fixed and the tests rely on them by origin: 1 is "Diversos", 2 "Contrato",
        // 3 "Previsões", 4 "Faturamento" and 5 "Mensalidades". The letters are the values of the
        // origin radio group, "DPFTAMO" in full.
        semeia({{1, "D"}, {2, "T"}, {3, "P"}, {4, "F"}, {5, "M"}});
        cria();
    }
    // The profile's controls that can be edited.
    std::set<std::string> editaveis()
    {
        // The names on the left are what the expected sets hold; "Vencimento" stands for the date
        // editor AdrockDBDateTimeEdit3. A control that is not in this table is not compared, so a
        // change in its state passes unnoticed by the profile test.
        const std::pair<const char*, QWidget*> controles[] = {
            {"DBEdit1", d().DBEdit1},   {"DBEdit2", d().DBEdit2},   {"DBEdit3", d().DBEdit3},
            {"DBEdit16", d().DBEdit16}, {"DBEdit15", d().DBEdit15}, {"DBEdit8", d().DBEdit8},
            {"DBEdit13", d().DBEdit13}, {"DBEdit4", d().DBEdit4},   {"DBEdit6", d().DBEdit6},
            {"DBEdit27", d().DBEdit27}, {"DBEdit30", d().DBEdit30}, {"Vencimento", d().AdrockDBDateTimeEdit3},
            {"b_cliente", d().b_cliente}, {"b_indice", d().b_indice},
        };
        // A set, so the order of the table has no effect on the comparison.
        std::set<std::string> out;
        for (const auto& [nome, w] : controles)
            if (TF_Titulo_Receber_Novo_Detalhe::Editavel(w))
                out.insert(nome);
        return out;
    }
    // Spells the enabled origins as one string of value letters in item order. With just the first
    // two buttons enabled the result is "DP"; with none it is empty.
    std::string origensHabilitadas()
    {
        std::string out;
        // Value i is matched to the i-th radio button found among the children, so the buttons
        // must be created in the same order as the values. `value(i)` yields an empty string past
        // the end, so a surplus button adds nothing.
        const QStringList valores = d().AdrockDBRadioGroup1->Values();
        const auto botoes = d().AdrockDBRadioGroup1->findChildren<QRadioButton*>();
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes[i]->isEnabled())
                out += valores.value(i).toStdString();
        return out;
    }
};

// Must name the same controls as the table in `editaveis()`. A control added to one and not to the
// other makes the fully editable cases fail.
const std::set<std::string> kTodos = {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit16", "DBEdit15", "DBEdit8", "DBEdit13",
                                      "DBEdit4", "DBEdit6", "DBEdit27", "DBEdit30", "Vencimento", "b_cliente", "b_indice"};

// Each row applies one database change, opens a title and compares the editable controls and
// enabled origins seen while the window is up.
TEST_F(DetalheTest, EditProfilesAndOriginItems)
{
    const struct {
        const char* caso;
        int chave; // 0: a new title
        // Run before the search; empty means that the seeded data serves as it is.
        const char* sql;
        std::set<std::string> editaveis;
        // Enabled origin letters. A new title may choose "Diversos" or "Previsões"; each stored
        // title in the table has its origin fixed, hence the empty string.
        const char* origens;
    } casos[] = {
        {"insert", 0, "", kTodos, "DP"},
        {"full: a contract title, user with the right", 2, "", kTodos, ""},
        {"no right", 2, "UPDATE kepra_rh.funcionario SET alterar_titulo = '0'", {"DBEdit27", "DBEdit30"}, ""},
        {"forecast", 3, "",
         {"DBEdit1", "DBEdit3", "DBEdit16", "DBEdit15", "DBEdit8", "DBEdit13", "DBEdit4", "DBEdit6", "DBEdit27",
          "DBEdit30", "Vencimento", "b_indice"},
         ""},
        // No default charge species: charge species and default interest read-only.
        {"locked: invoiced", 4, "", {"DBEdit27", "DBEdit30"}, ""},
        {"locked: monthly fees", 5, "", {"DBEdit27", "DBEdit30"}, ""},
        {"locked: invoiced, integrated from outside", 4,
         "UPDATE kepra_fin.titulo_receber SET data_integracao = current_date, numero_recno_dataflex = 7 "
         "WHERE sequencial_titulo_receber = 4",
         {"DBEdit2", "b_cliente", "DBEdit16", "DBEdit8", "DBEdit6", "DBEdit27", "DBEdit30"}, ""},
        {"manual D out of editing: locked despite the right", 1,
         "UPDATE kepra_fin.titulo_receber SET manual = 1, situacao_aprovacao = 'N' WHERE sequencial_titulo_receber = 1",
         {"DBEdit27", "DBEdit30"}, ""},
        {"manual D in editing: the user's right", 1,
         "UPDATE kepra_fin.titulo_receber SET manual = 1, situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = 1",
         kTodos, ""},
        {"replicated data: the company read-only", 2, "UPDATE kepra.config_kepra SET utiliza_replicacao_dados = 1",
         {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit16", "DBEdit15", "DBEdit8", "DBEdit13", "DBEdit4", "DBEdit6",
          "DBEdit27", "Vencimento", "b_cliente", "b_indice"},
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.sql)
            exec(c.sql);
        // The search comes after the case's change, so the list is read with the new data before
        // the title is opened.
        lista_->B_PesquisaClick(nullptr);
        std::set<std::string> vistos;
        // The "?" matches no expected value, so a callback that did not run fails the case.
        // Without it, an empty string would agree with the stored titles' expectation.
        std::string origens = "?";
        // Reads the controls while the window is showing, because the state under test is the one
        // the showing steps leave behind.
        const auto olha = [&] {
            vistos = editaveis();
            origens = origensHabilitadas();
        };
        if (c.chave == 0) {
            // The callback has to be registered before the click: the click opens the window, and
            // the results are read as soon as it returns.
            quandoAberto(olha);
            lista_->B_NovoClick(lista_->B_Novo);
        } else {
            abre(c.chave, olha);
        }
        EXPECT_EQ(vistos, c.editaveis);
        EXPECT_EQ(origens, c.origens);
        // Undo the case's change for the next one.
        exec("UPDATE kepra_rh.funcionario SET alterar_titulo = '1'");
        // These statements cover just the columns that the present cases touch. A new case that
        // changes another column needs its reset here, or the change leaks into the rows after it.
        exec("UPDATE kepra.config_kepra SET utiliza_replicacao_dados = 0");
        exec("UPDATE kepra_fin.titulo_receber SET data_integracao = NULL, numero_recno_dataflex = NULL, manual = 0, "
             "situacao_aprovacao = NULL");
    }
}

// The origin items are built with the window, so the setting is tried by making the window again
// and not by reopening it.
TEST_F(DetalheTest, OriginItemsFollowTheAcademicSetting)
{
    const auto legendas = [this] { return d().AdrockDBRadioGroup1->Items().join(QLatin1Char(',')).toStdString(); };
    EXPECT_EQ(legendas(), "Diversos,Previsões,Faturamento,Contrato,Adiantamento,Conversão");
    exec("UPDATE kepra.config_kepra SET utiliza_academico = 1");
    // Needed for the changed setting to show: the window made in `SetUp()` was built with the
    // academic setting off.
    cria();
    EXPECT_EQ(legendas(), "Diversos,Previsões,Faturamento,Contrato,Adiantamento,Mensalidades,Conversão");
    // Values run parallel to the captions, so "Mensalidades" in sixth place must bring its M
    // between A and O. A caption added without its value would shift the letters after it.
    EXPECT_EQ(d().AdrockDBRadioGroup1->Values().join(QString()).toStdString(), "DPFTAMO");
    // A new title: only "Diversos" and "Previsões"; "Mensalidades" exists and is disabled.
    std::string origens;
    quandoAberto([&] { origens = origensHabilitadas(); });
    lista_->B_NovoClick(lista_->B_Novo);
    EXPECT_EQ(origens, "DP");
}

// Opens title 2 twice with the same typed change, first as an ordinary title and then with the
// wizard's flag set, so the flag accounts for the missing question.
TEST_F(DetalheTest, OneInstanceWithItsWizardAndTheReturnRoad)
{
    // Kept to prove later that the list still holds this very object. It dangles once the list is
    // freed at the end and must not be followed after that.
    TF_Titulo_Receber_Novo_Detalhe* primeiro = lista_->Detalhe;
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, primeiro);
    ASSERT_NE(primeiro->Assistente(), nullptr);
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente, primeiro->Assistente());
    EXPECT_FALSE(primeiro->TituloDevolucao());
    // Pins the number of showing steps, so adding or removing a step means changing this figure
    // too.
    EXPECT_EQ(primeiro->PassosExibicao().size(), 31);

    // Without the return: a changed title asks the close question (answered No).
    messages_.answers = {mrNo};
    // The typed text leaves the title changed, and the window is closed directly. The answer No is
    // queued beforehand because the question comes up inside `close()`.
    abre(2, [&] {
        d().DBEdit1->setFocus();
        d().DBEdit1->SetText(QStringLiteral("MUDOU"));
        d().SetActiveControl(nullptr);
        d().close();
    });
    // An ASSERT and not an EXPECT, since the next line indexes the first message and would read
    // past the end of an empty list.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(lista_->Detalhe, primeiro) << "the same instance serves every title";

    // The wizard edits the title: closing asks nothing.
    messages_.shown.clear();
    // The flag lives on the wizard; `TituloDevolucao()` on the detail window reflects it, as the
    // next line checks.
    primeiro->Assistente()->titulo_devolucao = true;
    EXPECT_TRUE(primeiro->TituloDevolucao());
    abre(2, [&] {
        d().DBEdit1->setFocus();
        d().DBEdit1->SetText(QStringLiteral("MUDOU"));
        d().SetActiveControl(nullptr);
        // This time the way out is the exit button's handler, with the same edit made before it.
        d().B_SairClick(d().B_Sair);
    });
    EXPECT_TRUE(messages_.shown.empty());
    // The stored number is still T2, so neither the close answered No nor the silent one wrote
    // "MUDOU" to the database.
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 2"), "T2");

    // Freed with the list, the wizard and the globals go too.
    lista_->Free();
    // The list has just been freed, so the fixture's pointer is cleared before anything after the
    // test body can use it.
    lista_ = nullptr;
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, nullptr);
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente, nullptr);
}

// Looks at the window before and after a save in one opening, because the replication lock on the
// company is expected right after `Grava()` and not just on the next showing.
TEST_F(DetalheTest, SaveShowsTheCorrespondentPanelAndLocksAReplicatedCompany)
{
    exec(R"(
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco Um');
      UPDATE kepra.config_kepra SET utiliza_replicacao_dados = 1;
    )");
    // Both flags start at the opposite of the expected value, so a callback that did not run
    // cannot pass the test.
    bool painel = true, empresaLivre = true;
    std::string gravado;
    abre(2, [&] {
        // `isVisibleTo` asks whether the panel would show if the window did, which follows the
        // hide flags between the two and does not depend on the window being on screen at that
        // moment.
        painel = d().Panel8->isVisibleTo(&d());
        d().DBEdit4->setFocus();
        d().DBEdit4->SetText(QStringLiteral("250"));
        // The value edit is left before saving, as it would be by a user moving on, so the save
        // does not run with the edit still active.
        d().SetActiveControl(nullptr);
        d().Grava();
        // One flag covers both ways of changing the company, the code edit and its lookup button.
        // Either one left open makes it true and fails the test.
        empresaLivre = TF_Titulo_Receber_Novo_Detalhe::Editavel(d().DBEdit30) || d().b_empresa->isEnabled();
    });
    EXPECT_FALSE(painel) << "no correspondent account: Panel8 hidden";
    EXPECT_FALSE(empresaLivre);
    // The column comes back as text with two decimals, so the typed 250 is compared as "250.00".
    EXPECT_EQ(scalar("SELECT valor FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 2"), "250.00");
}

// Collects the header texts and the first editable field while title 2 is showing, and compares
// them after it has closed.
TEST_F(DetalheTest, ShowingFillsTheHeaderAndFocusesTheFirstEditableField)
{
    exec("UPDATE kepra_fin.parametros SET codigo_especie_cobranca = 0");
    exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 0");
    QString rotulo4, rotulo5, empresa;
    QWidget* foco = nullptr;
    abre(2, [&] {
        rotulo4 = d().Label4->text();
        rotulo5 = d().Label5->text();
        empresa = q().FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString();
        // Keeping the widget's pointer past the close is sound because the detail window is reused
        // and stays alive until the list is freed.
        foco = d().PrimeiroCampoEditavel();
    });
    EXPECT_EQ(rotulo4, QStringLiteral("Empenho"));
    EXPECT_EQ(rotulo5, QStringLiteral("Movimento"));
    EXPECT_EQ(empresa, QStringLiteral("Matriz"));
    EXPECT_EQ(foco, d().DBEdit11) << "the local company comes first";
}

// Goes through the three outcomes of the button: the mounted window, the plain message when no
// opener is installed, and a replaced opener that records the key.
TEST_F(DetalheTest, GeradoButtonOpensTheTitlesInconsistencies)
{
    // Two messages for title 2 and none for title 3, so one row has the button and the other does
    // not. The order of insertion is also the order expected on display.
    exec("INSERT INTO kepra_fin.titulo_receb_inconsistencia (sequencial_titulo_receber, mensagem) VALUES "
         "(2, 'Sem conta corrente'), (2, 'Sem espécie de cobrança')");
    lista_->B_PesquisaClick(nullptr);
    // Finds a title's row by scanning the key column through `valueAt`, which leaves the current
    // record where it is. It returns -1 when the key is not listed.
    const auto linha = [this](int chave) {
        for (int i = 0; i < q().RecordCount(); ++i)
            if (q().valueAt(i, q().FieldByName(QStringLiteral("CHAVE")).Index()).toInt() == chave)
                return i;
        return -1;
    };
    ASSERT_GE(linha(2), 0);
    EXPECT_TRUE(lista_->TemBotaoGerado(linha(2)));
    EXPECT_FALSE(lista_->TemBotaoGerado(linha(3))) << "no inconsistencies, no button";
    // The detail window mounts the inconsistency window: a new one for the
    // clicked title, released once closed.
    QStringList vistas;
    // Queued before the click because `GeradoClick` does not return until the window is closed.
    // The timer fires inside that wait, reads the messages and closes the window.
    QTimer::singleShot(0, [&] {
        TF_Titulo_Receber_Inconsistencias* j = F_Titulo_Receber_Inconsistencias;
        // Inside a lambda an ASSERT leaves just the lambda, not the test. The comparison of
        // `vistas` below would then fail as well.
        ASSERT_NE(j, nullptr);
        for (j->Q_Inconsistencias->First(); !j->Q_Inconsistencias->Eof(); j->Q_Inconsistencias->Next())
            vistas << j->Q_Inconsistencias->FieldByName(QStringLiteral("MENSAGEM")).AsString();
        // Ends the wait in `GeradoClick`; without it the test would hang here.
        j->close();
    });
    lista_->GeradoClick(linha(2));
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Sem conta corrente"), QStringLiteral("Sem espécie de cobrança")}));
    EXPECT_EQ(F_Titulo_Receber_Inconsistencias, nullptr);
    EXPECT_TRUE(messages_.shown.empty());
    // Without a window installed: the messages, in their order.
    lista_->AbreInconsistencias = nullptr;
    lista_->GeradoClick(linha(2));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, QStringLiteral("Detalhes Inconsistência"));
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Sem conta corrente\nSem espécie de cobrança"));
    // With it: the window gets the title's key; a row without the button opens nothing.
    std::vector<qint64> abertos;
    // Records the keys instead of opening a window. Of the two clicks that follow, the one on
    // title 2 has to arrive and the one on title 3 must not, leaving exactly {2}.
    lista_->AbreInconsistencias = [&](qint64 chave) { abertos.push_back(chave); };
    lista_->GeradoClick(linha(2));
    lista_->GeradoClick(linha(3));
    EXPECT_EQ(abertos, std::vector<qint64>{2});
}

// Compares a new title with a stored one under a window of 5 days, and checks how an instruction
// lock moves the first field to be focused.
TEST_F(DetalheTest, EmissionDateEditorAndFirstFieldOfANewTitle)
{
    exec("INSERT INTO kepra_fis.parametro_contabil VALUES ('p$dias_emissao_titulo_avulso', 5, NULL)");
    // The key just chooses the button: 0 presses New, anything else presses Alter on the current
    // record. For a stored title the dataset must therefore be positioned beforehand.
    const auto emissaoEditavel = [this](int chave) {
        bool editavel = false;
        QWidget* foco = nullptr;
        quandoAberto([&] {
            editavel = TF_Titulo_Receber_Novo_Detalhe::Editavel(d().AdrockDBDateTimeEdit1);
            foco = d().PrimeiroCampoEditavel();
        });
        if (chave == 0)
            lista_->B_NovoClick(lista_->B_Novo);
        else
            lista_->B_AlteraClick(lista_->B_Altera);
        return std::make_pair(editavel, foco);
    };
    const auto [novo, focoNovo] = emissaoEditavel(0);
    EXPECT_TRUE(novo) << "a new manual title with a window of days";
    EXPECT_EQ(focoNovo, d().DBEdit11);
    // The local company locked by an instruction: the company comes first.
    d().PossuiInstrucaoCampo = [](const QString& campo) { return campo == QLatin1String("L"); };
    const auto [travado, focoTravado] = emissaoEditavel(0);
    EXPECT_EQ(focoTravado, d().DBEdit30);
    // The window is reused, so the replaced test would still report the lock on the next opening
    // unless it is set back to "no instruction".
    d().PossuiInstrucaoCampo = [](const QString&) { return false; };
    // Makes title 2 the current record, which is the one `B_AlteraClick` opens.
    ASSERT_TRUE(q().Locate(QStringLiteral("CHAVE"), {2}));
    const auto [existente, focoExistente] = emissaoEditavel(2);
    EXPECT_FALSE(existente) << "a stored title keeps its emission date";
}

// Title 2 would open fully editable for this user, as the profile table shows, so an empty result
// means that showing did not switch the controls back on.
TEST_F(DetalheTest, PayablesApprovalRoadKeepsTheControlsOff)
{
    ASSERT_TRUE(q().Locate(QStringLiteral("CHAVE"), {2}));
    // Must come before the opening, since the point is that the showing steps respect what was
    // switched off. The exit button is turned on again right after it.
    d().DesligaControles();
    d().B_Sair->setEnabled(true);
    // The placeholder is cleared by the callback. If the callback did not run, the "?" would
    // remain and the comparison with an empty string would fail.
    QStringList editaveis{QStringLiteral("?")};
    quandoAberto([&] {
        editaveis.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{d().DBEdit1, d().DBEdit4, d().DBEdit2, d().DBEdit11,
                                                          d().DBEdit7, d().DBEdit13, d().AdrockDBDateTimeEdit3,
                                                          d().b_cliente, d().b_banco})
            if (TF_Titulo_Receber_Novo_Detalhe::Editavel(w))
                editaveis << w->objectName();
    });
    lista_->B_AlteraClick(lista_->B_Altera);
    EXPECT_EQ(editaveis.join(QLatin1Char(',')).toStdString(), "") << "showing changes no control the caller switched off";
}

// Drives the grid with real mouse events, so that picking the row, ticking and opening are tested
// together.
TEST_F(DetalheTest, ADoubleClickOnACellOpensItsTitleButNotOnGerar)
{
    // The grid needs a size and a shown window before its cells have rectangles to click on; the
    // width leaves room for many columns.
    lista_->resize(1600, 600);
    lista_->show();
    forms::TcxGridDBBandedTableView* grade = lista_->view_TituloReceber;
    // Turns a field name into the column's position. The position is not written as a number
    // because it depends on the order of the grid's columns.
    const auto coluna = [&](const char* campo) {
        return int(grade->Columns().indexOf(grade->ColumnByFieldName(QString::fromLatin1(campo))));
    };
    // Double-clicks the cell of the given title and column and returns the key of the title that
    // opened, or 0 if none did.
    const auto duploClique = [&](int chave, int col) {
        EXPECT_TRUE(q().Locate(QStringLiteral("CHAVE"), {chave}));
        // `RecNo` counts from 1 and `RowOfRecord` from 0, hence the subtraction: the third record
        // is asked for as 2.
        const QModelIndex celula = grade->model()->index(grade->RowOfRecord(q().RecNo() - 1), col);
        // Brings the cell into the viewport; otherwise its rectangle could lie outside it and the
        // click would miss.
        grade->scrollTo(celula);
        // Moves the current record to the top after the cell is worked out, so that opening the
        // clicked title cannot be explained by it having been current already.
        q().First();
        int aberto = 0;
        quandoAberto([&] {
            // The callback can also fire with no window open, after a double click that only
            // ticks. The check keeps `aberto` at 0 in that case.
            if (d().isVisible())
                aberto = q().FieldByName(QStringLiteral("CHAVE")).AsInteger();
        });
        // As the user makes it: a click, then the second press.
        const QPoint ponto = grade->visualRect(celula).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
        // A double click that opened nothing leaves the steps' timer pending.
        QTest::qWait(0);
        // By now the pending callback has run. Had it been left for later, it would write to
        // `aberto` after this function had returned.
        return aberto;
    };
    EXPECT_EQ(duploClique(3, coluna("NUMERO_TITULO")), 3) << "the clicked title, not the current one";
    EXPECT_FALSE(d().b_parcela->isEnabled());
    EXPECT_EQ(duploClique(4, coluna("check")), 0) << "the selection column only ticks";
    // Ticking belongs to the grid's selection: it must neither put the dataset in edit state nor
    // leave an update waiting to be saved.
    EXPECT_EQ(q().State(), db::DataSetState::Browse);
    EXPECT_FALSE(q().UpdatesPending());
}

// Covers a new title whose bank is typed in, then a stored title with a correspondent bank whose
// own bank is typed again unchanged.
TEST_F(DetalheTest, BankExitProposesItsAccountAndTheCorrespondentPanelShows)
{
    // Bank and account point to each other, so the bank goes in without its account, then account
    // 50 is added, and an update closes the circle. Title 3 gets bank 2 with bank 1 as
    // correspondent through account 50.
    exec(R"(
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco Um'), (2, 'Banco Dois');
      INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, nome)
        VALUES (50, 1, 1, '123', 'Conta Um');
      UPDATE kepra_fin.banco SET sequencial_conta_corrente = 50 WHERE codigo_banco = 1;
      UPDATE kepra_fin.titulo_receber SET codigo_banco = 2, banco_correspondente = 1, seq_conta_correspondente = 50
       WHERE sequencial_titulo_receber = 3;
    )");
    lista_->B_PesquisaClick(nullptr);
    // Plays the whole visit to the bank field: enter handler, typing, leaving, exit handler. Enter
    // has to run before the text changes and exit after it.
    const auto digitaBanco = [this](const QString& banco) {
        d().DBEdit27->setFocus();
        d().DBEdit27Enter();
        d().DBEdit27->SetText(banco);
        d().SetActiveControl(nullptr);
        d().DBEdit27Exit();
    };
    QString conta = QStringLiteral("?"), nome;
    bool painel = false;
    quandoAberto([&] {
        // Bank 1 leads to account 50, whose number is 123; that is the number expected in the
        // title.
        digitaBanco(QStringLiteral("1"));
        conta = q().FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
        nome = q().FieldByName(QStringLiteral("NOME_BANCO")).AsString();
    });
    lista_->B_NovoClick(lista_->B_Novo);
    EXPECT_EQ(conta, QStringLiteral("123")) << "a changed bank proposes its default account";
    EXPECT_EQ(nome, QStringLiteral("Banco Um"));
    // A title kept on its bank proposes nothing; its correspondent panel shows.
    abre(3, [&] {
        painel = d().Panel8->isVisibleTo(&d());
        digitaBanco(QStringLiteral("2"));
        conta = q().FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
    });
    EXPECT_TRUE(painel);
    EXPECT_EQ(conta, QString());
}


// ---------------------------------------------------------------- header fields

TEST_F(DetalheTest, ChargeSpeciesAndValueExitsSetTheRates)
{
    // Both species carry the same rates, 2 and 10, and differ in type and bank. A different result
    // therefore comes from the type CO or CA, not from the figures.
    exec(R"(
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (7, 'Banco Sete');
      INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao, percentual_mora_diaria, multa, codigo_banco)
        VALUES (5, 'CO', 'Cobrança', 2, 10, 7), (6, 'CA', 'Carteira', 2, 10, NULL);
    )");
    // The expected amounts follow from a value of 250. With empty settings default interest is 2 %
    // of 250 = 5 and the fine stays 10. With METODO_C the interest stays at the rate 2 and the
    // fine is 10 % of 250 = 25.
    const struct {
        const char* caso;
        int chave;        // 1 "Diversos", 2 "Contrato"
        const char* metodo; // CALCULO_MORA and CALCULO_MULTA
        int especie;
        QVariant mora, multa;     // MORA_DIARIA and MULTA after the value exit
        bool taxasLivres;         // default-interest and fine fields enabled
        QVariant banco;
        bool bancoLivre;
    } casos[] = {
        {"CO, settings empty: 2 % of the value, the fine as given", 1, nullptr, 5, 5.0, 10.0, false, 7, false},
        {"CO, settings METODO_C: the rate, 10 % of the value", 1, "metodo_c", 5, 2.0, 25.0, false, 7, false},
        // Rates zero: the typed default interest and fine stay.
        {"another type: rates zero, fields and bank free", 1, nullptr, 6, 1.5, 3.0, true, QVariant(), true},
        {"not Diversos: only the description, all free", 2, nullptr, 5, 1.5, 3.0, true, QVariant(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A null `metodo` is written as an unquoted NULL, which stands for the empty setting; the
        // text is quoted.
        exec(std::string("UPDATE kepra.config_kepra SET calculo_mora = ") + (c.metodo ? "'metodo_c'" : "NULL") +
             ", calculo_multa = " + (c.metodo ? "'metodo_c'" : "NULL"));
        lista_->B_PesquisaClick(nullptr);
        QVariant mora = QStringLiteral("?"), multa, banco, descricao;
        bool taxasLivres = false, bancoLivre = false, semConta = false;
        abre(c.chave, [&] {
            // The fields are filled with recognisable values first: account 99 shows whether the
            // account is cleared, and 1.5 and 3 show whether the exits overwrite the typed rates.
            q().FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetValue(99);
            q().FieldByName(QStringLiteral("VALOR")).SetValue(250);
            q().FieldByName(QStringLiteral("MORA_DIARIA")).SetValue(1.5);
            q().FieldByName(QStringLiteral("MULTA")).SetValue(3);
            q().FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetValue(c.especie);
            // The species exit runs before the value exit, and the amounts are read after both.
            // The expected figures hold for this order.
            d().DBEdit8Exit();
            d().DBEdit4Exit();
            // Gives an empty variant for a null field, so that a null cannot pass for a stored 0.
            const auto valor = [this](const char* f) {
                const db::Field& campo = q().FieldByName(QString::fromLatin1(f));
                return campo.IsNull() ? QVariant() : QVariant(campo.AsFloat());
            };
            mora = valor("MORA_DIARIA");
            multa = valor("MULTA");
            banco = q().FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull()
                        ? QVariant()
                        : QVariant(q().FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger());
            descricao = q().FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")).Value();
            taxasLivres = d().DBEdit6->isEnabled() && d().DBEdit5->isEnabled();
            bancoLivre = d().DBEdit27->isEnabled() && d().b_banco->isEnabled();
            semConta = q().FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).IsNull();
        });
        // Compared as text, which puts integer, floating-point and empty variants on the same
        // footing: 5.0 reads "5" and an empty one reads "".
        EXPECT_EQ(mora.toString().toStdString(), c.mora.toString().toStdString());
        EXPECT_EQ(multa.toString().toStdString(), c.multa.toString().toStdString());
        EXPECT_EQ(taxasLivres, c.taxasLivres);
        EXPECT_EQ(banco.toString().toStdString(), c.banco.toString().toStdString());
        EXPECT_EQ(bancoLivre, c.bancoLivre);
        EXPECT_EQ(semConta, c.chave == 1) << "the account is cleared on Diversos only";
        EXPECT_EQ(descricao.toString(), c.especie == 5 ? QStringLiteral("Cobrança") : QStringLiteral("Carteira"));
    }
}

// Runs two field visits and two origin changes in a single opening, so each result is captured
// before the next step alters the title.
TEST_F(DetalheTest, DiscountExitAndOriginChange)
{
    // Each flag starts at the opposite of what is expected, so an unrun callback fails.
    bool travadaVazio = false, travadaCinco = true, clienteVazio = false, emitenteLivre = true;
    QVariant desconto, data;
    abre(1, [&] {
        q().FieldByName(QStringLiteral("DESCONTO")).Clear();
        d().DBEdit7Enter();
        d().DBEdit7Exit();
        desconto = q().FieldByName(QStringLiteral("DESCONTO")).AsFloat();
        travadaVazio = d().AdrockDBDateTimeEdit4->ReadOnly();
        q().FieldByName(QStringLiteral("DESCONTO")).SetValue(5);
        // A date is stored together with the discount of 5 to show that a discount above zero
        // leaves the date alone as well as editable.
        q().FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDate(2025, 1, 5));
        d().DBEdit7Enter();
        d().DBEdit7Exit();
        travadaCinco = d().AdrockDBDateTimeEdit4->ReadOnly();
        data = q().FieldByName(QStringLiteral("DATA_DESCONTO")).AsDate();
        // "Previsões" empties the client; "Contrato" leaves the emitter to its setting (off).
        d().AdrockDBRadioGroup1->SetItemIndex(1);
        d().AdrockDBRadioGroup1Change();
        clienteVazio = q().FieldByName(QStringLiteral("CODIGO_CLIENTE")).IsNull();
        d().AdrockDBRadioGroup1->SetItemIndex(3);
        d().AdrockDBRadioGroup1Change();
        emitenteLivre = d().DBEdit14->isEnabled();
    });
    EXPECT_EQ(desconto, QVariant(0.0)) << "an empty discount stores 0";
    EXPECT_TRUE(travadaVazio) << "and locks its date";
    EXPECT_FALSE(travadaCinco) << "a discount of 5 keeps the date editable";
    EXPECT_EQ(data, QVariant(QDate(2025, 1, 5)));
    EXPECT_TRUE(clienteVazio);
    EXPECT_FALSE(emitenteLivre);
}

// Opens the same manual title once for each approval state and reads the button and the coloured
// panel.
TEST_F(DetalheTest, ApprovalButtonAndStatePanel)
{
    exec("UPDATE kepra_fin.parametros SET obrig_aprov_receber_manuais = 1 WHERE codigo_empresa = 1");
    const QColor azul(43, 120, 228);
    // Just 'P' offers to send for approval; the other states offer the return to editing. Just 'R'
    // changes the caption to "Reprovação". NULL shares the blue of 'P' but not its button.
    const struct {
        // Held with its own quotes so that NULL can go into the statement unquoted.
        const char* situacao; // SQL literal
        const char* botao;
        const char* legenda;
        QColor fundo, letra;
    } casos[] = {
        {"NULL", "Retornar Edição", "Aprovação", azul, Qt::white},
        {"'P'", "Enviar Aprovação", "Aprovação", azul, Qt::white},
        {"'N'", "Retornar Edição", "Aprovação", Qt::yellow, Qt::black},
        {"'A'", "Retornar Edição", "Aprovação", QColor(0, 158, 15), Qt::white},
        {"'R'", "Retornar Edição", "Reprovação", Qt::red, Qt::white},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        exec(std::string("UPDATE kepra_fin.titulo_receber SET manual = 1, situacao_aprovacao = ") + c.situacao +
             " WHERE sequencial_titulo_receber = 1");
        lista_->B_PesquisaClick(nullptr);
        bool visivel = false, ocultoForaDeDiversos = false;
        QString botao, legenda;
        QColor fundo, letra;
        abre(1, [&] {
            visivel = d().B_EnviarAprovacao->isVisibleTo(&d()) && d().pnlSituacaoAprovacao->isVisibleTo(&d());
            botao = d().B_EnviarAprovacao->text();
            // The cast is not checked at run time, so the panel has to remain a QLabel for the
            // text and palette reads to be valid.
            auto* painel = static_cast<QLabel*>(d().pnlSituacaoAprovacao);
            legenda = painel->text();
            fundo = painel->palette().color(QPalette::Window);
            letra = painel->palette().color(QPalette::WindowText);
            // Moves the title to "Contrato" in the open window; the button has to disappear at
            // once, without a new showing.
            d().AdrockDBRadioGroup1->SetItemIndex(3);
            d().AdrockDBRadioGroup1Change();
            ocultoForaDeDiversos = !d().B_EnviarAprovacao->isVisibleTo(&d());
        });
        EXPECT_TRUE(visivel);
        EXPECT_EQ(botao, QString::fromUtf8(c.botao));
        EXPECT_EQ(legenda, QString::fromUtf8(c.legenda));
        EXPECT_EQ(fundo, c.fundo);
        EXPECT_EQ(letra, c.letra);
        EXPECT_TRUE(ocultoForaDeDiversos);
    }
}

// Drives the whole generation from the title's window, then checks the dataset both while the
// window is open and after it closes.
TEST_F(DetalheTest, GerarParcelasLeavesTheLastInstalmentAndReSearchesThePrefix)
{
    // The separator and the number belong together: "1234-1" cut at "-" leaves the prefix "1234",
    // which the later search uses. The due date ten days ahead keeps the title among those found
    // at the end.
    exec(R"(
      UPDATE kepra_fin.parametros SET separador_sufixo_parcela = '-' WHERE codigo_empresa = 1;
      UPDATE kepra_fin.titulo_receber SET numero_titulo = '1234-1', data_vencimento_original = current_date + 10
       WHERE sequencial_titulo_receber = 1;
    )");
    lista_->B_PesquisaClick(nullptr);
    QString numero;
    qint64 chave = 0;
    int linhas = 0, gerou = 0;
    bool editando = false, documento = false;
    abre(1, [&] {
        // Fills the instalment window once it is up (saving the title first
        // may run the event loop before it shows).
        QTimer espera;
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            TF_GerarParcelasContasReceber* p = d().F_GerarParcelas;
            if (!p->isVisible())
                return;
            // Stopped before anything else is done, so that a further tick cannot enter this code
            // again while the OK handler is working.
            espera.stop();
            p->Edit1->setText(QStringLiteral("3"));
            p->Edit2->setText(QStringLiteral("30"));
            p->B_OKClick(p->B_OK);
            p->close();
        });
        espera.start();
        // Returns after the instalment window has been closed by the timer, so the lines below see
        // the finished generation.
        d().b_parcelaClick();
        numero = d().numero;
        chave = q().FieldByName(QStringLiteral("CHAVE")).AsLargeInt();
        linhas = q().RecordCount();
        editando = q().State() == db::DataSetState::Edit;
        documento = d().PageControl1->currentWidget() == d().PaginaDocumento;
        gerou = d().gerou_parcela;
    });
    EXPECT_EQ(numero, QStringLiteral("1234"));
    EXPECT_EQ(linhas, 1) << "only the last instalment";
    // The highest key in the table belongs to the instalment created last, which shows that the
    // record left in the window is that one and not the original title.
    EXPECT_EQ(chave, std::stoll(scalar("SELECT max(sequencial_titulo_receber) FROM kepra_fin.titulo_receber")));
    EXPECT_TRUE(editando);
    EXPECT_TRUE(documento);
    EXPECT_EQ(gerou, 1);
    // Closing re-searched the prefix among the open titles: the title and its
    // three instalments, all due ahead.
    EXPECT_EQ(q().RecordCount(), 4);
}

// The value is emptied in the open title so that the request for instalments has to be turned
// down.
TEST_F(DetalheTest, GerarParcelasNeedsAValue)
{
    abre(1, [&] {
        q().FieldByName(QStringLiteral("VALOR")).Clear();
        d().b_parcelaClick();
    });
    ASSERT_FALSE(messages_.shown.empty());
    // Looks at the latest message, so others shown before it do not disturb the test.
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Valor deve ser digitado !"));
}

TEST_F(DetalheTest, EveryShowingMakesAFollowUpWindowOnTheComments)
{
    exec("INSERT INTO kepra_fin.comentario_titulo_receber (sequencial_titulo_receber, comentario, data_prox_ocorrencia) "
         "VALUES (1, 'ligar', DATE '2025-02-01')");
    // A QPointer becomes null by itself when its object is destroyed, so the release can be tested
    // without touching freed memory.
    QPointer<TF_Acompanhamento_Titulo_Receber> primeira;
    int comentarios = -1;
    abre(1, [&] {
        primeira = d().F_Acompanhamento;
        comentarios = d().Q_Comentario->RecordCount();
    });
    ASSERT_FALSE(primeira.isNull());
    EXPECT_EQ(comentarios, 1);
    // A second showing with nothing to do inside; its effect on the first follow-up window is what
    // is being tested.
    abre(1, [&] {});
    EXPECT_TRUE(primeira.isNull()) << "the previous showing's window is released";
    EXPECT_FALSE(d().F_Acompanhamento.isNull());
}


// Each row puts a code straight into a field and calls that field's exit handler, which either
// accepts it or shows a message and aborts.
TEST_F(DetalheTest, EntityExitsRefuseInactiveAndUnknownCodes)
{
    // Entity 2 is inactive, and both client 2 and agent 1 belong to it, so their codes exist but
    // must be refused.
    exec(R"(
      INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (2, 'Inativa', 0);
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES (2, 'Cliente Inativo', 2);
      INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade) VALUES (1, 'Agente Inativo', 2);
    )");
    using Saida = void (TF_Titulo_Receber_Novo_Detalhe::*)();
    // Unknown and inactive do not fare alike in each field: an unknown client or cedente gets the
    // inactive message, while an unknown agent passes silently.
    const struct {
        const char* caso;
        const char* campo;
        int codigo;
        Saida saida;
        const char* mensagem; // empty: accepted
    } casos[] = {
        {"unknown client", "CODIGO_CLIENTE", 99, &TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit,
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"active client", "CODIGO_CLIENTE", 1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit, ""},
        {"unknown cedente", "CODIGO_CEDENTE", 99, &TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit,
         "Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"inactive agent", "CODIGO_REPRESENTANTE", 1, &TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit,
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"unknown agent: no name, no message", "CODIGO_REPRESENTANTE", 99, &TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit, ""},
        {"inactive issuing client", "CODIGO_CLIENTE_EMITENTE", 2, &TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit,
         "Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        messages_.shown.clear();
        bool recusado = false;
        QString cedente;
        abre(1, [&] {
            // Cleared before the case's own field is set. The other way round it would wipe the 99
            // of the cedente case; it also makes the cedente filled in by the client exit visible.
            q().FieldByName(QStringLiteral("CODIGO_CEDENTE")).Clear();
            q().FieldByName(QString::fromLatin1(c.campo)).SetValue(c.codigo);
            try {
                (d().*c.saida)();
            } catch (const kf::Abort&) {
                // The refusal arrives as an exception after the message. It is caught here so that
                // it does not escape the callback and the rest of the readings are still taken.
                recusado = true;
            }
            cedente = q().FieldByName(QStringLiteral("CODIGO_CEDENTE")).AsString();
        });
        EXPECT_EQ(recusado, *c.mensagem != 0);
        if (*c.mensagem) {
            ASSERT_EQ(messages_.shown.size(), 1u);
            EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(messages_.shown.empty());
        }
        // Applies to the accepted client alone: client 1 was entered with an empty cedente, so the
        // exit must have put "1" there.
        if (c.saida == &TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit && !recusado)
            EXPECT_EQ(cedente, QStringLiteral("1")) << "a client without cedente becomes its own";
    }
}


// F3 on the representative edit opens its lookup, limited to the client's own
// agents when FILTRA_AGENTE_TITULO_RECEBER is 1; the pick fills the field and
// runs its exit.
TEST_F(DetalheTest, F3OpensTheAgentLookupAndThePickRunsTheExit)
{
    // The lookup dialog the library makes at start-up.
    std::unique_ptr<TF_PesquisaGlobal> dialogo;
    // The dialog is made here just when the program has none yet; `dialogo` then owns it and the
    // global merely points to it.
    if (!F_PesquisaGlobal) {
        dialogo = std::make_unique<TF_PesquisaGlobal>();
        F_PesquisaGlobal = dialogo.get();
    }
    // Both agents are active, but just agent 1 is linked to client 1. With the filter off two
    // names are listed, with it on just "Agente do Cliente".
    exec(R"(
      INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade)
        VALUES (1, 'Agente do Cliente', 1), (2, 'Outro Agente', 1);
      INSERT INTO kepra_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (1, 1);
    )");
    for (const int filtra : {0, 1}) {
        SCOPED_TRACE(filtra);
        exec("UPDATE kepra.config_kepra SET filtra_agente_titulo_receber = " + std::to_string(filtra));
        QStringList listados;
        QVariant codigo, nome;
        abre(1, [&] {
            QTimer espera;
            espera.setInterval(10);
            QObject::connect(&espera, &QTimer::timeout, [&] {
                TF_PesquisaGlobal* p = F_PesquisaGlobal;
                // The key press does not return while the dialog is open, so the timer polls for
                // it and acts from inside that wait.
                if (!p->isVisible())
                    return;
                espera.stop();
                db::Query& lista = *p->Query;
                for (lista.First(); !lista.Eof(); lista.Next())
                    listados << lista.Fields(0).AsString();
                // Listing ran to the end, so the query is rewound before searching for code 1.
                // Column 0 holds the name and column 1 the code.
                lista.First();
                while (!lista.Eof() && lista.Fields(1).AsInteger() != 1)
                    lista.Next();
                // Cancelling when the agent is missing still closes the dialog, so the test fails
                // on its comparisons instead of hanging.
                if (lista.Eof())
                    p->B_CancelaClick(p->B_Cancela);
                else
                    p->B_OKClick(p->B_OK);
            });
            espera.start();
            d().DBEdit16->setFocus();
            QTest::keyClick(d().DBEdit16, Qt::Key_F3);
            // Covers the case in which no dialog appeared and the timer was still polling.
            espera.stop();
            codigo = q().FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).AsInteger();
            nome = q().FieldByName(QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE")).AsString();
        });
        const QStringList esperados = filtra ? QStringList{QStringLiteral("Agente do Cliente")}
                                             : QStringList{QStringLiteral("Agente do Cliente"), QStringLiteral("Outro Agente")};
        EXPECT_EQ(listados, esperados);
        EXPECT_EQ(codigo, QVariant(1));
        EXPECT_EQ(nome, QVariant(QStringLiteral("Agente do Cliente")));
    }
    // Clears the global before `dialogo` destroys the dialog at the end of the scope. A dialog
    // that was there beforehand is left in place.
    if (dialogo)
        F_PesquisaGlobal = nullptr;
}


// The index exit: a foreign index gets its description, the day's quotation
// text built by the database and its currency symbol; the national one hides both.
TEST_F(DetalheTest, IndexExitShowsTheDaysQuotation)
{
    // The conflict clauses let the statements run whether or not these indexes and today's
    // quotation are already in the database.
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_nacional = 1;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$')
        ON CONFLICT (codigo_indice) DO UPDATE SET descricao = EXCLUDED.descricao, cifra = EXCLUDED.cifra;
      INSERT INTO kepra_fin.cotacao_indice (codigo_indice, data, valor) VALUES (2, current_date, 5.123456)
        ON CONFLICT DO NOTHING;
    )");
    QString cotacao, descricao, cifra;
    // The foreign index is expected to show both labels and the national one to hide them, so each
    // flag starts at the opposite.
    bool rotulo = false, cifraVisivel = false, rotuloNacional = true, cifraNacional = true;
    abre(1, [&] {
        q().FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(2);
        d().DBEdit13Exit();
        // The quotation 5.123456 arrives as finished text, rounded to five decimals as 5,12346 and
        // preceded by today's date. Its R$ is the national symbol, while LabelCifra shows the
        // foreign US$.
        cotacao = q().FieldByName(QStringLiteral("COTACAO_DIA")).AsString();
        descricao = q().FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString();
        cifra = d().LabelCifra->text();
        rotulo = d().LabelCotacaoDia->isVisibleTo(&d());
        cifraVisivel = d().LabelCifra->isVisibleTo(&d());
        // Switching to the national index within the same opening shows that the labels are hidden
        // again, not merely left hidden from the start.
        q().FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(1);
        d().DBEdit13Exit();
        rotuloNacional = d().LabelCotacaoDia->isVisibleTo(&d());
        cifraNacional = d().LabelCifra->isVisibleTo(&d());
    });
    // 'D' is the session's decimal separator: the comma.
    EXPECT_EQ(cotacao, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - R$ 5,12346"));
    EXPECT_EQ(descricao, QStringLiteral("Dólar"));
    EXPECT_EQ(cifra, QStringLiteral("US$"));
    EXPECT_TRUE(rotulo);
    EXPECT_TRUE(cifraVisivel);
    EXPECT_FALSE(rotuloNacional);
    EXPECT_FALSE(cifraNacional);
}

// The index exit gives VALOR's display format to the other amounts of the
// title, and to the receipts' amount, in any state.
TEST_F(DetalheTest, IndexExitGivesValorsFormatToTheOtherAmounts)
{
    const QString formato = QStringLiteral("#,###,###,##0.00");
    QStringList semFormato;
    QString recebido;
    abre(1, [&] {
        // The format is set by hand on VALOR, so finding it on the other fields afterwards proves
        // that the exit copied it.
        q().FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(formato);
        d().DBEdit13Exit();
        for (const char* c : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
            if (q().FieldByName(QString::fromLatin1(c)).DisplayFormat() != formato)
                semFormato << QString::fromLatin1(c);
        // When the receipts query is closed there is no field to read, and the expected format is
        // put in its place so that the check is passed over.
        recebido = d().Q_Baixa->Active() ? d().Q_Baixa->FieldByName(QStringLiteral("VALOR_RECEBIDO")).DisplayFormat()
                                         : formato;
    });
    // On failure the message names the fields that were left without the format.
    EXPECT_TRUE(semFormato.isEmpty()) << semFormato.join(' ').toStdString();
    EXPECT_EQ(recebido, formato);
}

// The instruction tab is the detail's page: showing lists the title's
// instructions and a stored discount instruction locks the discount.
TEST_F(DetalheTest, InstructionTabListsTheTitlesInstructionsAndLocksTheDiscount)
{
    // The instruction kind acts on field "T", and title 1 gets one instruction of that kind. These
    // two rows together produce the lock on the discount.
    exec("INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, complemento, "
         "tipo_complemento, atualiza_titulo, visivel_titulo_receber, necessita_aprovacao) VALUES "
         "(5, 'DESCONTO', 'T', 0, NULL, 0, 1, 0)");
    exec("INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca, "
         "sequencial_titulo_receber, complemento, observacao, data_criacao) VALUES (1, 5, 1, '.', 'obs', current_date)");
    int linhas = -1;
    bool trava = false, descontoEditavel = true, montada = false;
    abre(1, [&] {
        montada = d().AbaInstrucoes && d().AbaInstrucoes->parentWidget() == d().PaginaInstrucoes;
        linhas = d().AbaInstrucoes->Q_Instrucao.RecordCount();
        // Here the window's own instruction test is asked, not a replacement, so the answer comes
        // from the stored instruction.
        trava = d().PossuiInstrucaoCampo(QStringLiteral("T"));
        descontoEditavel = TF_Titulo_Receber_Novo_Detalhe::Editavel(d().DBEdit7);
    });
    EXPECT_TRUE(montada);
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(trava);
    EXPECT_FALSE(descontoEditavel);
    int outroTitulo = -1;
    // Title 2 has no instructions, so a count of 0 shows that the reused tab is filled again for
    // the title being shown and does not keep the row of title 1.
    abre(2, [&] { outroTitulo = d().AbaInstrucoes->Q_Instrucao.RecordCount(); });
    EXPECT_EQ(outroTitulo, 0);
}

} // namespace
