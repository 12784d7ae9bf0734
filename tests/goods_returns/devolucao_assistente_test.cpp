// The goods-return wizard on a real database, offscreen, over a screen of the
// test's own and the recording message fake: the roads of the kinds, the
// reason check, the update step (its type letters, one return row and one
// item call per item, a failing item that keeps nothing), the cancel, and the
// global that always holds a live wizard.
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/db/transaction.h"
#include "db_fixture.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/digitacao_pedido.h"
#include "receivables/instrucao_titulo.h"

#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// Drives the goods-return wizard through its buttons and checks what it stores, shows and hands
// back. The fixture plays the calling screen: tela_ gives the order, items and kind of return, and
// receives the return's key and whether the wizard concluded. A normal road is abre, which builds
// and shows the wizard, then motivo for the reason, then the confirmed update on page 0, and from
// there the page belonging to the kind. Answers to questions must be queued in mensagens_ before
// the press that asks them. Windows the wizard would open are replaced by callbacks or closed from
// inside their modal loop.
const char* const kTitulosDevolucao =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",\n"
    "       T.CODIGO_ESPECIE \"Especie\", T.DESCRICAO_TITULO \"Favorecido\", T.DATA_VENCIMENTO \"Vencimento\",\n"
    "       T.VALOR \"Valor\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO,\n"
    "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.V_TITULO_RECEBER T\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

using Tela = TelaDevolucaoPropria;

// The wizard keeps a pointer to tela_, so the fixture owns both and the helpers work on the wizard
// that abre made last. Each call of abre replaces that wizard, and references to the earlier one
// are no longer valid.
class AssistenteTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Order 500 is an invoiced sale with three items of 10, 5 and 20. It has no receivable
        // title and no container row; tests that need an open title add those themselves. Category
        // 2 is the bonus category a test later switches the order to. Of the instruction
        // parameters only the partial one is set, to 2.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um');
          INSERT INTO kepra_fin.representante (codigo_representante, razao_social) VALUES (1, 'Rep');
          INSERT INTO kepra_ven.motivo_devolucao_venda VALUES (1, 'Avaria');
          INSERT INTO kepra_ven.categoria_pedido VALUES (1, 'Venda', 'V'), (2, 'Bonificação', 'B');
          INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                                        sequencial_categoria_pedido, situacao) VALUES (500, 1, 1, 1, 1, 'F');
          INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
            VALUES (1, 500, 101, 10), (2, 500, 102, 5), (3, 500, 103, 20);
          INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido) VALUES (900, 900, 500);
          INSERT INTO kepra_fin.parametros (codigo_empresa, codigo_instrucao_parcial) VALUES (1, 2);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        tela_.SEQUENCIAL_PEDIDO = 500;
        tela_.sequencial_nota_saida = 900;
        tela_.codigo_cliente = 1;
        tela_.codigo_empresa = 1;
        // The screen's query for open titles: those not yet settled that are related to the order
        // passed as :SEQUENCIAL_PEDIDO. It is only set here, not opened.
        tela_.sqlTitulo = QString::fromLatin1(kTitulosDevolucao);
        // The parameters are read once, here. A test that updates the table has to close and open
        // this query again, or the wizard would go on seeing the old codes.
        tela_.parametros.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        tela_.parametros.Open();
        // The default list returns 2 of product 101 and 1 of product 102. Product 103 is left out,
        // so it shows whether an update touches items that were not returned.
        itens({{101, 2}, {102, 1}});
    }
    void TearDown() override
    {
        // The wizard goes first, since it points at tela_ and its callback captures the fixture.
        // The message pointer is cleared next, and the database is released before the base class
        // ends its part.
        assistente_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    void itens(const std::vector<std::pair<int, int>>& lista)
    {
        // Closed first because tests call this again to replace the list; rows from the earlier
        // call must not remain.
        tela_.itens.Close();
        // The condition 1 = 0 gives the three columns with their types and no rows. DUAL is no
        // table for storing items, so cached updates are switched on before opening and the posted
        // rows stay in memory.
        tela_.itens.SetSQLText(QStringLiteral("SELECT CAST(0 AS NUMERIC(10)) SEQUENCIAL_PRODUTO, CAST(0 AS NUMERIC(15,2)) "
                                              "DESCONTO, CAST(0 AS NUMERIC(15,3)) QUANTIDADE FROM DUAL WHERE 1 = 0"));
        tela_.itens.SetCachedUpdates(true);
        tela_.itens.Open();
        for (const auto& [produto, quantidade] : lista) {
            tela_.itens.Append();
            tela_.itens.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsInteger(produto);
            tela_.itens.FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(quantidade);
            // The discount is set to 0 on each row rather than left null.
            tela_.itens.FieldByName(QStringLiteral("DESCONTO")).SetAsInteger(0);
            tela_.itens.Post();
        }
    }
    TF_DevolucaoMercadoriaAssistente& abre(int tipo, bool quebra = false)
    {
        // Kind, extent and the weight-loss box are set before the wizard is built, because they
        // decide where FormShow starts: kind 2 opens on page 5 and kind 0 on page 6. The extent
        // starts at index 0, partial.
        tela_.tipo.SetItemIndex(tipo);
        tela_.extensao.SetItemIndex(0);
        tela_.quebra.setChecked(quebra);
        // The new wizard is built before the old one is destroyed, so for a moment two exist. The
        // global must then keep pointing at the new one, which GlobalHoldsALiveWizard checks on
        // its own.
        assistente_ = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, &tela_);
        // Takes the place of showing the instruction window: it notes the code proposed in the
        // edit and returns at once, so no modal loop blocks the test.
        assistente_->mostraInstrucao = [this](receivables::TF_Instrucao_Titulo& j) {
            instrucaoProposta_ = j.Edit_Instrucao->text();
        };
        assistente_->FormShow();
        return *assistente_;
    }
    void motivo(const char* codigo)
    {
        // Setting the text does not run the check that leaving the field would, so the check is
        // called right after. Only an accepted reason enables SpeedButton14.
        assistente_->CurrencyEdit1->setText(QString::fromLatin1(codigo));
        assistente_->SaiMotivo();
    }
    // A return of the kind past its reason and the confirmed update, on page 0.
    TF_DevolucaoMercadoriaAssistente& atualizado(int tipo)
    {
        auto& w = abre(tipo);
        motivo("1");
        w.Pressiona(QStringLiteral("SpeedButton14"));
        // The update asks for confirmation, so the answer has to be waiting before the button is
        // pressed.
        mensagens_.answers = {mrYes};
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        return w;
    }
    // A kind-6 return past reason, update and order question, on page 9.
    TF_DevolucaoMercadoriaAssistente& naPagina9()
    {
        auto& w = atualizado(6);
        w.Pressiona(QStringLiteral("SpeedButton2"));
        return w;
    }
    bool ligado(const char* nome) { return assistente_->Botao(QString::fromLatin1(nome))->isEnabled(); }
    // The argument is put behind FROM as it stands, so it can be a bare table name or a table with
    // its WHERE. The count comes back as text, which is why it is compared with "1" and not with
    // 1.
    std::string conta(const std::string& tabela) { return scalar("SELECT count(*) FROM " + tabela); }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    Tela tela_;
    // Declared after the screen and the messages, and therefore destroyed before them, since it
    // uses both.
    std::unique_ptr<TF_DevolucaoMercadoriaAssistente> assistente_;
    QString instrucaoProposta_;
};

TEST_F(AssistenteTest, UpdateStepTypeLettersOneReturnAndOneCallPerItem)
{
    struct Caso {
        int tipo;
        bool quebra;
        const char* letra;
    };
    // The weight-loss box turns kinds 0 and 1 into "Q", whatever letter they have without it.
    // Kinds 2, 5 and 8 are left out because they do not take this road: 2 starts on page 5 without
    // an update, 5 never leaves page 6, and 8 needs an abatement order on page 10 first.
    const Caso casos[] = {{0, false, "D"}, {1, false, "R"}, {3, false, "B"}, {4, false, "B"},
                          {6, false, "D"}, {7, false, "D"}, {0, true, "Q"},  {1, true, "Q"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " quebra " << c.quebra);
        // Each round starts from an order without returns. The item rows are deleted before the
        // return rows they belong to.
        exec("DELETE FROM kepra_ven.item_devolucao_pedido; DELETE FROM kepra_ven.devolucao_pedido;"
             "UPDATE kepra_ven.item_pedido SET quantidade_devolvida = 0");
        auto& w = abre(c.tipo, c.quebra);
        motivo("1");
        w.Pressiona(QStringLiteral("SpeedButton14"));
        ASSERT_EQ(w.Pagina(), 0);
        mensagens_.answers = {mrYes};
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        EXPECT_EQ(w.tipo_devolucao.toStdString(), c.letra);
        // After a successful update the two buttons change places: the update can no longer be
        // pressed and the way forward opens.
        EXPECT_TRUE(w.atualiza_item);
        EXPECT_FALSE(ligado("B_GerarPedido"));
        EXPECT_TRUE(ligado("SpeedButton2"));
        EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Processamento Concluído!"));
        EXPECT_EQ(conta("kepra_ven.devolucao_pedido WHERE tipo_devolucao = '" + std::string(c.letra) + "'"), "1");
        // The key of the new return row is handed back to the screen, where later steps take it to
        // link titles.
        EXPECT_EQ(std::to_string(tela_.ID_DEVOLUCAO_PEDIDO),
                  scalar("SELECT id_devolucao_pedido FROM kepra_ven.devolucao_pedido"));
        EXPECT_EQ(conta("kepra_ven.item_devolucao_pedido"), "2");
        // The quantities are listed by product: 2 for 101, 1 for 102 and 0 for 103, which was not
        // on the screen's list.
        EXPECT_EQ(scalar("SELECT string_agg(quantidade_devolvida::int::text, ',' ORDER BY sequencial_produto) "
                         "FROM kepra_ven.item_pedido"),
                  "2,1,0");
        EXPECT_EQ(scalar("SELECT situacao FROM kepra_ven.pedido WHERE sequencial_pedido = 500"), "D");
        // The update set the order to 'D'. It is put back to 'F' so that the next kind starts from
        // an invoiced order as the first did.
        exec("UPDATE kepra_ven.pedido SET situacao = 'F'");
    }
}

TEST_F(AssistenteTest, FailingItemIsShownAndTheStepKeepsNothing)
{
    // Product 999 is not in the order and stands between two that are. When it fails, product 101
    // has already been handled, so a sum of 0 further down proves that earlier work was undone and
    // not merely that later work was skipped.
    itens({{101, 2}, {999, 1}, {103, 1}});
    auto& w = abre(0);
    motivo("1");
    w.Pressiona(QStringLiteral("SpeedButton14"));
    mensagens_.answers = {mrYes};
    w.Pressiona(QStringLiteral("B_GerarPedido"));
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.back().type, MsgType::Error);
    EXPECT_TRUE(mensagens_.shown.back().text.contains(QStringLiteral("Produto 999")));
    // The buttons stay as before the update: it can be tried again, going back is possible, going
    // forward is not.
    EXPECT_FALSE(w.atualiza_item);
    EXPECT_TRUE(ligado("B_GerarPedido"));
    EXPECT_FALSE(ligado("SpeedButton2"));
    EXPECT_TRUE(ligado("SpeedButton1"));
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido"), "0");
    EXPECT_EQ(scalar("SELECT sum(quantidade_devolvida)::int FROM kepra_ven.item_pedido"), "0");
    // The screen must not keep the key of a return row that was rolled back.
    EXPECT_EQ(tela_.ID_DEVOLUCAO_PEDIDO, 0);
    // No to the question changes nothing.
    mensagens_.answers = {mrNo};
    w.Pressiona(QStringLiteral("B_GerarPedido"));
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido"), "0");
}

TEST_F(AssistenteTest, ReasonRefusals)
{
    auto& w = abre(0);
    EXPECT_EQ(w.Pagina(), 6);
    EXPECT_FALSE(ligado("SpeedButton14"));
    // Two different refusals: 0 counts as no reason given, while 77 is a code that the register
    // does not have. Neither enables the way forward.
    motivo("0");
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("É necessário informar o motivo da Devolução! "));
    motivo("77");
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Motivo de devolução não cadastrado!"));
    EXPECT_FALSE(ligado("SpeedButton14"));
    motivo("1");
    EXPECT_EQ(w.Label16->text(), QStringLiteral("Avaria"));
    EXPECT_TRUE(ligado("SpeedButton14"));
    // An inactive reason of the register is refused like a missing one.
    exec("INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, ativo) "
         "VALUES (2, 'Antigo', 0)");
    motivo("2");
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Motivo de devolução inativo!"));
    // Reason 1 had been accepted just before. The refusal has to take that back: the button goes
    // off again and the description is cleared, or the user could go on with a reason no longer in
    // the edit.
    EXPECT_FALSE(ligado("SpeedButton14"));
    EXPECT_EQ(w.Label16->text(), QString());
}

// A wizard shown a second time starts clean: every public field is reset.
TEST_F(AssistenteTest, ShownAgainEveryPublicFieldStartsClean)
{
    auto& w = abre(6);
    // The numbers are all different and none is zero, so a field left out of the reset is
    // recognised by its value.
    w.pedido = 11;
    w.gerou_titulo = 12;
    w.gerou_titulo_receber = 13;
    w.sequencial_pedido_abatimento = 14;
    w.v_controla_numeracao_pedido = 1;
    w.tipo_devolucao = QStringLiteral("D");
    w.titulo_devolucao = true;
    w.atualiza_item = true;
    // The same object is shown again, not a new one, so the clean values can only come from
    // FormShow and not from the constructor.
    w.FormShow();
    EXPECT_EQ(w.pedido, 0);
    EXPECT_EQ(w.gerou_titulo, 0);
    EXPECT_EQ(w.gerou_titulo_receber, 0);
    EXPECT_EQ(w.sequencial_pedido_abatimento, 0);
    EXPECT_EQ(w.v_controla_numeracao_pedido, 0);
    EXPECT_TRUE(w.tipo_devolucao.isEmpty());
    EXPECT_FALSE(w.titulo_devolucao);
    EXPECT_FALSE(w.atualiza_item);
    // The reason has to be entered again: the wizard is back on page 6 with the way forward
    // closed.
    EXPECT_EQ(w.Pagina(), 6);
    EXPECT_FALSE(ligado("SpeedButton14"));
}

// The instruction proposed by kind, extent and "Quebra de Peso", each from
// its own column of the company's parameters.
TEST_F(AssistenteTest, TheInstructionPreFillFollowsTheKind)
{
    // Each column gets its own code from 2 to 6, so the proposed code tells which column was read.
    exec("UPDATE kepra_fin.parametros SET codigo_instrucao_parcial = 2, codigo_instrucao_integral = 3, "
         "classificacao_sem_envio = 4, codigo_bonificacao = 5, devolucao_outra_venda_s_envio = 6");
    // The open query still holds the row fetched in SetUp; only reopening it brings in the new
    // codes.
    tela_.parametros.Close();
    tela_.parametros.Open();
    struct Caso {
        int tipo;
        bool integral;
        bool quebra;
        const char* codigo;
    };
    // Kinds 0 and 1 follow the extent, 2 for partial and 3 for integral. The weight-loss box
    // changes kind 0 to 4 but leaves kind 1 at 2. Kinds 3 and 4 take the bonus code 5 even when
    // integral, kind 6 takes 4, kind 8 takes 6, and kind 7 proposes none.
    for (const Caso& c : {Caso{0, false, false, "2"}, Caso{0, true, false, "3"}, Caso{0, false, true, "4"},
                          Caso{1, false, false, "2"}, Caso{1, true, false, "3"}, Caso{1, false, true, "2"},
                          Caso{3, false, false, "5"}, Caso{4, true, false, "5"}, Caso{6, false, false, "4"},
                          Caso{8, false, false, "6"}, Caso{7, false, false, ""}}) {
        SCOPED_TRACE(std::to_string(c.tipo) + (c.integral ? " integral" : " parcial") + (c.quebra ? " quebra" : ""));
        auto& w = abre(c.tipo, c.quebra);
        // Set after abre, which puts the extent back to partial. It works because the wizard reads
        // the extent when the instruction is opened, not when it is shown.
        tela_.extensao.SetItemIndex(c.integral ? 1 : 0);
        // The marker replaces the code left by the previous case. If the press did not reach the
        // instruction window, "?" would remain and the check would fail.
        instrucaoProposta_ = QStringLiteral("?");
        // The button is pressed by name straight after opening, without walking to page 1 where it
        // sits.
        w.Pressiona(QStringLiteral("B_Instrucao"));
        EXPECT_EQ(instrucaoProposta_, QString::fromLatin1(c.codigo));
    }
}

// The order entry of the order step is held in its global while shown, and
// the global is cleared once the step ends.
TEST_F(AssistenteTest, TheOrderStepHoldsItsWindowInTheGlobal)
{
    auto& w = atualizado(1);
    w.Pressiona(QStringLiteral("SpeedButton2"));
    ASSERT_EQ(w.Pagina(), 4);
    bool visto = false;
    // Takes the place of showing the order window, which lets the global be compared while that
    // window exists. Once the press returns, the global must be empty again.
    w.mostraPedido = [&](TF_DevolucaoDigitacaoPedido& j) { visto = F_DevolucaoDigitacaoPedido == &j; };
    w.Pressiona(QStringLiteral("b_Pedido"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(F_DevolucaoDigitacaoPedido, nullptr);
}

TEST_F(AssistenteTest, RoadsOfTheKinds)
{
    // Kind 5: Avançar does nothing; only Cancelar leaves, emptying the items.
    {
        auto& w = abre(5);
        motivo("1");
        w.Pressiona(QStringLiteral("SpeedButton14"));
        // Even with an accepted reason kind 5 stays on page 6.
        EXPECT_EQ(w.Pagina(), 6);
        w.Pressiona(QStringLiteral("SpeedButton13"));
        EXPECT_TRUE(w.Fechado());
        EXPECT_FALSE(tela_.concluido);
        // Cancelling emptied the screen's list, so it has to be filled again before the next kind
        // is tried.
        EXPECT_TRUE(tela_.itens.IsEmpty());
    }
    // Kind 2: page 5, Concluir only after the instruction window.
    itens({{101, 2}});
    {
        auto& w = abre(2);
        // Kind 2 needs no reason: it opens on page 5 with both going back and concluding closed.
        EXPECT_EQ(w.Pagina(), 5);
        EXPECT_FALSE(ligado("SpeedButton11"));
        EXPECT_FALSE(ligado("SpeedButton8"));
        EXPECT_EQ(tela_.assistente_ativo, 1);
        w.Pressiona(QStringLiteral("SpeedButton4"));
        EXPECT_TRUE(ligado("SpeedButton8"));
        // This road has no update step, so no type letter is ever chosen.
        EXPECT_TRUE(w.tipo_devolucao.isEmpty());
        w.Pressiona(QStringLiteral("SpeedButton8"));
        EXPECT_TRUE(tela_.concluido);
    }
    // Kind 0 partial: reason, update, instruction (partial code proposed), conclude.
    {
        auto& w = abre(0);
        motivo("1");
        w.Pressiona(QStringLiteral("SpeedButton14"));
        mensagens_.answers = {mrYes};
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        w.Pressiona(QStringLiteral("SpeedButton2"));
        EXPECT_EQ(w.Pagina(), 1);
        EXPECT_FALSE(ligado("SpeedButton3"));
        w.Pressiona(QStringLiteral("B_Instrucao"));
        // The last message is still the one from the update, which shows that opening the
        // instruction raised no new one.
        EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Processamento Concluído!")) << "no error shown";
        EXPECT_EQ(instrucaoProposta_, QStringLiteral("2"));
        // The kind before this one left the flag true. Without clearing it the check after the
        // press would pass even if nothing concluded.
        tela_.concluido = false;
        w.Pressiona(QStringLiteral("SpeedButton3"));
        EXPECT_TRUE(tela_.concluido);
    }
    // Kind 4 with a bonus category concludes from page 0.
    exec("UPDATE kepra_ven.pedido SET sequencial_categoria_pedido = 2");
    {
        auto& w = abre(4);
        motivo("1");
        // The road is the same as for the other kinds up to the update; what differs is the
        // order's category, now one with operation "B". The press that would lead on to another
        // page then closes the wizard as concluded.
        w.Pressiona(QStringLiteral("SpeedButton14"));
        mensagens_.answers = {mrYes};
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        tela_.concluido = false;
        w.Pressiona(QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(w.Fechado());
        EXPECT_TRUE(tela_.concluido);
    }
}

TEST_F(AssistenteTest, CancelAfterTheUpdateLeavesNothingInTheScreensTransaction)
{
    // Stands for the transaction of the calling screen, opened before the wizard. The wizard's
    // update has to work inside it and must not commit on its own, or the rollback below would
    // have nothing to undo.
    db::Transaction transacao(*database_);
    auto& w = abre(0);
    motivo("1");
    w.Pressiona(QStringLiteral("SpeedButton14"));
    mensagens_.answers = {mrYes};
    w.Pressiona(QStringLiteral("B_GerarPedido"));
    // The update used the first answer; cancelling asks a question of its own and needs another.
    mensagens_.answers = {mrYes};
    w.Pressiona(QStringLiteral("SpeedButton25"));
    EXPECT_EQ(mensagens_.shown.back().text,
              QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? "));
    EXPECT_FALSE(tela_.concluido);
    // Cancelling leaves the screen's flag false, and the screen reacts by rolling back. Afterwards
    // the return row is gone and the order has its old status 'F' again.
    transacao.rollback();
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido"), "0");
    EXPECT_EQ(scalar("SELECT situacao FROM kepra_ven.pedido"), "F");
}

TEST_F(AssistenteTest, GlobalHoldsALiveWizard)
{
    auto primeiro = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, &tela_);
    {
        // A second wizard that is built but never shown. It takes over the global while it lives,
        // and its end must give the global back to the first one, not leave it empty or pointing
        // at a destroyed object.
        TF_DevolucaoMercadoriaAssistente so_membros(nullptr, &tela_);
        EXPECT_EQ(receivables::F_DevolucaoMercadoriaAssistente, &so_membros);
    }
    EXPECT_EQ(receivables::F_DevolucaoMercadoriaAssistente, primeiro.get());
    primeiro.reset();
    EXPECT_EQ(receivables::F_DevolucaoMercadoriaAssistente, nullptr);
}

} // namespace

namespace {

// Page 9 (kind 6): one title gives one link row and the button goes off; a
// detail closed unsaved links nothing and leaves the update button usable.
TEST_F(AssistenteTest, PayableTitleOfPage9LinksOnce)
{
    auto& w = naPagina9();
    ASSERT_EQ(w.Pagina(), 9);
    EXPECT_FALSE(ligado("SpeedButton34"));

    // The callback stands for the payable detail and returns the key of the title saved there,
    // with 0 for a detail closed unsaved. It captures the variable by reference, so changing the
    // variable changes what the next press gets.
    qint64 proximo = 0;
    w.novoTituloPagar = [&] { return proximo; };
    w.Pressiona(QStringLiteral("SpeedButton37"));
    EXPECT_EQ(w.gerou_titulo, 0);
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido_pagar"), "0");
    EXPECT_FALSE(ligado("B_GerarPedido")) << "the update stands";
    EXPECT_TRUE(ligado("SpeedButton37"));

    proximo = 4321;
    w.Pressiona(QStringLiteral("SpeedButton37"));
    EXPECT_EQ(w.gerou_titulo, 4321);
    // One text checks three things: there is a single link row, it holds title 4321, and it points
    // at the return whose key the screen received.
    EXPECT_EQ(scalar("SELECT count(*) || ':' || max(sequencial_titulo_pagar) || ':' || (max(id_devolucao_pedido) = " +
                     std::to_string(tela_.ID_DEVOLUCAO_PEDIDO) + ") FROM kepra_ven.devolucao_pedido_pagar"),
              "1:4321:true");
    // With the title linked, neither a second title nor the way back is offered; only concluding
    // stays open.
    EXPECT_FALSE(ligado("SpeedButton37"));
    EXPECT_FALSE(ligado("SpeedButton35"));
    EXPECT_TRUE(ligado("SpeedButton34"));
    w.Pressiona(QStringLiteral("SpeedButton34"));
    EXPECT_TRUE(tela_.concluido);
}

// A payable detail closed unsaved, from page 0 (kind 7) or page 9 (kind 6),
// after the update: the update cannot run a second time, so the return row
// and the items' returned quantities are stored once.
TEST_F(AssistenteTest, UnsavedPayableTitleNeverReopensTheUpdate)
{
    struct Caso {
        int tipo;
        const char* botao;
    };
    // Kind 7 opens the payable title directly from page 0 with SpeedButton2. For kind 6 that same
    // button only leads to page 9, where SpeedButton37 opens it, hence the extra press below.
    for (const Caso& c : {Caso{7, "SpeedButton2"}, Caso{6, "SpeedButton37"}}) {
        SCOPED_TRACE(c.tipo);
        exec("DELETE FROM kepra_ven.item_devolucao_pedido; DELETE FROM kepra_ven.devolucao_pedido; "
             "UPDATE kepra_ven.item_pedido SET quantidade_devolvida = 0; UPDATE kepra_ven.pedido SET situacao = 'F'");
        auto& w = atualizado(c.tipo);
        w.novoTituloPagar = [] { return qint64(0); };
        if (c.tipo == 6)
            w.Pressiona(QStringLiteral("SpeedButton2"));
        w.Pressiona(QString::fromLatin1(c.botao));
        EXPECT_EQ(w.gerou_titulo, 0);
        EXPECT_FALSE(ligado("B_GerarPedido"));
        // The answer Yes is made ready on purpose. If the update did run again, it would not stop
        // at its question, and the counts below would show a second return.
        mensagens_.answers = {mrYes};
        // Pressiona refuses a disabled button by throwing, so the handler behind it does not run.
        EXPECT_THROW(w.Pressiona(QStringLiteral("B_GerarPedido")), Error);
        EXPECT_EQ(conta("kepra_ven.devolucao_pedido"), "1");
        EXPECT_EQ(scalar("SELECT quantidade_devolvida::int FROM kepra_ven.item_pedido WHERE sequencial_produto = 101"), "2");
    }
}

// The link row refused after the detail saved its title: the title goes with
// it (one unit of work), the error is shown and the buttons read "no title",
// so a new press makes one title, not a second.
TEST_F(AssistenteTest, RefusedLinkRowTakesItsTitleAndSetsTheButtons)
{
    auto& w = naPagina9();
    ASSERT_EQ(w.Pagina(), 9);
    // The constraint refuses just this one key, so the failure comes at the link row, after the
    // title itself has been stored.
    exec("ALTER TABLE kepra_ven.devolucao_pedido_pagar ADD CONSTRAINT recusa_teste CHECK (sequencial_titulo_pagar <> 4321)");
    qint64 chave = 4321;
    // Stores a title as a saved detail would and returns its key. The key is a captured variable,
    // so the second press can use one that the constraint accepts.
    w.novoTituloPagar = [&] {
        exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo) "
             "VALUES (" + std::to_string(chave) + ", 1, 1, 'DEV')");
        return chave;
    };
    QString erro;
    // Catches the error the wizard reports so that its text can be checked. The handler refers to
    // a local variable and has to be removed again before that variable goes out of scope.
    Application::instance().setExceptionHandler([&](std::exception_ptr e) { erro = exceptionText(e); });
    w.Pressiona(QStringLiteral("SpeedButton37"));
    Application::instance().setExceptionHandler(nullptr);
    EXPECT_TRUE(erro.contains(QStringLiteral("recusa_teste"))) << erro.toStdString();
    EXPECT_EQ(w.gerou_titulo, 0);
    // The title had been inserted before the link row failed. Its absence shows that both belong
    // to one unit of work.
    EXPECT_EQ(conta("kepra_fin.titulo_pagar"), "0");
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido_pagar"), "0");
    EXPECT_TRUE(ligado("SpeedButton35"));
    EXPECT_TRUE(ligado("SpeedButton34"));
    EXPECT_FALSE(ligado("B_GerarPedido"));

    chave = 4322;
    // The second try ends with one title and one link. Had the first title survived, the count
    // would be 2.
    w.Pressiona(QStringLiteral("SpeedButton37"));
    EXPECT_EQ(w.gerou_titulo, 4322);
    EXPECT_EQ(conta("kepra_fin.titulo_pagar"), "1");
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido_pagar"), "1");
    EXPECT_FALSE(ligado("SpeedButton37"));
}

// The real payable detail closed unsaved while the list holds another
// title: that title is not taken for the one generated.
TEST_F(AssistenteTest, PayableDetailClosedUnsavedLinksNothing)
{
    // Title 777 is there before the wizard opens. A wizard that took whatever title the list
    // stands on would link this one.
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo) "
         "VALUES (777, 1, 1, 'OUTRO')");
    auto& w = naPagina9();
    ASSERT_EQ(w.Pagina(), 9);

    bool mostrado = false;
    // Queued before the press because the press blocks in the detail's modal loop. The detail is
    // recognised by its object name, and the answer No is ready in case closing asks about the
    // open record. If no modal window is found, the flag stays false and the test fails.
    QTimer::singleShot(0, qApp, [&] {
        QWidget* detalhe = QApplication::activeModalWidget();
        mostrado = detalhe && detalhe->objectName() == QStringLiteral("F_Titulo_Pagar_Detalhe");
        mensagens_.answers = {mrNo};
        if (detalhe)
            detalhe->close();
    });
    w.Pressiona(QStringLiteral("SpeedButton37"));
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(w.gerou_titulo, 0);
    EXPECT_EQ(conta("kepra_ven.devolucao_pedido_pagar"), "0");
    // Only title 777 remains: the closed detail stored none of its own.
    EXPECT_EQ(conta("kepra_fin.titulo_pagar"), "1");
    EXPECT_TRUE(ligado("SpeedButton37"));
}

} // namespace

namespace {

// F3 in the reason and in the abatement order opens their lookups; the row
// chosen goes into the edit and its check runs. The abatement lookup lists
// only orders of the client and the returned order's representative that
// have an open title.
TEST_F(AssistenteTest, F3LooksUpTheReasonAndTheAbatementOrder)
{
    // Three orders differ in one point each: 502 has an open title, the title of 501 is settled,
    // and 500 has an open title but is the order being returned. Reason 2 is inactive. Each lookup
    // should therefore be left with one row.
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
      INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao)
        VALUES (501, 1, 1, 1, 'F'), (502, 1, 1, 1, 'F');
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (501), (502);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
          sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, data_vencimento, data_baixa)
        VALUES (1, 1, 1, 1, 1, 1, 'T1', 10, DATE '2026-01-01', DATE '2026-02-01', NULL),
               (2, 1, 1, 1, 1, 1, 'T2', 10, DATE '2026-01-01', DATE '2026-02-01', DATE '2026-01-20'),
               (3, 1, 1, 1, 1, 1, 'T3', 10, DATE '2026-01-01', DATE '2026-02-01', NULL);
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (500);
      INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido)
        VALUES (1, 502), (2, 501), (3, 500);
      INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, ativo) VALUES (2, 'Antigo', 0);
    )");
    // The lookup window is a global shared by the whole program, so it is created only when no
    // earlier test has done so.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    auto& w = abre(8);
    w.Janela()->show();
    QString listados;
    // The callback runs inside the lookup's modal loop, notes the number of rows and accepts the
    // first. One row means that the inactive reason was not offered.
    QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
        listados = QString::number(F_PesquisaGlobal2->Query->RecordCount());
        F_PesquisaGlobal2->B_OK->click();
    });
    QTest::keyClick(w.CurrencyEdit1, Qt::Key_F3);
    EXPECT_EQ(listados, QStringLiteral("1"));
    EXPECT_EQ(w.CurrencyEdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Label16->text(), QStringLiteral("Avaria"));
    w.Pressiona(QStringLiteral("SpeedButton14"));
    ASSERT_EQ(w.Pagina(), 10);
    QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
        // Cleared because it still holds the count from the first lookup.
        listados.clear();
        for (F_PesquisaGlobal2->Query->First(); !F_PesquisaGlobal2->Query->Eof(); F_PesquisaGlobal2->Query->Next())
            listados += F_PesquisaGlobal2->Query->Fields(0).AsString() + QLatin1Char(' ');
        // The walk left the cursor at the end, and the OK button takes the current row, so the
        // cursor is put back first.
        F_PesquisaGlobal2->Query->First();
        F_PesquisaGlobal2->B_OK->click();
    });
    QTest::keyClick(w.CurrencyEdit2, Qt::Key_F3);
    EXPECT_EQ(listados, QStringLiteral("502 ")) << "501's title is settled; 500 is the returned order";
    EXPECT_EQ(w.CurrencyEdit2->text(), QStringLiteral("502"));
    // SaiPedidoAbatimento is not called here. The order is set because the lookup itself runs the
    // check after filling the edit, and that also opens SpeedButton39.
    EXPECT_EQ(w.sequencial_pedido_abatimento, 502);
    EXPECT_TRUE(ligado("SpeedButton39"));
    w.Janela()->hide();
}

// Kind 8 on the real wizard: the reason, the abatement order of page 10, then
// the update step: the return and every returned item are stored as "O",
// with the abatement order passed to the return.
TEST_F(AssistenteTest, KindEightStoresTheReturnAndItsItemsAsAnotherSalesAbatement)
{
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
      INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao)
        VALUES (502, 1, 1, 1, 'F');
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (502);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
          sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, data_vencimento)
        VALUES (1, 1, 1, 1, 1, 1, 'T1', 10, DATE '2026-01-01', DATE '2026-02-01');
      INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (1, 502);
    )");
    auto& w = abre(8);
    motivo("1");
    w.Pressiona(QStringLiteral("SpeedButton14"));
    ASSERT_EQ(w.Pagina(), 10);
    // The edit is read-only for the user, but setText still fills it. The check is then called by
    // hand, as the lookup would do after a choice.
    w.CurrencyEdit2->setText(QStringLiteral("502"));
    w.SaiPedidoAbatimento();
    w.Pressiona(QStringLiteral("SpeedButton39"));
    mensagens_.answers = {mrYes};
    w.Pressiona(QStringLiteral("B_GerarPedido"));
    EXPECT_EQ(w.tipo_devolucao, QStringLiteral("O"));
    EXPECT_EQ(scalar("SELECT tipo_devolucao || ':' || sequencial_pedido_abatimento FROM kepra_ven.devolucao_pedido"), "O:502");
    // A null type is written as "-". Products 101 and 102 take the letter "O", while 103, which
    // was not returned, keeps its null.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto || ':' || coalesce(tipo_devolucao, '-'), ',' ORDER BY"
                     " sequencial_produto) FROM kepra_ven.item_pedido WHERE sequencial_pedido = 500"),
              "101:O,102:O,103:-")
        << "the returned items only";
}

// A grouped order: the update step passes the invoice of the distribution
// order that has a receivable title; without such a row, the screen's own.
TEST_F(AssistenteTest, AGroupedOrderPassesTheDistributionsInvoice)
{
    // Order 500 is an item of distribution 1, whose own order is 510 with invoice 910. Whether a
    // title hangs on 510 is left to the cases below.
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
      INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao)
        VALUES (510, 1, 1, 1, 'F');
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (510);
      INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido) VALUES (910, 910, 510);
      INSERT INTO kepra_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES (1, 510);
      INSERT INTO kepra_ven.item_distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES (1, 500);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
          sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, data_vencimento)
        VALUES (1, 1, 1, 1, 1, 1, 'T1', 10, DATE '2026-01-01', DATE '2026-02-01');
    )");
    struct Caso {
        const char* nome;
        const char* relaciona; // the title's order link, nullptr: none
        const char* nota;      // the invoice the return row gets
    };
    const Caso casos[] = {
        {"the distribution order has a title", "510", "910"},
        {"no distribution row with a title", nullptr, "900"},
    };
    // Marks the returned order as grouped, which makes the update look for the invoice through the
    // distribution.
    tela_.pedido_agrupado = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Brings the order back to its state before any return and then links the title, or not,
        // as the case asks. The earlier link is deleted as well, so the case without a title
        // cannot find one left over.
        exec(std::string("DELETE FROM kepra_fin.relacionamento_titulo_receber; DELETE FROM kepra_ven.item_devolucao_pedido;"
                         " DELETE FROM kepra_ven.devolucao_pedido; UPDATE kepra_ven.item_pedido SET quantidade_devolvida = 0;"
                         " UPDATE kepra_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 500;") +
             (c.relaciona ? std::string("INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber,"
                                        " sequencial_pedido) VALUES (1, ") + c.relaciona + ")"
                          : std::string()));
        auto& w = abre(0);
        motivo("1");
        w.Pressiona(QStringLiteral("SpeedButton14"));
        mensagens_.answers = {mrYes};
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        // The return row stays on order 500 in both cases. Only the invoice changes: 910 from
        // order 510 when that has a title, otherwise 900 from the screen.
        EXPECT_EQ(scalar("SELECT sequencial_pedido || ':' || sequencial_nota_saida FROM kepra_ven.devolucao_pedido"),
                  std::string("500:") + c.nota);
    }
}

} // namespace

namespace {

// The wizard's window as the user meets it: every button by its name, with
// its caption, on its page; the pages' texts in reading order; the reason's
// description "-" until a reason is accepted; page 11's two choices.
TEST_F(AssistenteTest, ControlsCarryTheirNamesAndCaptionsOnTheirPages)
{
    struct Botao {
        const char* nome;
        const char* legenda;
        int pagina;
    };
    const Botao botoes[] = {
        {"B_GerarPedido", "&Atualiza Pedido Devolvido", 0},
        {"SpeedButton25", "&Cancelar", 0},
        {"SpeedButton1", "< &Voltar", 0},
        {"SpeedButton2", "&Avançar >", 0},
        {"B_Instrucao", "&Instrução", 1},
        {"SpeedButton26", "&Cancelar", 1},
        {"SpeedButton5", "< &Voltar", 1},
        {"SpeedButton3", "&Concluir", 1},
        {"b_Pedido", "&Gerar Pedido", 4},
        {"SpeedButton27", "&Cancelar", 4},
        {"SpeedButton16", "< &Voltar", 4},
        {"SpeedButton15", "&Avançar >", 4},
        {"SpeedButton4", "&Instrução", 5},
        {"SpeedButton30", "&Cancelar", 5},
        {"SpeedButton11", "< &Voltar", 5},
        {"SpeedButton8", "&Concluir", 5},
        {"SpeedButton13", "&Cancelar", 6},
        {"SpeedButton14", "&Avançar>", 6},
        {"SpeedButton20", "&Título a Receber", 7},
        {"SpeedButton31", "&Cancelar", 7},
        {"SpeedButton19", "< &Voltar", 7},
        {"SpeedButton18", "&Concluir", 7},
        {"SpeedButton22", "Exportação dos Produtos Expedidos", 8},
        {"b_ExpManual", "Exportação dos Produtos - Manual", 8},
        {"SpeedButton32", "&Cancelar", 8},
        {"SpeedButton24", "< &Voltar", 8},
        {"SpeedButton23", "&Avançar >", 8},
        {"SpeedButton33", "&Instrução", 9},
        {"SpeedButton37", "&Título Pagar", 9},
        {"SpeedButton36", "&Cancelar", 9},
        {"SpeedButton35", "< &Voltar", 9},
        {"SpeedButton34", "&Concluir", 9},
        {"SpeedButton41", "&Cancelar", 10},
        {"SpeedButton40", "< &Voltar", 10},
        {"SpeedButton39", "&Avançar >", 10},
        {"SpeedButton44", "&Cancelar", 11},
        {"SpeedButton43", "< &Voltar", 11},
        {"SpeedButton42", "&Avançar >", 11},
    };
    auto& w = abre(0);
    QWidget* janela = w.Janela();
    // Climbs from the control to the widget whose parent is the notebook, which is its page, and
    // gives that page's index. It works at any depth of nesting. A control outside the notebook,
    // or a null pointer from a failed search, gives -1 and so fails the comparison with a page
    // number.
    const auto paginaDe = [&w](QWidget* controle) {
        for (QWidget* p = controle; p; p = p->parentWidget())
            if (p->parentWidget() == w.Notebook1)
                return w.Notebook1->indexOf(p);
        return -1;
    };
    for (const Botao& b : botoes) {
        SCOPED_TRACE(b.nome);
        auto* botao = janela->findChild<QToolButton*>(QString::fromLatin1(b.nome));
        // Fatal, because the next lines read from the button.
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.legenda));
        EXPECT_EQ(paginaDe(botao), b.pagina);
    }
    // The lookup and register buttons of page 6 and the lookup of page 10.
    EXPECT_EQ(paginaDe(janela->findChild<QToolButton*>(QStringLiteral("SpeedButton17"))), 6);
    EXPECT_EQ(paginaDe(janela->findChild<QToolButton*>(QStringLiteral("SpeedButton21"))), 6);
    EXPECT_EQ(paginaDe(janela->findChild<QToolButton*>(QStringLiteral("SpeedButton38"))), 10);
    // No other Cancelar: every page's is named above.
    int cancelar = 0;
    // Each comparison adds 0 or 1. The ten found match the ten in the table, one each on pages 0,
    // 1, 4 to 11.
    for (QToolButton* b : janela->findChildren<QToolButton*>())
        cancelar += b->text() == QStringLiteral("&Cancelar");
    EXPECT_EQ(cancelar, 10);

    // The texts are compared to the letter, including blanks at the end of a line. findChildren
    // returns the labels in the order they were added to their parent, so moving a label in the
    // code that builds the page changes the result. Pages with an empty list must have no label at
    // all.
    const std::pair<int, QStringList> textos[] = {
        {0,
         {"Clique no Botão Atualiza Pedido Devolvido para atualizar", "os Valores de Desconto e quantidade devolvida no ",
          "Pedido que está sendo devolvido.", "Clique em Avançar  para continuar, e Cancelar para encerrar."}},
        {1, {"Clique no Botão Instrução para realizar o a Concessão de ", "Abatimento."}},
        {2, {}},
        {3, {}},
        {4, {"Clique no Botão Gerar Pedido para Gerar um Novo Pedido", "para os produtos devolvidos."}},
        {5, {"Clique no Botão Instrução para realizar a Instrução desejada."}},
        {6, {"Informe o motivo da Devolução:", "Motivo", "-"}},
        {7, {"Clique no botão abaixo para lançar o Título a Receber:"}},
        {8,
         {"Se desejar tranportar os Produtos Expedidos do Pedido", "Devolvido para o Pedido a ser Refaturado, clique no",
          "botão abaixo."}},
        {9,
         {"Clique no Botão Instrução para realizar a Concessão de ", "Abatimento, ou no Botão Titulo Pagar para fazer um ",
          "lançamento no valor do desconto."}},
        {10, {"Informe o Pedido de Venda para Abatimento:", "Pedido"}},
        {11, {}},
    };
    for (const auto& [pagina, esperado] : textos) {
        QStringList lidos;
        for (QLabel* l : w.Notebook1->widget(pagina)->findChildren<QLabel*>())
            lidos << l->text();
        EXPECT_EQ(lidos, esperado) << "page " << pagina;
    }
    EXPECT_EQ(w.Label16->objectName(), QStringLiteral("Label16"));
    EXPECT_EQ(paginaDe(w.CurrencyEdit1), 6);
    EXPECT_EQ(paginaDe(w.CurrencyEdit2), 10);
    EXPECT_TRUE(w.CurrencyEdit2->isReadOnly()) << "filled only through its lookup";
    EXPECT_EQ(paginaDe(w.cxRadioGroup1), 11);
    EXPECT_EQ(w.cxRadioGroup1->Items(), QStringList({QStringLiteral("Instrução"), QStringLiteral("Título a Pagar")}));
    // The first choice, the instruction, is selected from the start.
    EXPECT_EQ(w.cxRadioGroup1->ItemIndex(), 0);

    // Every Cancelar but page 6's asks first; No leaves the wizard open.
    for (const char* nome : {"SpeedButton26", "SpeedButton27", "SpeedButton30", "SpeedButton31", "SpeedButton32",
                             "SpeedButton36"}) {
        SCOPED_TRACE(nome);
        mensagens_.answers = {mrNo};
        // The question's text is the same for every button, so the number of messages is compared
        // too. Without that, the message of the previous button would pass for this one's.
        const size_t antes = mensagens_.shown.size();
        // click() does nothing on a disabled button, so the new message also shows that the button
        // is usable. The wizard still stands on page 6 here; the buttons of the other pages are
        // reached by name.
        w.Botao(QString::fromLatin1(nome))->click();
        ASSERT_EQ(mensagens_.shown.size(), antes + 1);
        EXPECT_EQ(mensagens_.shown.back().text,
                  QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? "));
        EXPECT_FALSE(w.Fechado());
    }
}

// The wizard's queries: the category check reads the order, its category's
// description and operation; the abatement check reads the order, company,
// load list and emission of an order with an open title. Each statement
// carries the program's tag.
TEST_F(AssistenteTest, TheCategoryAndAbatementQueriesReadTheirColumns)
{
    // Order 502 gets an open title and an emission date to be read back later, and order 500 is
    // moved to the bonus category so that kind 4 concludes straight from page 0.
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
      INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao,
                                    data_emissao) VALUES (502, 1, 1, 1, 'F', DATE '2026-03-04');
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (502);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
          sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, data_vencimento)
        VALUES (1, 1, 1, 1, 1, 1, 'T1', 10, DATE '2026-01-01', DATE '2026-02-01');
      INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (1, 502);
      UPDATE kepra_ven.pedido SET sequencial_categoria_pedido = 2 WHERE sequencial_pedido = 500;
    )");
    auto& w = abre(4);
    for (db::Query* q : {&w.Q_PedidoAgrupado, &w.Q_Verifica_Categoria, &w.Q_ValidaPedido})
        EXPECT_TRUE(q->SQLText().contains(QStringLiteral("/* PRG #5123 */"))) << q->SQLText().toStdString();

    motivo("1");
    w.Pressiona(QStringLiteral("SpeedButton14"));
    mensagens_.answers = {mrYes};
    w.Pressiona(QStringLiteral("B_GerarPedido"));
    w.Pressiona(QStringLiteral("SpeedButton2"));
    ASSERT_TRUE(tela_.concluido) << "a bonus category concludes";
    // The wizard leaves this query open after concluding, so its row can still be read. The
    // reference is valid only up to the next call of abre, which destroys the wizard that owns it.
    db::Query& categoria = w.Q_Verifica_Categoria;
    EXPECT_EQ(categoria.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt(), 500);
    EXPECT_EQ(categoria.FieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).AsString(), QStringLiteral("Bonificação"));
    EXPECT_EQ(categoria.FieldByName(QStringLiteral("OPERACAO_CATEGORIA")).AsString(), QStringLiteral("B"));

    auto& a = abre(8);
    a.CurrencyEdit2->setText(QStringLiteral("502"));
    a.SaiPedidoAbatimento();
    EXPECT_EQ(a.sequencial_pedido_abatimento, 502);
    db::Query& valida = a.Q_ValidaPedido;
    ASSERT_EQ(valida.RecordCount(), 1);
    // Both the names and their order are checked, including the accent in the last one.
    QStringList colunas;
    for (int i = 0; i < valida.FieldCount(); ++i)
        colunas << valida.Fields(i).FieldName();
    EXPECT_EQ(colunas, QStringList({QStringLiteral("Pedido"), QStringLiteral("Empresa"), QStringLiteral("Romaneio"),
                                    QStringLiteral("Emissão")}));
    EXPECT_EQ(valida.FieldByName(QStringLiteral("Emissão")).AsDate(), QDate(2026, 3, 4));
    // Another client's order is not one for the abatement.
    tela_.codigo_cliente = 2;
    // The edit still holds 502 and only the screen's client has changed, so the refusal can come
    // from nothing else. It also shows that the client is read anew on each check.
    a.SaiPedidoAbatimento();
    EXPECT_EQ(valida.RecordCount(), 0);
    // Nor the returned order itself, though it has an open title.
    exec("INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (500); "
         "INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (1, 500)");
    // The client is restored first. Order 500 now has the right client and an open title, so only
    // its being the returned order can exclude it.
    tela_.codigo_cliente = 1;
    a.CurrencyEdit2->setText(QStringLiteral("500"));
    a.SaiPedidoAbatimento();
    EXPECT_EQ(valida.RecordCount(), 0);
    EXPECT_FALSE(ligado("SpeedButton39"));
}

// The return's value reaches the payable title exactly: the real payable
// detail, opened from page 9, shows and holds the amount to the cent, also
// past what binary floating point keeps (0,10 + 0,20; the column's largest).
TEST_F(AssistenteTest, ThePayableTitleTakesTheReturnsValueToTheCent)
{
    struct Caso {
        qint64 centavos;
        const char* mostrado;
    };
    // The amounts are whole cents: 30 is shown as 0,30, and the largest, fifteen nines, as
    // 9.999.999.999.999,99.
    const Caso casos[] = {
        {10 + 20, "0,30"},
        {123456789, "1.234.567,89"},
        {999999999999999, "9.999.999.999.999,99"},
    };
    auto& w = naPagina9();
    ASSERT_EQ(w.Pagina(), 9);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mostrado);
        // One wizard serves all the cases, because a detail closed unsaved leaves the title button
        // usable. The new amount is picked up at each press.
        tela_.valor_devolucao = c.centavos;
        QString campo, mostrado;
        qint64 centavos = 0;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* detalhe = QApplication::activeModalWidget();
            // Without a modal window the three variables keep their empty values and the checks
            // after the press fail.
            if (!detalhe)
                return;
            // The title's value edit.
            QWidget* controle = detalhe->findChild<QWidget*>(QStringLiteral("DBEdit7"));
            // The control is both an edit and a data control, two types unrelated to QWidget's own
            // interface, so each side is reached by a dynamic_cast. If either fails, or no field
            // is bound, nothing is read and the field name check fails.
            auto* edit = dynamic_cast<forms::TCustomEdit*>(controle);
            auto* dados = dynamic_cast<forms::TDataControl*>(controle);
            if (edit && dados && dados->Field()) {
                campo = dados->DataField();
                mostrado = edit->Text();
                // The value is read twice, as shown text and as whole cents from the field behind
                // it. A text that rounds well could otherwise hide a field that is off by a cent.
                centavos = dados->Field()->AsCents();
            }
            // The amount put into the new title is not saved, so No is ready for a question on
            // closing. The key stays 0 and the next case starts without a title.
            mensagens_.answers = {mrNo};
            detalhe->close();
        });
        w.Pressiona(QStringLiteral("SpeedButton37"));
        EXPECT_EQ(campo, QStringLiteral("VALOR"));
        EXPECT_EQ(centavos, c.centavos);
        EXPECT_EQ(mostrado, QString::fromUtf8(c.mostrado));
        EXPECT_EQ(w.gerou_titulo, 0);
    }
}

} // namespace
