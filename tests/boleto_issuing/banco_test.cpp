// The bank register on a real database, driven through its windows: a new
// bank's defaults and what the update object writes; the header locked by an
// approval row; the code's exit; the ISPB keys; the histories' checks; the
// product links; the bar-code layouts (standard layout, field order, field
// names, copy, deletion with fields); a cheque position typed and saved.
#include "boleto_issuing/banco_consulta.h"
#include "boleto_issuing/banco_detalhe.h"
#include "boleto_issuing/banco_lista.h"
#include "boleto_issuing/config_boleto.h"
#include "boleto_issuing/tipo_codbar.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "payables/cheques/posicao_cheque.h"
#include "db_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <libpq-fe.h>

using namespace kf;
using namespace kf::boleto_issuing;

namespace {

// Gives each test a seeded database, the bank list and the list's record form. Tests call the
// forms' handlers directly and then check three things: the dataset, the tables through `scalar`,
// and the messages that `messages_` recorded. Questions are answered from `messages_.answers`,
// which a test must fill before the command that asks.
class BancoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base class goes first because `exec` and `conn()` below work on the connection it
        // prepares.
        DatabaseTest::SetUp();
        // Bank 1 alone carries a rate, a print procedure and non-zero cheque values, so a save
        // that wrongly resets or overwrites them shows up. Bank 104 gets no agency, account or
        // layout below and serves as the case with nothing attached.
        exec("INSERT INTO kepra_fin.banco (codigo_banco, nome, home_page, taxa, procedure_imprime_boleto,"
             " coluna_valor_cheque2, impressao_oitavos) VALUES"
             " (1, 'Banco do Brasil', 'www.bb.com.br', 1.5, 'BB_IMPRIME', 61, 1),"
             " (237, 'Bradesco', 'www.bradesco.com.br', NULL, NULL, 0, 0),"
             " (341, 'Itaú', 'www.itau.com.br', NULL, NULL, 0, 0),"
             " (104, 'Caixa', NULL, NULL, NULL, 0, 0)");
        exec("INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES"
             " (1, 1, '0412'), (2, 237, '3069'), (3, 341, '0457')");
        // One account for each of banks 1, 237 and 341. Tests that add approval rows or a
        // correspondent link refer to these as accounts 11, 12 and 13.
        exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco,"
             " sequencial_agencia) VALUES (11, 1, 1, 1), (12, 1, 237, 2), (13, 1, 341, 3)");
        // Kind C1 is a credit and D1 a debit, so history 10 below is a credit and 20 a debit. The
        // history test swaps them to provoke the wrong-kind messages.
        exec("INSERT INTO kepra_fin.especie_movimento VALUES ('C1', 'Crédito', 'C'), ('D1', 'Débito', 'D')");
        exec("INSERT INTO kepra_fin.historico_bancario VALUES (10, 'Depósito', 'C1'), (20, 'Tarifa', 'D1')");
        exec("INSERT INTO kepra_fin.produto_financeiro VALUES (1, 'CDB'), (2, 'Conta Garantida')");
        // Layout 100 is the standard one (last value 1) and owns the five fields inserted next.
        // Layout 101 is not standard and starts without fields.
        exec("INSERT INTO kepra_fin.tipo_codbar VALUES (100, 341, 'Boleto', 1), (101, 341, 'Convênio', 0)");
        // The four fields of kind 0 have orders 1 to 4 and the one of kind 1 has order 9. The jump
        // to 9 is deliberate test data: it tells a next order counted within kind 0 (5) from one
        // counted over the whole layout (10).
        exec("INSERT INTO kepra_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem,"
             " nome_campo, descricao, posicao, tamanho, tipo) VALUES"
             " (901, 100, 341, 1, 'CODIGO_BANCO', 'Banco', 1, 3, 0), (902, 100, 341, 2, 'MOEDA', 'Moeda', 4, 1, 0),"
             " (903, 100, 341, 3, 'DIGITO_CODIGO_BARRA', 'DV', 5, 1, 0),"
             " (904, 100, 341, 4, 'FATOR_VENCIMENTO', 'Fator', 6, 4, 0),"
             " (905, 100, 341, 9, 'LINHA_DIGITAVEL_BOLETO', 'Linha', 1, 47, 1)");
        database_ = std::make_unique<db::Database>();
        // The forms work on the same connection as `exec` and `scalar`. A test can therefore see
        // what a form wrote before any commit, and can open a transaction around a form's command.
        database_->attachHandle(conn());
        setMessageService(&messages_);
        // Exceptions that reach the application handler are kept as text, so a test can assert
        // that none arrived and print them if one did.
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
        lista_ = forms::CreateForm<TF_Banco>();
        // The record form is reached through the list and is not created here, which is why
        // TearDown frees the list alone.
        detalhe_ = lista_->F_Banco_Detalhe;
    }
    void TearDown() override
    {
        // The windows go while the database object still exists, since their queries use it. The
        // handler and message service are then unset because both point into this fixture, and
        // `database_` goes before the base class ends its connection.
        freeWindow(lista_);
        Application::instance().setExceptionHandler(nullptr);
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    db::Query& banco() { return *lista_->Q_Banco; }
    // Positions the list on a bank and shows its sub-lists, as showing the
    // record form does.
    void abre(int codigo)
    {
        // `ASSERT_TRUE` returns from the enclosing function without a value, so this helper has to
        // stay `void`.
        ASSERT_TRUE(banco().Locate(QStringLiteral("CODIGO_BANCO"), {codigo}));
        detalhe_->AbreSubListas();
    }
    void gravaBanco()
    {
        // `Grava` saves whatever dataset `MainTable` names. Tests skip the normal opening of the
        // form, so the dataset is assigned here first.
        detalhe_->MainTable = &banco();
        detalhe_->Grava();
    }
    // Gives an empty string when nothing was shown, so comparing with "" asserts that there was no
    // message. Call `messages_.shown.clear()` first if an earlier step may have left one.
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }
    // Any state but idle counts as open, including a transaction that has failed and waits for its
    // rollback.
    bool emTransacao() const { return PQtransactionStatus(conn()) != PQTRANS_IDLE; }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    QStringList reported_;
    TF_Banco* lista_ = nullptr;
    TF_Banco_Detalhe* detalhe_ = nullptr;
};

// The source literals hold accented text in UTF-8, so they are decoded explicitly before being
// compared with Qt strings.
QString t8(const char* s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------- bank row

// The list's commands go through the record form on the list's dataset.
TEST_F(BancoTest, ListCommandsOpenTheRecordFormOnTheListsRow)
{
    EXPECT_EQ(lista_->Q_Banco->RecordCount(), 4);
    const struct {
        const char* caso;
        std::function<void()> comando;
        db::DataSetState estado;
    } casos[] = {
        {"Novo", [this] { lista_->B_NovoClick(lista_); }, db::DataSetState::Insert},
        {"Altera", [this] { lista_->B_AlteraClick(lista_); }, db::DataSetState::Edit},
        {"double click", [this] { Q_EMIT lista_->DBGrid1->doubleClicked(lista_->DBGrid1->model()->index(0, 0)); },
         db::DataSetState::Edit},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(banco().Locate(QStringLiteral("CODIGO_BANCO"), {341}));
        bool mostrado = false;
        // The command runs a modal dialog and does not return until it closes. The check is
        // therefore queued beforehand: it fires inside the dialog's event loop, looks at the state
        // and rejects the dialog. `mostrado` stays false if the dialog never came up on the list's
        // dataset.
        QTimer::singleShot(0, detalhe_, [&] {
            mostrado = detalhe_->isVisible() && detalhe_->MainTable == lista_->Q_Banco;
            EXPECT_EQ(banco().State(), c.estado);
            detalhe_->reject();
        });
        c.comando();
        EXPECT_TRUE(mostrado);
        // Rejecting the form must drop the pending insert or edit; the next case also needs the
        // dataset back in Browse for its `Locate`.
        EXPECT_EQ(banco().State(), db::DataSetState::Browse);
    }
    // Bank 104 is used because no seeded agency, account or layout refers to it. The queued
    // `mrYes` answers the delete confirmation.
    ASSERT_TRUE(banco().Locate(QStringLiteral("CODIGO_BANCO"), {104}));
    messages_.answers = {mrYes};
    lista_->B_ExcluiClick(lista_);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.banco WHERE codigo_banco = 104"), "0");
}

TEST_F(BancoTest, NewBankTakesItsDefaultsAndAnInitialNumberBelowOneIsStoredAsOne)
{
    // `Append` alone has to fill the defaults; nothing is typed before they are compared.
    banco().Append();
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {
        {"BANCO_CORRESPONDENTE", "0"}, {"TIPO_NUMERACAO_BOLETO", "B"}, {"NUMERO_DOCUMENTO_BOLETO", "T"},
        {"LINHA_VALOR", "0"},          {"COLUNA_ANO_CHEQUE3", "0"},    {"QUANTIDADE_CHEQUES", "0"},
        {"QUANTIDADE_LINHAS", "0"},    {"LARGURA", "0"},               {"IMPRESSAO_OITAVOS", "0"},
        {"ANO_QUANTIDADE_CASAS", "4"}, {"DESCRICAO_VENCIMENTO", "BOM PARA "}, {"LEIAUTE_PAGFOR", "CNAB 240"},
        {"NUMERO_INICIAL_REMESSA_PAGFOR", "1"},
    };
    for (const auto& p : padroes)
        EXPECT_EQ(banco().FieldByName(QString::fromLatin1(p.campo)).AsString(), t8(p.valor)) << p.campo;
    banco().FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(900);
    banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Banco Novo"));
    // Zero replaces the default of 1 in the dataset, and the save has to turn it back into 1.
    banco().FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).SetValue(0);
    gravaBanco();
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QLatin1Char('\n')).toStdString();
    // The bar placed right after the description makes its trailing blank visible: the result must
    // read "BOM PARA |", not "BOM PARA|".
    EXPECT_EQ(scalar("SELECT numero_inicial_remessa_pagfor || ' ' || descricao_vencimento || '|' || leiaute_pagfor"
                     " FROM kepra_fin.banco WHERE codigo_banco = 900"),
              "1 BOM PARA |CNAB 240");
}

// The update object writes the edited groups, keeps the second cheque's
// columns, IMPRESSAO_OITAVOS and the "other" group as read, and never writes
// the read-only group.
TEST_F(BancoTest, UpdateWritesTheGroupsAndLeavesTheReadOnlyGroupAlone)
{
    abre(1);
    banco().Edit();
    banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Banco do Brasil S.A."));
    // This column belongs to the read-only group: the dataset accepts the new value, but the save
    // must not send it, so BB_IMPRIME is expected below.
    banco().FieldByName(QStringLiteral("PROCEDURE_IMPRIME_BOLETO")).SetValue(QStringLiteral("OUTRA"));
    gravaBanco();
    // Only the name differs from the seeded row. The rate 1.5 reads back as 1.5000 because the
    // column keeps four decimals, and 61 and 1 show that the second cheque's column and
    // IMPRESSAO_OITAVOS were not reset.
    EXPECT_EQ(scalar("SELECT nome || '|' || taxa || '|' || procedure_imprime_boleto || '|' || coluna_valor_cheque2"
                     " || '|' || impressao_oitavos FROM kepra_fin.banco WHERE codigo_banco = 1"),
              "Banco do Brasil S.A.|1.5000|BB_IMPRIME|61|1");
}

TEST_F(BancoTest, HeaderIsReadOnlyWhenAnApprovalRowDependsOnTheBank)
{
    // Account 12 (237) answers for Banco do Brasil's account 11.
    exec("UPDATE kepra_fin.conta_corrente SET seq_conta_correspondente = 11 WHERE sequencial_conta_corrente = 12");
    // The existence of the row is what locks the header, not its value: account 12 is approved
    // with 1, while account 13 has NULL and still locks bank 341. Bank 1 has no approval row of
    // its own and is locked because account 12 names its account 11 as correspondent.
    exec("INSERT INTO kepra_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, homologado)"
         " VALUES (1, 12, 1), (2, 13, NULL)");
    const struct {
        const char* caso;
        int banco;
        bool editavel;
    } casos[] = {
        {"direct, approved", 237, false},
        {"direct, in homologation", 341, false},
        {"through a correspondent account", 1, false},
        {"no approval row", 104, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        abre(c.banco);
        EXPECT_EQ(detalhe_->DBEditCodigo->ReadOnly(), !c.editavel);
        EXPECT_EQ(detalhe_->DBEditNome->ReadOnly(), !c.editavel);
        // The colour follows the lock, so a locked field also looks locked: menu colour instead of
        // white.
        EXPECT_EQ(detalhe_->DBEditCodigo->Color(), c.editavel ? forms::clWhite() : forms::clMenu());
        EXPECT_EQ(detalhe_->DBCheckBoxCorrespondente->isEnabled(), c.editavel);
    }
}

TEST_F(BancoTest, LeavingTheCodeCopiesNameAndPageOfThatBank)
{
    banco().Append();
    const struct {
        int codigo;
        const char* nome;
        const char* pagina;
    } casos[] = {{341, "Itaú", "www.itau.com.br"}, {999, "", ""}};
    // The order of the cases matters. 341 fills name and page first, so the unknown code 999 has
    // something to clear; run alone, 999 would pass on fields that were empty anyway.
    for (const auto& c : casos) {
        banco().FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(c.codigo);
        detalhe_->DBEditCodigoExit();
        EXPECT_EQ(banco().FieldByName(QStringLiteral("NOME")).AsString(), t8(c.nome));
        EXPECT_EQ(banco().FieldByName(QStringLiteral("HOME_PAGE")).AsString(), t8(c.pagina));
    }
    // The new row was never posted; cancelling drops it before the windows are freed.
    banco().Cancel();
}

TEST_F(BancoTest, IspbTakesDigitsOnlyAndAtMostEight)
{
    abre(104);
    // Letters are dropped and the digits around them kept, so "12ab34" becomes "1234". The ninth
    // digit of "123456789" is refused, and "00360305" keeps its leading zeros because the key is
    // handled as text.
    const struct {
        const char* digitado;
        const char* fica;
    } casos[] = {{"12ab34", "1234"}, {"123456789", "12345678"}, {"x", ""}, {"00360305", "00360305"}};
    for (const auto& c : casos) {
        // Each case starts from an empty field; leftover digits would count towards the limit of
        // eight.
        detalhe_->DBEditISPB->clear();
        QTest::keyClicks(detalhe_->DBEditISPB, QString::fromLatin1(c.digitado));
        EXPECT_EQ(detalhe_->DBEditISPB->text(), QString::fromLatin1(c.fica)) << c.digitado;
    }
}

TEST_F(BancoTest, PaymentTabTypesExportNamesInLowerCaseAndOffersTheFiveLayouts)
{
    abre(104);
    for (forms::TDBEdit* e : {detalhe_->DBEditRemessa, detalhe_->DBEditRetorno}) {
        // Keys are sent one by one, so the conversion to lower case is checked as the user types,
        // before any save.
        QTest::keyClicks(e, QStringLiteral("EX_Gera"));
        EXPECT_EQ(e->text(), QStringLiteral("ex_gera"));
    }
    QStringList leiautes;
    for (int i = 0; i < detalhe_->DBComboBoxLeiaute->count(); ++i)
        leiautes << detalhe_->DBComboBoxLeiaute->itemText(i);
    EXPECT_EQ(leiautes, (QStringList{"CNAB 240", "CNAB 320", "CNAB 400", "CNAB 500", "CNAB 600"}));
    EXPECT_EQ(detalhe_->DBEditVersao->maxLength(), 3);
    EXPECT_EQ(detalhe_->DBEditDensidade->maxLength(), 5);
    EXPECT_EQ(detalhe_->DBEditNumeroInicial->maxLength(), 5);
    // Discards what the typing left pending on the bank, since this test saves nothing.
    banco().Cancel();
}

// ---------------------------------------------------------------- histories

TEST_F(BancoTest, HistoryCodesAreCheckedForExistenceThenKind)
{
    abre(1);
    auto* dialogo = detalhe_->F_Extrato;
    db::Query& h = *detalhe_->Q_Historico;
    // Code 77 exists in no kind and must give the "Inexistente" message, which shows that
    // existence is tested before kind. Codes 20 as credit and 10 as debit do exist but belong to
    // the other side.
    const struct {
        char tipo;
        int codigo;
        bool aceito;
        const char* mensagem;
        const char* descricao;
    } casos[] = {
        {'C', 20, false, "Histórico Bancário não é do tipo 'Crédito'.", ""},
        {'D', 10, false, "Histórico Bancário não é do tipo 'Débito'.", ""},
        {'C', 77, false, "Histórico Bancário Inexistente.", ""},
        {'C', 10, true, "", "Depósito"},
        {'D', 20, true, "", "Tarifa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        h.Append();
        // A new history row takes its bank from the current record, here 1, and starts with the
        // statement update on and search form 0.
        EXPECT_EQ(h.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 1);
        EXPECT_EQ(h.FieldByName(QStringLiteral("ATUALIZA_EXTRATO")).AsInteger(), 1);
        EXPECT_EQ(h.FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO")).AsInteger(), 0);
        // Credit and debit codes live in separate columns. The letter passed to
        // `VerificaHistorico` must match the column filled here, and it also selects which
        // description gets filled.
        const QString campo = c.tipo == 'C' ? QStringLiteral("CODIGO_HISTORICO_BANCARIO")
                                            : QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB");
        h.FieldByName(campo).SetValue(c.codigo);
        // Without this, an accepted case would still see the refusal message of the case before
        // it.
        messages_.shown.clear();
        EXPECT_EQ(dialogo->VerificaHistorico(c.tipo), c.aceito);
        EXPECT_EQ(ultimaMensagem(), t8(c.mensagem));
        if (!messages_.shown.empty()) {
            EXPECT_EQ(messages_.shown.back().type, MsgType::Information);
        }
        const QString descricao = c.tipo == 'C' ? QStringLiteral("DESC_HIST_CRE") : QStringLiteral("DESC_HIST_DEB");
        // A refused code leaves the description empty; an accepted one copies the history's name,
        // such as "Depósito" for 10.
        EXPECT_EQ(h.FieldByName(descricao).AsString(), t8(c.descricao));
        h.Cancel();
    }
}

TEST_F(BancoTest, HistoryWithoutDescriptionIsRefused)
{
    abre(1);
    db::Query& h = *detalhe_->Q_Historico;
    h.Append();
    detalhe_->F_Extrato->MainTable = &h;
    // The refusal shows its message and then throws `Abort`, before anything reaches the table.
    // The new row stays pending, so the test can complete that same row and save it below without
    // a second `Append`.
    EXPECT_THROW(detalhe_->F_Extrato->Grava(), Abort);
    EXPECT_EQ(ultimaMensagem(), t8("Campo descrição precisa ser preenchido."));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_conciliacao_extrato"), "0");
    h.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).SetValue(QStringLiteral("DEPOSITO"));
    detalhe_->F_Extrato->Grava();
    EXPECT_EQ(scalar("SELECT historico_correspondente FROM kepra_fin.historico_conciliacao_extrato"), "DEPOSITO");
}

TEST_F(BancoTest, AddingAHistoryToABankInEditSavesTheBankFirst)
{
    abre(104);
    banco().Edit();
    // This change is only in the dataset when the command starts; the check inside the dialog
    // looks for it in the table.
    banco().FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("Caixa Econômica"));
    auto* dialogo = detalhe_->F_Extrato;
    bool aberto = false;
    // Runs while the history dialog is open. Reading the new name from the table at this point
    // proves that the bank was saved before the dialog appeared, not after it closed.
    QTimer::singleShot(0, dialogo, [&] {
        aberto = dialogo->isVisible();
        EXPECT_EQ(scalar("SELECT nome FROM kepra_fin.banco WHERE codigo_banco = 104"), "Caixa Econômica");
        dialogo->reject();
    });
    detalhe_->AdicionaHistoricoClick();
    EXPECT_TRUE(aberto);
    // The save took the bank out of its edit, so the command has to put it back in Edit for the
    // user to carry on.
    EXPECT_EQ(banco().State(), db::DataSetState::Edit);
    banco().Cancel();
}

// ---------------------------------------------------------------- products

TEST_F(BancoTest, ProductLinksAreWrittenAtOnceAndADeletedOneIsGoneOnReopening)
{
    abre(1);
    // Nothing saves the bank in this test: the link must reach its table from this call alone.
    detalhe_->VinculaProduto(2);
    EXPECT_EQ(scalar("SELECT id_produto_financeiro FROM kepra_fin.banco_produto_financeiro WHERE codigo_banco = 1"), "2");
    // Answering No has to leave the link in place, so the same command can be repeated with Yes on
    // the same row.
    messages_.answers = {mrNo};
    detalhe_->ExcluiProdutoClick();
    EXPECT_EQ(ultimaMensagem(), t8("Deseja excluir o registro ?"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.banco_produto_financeiro"), "1");
    messages_.answers = {mrYes};
    detalhe_->ExcluiProdutoClick();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.banco_produto_financeiro"), "0");
    // Cancelling the bank must not bring the deleted link back; `abre` then loads the product list
    // again to confirm it.
    banco().Cancel();
    abre(1);
    EXPECT_TRUE(detalhe_->Q_Produto->IsEmpty());
}

TEST_F(BancoTest, AProductLinkInsideTheHostsTransactionLeavesItOpen)
{
    abre(1);
    // Stands for a caller that already has a transaction on this connection. The link must join it
    // and neither commit nor roll it back.
    exec("BEGIN");
    detalhe_->VinculaProduto(1);
    EXPECT_TRUE(emTransacao());
    exec("ROLLBACK");
    // The row disappears with the outer rollback. Had the command committed by itself, the count
    // would be 1.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.banco_produto_financeiro"), "0");
}

// ---------------------------------------------------------------- layouts

TEST_F(BancoTest, ASecondStandardLayoutIsRefusedAndUnmarkThenMarkTakesTwoSaves)
{
    abre(341);
    auto* form = detalhe_->F_TipoCodBar;
    db::Query& tipos = *detalhe_->Q_TipoCodBar;
    form->MainTable = &tipos;
    // Layout 101 is to be marked while 100 still holds the mark, which is the conflict that the
    // save must detect.
    ASSERT_TRUE(tipos.Locate(QStringLiteral("ID_TIPO_CODBAR"), {101}));
    tipos.Edit();
    tipos.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).SetValue(1);
    EXPECT_THROW(form->Grava(), Abort);
    // The refused row stays in Edit with its value, so the user can correct or cancel it.
    EXPECT_EQ(tipos.State(), db::DataSetState::Edit);
    // Fatal on purpose: the lines below call `back()`, which is undefined on an empty list.
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text,
              t8("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."));
    EXPECT_EQ(messages_.shown.back().caption, t8(".:: Informação ::."));
    tipos.Cancel();
    EXPECT_EQ(scalar("SELECT string_agg(id_tipo_codbar || '=' || codigo_barra_padrao, ',' ORDER BY id_tipo_codbar)"
                     " FROM kepra_fin.tipo_codbar"),
              "100=1,101=0");
    // The pairs must stay in this order. Saving 100 as 0 first frees the mark, and only then can
    // 101 be saved as 1; reversed, the first save would be refused as above.
    for (const auto& [id, padrao] : {std::pair{100, 0}, std::pair{101, 1}}) {
        ASSERT_TRUE(tipos.Locate(QStringLiteral("ID_TIPO_CODBAR"), {id}));
        tipos.Edit();
        tipos.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).SetValue(padrao);
        form->Grava();
    }
    EXPECT_EQ(scalar("SELECT string_agg(id_tipo_codbar || '=' || codigo_barra_padrao, ',' ORDER BY id_tipo_codbar)"
                     " FROM kepra_fin.tipo_codbar"),
              "100=0,101=1");
}

TEST_F(BancoTest, StandardLayoutRowIsBlueAndWhiteWhenSelected)
{
    // An empty colour means the function sets none, which holds for ordinary layouts whether
    // selected or not. For the standard layout, selection wins over blue.
    const struct {
        bool padrao, selecionada;
        std::optional<QColor> cor;
    } casos[] = {{true, false, QColor(Qt::blue)}, {true, true, QColor(Qt::white)}, {false, false, std::nullopt},
                 {false, true, std::nullopt}};
    for (const auto& c : casos)
        EXPECT_EQ(corDoTextoTipo(c.padrao, c.selecionada), c.cor);
}

TEST_F(BancoTest, NewFieldOrderFollowsTheLayoutsBarCodeFields)
{
    exec("INSERT INTO kepra_fin.tipo_codbar VALUES (102, 341, 'Vazio', 0)");
    abre(341);
    auto* form = detalhe_->F_TipoCodBar;
    // Layout 100 has bar-code orders 1 to 4, so the next is 5; its order 9 belongs to the other
    // kind and must not make it 10. Layout 102 has no fields and starts at 1.
    const struct {
        int tipo;
        int ordem;
    } casos[] = {{100, 5}, {102, 1}};
    for (const auto& c : casos) {
        ASSERT_TRUE(detalhe_->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), {c.tipo}));
        // Loads the fields of the layout that is current at this moment, so it has to follow the
        // `Locate`.
        form->AbreCampos();
        if (c.tipo == 100) {
            // Ordered by kind, then order, with the kind's description.
            QStringList linhas;
            for (form->Q_ConfigBoleto->First(); !form->Q_ConfigBoleto->Eof(); form->Q_ConfigBoleto->Next())
                linhas << form->Q_ConfigBoleto->FieldByName(QStringLiteral("ORDEM")).AsString() + QLatin1Char(' ')
                              + form->Q_ConfigBoleto->FieldByName(QStringLiteral("DESCRICAO_TIPO")).AsString();
            EXPECT_EQ(linhas, (QStringList{t8("1 Código Barra"), t8("2 Código Barra"), t8("3 Código Barra"),
                                           t8("4 Código Barra"), t8("9 Linha Digitável")}));
        }
        form->Q_ConfigBoleto->Append();
        EXPECT_EQ(form->Q_ConfigBoleto->FieldByName(QStringLiteral("ORDEM")).AsInteger(), c.ordem) << c.tipo;
        EXPECT_EQ(form->Q_ConfigBoleto->FieldByName(QStringLiteral("TIPO")).AsInteger(), 0);
        EXPECT_EQ(form->Q_ConfigBoleto->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), c.tipo);
        // Drops the unsaved field before the loop moves to another layout.
        form->Q_ConfigBoleto->Cancel();
    }
}

TEST_F(BancoTest, FieldGridGroupsTheFieldsByKind)
{
    abre(341);
    auto* form = detalhe_->F_TipoCodBar;
    ASSERT_TRUE(detalhe_->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), {100}));
    form->AbreCampos();
    forms::TcxGridDBTableView* grid = form->GridCampos;
    // The kind is already shown as the group caption, so its column is hidden although the grid
    // still groups by it.
    EXPECT_FALSE(grid->ColumnByFieldName(QStringLiteral("DESCRICAO_TIPO"))->Visible());
    // A group row per kind, its caption the kind's description, then the
    // kind's fields by order; nothing collapsed.
    QStringList linhas;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        EXPECT_FALSE(grid->isRowHidden(row)) << row;
        const int ordem = 1; // "Ordem" is the first visible column
        // A negative record number marks a group row, whose caption is read from column 0. The
        // expected seven rows are two captions plus the five fields.
        linhas << (grid->RecordOfRow(row) < 0 ? QStringLiteral("> ") + grid->model()->index(row, 0).data().toString()
                                              : grid->model()->index(row, ordem).data().toString());
    }
    EXPECT_EQ(linhas, (QStringList{t8("> Código Barra"), "1", "2", "3", "4", t8("> Linha Digitável"), "9"}));
}

TEST_F(BancoTest, FieldNamesAreColumnsOfTheModalityTableBound)
{
    // The third name contains quotes that would form an always-true condition if it were pasted
    // into the SQL text. Passed as a parameter, it is just a long name that matches no column, so
    // false is expected.
    const struct {
        const char* nome;
        bool valido;
    } casos[] = {
        {"VALOR_DOCUMENTO", true},
        {"CODIGO_BARRA_INEXISTENTE", false},
        {"VALOR_DOCUMENTO' OR '1'='1", false},
        {"X' || 'VALOR_DOCUMENTO", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeCampoValido(QString::fromLatin1(c.nome)), c.valido) << c.nome;
}

TEST_F(BancoTest, AWrongFieldNameIsRefusedOnExitAndOnSaveAndAValidOneFillsTheDescription)
{
    abre(341);
    ASSERT_TRUE(detalhe_->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), {101}));
    auto* tipo = detalhe_->F_TipoCodBar;
    tipo->AbreCampos();
    auto* campo = tipo->F_Config_Boleto;
    db::Query& q = *tipo->Q_ConfigBoleto;
    campo->MainTable = &q;
    // Layout 101 has no fields, so this new row should take order 1, which the last check reads
    // back from the table.
    q.Append();
    q.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("NAO_E_COLUNA"));
    // Leaving the field reports the error and returns false without throwing. `Grava` makes the
    // same check again and aborts, so a wrong name is stopped even when the exit handler never
    // ran.
    EXPECT_FALSE(campo->DBEditCampoExit());
    EXPECT_EQ(ultimaMensagem(), t8("Nome de Campo Inválido!"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Error);
    // Makes sure that the message found after `Grava` comes from the save and not from the exit
    // above.
    messages_.shown.clear();
    EXPECT_THROW(campo->Grava(), Abort);
    EXPECT_EQ(ultimaMensagem(), t8("Nome de Campo Inválido!"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.config_boleto WHERE id_tipo_codbar = 101"), "0");
    // The aborted save left the row pending, so correcting its name is enough to save it.
    q.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(QStringLiteral("VALOR_DOCUMENTO"));
    EXPECT_TRUE(campo->DBEditCampoExit());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("VALOR_DOCUMENTO"));
    campo->Grava();
    EXPECT_EQ(scalar("SELECT nome_campo || '|' || ordem FROM kepra_fin.config_boleto WHERE id_tipo_codbar = 101"),
              "VALOR_DOCUMENTO|1");
}

// Adds the copy dialog to the bank fixture. The source is fixed as layout 100 of bank 341, with
// its five fields; a test chooses only the destination.
class CopiaTest : public BancoTest {
protected:
    TF_Copia_Config_Boleto* copia(const char* destino)
    {
        auto* f = forms::CreateForm<TF_Copia_Config_Boleto>();
        // Stored before any further step, so TearDown can free the dialog however the test ends.
        dialogo_ = f;
        f->codigoBancoOrigem = 341;
        f->idTipoCodBarOrigem = 100;
        // Reads the two source keys set just above to fill the origin labels, so it must come
        // after them.
        f->MostraOrigem();
        f->EditBancoDestino->setText(QString::fromLatin1(destino));
        // The handler is called without `exec()`, so no modal loop runs and the outcome is read
        // from `ModalResult` and `NovoTipo`.
        f->B_OKClick(f);
        return f;
    }
    void TearDown() override
    {
        // Null when the test made no dialog or already freed it. Freeing comes before the base
        // TearDown, which drops the database.
        if (dialogo_)
            freeWindow(dialogo_);
        BancoTest::TearDown();
    }
    std::string resumo() const
    {
        // Total layouts, a slash, total fields. The seed gives "2/5", so that value after a
        // command means that nothing was added or removed.
        return scalar("SELECT count(*) || '/' || (SELECT count(*) FROM kepra_fin.config_boleto) FROM kepra_fin.tipo_codbar");
    }
    TF_Copia_Config_Boleto* dialogo_ = nullptr;
};

TEST_F(CopiaTest, ALayoutOfFiveFieldsIsCopiedToTheDestinationBank)
{
    auto* f = copia("237");
    EXPECT_EQ(f->LabelBancoOrigem->text(), t8("341 - Itaú"));
    EXPECT_EQ(f->LabelTipoOrigem->text(), QStringLiteral("100 - Boleto"));
    // The key of the new layout, 0 when the copy failed. In that case the last message is printed
    // to explain why.
    ASSERT_NE(f->NovoTipo, 0) << ultimaMensagem().toStdString();
    EXPECT_NE(f->ModalResult(), 0);
    const std::string novo = std::to_string(f->NovoTipo);
    // The source is a standard layout, yet the copy is stored with 0, so copying never sets the
    // destination's standard mark.
    EXPECT_EQ(scalar("SELECT codigo_banco || '|' || descricao || '|' || codigo_barra_padrao FROM kepra_fin.tipo_codbar"
                     " WHERE id_tipo_codbar = $1",
                     {novo}),
              "237|Boleto|0");
    // The fields take the destination's bank code 237 and otherwise keep the source's values,
    // including the jump in order from 4 to 9.
    EXPECT_EQ(scalar("SELECT string_agg(codigo_banco || ':' || ordem || ':' || nome_campo || ':' || posicao || ':'"
                     " || tamanho || ':' || tipo, ',' ORDER BY tipo, ordem) FROM kepra_fin.config_boleto"
                     " WHERE id_tipo_codbar = $1",
                     {novo}),
              "237:1:CODIGO_BANCO:1:3:0,237:2:MOEDA:4:1:0,237:3:DIGITO_CODIGO_BARRA:5:1:0,"
              "237:4:FATOR_VENCIMENTO:6:4:0,237:9:LINHA_DIGITAVEL_BOLETO:1:47:1");
    // The copies must get keys of their own; 901 to 905 belong to the source's fields.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.config_boleto WHERE id_tipo_codbar = $1"
                     " AND sequencial_config_boleto BETWEEN 901 AND 905",
                     {novo}),
              "0");
}

TEST_F(CopiaTest, AnUnknownDestinationWritesNothingAndKeepsTheDialogOpen)
{
    auto* f = copia("999");
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text,
              t8("Banco Destino informado (999) não encontrado !\rInforme um Banco válido!"));
    EXPECT_EQ(messages_.shown.back().caption, t8(".:: Advertência ::."));
    // Zero means that no result was set, so the dialog stays open for another bank number.
    EXPECT_EQ(f->ModalResult(), 0);
    EXPECT_EQ(resumo(), "2/5");
}

TEST_F(CopiaTest, AFailingCopyRollsBackAndInsideTheHostsTransactionLeavesItOpen)
{
    // PostgreSQL does not search the temporary schema for functions, so the trigger below has to
    // name `pg_temp` explicitly.
    exec("CREATE FUNCTION pg_temp.recusa() RETURNS trigger LANGUAGE plpgsql AS"
         " $$BEGIN RAISE EXCEPTION 'campo recusado'; END$$");
    // Refuses each field insert while the layout table still accepts rows, so a copy that undid
    // only part of its work would leave an extra layout behind.
    exec("CREATE TRIGGER recusa BEFORE INSERT ON kepra_fin.config_boleto FOR EACH ROW EXECUTE FUNCTION pg_temp.recusa()");
    // First the copy works on its own and must leave no transaction open. Then it runs inside one
    // begun by the caller, which must still be open afterwards.
    for (bool hospedeira : {false, true}) {
        SCOPED_TRACE(hospedeira);
        if (hospedeira)
            exec("BEGIN");
        messages_.shown.clear();
        auto* f = copia("104");
        EXPECT_EQ(f->NovoTipo, 0);
        ASSERT_FALSE(messages_.shown.empty());
        EXPECT_TRUE(messages_.shown.back().text.startsWith(t8("Problemas ao Copiar Tipo. Processo Cancelado!\r\r")));
        EXPECT_TRUE(messages_.shown.back().text.contains(QStringLiteral("campo recusado")));
        EXPECT_EQ(emTransacao(), hospedeira);
        // In the second round this query runs inside the caller's transaction. PostgreSQL rejects
        // queries in a failed transaction, so getting "2/5" shows both that the copy was undone
        // and that the caller can go on.
        EXPECT_EQ(resumo(), "2/5");
        if (hospedeira)
            exec("ROLLBACK");
        // Each round creates its own dialog, and `dialogo_` remembers just one. It is reset to
        // null so that TearDown does not free it a second time.
        freeWindow(dialogo_);
        dialogo_ = nullptr;
    }
}

TEST_F(BancoTest, DeletingALayoutWithFieldsAsksBothQuestionsAndNoKeepsEverything)
{
    // The case with two Yes answers must stay last, because it really deletes layout 100 and its
    // five fields, leaving "1/0". The others expect the seeded "2/5".
    const struct {
        const char* caso;
        std::vector<int> respostas;
        const char* fica;
    } casos[] = {
        {"No to the fields", {mrNo}, "2/5"},
        {"Yes, then No to the record", {mrYes, mrNo}, "2/5"},
        {"Yes to both", {mrYes, mrYes}, "1/0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        abre(341);
        ASSERT_TRUE(detalhe_->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), {100}));
        messages_.shown.clear();
        messages_.answers = c.respostas;
        ExcluiTipoCodBar(*detalhe_);
        ASSERT_FALSE(messages_.shown.empty());
        EXPECT_EQ(messages_.shown.front().text, t8("Existem registros de campos para esse tipo de CodBar.\r"
                                                   "Deseja excluir eles para poder continuar?"));
        EXPECT_EQ(messages_.shown.front().caption, t8(".:: Confirmação ::."));
        // One message per answer: a No to the fields ends the command before the second question
        // is asked.
        EXPECT_EQ(messages_.shown.size(), c.respostas.size());
        // In the second case the user agreed to lose the fields but then kept the record; the
        // fields must still be there, so their deletion cannot be final before the second answer.
        EXPECT_EQ(scalar("SELECT count(*) || '/' || (SELECT count(*) FROM kepra_fin.config_boleto)"
                         " FROM kepra_fin.tipo_codbar"),
                  c.fica);
        EXPECT_FALSE(emTransacao());
        banco().Cancel();
    }
}

TEST_F(BancoTest, CommandsWithoutALayoutWarn)
{
    abre(104);
    const struct {
        void (TF_Banco_Detalhe::*comando)();
        const char* texto;
    } casos[] = {
        {&TF_Banco_Detalhe::ExcluiTipoClick, "Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"},
        {&TF_Banco_Detalhe::CopiaTipoClick, "Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"},
    };
    // The commands depend on their buttons being visible, and Qt reports a child widget as hidden
    // until its window is shown.
    detalhe_->show();
    for (const auto& c : casos) {
        messages_.shown.clear();
        (detalhe_->*c.comando)();
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.texto));
        EXPECT_EQ(messages_.shown.back().caption, t8(".:: Advertência ::."));
    }
    // A command whose button is disabled or hidden does nothing.
    for (QPushButton* b : {detalhe_->B_ExcluiTipo, detalhe_->B_CopiaTipo})
        b->setEnabled(false);
    messages_.shown.clear();
    // Goes through the popup menu, which stays available when the buttons are disabled. The items
    // are found by caption, so a renamed item has to be renamed here too.
    for (QAction* item : detalhe_->PopupMenuTipo->actions())
        if (item->text() == QStringLiteral("Exclui") || item->text() == t8("Cópia"))
            item->trigger();
    EXPECT_TRUE(messages_.shown.empty());
    detalhe_->hide();
    banco().Cancel();
}

// ---------------------------------------------------------------- cheque positions

TEST_F(BancoTest, PositionDialogsHaveTheirCaptionsAndFields)
{
    const struct {
        payables::ParteCheque parte;
        const char* legenda;
        const char* linha;
        const char* extra;
    } casos[] = {
        {payables::ParteCheque::Valor, "Detalhes do Valor...", "LINHA_VALOR", nullptr},
        {payables::ParteCheque::Extenso1, "Detalhes do Extenso 1...", "LINHA_EXTENSO1", nullptr},
        {payables::ParteCheque::Extenso2, "Detalhes do Extenso 2...", "LINHA_EXTENSO2", nullptr},
        {payables::ParteCheque::Nominal, "Detalhes do Nominal...", "LINHA_NOMINAL", nullptr},
        {payables::ParteCheque::Data, "Detalhes da Cidade e Data...", "LINHA_DATA", nullptr},
        {payables::ParteCheque::Ano, "Detalhes do Ano...", "LINHA_ANO", "ANO_QUANTIDADE_CASAS"},
        {payables::ParteCheque::Vencimento, "Detalhes Vencimento", "LINHA_VENCIMENTO", "DESCRICAO_VENCIMENTO"},
    };
    for (const auto& c : casos) {
        const payables::PosicaoCheque& p = payables::posicaoDe(c.parte);
        EXPECT_EQ(t8(p.legenda), t8(c.legenda));
        EXPECT_STREQ(p.linha, c.linha);
        // A part has a digit-count column, a description column or neither. Null is turned into ""
        // on both sides because `EXPECT_STREQ` treats a null pointer and an empty string as
        // different.
        const char* extra = p.casas ? p.casas : p.descricao;
        EXPECT_STREQ(extra ? extra : "", c.extra ? c.extra : "");
        // The due-date dialog is the one that does not start on the line field.
        EXPECT_EQ(p.focaLinha, c.parte != payables::ParteCheque::Vencimento);
    }
}

TEST_F(BancoTest, AValueTypedInAPositionDialogAndLeftBySairIsSavedWithTheBank)
{
    abre(341);
    // A single edit spans both dialogs, so the values typed in each must gather in the same
    // pending bank row.
    banco().Edit();
    const struct {
        payables::ParteCheque parte;
        const char* coluna;
    } casos[] = {{payables::ParteCheque::Valor, "linha_valor"}, {payables::ParteCheque::Ano, "linha_ano"}};
    QStringList anos;
    for (const auto& c : casos) {
        auto* d = forms::CreateForm<payables::TF_Detalhe_Banco_Cheque>(detalhe_, lista_->DS_Banco,
                                                                       payables::posicaoDe(c.parte));
        // Queued before `exec()`, which blocks until the dialog closes.
        QTimer::singleShot(0, d, [&, d] {
            d->activateWindow();
            // The focus check below needs an active window, and activation may arrive some time
            // after it is requested.
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            EXPECT_EQ(d->ActiveControl(), d->SpinEditLinha);
            // Selecting the old number makes the 7 replace it; otherwise the digit would be added
            // to what is there.
            d->SpinEditLinha->selectAll();
            QTest::keyClicks(d->SpinEditLinha, QStringLiteral("7"));
            // The Valor dialog has no such list, so the pointer may be null. The two entries
            // expected at the end come from the Ano dialog.
            if (d->DBLookupCaracteres)
                for (int i = 0; i < d->DBLookupCaracteres->count(); ++i)
                    anos << d->DBLookupCaracteres->itemText(i);
            // `click()` does not move the focus away from the spin box, so the dialog itself must
            // pass on the value still being typed.
            d->B_Sair->click();
            // Closes the dialog if the button did not, so a failure ends the test instead of
            // leaving it stuck in `exec()`.
            if (d->isVisible())
                d->reject();
        });
        d->exec();
        freeWindow(d);
    }
    EXPECT_EQ(anos, (QStringList{QStringLiteral("4 - AAAA"), QStringLiteral("2 - AA")}));
    // Until this save the two values exist only in the dataset; both must reach the table
    // together.
    gravaBanco();
    EXPECT_EQ(scalar("SELECT linha_valor || '/' || linha_ano FROM kepra_fin.banco WHERE codigo_banco = 341"), "7/7");
}

} // namespace
