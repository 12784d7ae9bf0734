// The re-invoicing order on a real database, offscreen, over a screen of the
// test's own and the recording message fake: the order's defaults and its
// occurrence row, the checks before a post (a table of faults, each with its
// message), the price rule (a table of prices, exact to the cent), and the
// entry window driven through its controls: adding the returned items twice,
// the price rule on an item's post, "Refaturamento", the item limit, and the
// three closings (no items, a zero price, "&Grava" with its load list), those
// that delete a numbered order with its occurrence row, and the order's notes.
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "db_fixture.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/detalhes_devolucao.h"
#include "goods_returns/digitacao_pedido.h"
#include "host/quando_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kf;
using namespace kf::goods_returns;

namespace {

using Tela = TelaDevolucaoPropria;

// Shared ground for the order tests. The wizard, its order data and the entry window are real and
// work on the test database. The returned items sit in memory on a screen the test owns, and
// messages are recorded and answered from a list. A test works either on the order data alone,
// through novoPedido, or on a filled entry window, through janela.
class PedidoDevolucaoTest : public kf::test::DatabaseTest {
protected:
    // The base class goes first because it gives the connection that the seeding and the Database
    // object use. The wizard is built last: it takes the address of tela_, which by then has its
    // keys, its open item query and its return type.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // One consistent set of master data in which client 1, agent 1, region 1, table 10,
        // condition 20 and species 30 are linked to each other, so an order made of them passes
        // the checks. A fault test then breaks a single link. Product 103 has no row in
        // item_preco, and the prices 2.125 and 2.375 are exact halves of a cent, which the
        // rounding tests need.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
            (1, 1, 'Cliente Um'), (2, 1, 'Rep Um'), (3, 2, 'Rep Dois');
          INSERT INTO kepra_fin.regiao_venda VALUES (1, 'Oeste');
          INSERT INTO kepra_fin.situacao_cliente VALUES (1, 'Liberado');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade, sequencial_regiao_venda,
                                         sequencial_situacao_cliente) VALUES (1, 'Cliente Um', 1, 1, 1);
          INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade) VALUES
            (1, 'Rep Um', 2), (2, 'Rep Dois', 3);
          INSERT INTO kepra_fin.cliente_representante VALUES (1, 1);
          INSERT INTO kepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)
            VALUES (10, 10, 'Tabela', 1);
          INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, peso_liquido) VALUES
            (101, 'P101', 'Picanha', 1, 1), (102, 'P102', 'Costela', 1, 1), (103, 'P103', 'Alcatra', 1, 1);
          INSERT INTO kepra_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco_minimo) VALUES
            (10, 101, 2.125), (10, 102, 2.375);
          INSERT INTO kepra_ven.tabela_preco_representante VALUES (10, 1);
          INSERT INTO kepra_ven.condicao_pagamento VALUES (20, 20, '30 dias');
          INSERT INTO kepra_fin.condicao_situacao VALUES (20, 1);
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (30, 'CO', 'Cobrança');
          INSERT INTO kepra_fin.especie_cobranca_repres (id_especie_cobranca, codigo_representante) VALUES (30, 1);
          INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES (1, 'Venda', 'V');
          INSERT INTO kepra_ven.categoria_pedido_representante VALUES (1, 1);
          INSERT INTO kepra_ven.parametros (codigo_empresa, filtro_categoria_pedido, filtro_digitacao_pedido) VALUES (1, 0, 'R');
          INSERT INTO kepra_fin.regiao_representante VALUES (1, 1);
          INSERT INTO kepra_fin.regiao_usuario VALUES (upper(current_user), 1);
          INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                                        sequencial_categoria_pedido, situacao, data_emissao)
            VALUES (500, 1, 1, 1, 1, 'F', DATE '2026-01-05');
          INSERT INTO kepra_ven.devolucao_pedido (id_devolucao_pedido, sequencial_pedido, tipo_devolucao) VALUES (70, 500, 'R');
        )");
        // Works on the fixture's own connection handle instead of opening a second one. The order
        // code therefore sees rows changed inside a BEGIN that a test has not committed, and
        // triggers see the session settings a test makes with SET.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // The message service is global, and this one is a member of the fixture, so TearDown has
        // to take it out again before the object dies.
        setMessageService(&mensagens_);
        tela_.SEQUENCIAL_PEDIDO = 500;
        tela_.codigo_cliente = 1;
        tela_.codigo_empresa = 1;
        tela_.ID_DEVOLUCAO_PEDIDO = 70;
        // A query that returns no row but gives the item columns their types and scales. Rows
        // appended later exist only in this dataset, so closing and reopening it empties the list
        // of returned items, which several tests use to start over.
        tela_.itens.SetSQLText(QStringLiteral(
            "SELECT CAST(0 AS NUMERIC(10)) SEQUENCIAL_PRODUTO, CAST(0 AS NUMERIC(15,2)) DESCONTO,\n"
            "       CAST(0 AS NUMERIC(15,3)) QUANTIDADE, CAST(0 AS NUMERIC(10)) QUANTIDADE_CAIXAS,\n"
            "       CAST('P' AS VARCHAR(1)) TIPO_UNIDADE_MEDIDA, CAST('KG' AS VARCHAR(3)) UNIDADE_MEDIDA_FATURAMENTO,\n"
            "       CAST(0 AS NUMERIC(15,2)) VALOR_UNITARIO, CAST(0 AS NUMERIC(15,4)) VALOR_UNITARIO_FATURAMENTO,\n"
            "       CAST(0 AS NUMERIC(15,3)) QUANTIDADE_FATURAMENTO, CAST(0 AS NUMERIC(15,4)) VALOR_UNITARIO_TABELA\n"
            "  FROM DUAL WHERE 1 = 0"));
        // With cached updates a posted row stays in the dataset. There is no table behind this
        // SELECT that a post could be written to.
        tela_.itens.SetCachedUpdates(true);
        tela_.itens.Open();
        // The two standard returned items: 4 of product 101 at 2.50 and 2 of product 102 at 3.00,
        // which come to 16.00. Their table prices 1.90 and 2.80 differ from the minimum prices in
        // table 10, so a test can tell which of the two sources a saved price came from.
        devolvido(101, "4", "2.50", "1.90");
        devolvido(102, "2", "3.00", "2.80");
        // Index 1 is the return type "Refaturamento", under which an order item keeps the table
        // price of the return. The price rule test changes it to 0 to get the price of the order's
        // table instead.
        tela_.tipo.SetItemIndex(1);
        assistente_ = std::make_unique<TF_DevolucaoMercadoriaAssistente>(nullptr, &tela_);
    }
    // Takes things down against the order of their building: the window refers to the wizard, the
    // wizard points to tela_, and their queries need the database. The database object goes before
    // the base class ends the connection it was attached to.
    void TearDown() override
    {
        janela_.reset();
        assistente_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Appends one returned item to the screen's dataset. Quantities and prices come as text so
    // that a value such as 1.90 reaches the field as that exact decimal and not as a double. With
    // faturamento false the billing unit is not set, and such an item is added to the order at
    // price 0.
    void devolvido(int produto, const char* quantidade, const char* unitario, const char* tabela, bool faturamento = true)
    {
        tela_.itens.Append();
        tela_.itens.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsInteger(produto);
        tela_.itens.FieldByName(QStringLiteral("QUANTIDADE")).SetValue(QString::fromLatin1(quantidade));
        tela_.itens.FieldByName(QStringLiteral("VALOR_UNITARIO")).SetValue(QString::fromLatin1(unitario));
        tela_.itens.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA")).SetValue(QString::fromLatin1(tabela));
        tela_.itens.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).SetAsString(QStringLiteral("P"));
        if (faturamento)
            tela_.itens.FieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO")).SetAsString(QStringLiteral("KG"));
        tela_.itens.Post();
    }
    // The order data belongs to the wizard, and the entry window is built on that same wizard.
    // Tests can therefore read in pedido() what was typed into the window's controls.
    PedidoDevolucao& pedido() { return assistente_->PedidoDados(); }
    // A new order with every header value the checks accept.
    void novoPedido()
    {
        // Abre opens the order query, on order 500, because a record can only be inserted into an
        // open dataset. The Insert then sets the defaults and puts the new order's key into the
        // wizard's pedido, where pedidoNovo reads it.
        pedido().Abre(500);
        pedido().Q_Pedido.Insert();
        // The values go straight into the fields, so no control's exit runs and nothing is checked
        // on the way. A wrong value therefore first meets the checks in Grava, which is what the
        // tests of those checks need.
        const std::pair<const char*, QVariant> valores[] = {
            {"CODIGO_CLIENTE", 1}, {"CODIGO_REPRESENTANTE", 1}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
            {"NUMERO_TABELA", 10}, {"CODIGO_CONDICAO_PAGAMENTO", 20}, {"ID_ESPECIE_COBRANCA", 30},
            {"CODIGO_ENTIDADE_CLIENTE", 1}, {"CODIGO_ENTIDADE_REPRESENTANTE", 1}};
        for (const auto& [campo, valor] : valores)
            pedido().Q_Pedido.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
    }
    // The entry window on a new order, its header typed through its controls
    // as a user of a company whose orders go by sales region types it: the
    // region, the agent of that region, his client, then the rest.
    TF_DevolucaoDigitacaoPedido& janela()
    {
        // Each call replaces the window in janela_, and with it the wizard's current order. A
        // reference from an earlier call is dead afterwards, and pedidoNovo then gives the new
        // key, so a test that still needs the earlier order must have copied its key.
        pedido().Abre(500);
        janela_ = std::make_unique<TF_DevolucaoDigitacaoPedido>(*assistente_);
        janela_->PreparaNovo();
        // The edits are, in this order, the region, the agent, the client, the category, the price
        // table, the payment condition and the species. Digita types the text and runs the
        // control's exit, so each value is looked up against those typed before it: the agent
        // within the region, the client among that agent's.
        janela_->Digita(janela_->DBEdit7, QStringLiteral("1"));
        janela_->Digita(janela_->DBEdit1, QStringLiteral("1"));
        janela_->Digita(janela_->DBEdit4, QStringLiteral("1"));
        janela_->Digita(janela_->DBEdit3, QStringLiteral("1"));
        janela_->Digita(janela_->DBEdit5, QStringLiteral("10"));
        janela_->Digita(janela_->DBEdit6, QStringLiteral("20"));
        janela_->Digita(janela_->DBEdit11, QStringLiteral("30"));
        return *janela_;
    }
    // Types a unit price on the item of a product and posts it; the message
    // of a refusal, empty when written.
    QString preco(TF_DevolucaoDigitacaoPedido& j, int produto, const char* valor)
    {
        // A refused post leaves the item in edit with the refused values. Dropping them here lets
        // a test call this helper again after a refusal without carrying the bad price to another
        // item.
        if (j.Q_Item_Pedido.State() == db::DataSetState::Edit)
            j.Q_Item_Pedido.Cancel();
        EXPECT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {produto}));
        // The count of messages before typing tells a new refusal from an old one. If an Abort
        // came without a message, the last recorded text would belong to an earlier step, so
        // "(abort)" is returned in its place.
        const size_t antes = mensagens_.shown.size();
        // A refusal shows its message and then throws Abort, whether it comes from the edit's exit
        // or from the post. Other exceptions are not caught here and fail the test, so an error of
        // the database cannot pass for a refusal.
        try {
            j.Digita(j.EditUnitario, QString::fromLatin1(valor));
            j.GravaItem();
        } catch (const Abort&) {
            return mensagens_.shown.size() > antes ? mensagens_.shown.back().text : QStringLiteral("(abort)");
        }
        return {};
    }
    // The key of the wizard's current order as text, ready to be joined into SQL. It is read at
    // each call, so its value changes with the next novoPedido or janela.
    std::string pedidoNovo() const { return std::to_string(assistente_->pedido); }

    std::unique_ptr<db::Database> database_;
    // Records each message in shown and answers questions from answers. A test that meets a
    // question must fill answers beforehand, and one that looks at shown.back() must make sure
    // that an older message cannot be taken for the expected one.
    RecordingMessageService mensagens_;
    Tela tela_;
    // Declared after tela_, whose address it holds, and before the window, which refers to it.
    // Members are destroyed in reverse order, so the references stay valid even without the
    // explicit resets in TearDown.
    std::unique_ptr<TF_DevolucaoMercadoriaAssistente> assistente_;
    std::unique_ptr<TF_DevolucaoDigitacaoPedido> janela_;
};

TEST_F(PedidoDevolucaoTest, ANewOrderTakesItsDefaultsAndItsOccurrenceGoesWhenItIsNeverKept)
{
    // The occurrence row belongs to companies with controlled order numbers, so that switch has to
    // be on. The sequence starts at 7001 so that a key drawn from it cannot be mistaken for one
    // from the system's sequence.
    exec("UPDATE kepra.config_kepra SET controla_numeracao_pedido = 1;"
         "CREATE SEQUENCE kepra_ven.sq_pedido_empresa START 7001;"
         "UPDATE kepra_ven.parametros SET sq_pedido = 'KEPRA_VEN.SQ_PEDIDO_EMPRESA' WHERE codigo_empresa = 1;");
    novoPedido();
    EXPECT_EQ(assistente_->pedido, 7001) << "the company's own sequence";
    db::Query& q = pedido().Q_Pedido;
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_PEDIDO")).AsString(), QStringLiteral("7001"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("MERCADO")).AsString(), QStringLiteral("I"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    EXPECT_EQ(assistente_->v_controla_numeracao_pedido, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido WHERE sequencial_pedido = 7001"), "1")
        << "written when the record is inserted";
    // The order was inserted in the dataset but never saved, while its occurrence row was already
    // written to the database. Cancelling the record alone would not remove that row; DescartaNovo
    // does.
    pedido().DescartaNovo();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido WHERE sequencial_pedido = 7001"), "0");

    // Without the company's sequence: the system's; a kept order keeps its row
    // with the Null rules of the insert.
    exec("UPDATE kepra_ven.parametros SET sq_pedido = NULL");
    novoPedido();
    // Copied now because the checks below still need this key after Grava and DescartaNovo have
    // run.
    const std::string chave = pedidoNovo();
    pedido().Grava();
    // last_value is the number the sequence handed out last. Its equality with the order's key
    // proves that the key came from this sequence and that saving did not draw another one.
    EXPECT_EQ(scalar("SELECT last_value FROM kepra_ven.sq_pedido"), chave);
    // None of these five columns was set by novoPedido. The customer's order number becomes "S/N",
    // the special discount 0 and the region 1, which is the client's own. The keys of the price
    // table and of the condition, 10 and 20, are found from the numbers typed.
    EXPECT_EQ(scalar("SELECT pedido_cliente || ':' || desconto_especial::int || ':' || sequencial_regiao_venda || ':' ||"
                     " sequencial_tabela_preco || ':' || sequencial_condicao_pagamento FROM kepra_ven.pedido"
                     " WHERE sequencial_pedido = " + chave),
              "S/N:0:1:10:20");
    // The same call as above, now after a save: it must leave a kept order's row alone. Closing
    // code can therefore call it without knowing whether the order was saved.
    pedido().DescartaNovo();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido WHERE sequencial_pedido = " + chave), "1");
    // Saving also enters the order in key list 0. Closing the entry window gives its load list to
    // the orders of that list, as the closing test shows with order 500.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave = 0 AND numero = " + chave), "1");
}

TEST_F(PedidoDevolucaoTest, TheChecksBeforeAPostRefuseWithTheirMessages)
{
    // One fault: sql breaks a single link of the seeded data, and mensagem is the exact text the
    // user must see, with its odd spaces and carriage returns.
    struct Caso {
        const char* nome;
        const char* sql;
        const char* mensagem;
    };
    // Notes on the faults that are less plain. The client has a release and then a block, and the
    // later row decides. Filter 1 asks for a category of the client, and none is seeded. Filter 2
    // accepts one of the agent or of the client, so the agent's must go as well. Filter 3 fails
    // because the category is limited to certain companies and company 1 is not among them.
    const Caso casos[] = {
        {"blocked client (latest row)",
         "INSERT INTO kepra_fin.historico_bloqueio_cliente VALUES (1, '2026-01-01', 'L'), (1, '2026-02-01', 'B')",
         "Não é possível realizar esta operação com um Cliente Bloqueado!"},
        {"another representative's client", "DELETE FROM kepra_fin.cliente_representante",
         "Esse Cliente não é desse Representante!"},
        {"client without region", "UPDATE kepra_fin.cliente SET sequencial_regiao_venda = NULL",
         " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
         "região \r na tela de seleção de pedidos."},
        {"category filter 0", "DELETE FROM kepra_ven.categoria_pedido_representante",
         "Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!"},
        {"category filter 1", "UPDATE kepra_ven.parametros SET filtro_categoria_pedido = 1",
         "Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!"},
        {"category filter 2",
         "UPDATE kepra_ven.parametros SET filtro_categoria_pedido = 2; DELETE FROM kepra_ven.categoria_pedido_representante",
         "Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!"},
        {"category filter 3, company not allowed",
         "UPDATE kepra_ven.parametros SET filtro_categoria_pedido = 3; UPDATE kepra_ven.categoria_pedido SET permissao_empresa = 1",
         "Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!"},
        {"condition not of the situation", "DELETE FROM kepra_fin.condicao_situacao",
         "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        {"species not of the representative", "DELETE FROM kepra_fin.especie_cobranca_repres",
         "Essa Espécie de Pagamento não é desse Representante!"},
        {"section not of the client",
         "INSERT INTO kepra_ven.secao_comercial VALUES (1, 'A'), (2, 'B'); INSERT INTO kepra_ven.secao_comercial_cliente VALUES (1, 1, 10)",
         "Seção inválida para o cliente informado !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each fault lives in its own transaction and is rolled back at the end of the pass.
        // Otherwise the second case would still find the client blocked and get the first message
        // again.
        exec("BEGIN");
        exec(c.sql);
        novoPedido();
        // Section 2 is set in each case but matters just in the last one, where the client has
        // section 1. For a client without sections the typed section is cleared instead of
        // refused, as the next test shows.
        pedido().Q_Pedido.FieldByName(QStringLiteral("ID_SECAO_COMERCIAL")).SetValue(2);
        // Empties the record so that the message read below can only come from this Grava.
        mensagens_.shown.clear();
        EXPECT_THROW(pedido().Grava(), Abort);
        ASSERT_FALSE(mensagens_.shown.empty());
        EXPECT_EQ(mensagens_.shown.back().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(pedido().Q_Pedido.State(), db::DataSetState::Insert) << "the record stays";
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedidoNovo()), "0");
        // Ends the insert that the refusal left open before the database goes back, so the next
        // pass opens the order data without a pending record from this one.
        pedido().Q_Pedido.Cancel();
        exec("ROLLBACK");
    }
}

TEST_F(PedidoDevolucaoTest, SectionClearedSameDayQuestionAndSalesTeams)
{
    // A client without sections: the section typed is cleared before saving.
    novoPedido();
    // There is no section 5 in this data and client 1 has no sections. Saving must turn the value
    // into Null, not refuse it and not write it as it stands.
    pedido().Q_Pedido.FieldByName(QStringLiteral("ID_SECAO_COMERCIAL")).SetValue(5);
    pedido().Grava();
    EXPECT_EQ(scalar("SELECT coalesce(id_secao_comercial::text, 'nulo') FROM kepra_ven.pedido WHERE sequencial_pedido = " +
                     pedidoNovo()),
              "nulo");

    // Another order of the client today: the question; No keeps the record.
    novoPedido();
    // The order saved just above is of the same client and of today, so this save meets the
    // question. Answering No has to end in Abort, like a failed check, so that the caller does not
    // go on as if the order had been saved.
    mensagens_.answers = {mrNo};
    EXPECT_THROW(pedido().Grava(), Abort);
    EXPECT_EQ(mensagens_.shown.back().text,
              QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?"));
    pedido().Q_Pedido.Cancel();

    // Sales teams (filter "E"): none, several, a code the user is not in.
    ContextoDigitacao contexto;
    contexto.vFiltro_digitacao_pedido = QStringLiteral("E");
    bool focado = false;
    contexto.focaEquipeVenda = [&] { focado = true; };
    pedido().contexto = &contexto;
    // The messages name the user in upper case, and that name depends on who runs the tests, so it
    // is asked of the database instead of being written here.
    const QString usuario = QStringLiteral("O usuário \"%1\" ").arg(QString::fromStdString(scalar("SELECT upper(current_user)")));
    // codigo is the team typed in the order, Null for none. foca tells whether the refusal must
    // also send the user to the team edit: it does when another code would help, and not when the
    // user belongs to no team.
    struct Caso {
        const char* sql;
        QVariant codigo;
        QString mensagem;
        bool foca;
    };
    // The first statement changes nothing, so the user has no team. The second makes two teams
    // with the user in both and no code typed, so one has to be chosen. The third makes team 11
    // without the user, so typing 11 is refused just as an unknown code would be.
    const Caso casos[] = {
        {"SELECT 1", QVariant(),
         usuario + QStringLiteral("não possui permissão de cadastro de pedidos\rem nenhuma Equipe de Venda. Complemente o "
                                  "cadastro de Equipe de Vendas por usuários."),
         false},
        {"INSERT INTO kepra_ven.equipe_venda VALUES (1, 11, 'Sul'), (2, 12, 'Norte');"
         "INSERT INTO kepra_ven.equipe_venda_usuario SELECT id_equipe_venda, current_user FROM kepra_ven.equipe_venda",
         QVariant(),
         usuario + QStringLiteral("possui permissão de cadastro de pedidos \rem várias Equipes de Vendas. Informe a Equipe "
                                  "de Vendas para continuar."),
         true},
        {"INSERT INTO kepra_ven.equipe_venda VALUES (1, 11, 'Sul')", QVariant(11),
         usuario + QStringLiteral("não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe "
                                  "de venda não existe.\r\rInforme uma Equipe de Venda válida!"),
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exec("BEGIN");
        exec(c.sql);
        focado = false;
        novoPedido();
        pedido().Q_Pedido.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).SetValue(c.codigo);
        // The first order of this test is saved for good outside these transactions. Each later
        // save therefore meets the same-day question, and Yes lets it go on to the team check that
        // is under test.
        mensagens_.answers = {mrYes};
        EXPECT_THROW(pedido().Grava(), Abort);
        EXPECT_EQ(mensagens_.shown.back().text, c.mensagem);
        EXPECT_EQ(focado, c.foca);
        pedido().Q_Pedido.Cancel();
        exec("ROLLBACK");
    }
    // Exactly one team: taken.
    exec("INSERT INTO kepra_ven.equipe_venda VALUES (1, 11, 'Sul');"
         "INSERT INTO kepra_ven.equipe_venda_usuario VALUES (1, current_user)");
    novoPedido();
    mensagens_.answers = {mrYes};
    pedido().Grava();
    EXPECT_EQ(scalar("SELECT id_equipe_venda FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedidoNovo()), "1");
    // The order data outlives this function until TearDown, while contexto does not.
    pedido().contexto = nullptr;
}

TEST(RegraPrecoTest, PricesAreComparedInExactCentsAfterRounding)
{
    // An exact half goes to the even cent: 212.5 gives 212 and 237.5 gives 238. Just above the
    // half, 212.51 gives 213. The negative value mirrors the positive one, and a double is taken
    // as well as text.
    EXPECT_EQ(CentavosR2(QVariant(QStringLiteral("2.125"))), 212);
    EXPECT_EQ(CentavosR2(QVariant(QStringLiteral("2.375"))), 238);
    EXPECT_EQ(CentavosR2(QVariant(QStringLiteral("2.1251"))), 213);
    EXPECT_EQ(CentavosR2(QVariant(QStringLiteral("-2.125"))), -212);
    EXPECT_EQ(CentavosR2(QVariant(2.5)), 250);
    struct Caso {
        const char* nome;
        // The row's values are, in order: the typed price, the minimum price, a value that is 0
        // where no base table is in play, the product in the base table, the base table's number,
        // the base price, the released price, the promotion price and the product code for the
        // message.
        LinhaPreco linha;
        const char* recusa; // nullptr: accepted
    };
    const QString p = QStringLiteral("P101");
    // The minimum is rounded before it is compared: 2.125 counts as 2.12 and lets 2.12 pass, while
    // 2.375 counts as 2.38 and stops 2.37. In the base table a released price goes before a
    // promotion, so 2.00 is refused against 2.50 even though the promotion stands at 1.00. With
    // neither, the base price is the floor, and a price equal to it passes.
    const Caso casos[] = {
        {"minimum 2.125 accepts 2.12", {QStringLiteral("2.12"), QStringLiteral("2.125"), 0, {}, {}, {}, {}, {}, p}, nullptr},
        {"minimum 2.375 refuses 2.37", {QStringLiteral("2.37"), QStringLiteral("2.375"), 0, {}, {}, {}, {}, {}, p},
         "Valor unitário não pode ser menor que 2,38 !"},
        {"minimum 2.375 accepts 2.38", {QStringLiteral("2.38"), QStringLiteral("2.375"), 0, {}, {}, {}, {}, {}, p}, nullptr},
        {"base product missing", {QStringLiteral("9"), 0, 5, {}, 77, QStringLiteral("3"), {}, {}, p},
         "O Produto P101 não está informado na Tabela Base 77 .Verifique!"},
        {"released price named, even with a promotion",
         {QStringLiteral("2.00"), 0, 5, 101, 77, QStringLiteral("3.00"), QStringLiteral("2.50"), QStringLiteral("1.00"), p},
         "Valor unitário não pode ser menor que 2,50 !"},
        {"released price below the typed one", {QStringLiteral("2.60"), 0, 5, 101, 77, QStringLiteral("3.00"),
                                                QStringLiteral("2.50"), {}, p}, nullptr},
        {"no release nor promotion: base named", {QStringLiteral("2.00"), 0, 5, 101, 77, QStringLiteral("3.00"), 0, 0, p},
         "Valor unitário não pode ser menor que 3,00 !"},
        {"promotion above the typed price", {QStringLiteral("2.00"), 0, 5, 101, 77, QStringLiteral("3.00"), 0,
                                             QStringLiteral("2.20"), p},
         "Valor unitário não pode ser menor que 2,20 !"},
        {"promotion below the typed price", {QStringLiteral("2.30"), 0, 5, 101, 77, QStringLiteral("3.00"), 0,
                                             QStringLiteral("2.20"), p}, nullptr},
        {"base not above the typed price", {QStringLiteral("3.00"), 0, 5, 101, 77, QStringLiteral("3.00"), 0, 0, p}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rule gives back nothing when the price is accepted and a refusal with its message
        // otherwise. Comparing an absent refusal as an empty text lets a wrong acceptance fail the
        // comparison instead of reading an empty optional.
        const auto r = RegraPreco(c.linha);
        if (c.recusa)
            EXPECT_EQ(r ? r->mensagem : QString(), QString::fromUtf8(c.recusa));
        else
            EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
    }
}

TEST_F(PedidoDevolucaoTest, AddingTheReturnedItemsTwiceKeepsOneLinkAndSkipsPresentProducts)
{
    // A third item without a billing unit. Its returned price of 9.00 must not reach the order,
    // which gets it at 0.00, while its table price of 8.00 is still carried over.
    devolvido(103, "1", "9.00", "8.00", false);
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    const std::string chave = pedidoNovo();
    // Reads the items as product:quantity:price:table price:loading mode:dispatched. Products 101
    // and 102 keep the prices of the return, and 103 shows the price of 0.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto || ':' || quantidade::int || ':' || valor_unitario || ':' ||"
                     " coalesce(valor_unitario_tabela::text, '-') || ':' || modo_embarque || ':' || expedido, ','"
                     " ORDER BY sequencial_produto) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + chave),
              "101:4:2.50:1.9000:B:1,102:2:3.00:2.8000:B:1,103:1:0.00:8.0000:B:1")
        << "the table price carried under Refaturamento; no billing unit, no price";
    EXPECT_FALSE(j.b_adiciona->isEnabled());
    EXPECT_TRUE(j.b_Composicao->isEnabled());
    // Adding first has to save the header, as the items need an order to belong to. The order is
    // then put back in edit so that the user can go on changing it.
    EXPECT_EQ(pedido().Q_Pedido.State(), db::DataSetState::Edit);

    // Leaves the edit of the current item, so that Locate moves from an unchanged row and the
    // delete that follows works on product 102 alone.
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {102}));
    j.b_ExcluiItem->click();
    EXPECT_TRUE(j.b_adiciona->isEnabled());
    // The second run finds 101 and 103 in the order and passes over them, so three rows with three
    // different products result. Without that test the order would hold five rows.
    j.b_adicionaClick();
    EXPECT_EQ(scalar("SELECT count(*) || ':' || count(DISTINCT sequencial_produto) FROM kepra_ven.item_pedido"
                     " WHERE sequencial_pedido = " + chave),
              "3:3")
        << "only the deleted product comes back";
    // The first run already wrote the link between the return and this order, and the second must
    // not add another.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE id_devolucao_pedido = 70"
                     " AND sequencial_pedido = " + chave),
              "1");
}

// A write that fails half way through "&Adiciona Itens" or "&Composição"
// leaves nothing of the step: no header, no link row, no item, and the item
// replaced by its components stays.
TEST_F(PedidoDevolucaoTest, AFailingItemStepLeavesNothing)
{
    // Product 101 gets the components 201 and 202. The trigger refuses 102 and 202, one product of
    // each pair, so a step can fail after part of it is written. With true as its second argument
    // current_setting gives Null for a setting never made, so the inserts pass until the test asks
    // for refusals.
    exec("INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto) VALUES (201, 'C201'), (202, 'C202');"
         "INSERT INTO kepra_ven.composicao VALUES (101, 201, 3), (101, 202, 1);"
         "CREATE FUNCTION public.recusa_item() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
         "  IF NEW.sequencial_produto IN (102, 202) AND current_setting('kf.recusa', true) = 'S' THEN"
         "    RAISE EXCEPTION 'item recusado'; END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER recusa_item BEFORE INSERT ON kepra_ven.item_pedido"
         "  FOR EACH ROW EXECUTE FUNCTION public.recusa_item()");
    TF_DevolucaoDigitacaoPedido& j = janela();
    // The key is copied before the failure, as it is what the counts below look for.
    const std::string chave = pedidoNovo();
    exec("SET kf.recusa = 'S'");
    EXPECT_ANY_THROW(j.b_adicionaClick());
    // The header and the link are written before the items, so a failure at product 102 would
    // leave both behind if the step were not undone as a whole.
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave + ") || ':' ||"
                     " (SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado) || ':' ||"
                     " (SELECT count(*) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + chave + ")"),
              "0:0:0");

    exec("SET kf.recusa = 'N'");
    // The switch goes off before a second window is opened, as this one has to add its two items
    // without trouble. Creating it destroys the first window, so j must not be used from here on.
    TF_DevolucaoDigitacaoPedido& k = janela();
    k.b_adicionaClick();
    const std::string outro = pedidoNovo();
    k.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(k.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {101}));
    exec("SET kf.recusa = 'S'");
    // Replacing product 101 means deleting it and inserting its components. The refusal of
    // component 202 must bring back 101 and take away whatever was written of the components.
    EXPECT_ANY_THROW(k.b_ComposicaoClick());
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto::text, ',' ORDER BY sequencial_produto) FROM kepra_ven.item_pedido"
                     " WHERE sequencial_pedido = " + outro),
              "101,102");
    // The window's own list has to agree with the database after the undo, or the user would go on
    // working with rows that do not exist.
    EXPECT_EQ(k.Q_Item_Pedido.RecordCount(), 2);
}

// The order is read also when its situation is empty (only 'C' is left
// out), with its sums shown in their display formats.
TEST_F(PedidoDevolucaoTest, AnOrderWithoutSituationIsReadWithItsFormats)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    const std::string chave = pedidoNovo();
    // situacao is a piece of SQL, quotes included, so that a real NULL can be written next to the
    // letters.
    struct Caso {
        const char* situacao;
        int linhas;
    };
    // A plain comparison with 'C' gives neither true nor false for a Null, so a condition written
    // without care for Null would also lose the first case. It is expected to give one row.
    for (const Caso& c : {Caso{"NULL", 1}, Caso{"'A'", 1}, Caso{"'C'", 0}}) {
        exec(std::string("UPDATE kepra_ven.pedido SET situacao = ") + c.situacao + " WHERE sequencial_pedido = " + chave);
        pedido().Abre(assistente_->pedido);
        EXPECT_EQ(pedido().Q_Pedido.RecordCount(), c.linhas) << c.situacao;
    }
    // The loop ends with the order at 'C', where it is not read. It is set back so that the query
    // has a record while the formats are looked at.
    exec("UPDATE kepra_ven.pedido SET situacao = NULL WHERE sequencial_pedido = " + chave);
    pedido().Abre(assistente_->pedido);
    const std::pair<const char*, const char*> formatos[] = {
        {"VALOR_TOTAL", ",0.00"}, {"VALOR_TOTAL_GERAL", ",0.00"}, {"TOTAL_PESO", ",0.0"}};
    for (const auto& [campo, formato] : formatos)
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QString::fromLatin1(campo)).DisplayFormat(), QString::fromLatin1(formato))
            << campo;
}

TEST_F(PedidoDevolucaoTest, AnItemsPostRunsThePriceRuleAndTheLimit)
{
    // Switches the price rule on. The seeded company leaves it off, which is why the adding tests
    // can save prices without looking at table 10.
    exec("UPDATE kepra.config_kepra SET utiliza_tabela_preco = 1");
    // Leaves "Refaturamento", so that an item's post takes its table price from the order's own
    // table and not from the return.
    tela_.tipo.SetItemIndex(0);
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    EXPECT_EQ(preco(j, 101, "2.12"), QString()) << "2.125 counts as 2.12";
    // The post replaced the table price of 1.90 that came from the return by 2.125 from table 10,
    // and stored the minimum price with its full decimals. The rounding serves the comparison and
    // is not written back.
    EXPECT_EQ(scalar("SELECT valor_unitario || ':' || valor_unitario_tabela || ':' || valor_unitario_minimo"
                     " FROM kepra_ven.item_pedido WHERE sequencial_produto = 101 AND sequencial_pedido = " + pedidoNovo()),
              "2.12:2.1250:2.1250");
    EXPECT_EQ(preco(j, 102, "2.37"), QStringLiteral("Valor unitário não pode ser menor que 2,38 !"));
    EXPECT_EQ(j.Q_Item_Pedido.State(), db::DataSetState::Edit) << "the item stays with its typed values";
    j.Q_Item_Pedido.Cancel();
    // Cancelling after the refusal shows that 2.37 never reached the database: the row still has
    // the 3.00 it was added with.
    EXPECT_EQ(scalar("SELECT valor_unitario FROM kepra_ven.item_pedido WHERE sequencial_produto = 102 AND sequencial_pedido = " +
                     pedidoNovo()),
              "3.00");

    // A product out of the order's table.
    exec("DELETE FROM kepra_ven.item_preco WHERE sequencial_produto = 102");
    // Without a price row there is no minimum to compare with, and the rule refuses the product
    // outright, even at a price well above the old minimum.
    EXPECT_EQ(preco(j, 102, "5.00"), QStringLiteral("Este produto não pertence à esta tabela! "));
    j.Q_Item_Pedido.Cancel();

    // The limit: two items pass a limit of 2 and fail a limit of 1.
    exec("UPDATE kepra.config_kepra SET limite_itens_pedido = 2");
    // The window holds the limit in a member of its own. The last step lowers that member to 1
    // while the configuration still says 2, and the post is refused, so it is the member that
    // counts.
    j.LimiteItensPedido = 2;
    EXPECT_EQ(preco(j, 101, "2.20"), QString());
    j.LimiteItensPedido = 1;
    EXPECT_EQ(preco(j, 101, "2.30"), QStringLiteral("Quantidade de itens maior que a quantidade permitida."));
    j.Q_Item_Pedido.Cancel();
}

TEST_F(PedidoDevolucaoTest, RefaturamentoKeepsTheTablePriceOfTheReturn)
{
    exec("UPDATE kepra.config_kepra SET utiliza_tabela_preco = 1");
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    // The price rule is on, as in the test before, but the screen stays on "Refaturamento". The
    // post saves the new unit price and leaves the table price of 1.90 that came with the return,
    // where table 10 would have given 2.125.
    EXPECT_EQ(preco(j, 101, "3.00"), QString());
    EXPECT_EQ(scalar("SELECT valor_unitario_tabela FROM kepra_ven.item_pedido WHERE sequencial_produto = 101"
                     " AND sequencial_pedido = " + pedidoNovo()),
              "1.9000");
}

TEST_F(PedidoDevolucaoTest, ClosingSettlesTheOrder)
{
    // Without items: the order and its link go.
    {
        TF_DevolucaoDigitacaoPedido& j = janela();
        // Reopening the dataset drops the two items that SetUp appended. Adding then saves just
        // the header and the link, which are the two rows that closing has to clear away.
        tela_.itens.Close();
        tela_.itens.Open(); // no returned items
        j.b_adicionaClick();
        const std::string chave = pedidoNovo();
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave), "1");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE sequencial_pedido = " + chave), "1");
        j.close();
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE sequencial_pedido = " + chave), "0");
    }
    // A zero price, Yes: items and order go once, and no load list.
    devolvido(101, "4", "2.50", "1.90");
    {
        TF_DevolucaoDigitacaoPedido& j = janela();
        exec("UPDATE kepra_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido >= 2000000");
        j.b_adicionaClick();
        // The price is changed in the database, behind the window. Closing must find the zero
        // there, since the rows the window has loaded still show 2.50.
        exec("UPDATE kepra_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido = " + pedidoNovo());
        // Puts the window in the state it has after "&Grava". A window never saved makes no load
        // list in any case, and the count of 0 below would then prove nothing.
        j.efetivado = true;
        mensagens_.shown.clear();
        mensagens_.answers = {mrNo};
        j.close();
        EXPECT_TRUE(j.isVisible()) << "No keeps the window open";
        // Two answers are ready where one question is expected. If the closing asked once more
        // after the first Yes it would be answered and show up in the count below, instead of
        // leaving the test without an answer.
        mensagens_.answers = {mrYes, mrYes};
        j.close();
        EXPECT_FALSE(j.isVisible());
        int perguntas = 0;
        // Adds one for each message that starts with this text. The rest of the message is left
        // out of the comparison.
        for (const Message& m : mensagens_.shown)
            perguntas += m.text.startsWith(QStringLiteral("Há produto(s) com valor unitário zerado!"));
        EXPECT_EQ(perguntas, 2) << "asked once per closing, the walk stops after Yes";
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedidoNovo()), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + pedidoNovo()), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.romaneio"), "0");
    }
    // "&Grava", then closing: one load list that every order of key list 0 gets.
    {
        TF_DevolucaoDigitacaoPedido& j = janela();
        j.b_adicionaClick();
        // Puts order 500, which this window did not create, in key list 0. The load list must
        // reach it too, and this is what the last check of the block looks at.
        exec("INSERT INTO kepra.clausula_in (chave, numero) VALUES (0, 500)");
        // The memo becomes the load list's remarks, and the vehicle's plate comes from the
        // wizard's screen, so the row is put together from two windows.
        j.Memo1->setPlainText(QStringLiteral("Carga do refaturamento"));
        tela_.placa_veiculo = QStringLiteral("MKT1234");
        // "&Grava" saves the order and closes the window by itself, and the load list is made
        // during that closing. No separate call of close is needed.
        j.B_GravaClick(&j);
        EXPECT_FALSE(j.isVisible());
        EXPECT_EQ(scalar("SELECT count(*) || ':' || max(observacoes) || ':' || max(placa_veiculo) || ':' || max(liberado)"
                         " FROM kepra_ven.romaneio"),
                  "1:Carga do refaturamento:MKT1234:1");
        const std::string romaneio = scalar("SELECT sequencial_romaneio FROM kepra_ven.romaneio");
        // Both orders must carry the key of the same load list, with loading position 0. The
        // coalesce shows a missing key as "-", since a Null would make the joined text of that
        // order vanish from the result.
        EXPECT_EQ(scalar("SELECT string_agg(sequencial_pedido || ':' || coalesce(sequencial_romaneio::text, '-') || ':' ||"
                         " ordem_carregamento, ',' ORDER BY sequencial_pedido)"
                         " FROM kepra_ven.pedido WHERE sequencial_pedido IN (500, " + pedidoNovo() + ")"),
                  "500:" + romaneio + ":0," + pedidoNovo() + ":" + romaneio + ":0");
    }
}

// With numbered orders a saved order has its occurrence row; an order deleted
// on closing (no items; a zero price answered Yes) takes it along, with its
// items and its link to the return.
TEST_F(PedidoDevolucaoTest, ANumberedOrderDeletedOnClosingLeavesNoOccurrence)
{
    // With this switch on, the insert writes an occurrence row, the fourth kind of row that a
    // deleted order has to take along. The closing test before leaves it off.
    exec("UPDATE kepra.config_kepra SET controla_numeracao_pedido = 1");
    struct Caso {
        const char* nome;
        bool comItem; // one returned item, its price then zeroed
        // Four counts in the order given. An order without items already has its header, its
        // occurrence and its link, hence "1:1:0:1".
        const char* antes; // order, occurrence, items, link
    };
    for (const Caso& c : {Caso{"no items", false, "1:1:0:1"}, Caso{"a zero price answered Yes", true, "1:1:1:1"}}) {
        SCOPED_TRACE(c.nome);
        tela_.itens.Close();
        tela_.itens.Open();
        if (c.comItem)
            devolvido(101, "4", "2.50", "1.90");
        TF_DevolucaoDigitacaoPedido& j = janela();
        j.b_adicionaClick();
        const std::string chave = pedidoNovo();
        // Counts the order's rows in the four tables and joins them with ":". The same function
        // serves before and after the closing, so both checks look at the same tables under the
        // same key.
        const auto linhas = [&] {
            std::string contagens;
            for (const char* tabela : {"pedido", "ocorrencia_pedido", "item_pedido", "devolucao_pedido_refaturado"})
                contagens += (contagens.empty() ? "" : ":") +
                             scalar(std::string("SELECT count(*) FROM kepra_ven.") + tabela + " WHERE sequencial_pedido = " + chave);
            return contagens;
        };
        EXPECT_EQ(linhas(), c.antes);
        if (c.comItem)
            exec("UPDATE kepra_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido = " + chave);
        // Yes for whatever the closing asks. It is set in both cases, though the zero-price
        // question can only come up where there is an item.
        mensagens_.answers = {mrYes, mrYes};
        j.close();
        EXPECT_FALSE(j.isVisible());
        EXPECT_EQ(linhas(), "0:0:0:0");
    }
    // The counts above look at one order at a time. This one covers the whole table and so also
    // catches a row left under another key.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido"), "0") << "none left behind";
}

// What is typed into " Obs. Faturamento " and " Obs. Expedição " is saved with
// the order, on its insert ("&Adiciona Itens") and on its update ("&Grava",
// the memo still focused), and shown again when the order is reopened.
TEST_F(PedidoDevolucaoTest, TheOrdersNotesAreSavedAndShownAgain)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    // The tab that holds the control, brought to the front as the user clicks it.
    const auto aba = [&j](QWidget* controle) {
        for (int i = 0; i < j.PageControl1->count(); ++i)
            if (j.PageControl1->widget(i)->isAncestorOf(controle))
                j.PageControl1->setCurrentIndex(i);
    };
    // Types as a user does and does not set the text, because the memo must notice the change
    // itself to pass it on to its field. Selecting everything first makes the new text replace the
    // old one.
    const auto digita = [&j, &aba](forms::TDBMemo* memo, const QString& texto) {
        aba(memo);
        memo->setFocus();
        memo->selectAll();
        // Key by key, accents too (a key event with its text).
        for (const QChar c : texto) {
            // The event carries the character as its text, which also works for accented letters
            // that have no plain key code. A line break has to arrive as the Return key, or the
            // memo would not start a new line.
            QKeyEvent tecla(QEvent::KeyPress, c == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                            c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(memo, &tecla);
        }
    };
    const QString faturamento = QStringLiteral("Faturar com a nota de devolução\nCFOP 5.102");
    digita(j.DBMemoObsFaturamento, faturamento);
    digita(j.DBMemoObsExpedicao, QStringLiteral("Entregar pela manhã"));
    // The button is on another page than the notes, so its page is brought to the front before it
    // is used, as a user would have to do.
    aba(j.b_adiciona);
    j.b_adicionaClick();
    const std::string chave = pedidoNovo();
    EXPECT_EQ(scalar("SELECT observacao_nota || '|' || observacao FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave),
              faturamento.toStdString() + "|Entregar pela manhã")
        << "written by the insert";
    j.Q_Item_Pedido.Cancel();
    const QString expedicao = QStringLiteral("Entregar à tarde, doca 2");
    digita(j.DBMemoObsExpedicao, expedicao);
    // The focus is still in the memo, so its exit has not run. "&Grava" has to fetch the pending
    // text from the control itself, or the second delivery note would be lost and the first one
    // saved again.
    j.B_GravaClick(&j);
    ASSERT_FALSE(j.isVisible());
    EXPECT_EQ(scalar("SELECT observacao_nota || '|' || observacao FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave),
              faturamento.toStdString() + "|" + expedicao.toStdString())
        << "written by the update";

    QString lidoFaturamento, lidoExpedicao;
    // Must be registered before the window is shown, because that call does not return until the
    // window is closed. The function runs while the window is up, reads the two memos and presses
    // the exit button, which ends the wait.
    host::QuandoModal<TF_DevolucaoDigitacaoPedido>([&](TF_DevolucaoDigitacaoPedido& r) {
        lidoFaturamento = r.DBMemoObsFaturamento->toPlainText();
        lidoExpedicao = r.DBMemoObsExpedicao->toPlainText();
        r.B_Sair->click();
    });
    MostraPedidoSomenteLeitura(nullptr, assistente_->pedido, {});
    EXPECT_EQ(lidoFaturamento, faturamento);
    EXPECT_EQ(lidoExpedicao, expedicao);
}

} // namespace

namespace {

// "&Composição": a product without components changes nothing; one with
// components is replaced by them (quantity and price 0, the returned unit).
TEST_F(PedidoDevolucaoTest, CompositionReplacesTheItemByItsComponents)
{
    // One component allows loading of the day's production and the other does not, so the test can
    // see that each new item takes this mark from its own product and not from the item it
    // replaces.
    exec("INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, permite_carregar_producao_dia) VALUES"
         " (201, 'C201', 1), (202, 'C202', 0);"
         "INSERT INTO kepra_ven.composicao VALUES (101, 201, 3), (101, 202, 1)");
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    const std::string chave = pedidoNovo();
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {102}));
    // Product 102 has no components. The user gets a message, and the number of items stays at 2.
    j.b_Composicao->click();
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Este produto não possui composição!"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + chave), "2");
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {101}));
    j.b_Composicao->click();
    // Product 101 is gone and its two components are there at quantity 0 and price 0. The amounts
    // 3 and 1 held in the composition are not used as quantities; the user has to fill them in.
    // Item 102 stays as it was.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto || ':' || quantidade::int || ':' || valor_unitario::int || ':' ||"
                     " tipo_unidade_medida || ':' || modo_embarque || ':' || permite_carregar_producao_dia, ','"
                     " ORDER BY sequencial_produto) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + chave),
              "102:2:3:P:B:0,201:0:0:P:B:1,202:0:0:P:B:0");
}

} // namespace

namespace {

// The wizard's order step on a window closed without saving: no order, and
// the occurrence row written at the insert goes too.
TEST_F(PedidoDevolucaoTest, AnOrderStepLeftUnsavedLeavesNoOccurrence)
{
    exec("UPDATE kepra.config_kepra SET controla_numeracao_pedido = 1");
    bool aberta = false;
    // Takes the place of showing the window to the user. It starts a new order, notes whether the
    // occurrence row exists at that moment and closes without saving. Without that note, a count
    // of 0 at the end could also mean that the row was never written.
    assistente_->mostraPedido = [&](TF_DevolucaoDigitacaoPedido& j) {
        j.PreparaNovo();
        aberta = scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido") == "1";
        j.close();
    };
    assistente_->FormShow();
    assistente_->Pressiona(QStringLiteral("b_Pedido"));
    EXPECT_TRUE(aberta) << "written when the record was inserted";
    // The wizard still holds the key of the order that was given up, though no such order exists.
    // The count below uses it to show that nothing was saved under it.
    EXPECT_NE(assistente_->pedido, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.ocorrencia_pedido"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedidoNovo()), "0");
    EXPECT_TRUE(assistente_->Botao(QStringLiteral("SpeedButton15"))->isEnabled());
    EXPECT_FALSE(assistente_->Botao(QStringLiteral("SpeedButton16"))->isEnabled());
}

} // namespace

namespace {

// "Situação do Cliente ": the limit less what the client owes and its other
// pending orders (an invoiced order does not count).
TEST_F(PedidoDevolucaoTest, TheClientsCreditCountsItsPendingOrders)
{
    // Order 600 is pending and worth 10 x 5.25 = 52.50. Order 500 gets an item worth 90.00, but it
    // is invoiced and must not be taken off the limit as well.
    exec("UPDATE kepra_fin.cliente SET limite_credito = 1234.56, limite_pedido = 300;"
         "INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao) VALUES (600, 1, 1, 'A');"
         "INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         "  valor_unitario, tipo_unidade_medida) VALUES (60001, 600, 101, 10, 5.25, 'P'), (60002, 500, 101, 10, 9, 'P')");
    TF_DevolucaoDigitacaoPedido& j = janela();
    EXPECT_EQ(j.LabelLimiteCredito->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(j.LabelDebito->text(), QStringLiteral("0,00"));
    // 1234.56 - 0.00 - 52.50 = 1182.06. Had the invoiced order counted too, the balance would be
    // 1092.06.
    EXPECT_EQ(j.LabelSaldo->text(), QStringLiteral("1.182,06"));
    EXPECT_EQ(j.LabelSituacao->text(), QStringLiteral("Liberado"));
    EXPECT_EQ(j.LabelLimitePedido->text(), QStringLiteral("300,00"));
}

} // namespace

namespace {

// Keys on the grid's "Und" column of an edited item: G, K, P give "KG", N
// and U "UN", others nothing; the post writes the code back ("U", "P").
TEST_F(PedidoDevolucaoTest, UnitKeysOnTheGridAndTheCodeWritten)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {101}));
    // The keys act on an item in edit, so the state is set here before they are sent to the grid.
    j.Q_Item_Pedido.Edit();
    // The grid's position is looked up by field name, so the test does not depend on where the
    // column stands.
    const int coluna = int(j.DBGrid1->Columns().indexOf(j.DBGrid1->ColumnByFieldName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))));
    // RecNo counts from 1 and the rows of the grid's model from 0, hence the subtraction.
    j.DBGrid1->setCurrentIndex(j.DBGrid1->model()->index(j.Q_Item_Pedido.RecNo() - 1, coluna));
    const auto unidade = [&] { return j.Q_Item_Pedido.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).AsString(); };
    // The order of the keys makes each effect visible. The item starts as "KG", so 'n' is a
    // change; 'x' follows it and must leave "UN" standing; the others then switch back and forth,
    // in small and capital letters.
    const std::pair<char, const char*> teclas[] = {{'n', "UN"}, {'x', "UN"}, {'k', "KG"}, {'U', "UN"}, {'G', "KG"},
                                                   {'u', "UN"}};
    for (const auto& [tecla, esperada] : teclas) {
        QTest::keyClick(j.DBGrid1, tecla);
        EXPECT_EQ(unidade(), QString::fromLatin1(esperada)) << tecla;
    }
    j.GravaItem();
    // The table holds the one-letter code while the dataset shows a two-letter text. The post has
    // to turn "UN" into "U", and the read that follows turns it back, as the last check shows.
    EXPECT_EQ(scalar("SELECT tipo_unidade_medida FROM kepra_ven.item_pedido WHERE sequencial_produto = 101"
                     " AND sequencial_pedido = " + pedidoNovo()),
              "U");
    EXPECT_EQ(unidade(), QStringLiteral("UN")) << "shown as its text again";
}

} // namespace

namespace {

// The user who is himself an agent: under the sales-team filter a new order
// takes him as its agent; of type "S" or "G" he may change it, else not.
TEST_F(PedidoDevolucaoTest, TheUserAsAgentUnderTheSalesTeamFilter)
{
    // The employee row ties the database user to entity 2, which is the entity of agent 1. That
    // link is what makes the user an agent here.
    exec("UPDATE kepra_ven.parametros SET filtro_digitacao_pedido = 'E';"
         "INSERT INTO kepra_rh.funcionario (id_funcionario, id_entidade, nome, username) VALUES (1, 2, 'Rep', upper(current_user))");
    for (const char* tipo : {"V", "S", "G"}) {
        SCOPED_TRACE(tipo);
        // The type is changed before the window is made, since the window settles the agent and
        // the lock while it prepares the new order.
        exec(std::string("UPDATE kepra_fin.representante SET tipo_agente = '") + tipo + "' WHERE codigo_representante = 1");
        pedido().Abre(500);
        janela_ = std::make_unique<TF_DevolucaoDigitacaoPedido>(*assistente_);
        janela_->PreparaNovo();
        EXPECT_TRUE(janela_->vRepresentanteDigitando);
        // The agent is in the order though nothing was typed. Agent 1 is the one who shares entity
        // 2 with the user.
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).AsInteger(), 1);
        const bool travado = std::string(tipo) == "V";
        EXPECT_EQ(janela_->DBEdit1->ReadOnly(), travado);
        // The edit and its lookup button have to be locked together, or an agent of type "V" could
        // still choose somebody else through the lookup.
        EXPECT_EQ(janela_->B_Agente->isEnabled(), !travado) << "the lookup button with its edit";
        EXPECT_EQ(janela_->DBEdit1->Color(), travado ? QPalette().color(QPalette::Button) : forms::clWhite());
        janela_->close();
    }
}

} // namespace

namespace {

// The header's lookups: what each one's SQL lists on the database for the
// order as it stands (values bound through key lists), its defaults, and the
// road through F3 on the real dialog with the field's exit run at once.
class PesquisaCabecalhoTest : public PedidoDevolucaoTest {
protected:
    // Runs the base first, as these rows refer to its client, agents and table. Nothing from the
    // base is changed, so an order typed by janela is still accepted.
    void SetUp() override
    {
        PedidoDevolucaoTest::SetUp();
        // Each lookup gets rows it has to leave out next to those it must list. Table 12 is
        // another agent's, 13 is cancelled and 11 belongs to company 2. Section 8 is another
        // client's and 6 has no price table. Category 4 is limited to company 2, and team 9 does
        // not contain the user. Species 32 has a type without a name of its own.
        exec(R"(
          INSERT INTO kepra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (4, 2, 'Cliente Dois');
          INSERT INTO kepra_fin.regiao_venda VALUES (2, 'Leste');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade, sequencial_regiao_venda, cgc)
            VALUES (2, 'Cliente Dois Ltda', 4, 2, '11.111.111/0001-11');
          INSERT INTO kepra_fin.cliente_representante VALUES (2, 2);
          INSERT INTO kepra_ven.secao_comercial VALUES (5, 'Açougue'), (6, 'Sem Tabela'), (8, 'Outro Cliente'), (9, 'Frios');
          INSERT INTO kepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, cancelado)
            VALUES (11, 11, 'Tabela Onze', 2, 0), (12, 12, 'Outro Agente', 1, 0), (13, 13, 'Cancelada', 1, 1);
          INSERT INTO kepra_ven.tabela_preco_representante VALUES (11, 1), (12, 2), (13, 1);
          INSERT INTO kepra_ven.secao_comercial_cliente VALUES (5, 1, 10), (6, 1, NULL), (8, 2, 10), (9, 1, 11);
          INSERT INTO kepra_fin.situacao_cliente VALUES (2, 'Bloqueado');
          INSERT INTO kepra_ven.condicao_pagamento VALUES (21, 21, 'À vista');
          INSERT INTO kepra_fin.condicao_situacao VALUES (21, 2);
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES
            (31, 'CH', 'Cheque'), (32, 'XX', 'Outra'), (33, 'AV', 'Dinheiro'), (34, 'CA', 'Loja');
          INSERT INTO kepra_fin.especie_cobranca_repres (id_especie_cobranca, codigo_representante) VALUES (31, 1), (32, 1), (33, 2);
          INSERT INTO kepra_fin.especie_cobranca_cliente (id_especie_cobranca, codigo_cliente) VALUES (31, 2);
          INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, permissao_empresa, categoria_default)
            VALUES (3, 'Cliente', 0, 0), (4, 'Sem Empresa', 1, 1), (5, 'Com Empresa', 1, 1);
          INSERT INTO kepra_ven.categoria_pedido_empresa VALUES (5, 1), (4, 2);
          INSERT INTO kepra_ven.categoria_pedido_representante VALUES (4, 1), (5, 1);
          INSERT INTO kepra_ven.categoria_pedido_cliente VALUES (3, 1), (5, 1), (4, 1);
          INSERT INTO kepra_ven.equipe_venda VALUES (7, 70, 'Norte'), (8, 71, 'Leste'), (9, 72, 'Alheia');
          INSERT INTO kepra_ven.equipe_venda_usuario VALUES (7, current_user), (8, current_user);
          INSERT INTO kepra_ven.equipe_venda_membro VALUES (7, 1), (8, 2), (9, 1);
          INSERT INTO kepra_fin.regiao_representante VALUES (2, 2);
        )");
    }
    // Sets a field of the order directly, without running an exit. The tests use it to put the
    // order in a given state before the exit or lookup under test runs.
    void poe(const char* campo, const QVariant& valor)
    {
        pedido().Q_Pedido.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
    }
};

TEST_F(PesquisaCabecalhoTest, EachLookupListsWhatTheOrderAllows)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    // Species of the client after the header was typed (its agent's species typed).
    exec("INSERT INTO kepra_fin.especie_cobranca_cliente (id_especie_cobranca, codigo_cliente) VALUES (33, 1), (34, 1)");
    struct Caso {
        const char* nome;
        // A pointer to the member and not to the control, so that the table names the edit and the
        // window is put in when the case runs.
        forms::TDBEdit* TF_DevolucaoDigitacaoPedido::*controle;
        std::function<void()> prepara;
        // Positions counted from 1: the column whose value goes into the order, the column
        // searched at first and the search operator. For the price table 2, 1, 1 means that the
        // number in the second column is taken, that the search is on the description, and that
        // the first operator is set.
        int resultado, campoPadrao, operador;
        const char* linhas; // every row, columns joined by '|', rows by ';', in the SQL's order
    };
    // Makes a step that sets the window's two filters, which otherwise come from the company's
    // parameters when the window shows. This spares a new window for each filter.
    const auto filtro = [&](const char* digitacao, int categoria) {
        return [&j, digitacao, categoria] {
            j.vFiltro_digitacao_pedido = QString::fromLatin1(digitacao);
            j.vFiltroCategoriaVenda = categoria;
        };
    };
    // The cases share one window and one order, and what a case sets stays for the next ones. This
    // is why a case that needs the agent or the region sets it again. In the category lists the
    // default category 5 comes before 1; under filters 2 and 3 the last column tells agent from
    // client, and category 5 appears once for each.
    const Caso casos[] = {
        {"company", &TF_DevolucaoDigitacaoPedido::DBEdit2, [] {}, 1, 2, 1, "1|( 01) Matriz"},
        {"section", &TF_DevolucaoDigitacaoPedido::DBEdit9, [] {}, 2, 1, 3, "Açougue|5;Sem Tabela|6;Frios|9"},
        {"category by agent", &TF_DevolucaoDigitacaoPedido::DBEdit3, filtro("", 0), 1, 1, 3, "5|Com Empresa|1;1|Venda|0"},
        {"category by client", &TF_DevolucaoDigitacaoPedido::DBEdit3, filtro("", 1), 1, 1, 3, "5|Com Empresa|1;3|Cliente|0"},
        {"category by both, filter 2", &TF_DevolucaoDigitacaoPedido::DBEdit3, filtro("", 2), 1, 1, 3,
         "5|Com Empresa|1|R;1|Venda|0|R;5|Com Empresa|1|C;3|Cliente|0|C"},
        {"category by both, filter 3", &TF_DevolucaoDigitacaoPedido::DBEdit3, filtro("", 3), 1, 1, 3,
         "3|Cliente|0|C;5|Com Empresa|1|C;1|Venda|0|R;5|Com Empresa|1|R"},
        {"price table", &TF_DevolucaoDigitacaoPedido::DBEdit5, [&j] { j.tabela_preco_descentralizada = 0; }, 2, 1, 1, "Tabela|10;Tabela Onze|11"},
        {"price table of the company", &TF_DevolucaoDigitacaoPedido::DBEdit5, [&j] { j.tabela_preco_descentralizada = 1; }, 2, 1, 1, "Tabela|10"},
        {"payment condition", &TF_DevolucaoDigitacaoPedido::DBEdit6, [] {}, 2, 1, 1, "30 dias|20"},
        {"species of the agent", &TF_DevolucaoDigitacaoPedido::DBEdit11, [&j] { j.especie_pagamento_cliente = 0; }, 2, 1, 1,
         "Cobrança|30|Cobrança;Cheque|31|Cheque-Pré;Outra|32|XX"},
        {"species of the client", &TF_DevolucaoDigitacaoPedido::DBEdit11, [&j] { j.especie_pagamento_cliente = 1; }, 2, 1, 1,
         "Dinheiro|33|À Vista;Loja|34|Carteira"},
        {"clients of the agent", &TF_DevolucaoDigitacaoPedido::DBEdit4, filtro("", 0), 1, 2, 1, "1|Cliente Um|Cliente Um|"},
        {"clients of any agent", &TF_DevolucaoDigitacaoPedido::DBEdit4, [this, f = filtro("", 0)] { f(); poe("CODIGO_ENTIDADE_REPRESENTANTE", QVariant()); },
         1, 2, 1, "2|Cliente Dois|Cliente Dois Ltda|11.111.111/0001-11;1|Cliente Um|Cliente Um|"},
        {"clients of the agent in the order's region", &TF_DevolucaoDigitacaoPedido::DBEdit4,
         [this, f = filtro("R", 0)] { f(); poe("CODIGO_ENTIDADE_REPRESENTANTE", 1); poe("SEQUENCIAL_REGIAO_VENDA", 2); },
         1, 2, 1, ""},
        {"agents of the user's teams", &TF_DevolucaoDigitacaoPedido::DBEdit1, [this, f = filtro("E", 0)] { f(); poe("CODIGO_EQUIPE_VENDA", QVariant()); },
         1, 2, 1, "1|Rep Um;2|Rep Dois"},
        {"agents of the order's team", &TF_DevolucaoDigitacaoPedido::DBEdit1, [this, f = filtro("E", 0)] { f(); poe("CODIGO_EQUIPE_VENDA", 71); }, 1, 2,
         1, "2|Rep Dois"},
        {"agents of the order's region among the user's", &TF_DevolucaoDigitacaoPedido::DBEdit1,
         [this, f = filtro("R", 0)] { f(); poe("SEQUENCIAL_REGIAO_VENDA", 1); }, 1, 2, 1, "1|Rep Um"},
        {"agents of a region not the user's", &TF_DevolucaoDigitacaoPedido::DBEdit1, [this, f = filtro("R", 0)] { f(); poe("SEQUENCIAL_REGIAO_VENDA", 2); },
         1, 2, 1, ""},
        {"sales teams of the user", &TF_DevolucaoDigitacaoPedido::dbEquipeVenda, [] {}, 1, 2, 1, "71|Leste;70|Norte"},
        {"sales regions of the user", &TF_DevolucaoDigitacaoPedido::DBEdit7, [] {}, 1, 2, 1, "1|Oeste"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The preparation has to come before PreparaPesquisa, which builds its SQL from the
        // filters and the order as they are at that moment.
        c.prepara();
        const auto p = j.PreparaPesquisa(j.*c.controle);
        EXPECT_EQ(p.resultado, c.resultado);
        EXPECT_EQ(p.campoPadrao, c.campoPadrao);
        EXPECT_EQ(p.operador, c.operador);
        // A query with nothing but the SQL text, and no parameter set. It can run only because the
        // order's values already stand in the key lists that the SQL reads.
        db::Query q;
        q.SetSQLText(p.sql);
        q.Open();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList colunas;
            for (int i = 0; i < q.FieldCount(); ++i)
                colunas << q.Fields(i).AsString();
            linhas << colunas.join(QLatin1Char('|'));
        }
        // Without ORDER BY the database may return the rows in any order, so both sides are sorted
        // before they are compared. With it the order is part of what is checked and is left
        // alone.
        const bool ordenada = p.sql.contains(QLatin1String("ORDER BY"));
        if (!ordenada)
            linhas.sort();
        // An expected text of "" must mean no rows. Without this option the split would give a
        // list with one empty entry, which never equals an empty result.
        QStringList esperadas = QString::fromUtf8(c.linhas).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!ordenada)
            esperadas.sort();
        EXPECT_EQ(linhas, esperadas);
        EXPECT_FALSE(p.sql.contains(QLatin1String("'1'"))) << "values are bound, not written";
    }
}

// F3 in the price-table edit opens the real dialog on the agent's tables,
// searching the description; the number chosen goes into the order and the
// exit fills its description at once.
TEST_F(PesquisaCabecalhoTest, F3OpensTheLookupAndTheChosenValueRunsTheExit)
{
    // The lookup dialog is a global object used by the whole program. It is made just if it does
    // not exist yet, and stays for the tests that follow.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    TF_DevolucaoDigitacaoPedido& j = janela();
    QStringList listados;
    QString buscaPor;
    int operador = -1;
    // Opening the dialog blocks until it is closed, so its operation has to be scheduled before
    // the key is pressed. The timer fires once the dialog runs its own event loop.
    QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
        auto* q = F_PesquisaGlobal2->Query;
        for (q->First(); !q->Eof(); q->Next())
            listados << q->FieldByName(QStringLiteral("Número")).AsString();
        buscaPor = F_PesquisaGlobal2->ComboBox1->currentText();
        operador = F_PesquisaGlobal2->ComboBox2->currentIndex();
        // Puts the cursor on table 11 before OK. The order holds table 10 at that point, so the
        // value found afterwards must come from this choice.
        q->Locate(QStringLiteral("Número"), {11});
        F_PesquisaGlobal2->B_OK->click();
    });
    QTest::keyClick(j.DBEdit5, Qt::Key_F3);
    listados.sort();
    // Agent 1's own tables. Table 12 of another agent and the cancelled 13 are missing, while 11
    // is there although it belongs to another company.
    EXPECT_EQ(listados, (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(buscaPor, QStringLiteral("Descrição"));
    EXPECT_EQ(operador, 0);
    EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("NUMERO_TABELA")).AsInteger(), 11);
    // The description is filled by the exit of the edit. It is already there although the focus
    // has not moved, so the exit ran with the choice.
    EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).AsString(), QStringLiteral("Tabela Onze"));

    // The company's F3 only while its button is enabled; its button opens it.
    j.BotaoPesquisa(j.DBEdit2)->setEnabled(false);
    QTest::keyClick(j.DBEdit2, Qt::Key_F3);
    j.BotaoPesquisa(j.DBEdit2)->setEnabled(true);
    bool aberta = false;
    QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
        aberta = true;
        F_PesquisaGlobal2->B_OK->click();
    });
    j.BotaoPesquisa(j.DBEdit2)->click();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("Matriz"));
}

// The section's exit fills the section's name and its price table only for a
// section of the order's client that has a table; otherwise nothing, silently.
TEST_F(PesquisaCabecalhoTest, TheSectionExitFillsOnlyAClientsSectionWithATable)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    struct Caso {
        const char* secao;
        const char* descricao; // DESCRICAO_SECAO_COMERCIAL after the exit, "" when left empty
        int tabela;
        const char* descricaoTabela;
    };
    const Caso casos[] = {
        {"6", "", 10, "Tabela"},            // the client's, without a price table
        {"8", "", 10, "Tabela"},            // another client's
        {"99", "", 10, "Tabela"},           // no such section
        {"9", "Frios", 11, "Tabela Onze"},  // the client's, with its table
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.secao);
        // Puts back a known state before each section. Table 10 with its description then shows,
        // in the first three cases, that the exit left the price table alone.
        poe("DESCRICAO_SECAO_COMERCIAL", QVariant());
        poe("NUMERO_TABELA", 10);
        poe("DESCRICAO_TABELA_PRECO", QStringLiteral("Tabela"));
        // Compared by number and not cleared, so messages from filling the header do not matter
        // and a new one is noticed.
        const size_t mostradas = mensagens_.shown.size();
        j.Digita(j.DBEdit9, QString::fromLatin1(c.secao));
        EXPECT_EQ(mensagens_.shown.size(), mostradas) << "no message";
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("DESCRICAO_SECAO_COMERCIAL")).AsString(),
                  QString::fromUtf8(c.descricao));
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("NUMERO_TABELA")).AsInteger(), c.tabela);
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).AsString(),
                  QString::fromUtf8(c.descricaoTabela));
    }
}

// The sales team: one of the user's fills its key and name, another code
// empties them. The region: its name, a region not the user's refused
// (emptied, no name) unless he sees every order; no message either way.
TEST_F(PesquisaCabecalhoTest, TheSalesTeamAndTheRegionExits)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    const size_t mostradas = mensagens_.shown.size();
    struct Equipe {
        const char* codigo;
        const char* id; // ID_EQUIPE_VENDA after the exit, "" when emptied
        const char* descricao;
    };
    const Equipe equipes[] = {
        {"70", "7", "Norte"},
        {"72", "", ""}, // a team the user is not in
        {"99", "", ""}, // no such team
    };
    for (const Equipe& c : equipes) {
        SCOPED_TRACE(c.codigo);
        // Filled in with another of the user's teams first, so that an exit that did nothing could
        // not pass for one that empties the fields.
        poe("ID_EQUIPE_VENDA", 8);
        poe("DESCRICAO_EQUIPE_VENDA", QStringLiteral("Leste"));
        j.Digita(j.dbEquipeVenda, QString::fromLatin1(c.codigo));
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("ID_EQUIPE_VENDA")).AsString(), QString::fromLatin1(c.id));
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("DESCRICAO_EQUIPE_VENDA")).AsString(),
                  QString::fromUtf8(c.descricao));
    }

    struct Regiao {
        bool vePedidos; // VISUALIZAR_PEDIDOS of the user
        const char* regiao;
        bool recusada;
        const char* nome; // REGIAO_VENDA after the exit
    };
    // The rows with vePedidos false must come first, since the permission is given once and not
    // taken back. Region 99 is not refused for a user who sees every order; it just has no name to
    // show.
    const Regiao regioes[] = {
        {false, "1", false, "Oeste"}, // the user's region
        {false, "2", true, ""},       // not his
        {false, "", false, ""},       // none
        {true, "2", false, "Leste"},  // he sees every order
        {true, "99", false, ""},      // no such region
    };
    bool vePedidos = false;
    for (const Regiao& c : regioes) {
        SCOPED_TRACE(std::string(c.regiao) + (c.vePedidos ? " sees all" : ""));
        // Runs at the first case with the permission. The window reads the user's rights when it
        // shows, so FormShow is called again after the employee row is written.
        if (c.vePedidos != vePedidos) {
            exec("INSERT INTO kepra_rh.funcionario (id_funcionario, id_entidade, nome, username, visualizar_pedidos)"
                 " VALUES (1, 1, 'Digitador', upper(current_user), 1)");
            j.FormShow(&j);
            vePedidos = true;
        }
        // A stale name that each exit has to replace or empty. If it were still there afterwards,
        // the order would show the name of one region with the code of another.
        poe("REGIAO_VENDA", QStringLiteral("velha"));
        bool recusada = false;
        // The refusal comes as an Abort without a message, so the exception is the one sign of it.
        // The last check of the test confirms that nothing was shown.
        try {
            j.Digita(j.DBEdit7, QString::fromLatin1(c.regiao));
        } catch (const Abort&) {
            recusada = true;
        }
        EXPECT_EQ(recusada, c.recusada);
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("REGIAO_VENDA")).AsString(), QString::fromUtf8(c.nome));
    }
    EXPECT_EQ(mensagens_.shown.size(), mostradas) << "no message";
}

// On the window shown and active: Esc in the client edit moves to the agent
// edit and leaves the window open; Enter in the species edit adds the
// returned items, as "&Adiciona Itens".
TEST_F(PesquisaCabecalhoTest, EscInTheClientAndEnterInTheSpecies)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    // Keyboard focus exists only in the active window. Without waiting for the activation the
    // focus checks below could fail for reasons outside the code under test.
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    j.DBEdit4->setFocus();
    ASSERT_TRUE(j.DBEdit4->hasFocus());
    // The same key could be taken as a wish to leave the window, so the test looks both at the
    // window, which must stay, and at where the focus went.
    QTest::keyClick(j.DBEdit4, Qt::Key_Escape);
    EXPECT_TRUE(j.isVisible());
    EXPECT_TRUE(j.DBEdit1->hasFocus());
    EXPECT_EQ(j.Q_Item_Pedido.RecordCount(), 0);
    j.DBEdit11->setFocus();
    // The Enter key of the number pad, which Qt reports as another key than Return. The next test
    // presses Return, so both are covered.
    QTest::keyClick(j.DBEdit11, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(j.Q_Item_Pedido.RecordCount(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE sequencial_pedido = " + pedidoNovo()),
              "1");
    // The same state as after a click on the button: the header is saved, the link is written
    // once, and the order is back in edit.
    EXPECT_EQ(pedido().Q_Pedido.State(), db::DataSetState::Edit);
}

// Enter in the species edit while "&Adiciona Itens" is disabled still reads
// the items again.
TEST_F(PesquisaCabecalhoTest, EnterRefreshesTheItemsWhileAddingIsDisabled)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    ASSERT_FALSE(j.b_adiciona->isEnabled());
    // Written behind the window's back. The count can only rise from 2 to 3 if Enter reads the
    // items again, as adding is disabled and product 103 is not among the returned ones.
    exec("INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         " valor_unitario, tipo_unidade_medida) VALUES (9001, " + pedidoNovo() + ", 103, 1, 1, 'P')");
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    j.DBEdit11->setFocus();
    QTest::keyClick(j.DBEdit11, Qt::Key_Return);
    EXPECT_EQ(j.Q_Item_Pedido.RecordCount(), 3);
}

// A region refused by its exit on the real controls keeps the focus.
TEST_F(PesquisaCabecalhoTest, ARegionRefusedKeepsTheFocus)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    ASSERT_TRUE(j.DBEdit7->isVisible());
    j.DBEdit7->setFocus();
    j.DBEdit7->selectAll();
    // Region 2 exists but is not one of the user's, so its exit refuses it.
    QTest::keyClicks(j.DBEdit7, QStringLiteral("2"));
    j.DBEdit3->setFocus();
    // The focus may be given back through an event that is still waiting, so the queue is run
    // before looking at who has the focus.
    QApplication::processEvents();
    EXPECT_TRUE(j.DBEdit7->hasFocus());
    // The refused code stays in the field for the user to correct, while the name is emptied. The
    // code alone is therefore no sign that the region was accepted.
    EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).AsInteger(), 2);
    EXPECT_TRUE(pedido().Q_Pedido.FieldByName(QStringLiteral("REGIAO_VENDA")).IsNull());
}

// A client chosen in its lookup (F3, the real dialog) runs the client's exit
// at once; leaving the edit then asks the same-day question again only when
// the exit was refused or the value changed since.
TEST_F(PesquisaCabecalhoTest, AClientChosenInTheLookupIsCheckedOncePerValue)
{
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    TF_DevolucaoDigitacaoPedido& j = janela();
    // Client 2 is also made a client of agent 1, and both clients get an order of today, so
    // choosing either of them raises the question. The orders are written after the header was
    // typed, as otherwise typing the client would already have asked.
    exec("INSERT INTO kepra_fin.cliente_representante VALUES (2, 1);"
         "INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,"
         "  sequencial_categoria_pedido, situacao, data_emissao)"
         " VALUES (501, 1, 1, 1, 1, 'A', CURRENT_DATE), (502, 1, 2, 1, 1, 'A', CURRENT_DATE)");
    const QString pergunta = QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?");
    // Counts the question over the whole test. The cases compare it with the count at their start,
    // so messages of another kind do not disturb.
    const auto perguntas = [&] {
        return std::count_if(mensagens_.shown.begin(), mensagens_.shown.end(),
                             [&](const Message& m) { return m.text == pergunta; });
    };
    // The lookup dialog takes the activation away, so this is called again after it closes. A
    // failed ASSERT in here ends the lambda and marks the test as failed, but does not leave the
    // test function.
    const auto ativa = [&] {
        j.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    };
    struct Caso {
        const char* nome;
        std::vector<int> respostas;
        const char* digitadoDepois; // typed into the edit after the choice, nullptr: nothing
        long perguntas;             // questions of the choice and the leave together
    };
    // Yes settles the value, so leaving asks nothing more: 1. No leaves it unsettled, and leaving
    // asks again: 2. In the last case client 1 is accepted, but typing 2 makes it a new value that
    // has to be asked about: 2.
    const Caso casos[] = {
        {"chosen, then left", {mrYes}, nullptr, 1},
        {"refused, then left", {mrNo, mrYes}, nullptr, 2},
        {"chosen, then changed and left", {mrYes, mrYes}, "2", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ativa();
        // Starts each case from another edit, so that the previous case's focus does not play a
        // part in this one.
        j.DBEdit3->setFocus();
        mensagens_.answers = c.respostas;
        const long antes = perguntas();
        QTimer::singleShot(0, F_PesquisaGlobal2, [] {
            F_PesquisaGlobal2->Query->Locate(QStringLiteral("Código"), {1});
            F_PesquisaGlobal2->B_OK->click();
        });
        QTest::keyClick(j.DBEdit4, Qt::Key_F3);
        // The chosen client is in the order even when the question was answered No, as in the
        // second case. It is the leave that has to deal with it again.
        EXPECT_EQ(pedido().Q_Pedido.FieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).AsInteger(), 1);
        EXPECT_EQ(perguntas() - antes, 1) << "the choice's exit asked";
        ativa();
        ASSERT_TRUE(j.DBEdit4->hasFocus());
        if (c.digitadoDepois) {
            // Selects the old code so that the key replaces it. Otherwise the edit would hold
            // "12", which is no client.
            j.DBEdit4->selectAll();
            QTest::keyClicks(j.DBEdit4, QString::fromLatin1(c.digitadoDepois));
        }
        j.DBEdit3->setFocus();
        EXPECT_EQ(perguntas() - antes, c.perguntas);
    }
}

// The debit counts the client's open titles and its post-dated cheques
// received by today, each to the cent.
TEST_F(PesquisaCabecalhoTest, TheDebitCountsTheClientsOpenPostDatedCheques)
{
    // Five cheques for the different ways of counting: plain, partly cleared with an addition and
    // a discount, dated in the future, fully cleared, and of another client.
    exec(R"(
      UPDATE kepra_fin.cliente SET limite_credito = 1000 WHERE codigo_cliente = 1;
      INSERT INTO kepra_fin.cheque_pre (sequencial_cheque_pre, data, valor, valor_baixado, acrescimo, desconto) VALUES
        (1, CURRENT_DATE - 3, 100.10, 0, 0, 0), (2, CURRENT_DATE, 50, 20.05, 1, 0.5), (3, CURRENT_DATE + 5, 70, 0, 0, 0),
        (4, CURRENT_DATE, 80, 80, 0, 0), (5, CURRENT_DATE, 40, 0, 0, 0);
    )");
    // Cheques 1 to 4 reach client 1 through a receipt of its title; 5 reaches client 2.
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'CH', 'Cheque');
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
          sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, data_vencimento, data_baixa)
        VALUES (900, 1, 1, 1, 1, 1, 'T1', 0, DATE '2026-01-01', DATE '2026-02-01', DATE '2026-01-02'),
               (901, 1, 1, 1, 1, 2, 'T2', 0, DATE '2026-01-01', DATE '2026-02-01', DATE '2026-01-02');
      INSERT INTO kepra_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber) VALUES (1, 900), (2, 901);
      INSERT INTO kepra_fin.link_recebimento_cheque VALUES (1, 1), (1, 2), (1, 3), (1, 4), (2, 5);
    )");
    // Opened after the rows are written, because the debit is worked out while the client is typed
    // into the header.
    TF_DevolucaoDigitacaoPedido& j = janela();
    // 100.10 + (50 + 1 - 0.50 - 20.05) = 130.55; cheque 3 is not yet received, 4 is cleared.
    EXPECT_EQ(j.LabelDebito->text(), QStringLiteral("130,55"));
    // 1000.00 - 130.55 = 869.45. The client has no pending order, so the debit is all that is
    // taken off the limit.
    EXPECT_EQ(j.LabelSaldo->text(), QStringLiteral("869,45"));
}

} // namespace

namespace {

// The agent's exit by the company's order-entry filter, read when the window
// shows: "R" takes the entity's representative unchecked, "E" only an agent
// of the user's teams (of the order's team when one is typed), any other
// filter leaves the representative as it was; the sale form always follows
// the representative the order holds.
TEST_F(PesquisaCabecalhoTest, TheAgentsExitFollowsTheCompanysFilter)
{
    // Gives each agent a sale form with his own number in it, "V1" or "V2". The form then tells
    // whose default was taken.
    exec("UPDATE kepra_fin.representante SET venda_padrao = 'V' || codigo_representante");
    const QString recusa =
        QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !");
    struct Caso {
        const char* filtro; // FILTRO_DIGITACAO_PEDIDO, nullptr: Null
        QVariant equipe;    // CODIGO_EQUIPE_VENDA typed before the agent
        const char* representante;
        const char* nome;
        const char* forma;
        bool recusado;
    };
    // Each case types agent 2 into an order that holds agent 1. Under "N" or no filter the typed
    // code does not change the representative, so name and form stay those of agent 1. In the
    // refused case the form is empty, as the exit ended before it was set.
    const Caso casos[] = {
        {"R", {}, "2", "Rep Dois", "V2", false},
        {"E", {}, "2", "Rep Dois", "V2", false},
        {"E", 71, "2", "Rep Dois", "V2", false},
        {"E", 70, "1", "Rep Um", "", true}, // Rep Dois is of team 71 only
        {"N", {}, "1", "Rep Um", "V1", false},
        {nullptr, {}, "1", "Rep Um", "V1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.filtro ? c.filtro : "(null)") + " " + c.equipe.toString().toStdString());
        // Written before the window is made, since the filter is read when the window shows. Null
        // is written as such and reaches the window as an empty text.
        exec(std::string("UPDATE kepra_ven.parametros SET filtro_digitacao_pedido = ") +
             (c.filtro ? std::string("'") + c.filtro + "'" : std::string("NULL")));
        pedido().Abre(500);
        janela_ = std::make_unique<TF_DevolucaoDigitacaoPedido>(*assistente_);
        janela_->PreparaNovo();
        EXPECT_EQ(janela_->vFiltro_digitacao_pedido, QString::fromLatin1(c.filtro ? c.filtro : ""));
        // The team and the region share the place in the header: the team panel belongs to filter
        // "E" and the region panel to the other filters, no filter included.
        EXPECT_EQ(janela_->PanelEquipeVenda->isVisible(), c.filtro && std::string(c.filtro) == "E");
        EXPECT_EQ(janela_->PanelRegiao->isVisible(), !(c.filtro && std::string(c.filtro) == "E"));
        // The order as it stood before the agent was typed.
        poe("CODIGO_REPRESENTANTE", 1);
        poe("NOME_FANTASIA_REPRESENTANTE", QStringLiteral("Rep Um"));
        poe("CODIGO_EQUIPE_VENDA", c.equipe);
        mensagens_.shown.clear();
        bool recusado = false;
        // The exception is turned into a flag so that the fields can still be compared after a
        // refusal, which must leave the order's representative as it was.
        try {
            janela_->Digita(janela_->DBEdit1, QStringLiteral("2"));
        } catch (const Abort&) {
            recusado = true;
        }
        EXPECT_EQ(recusado, c.recusado);
        EXPECT_EQ(mensagens_.shown.empty() ? QString() : mensagens_.shown.back().text, c.recusado ? recusa : QString());
        db::Query& q = pedido().Q_Pedido;
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).AsString().toStdString(), c.representante);
        EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE")).AsString().toStdString(), c.nome);
        EXPECT_EQ(q.FieldByName(QStringLiteral("FORMA_PEDIDO")).AsString().toStdString(), c.forma);
        janela_->close();
    }
}

// The discount rule on the tab "Descontos": the tab only when the agent or
// the client allows a discount, each caption, spin edit and "%" by its flag,
// a discount not allowed set to 0; the spin edit writes the typed percentage.
TEST_F(PedidoDevolucaoTest, TheDiscountTabShowsTheAllowedDiscounts)
{
    struct Caso {
        const char* nome;
        // Three flags belong to the agent and the last to the client. The special discount needs
        // both the agent's and the client's, so the agent's alone does not even bring up the tab.
        int promocional, concedido, especialAgente, especialCliente;
        bool aba;
        const char* descontos; // DESCONTO_PROMOCIONAL:DESCONTO_DUPLICATA:DESCONTO_ESPECIAL after the rule
    };
    const Caso casos[] = {
        {"none", 0, 0, 0, 0, false, "0:0:0"},
        {"special of the agent only", 0, 0, 1, 0, false, "0:0:0"},
        {"promotional", 1, 0, 0, 0, true, "5:0:0"},
        {"granted", 0, 1, 0, 0, true, "0:5:0"},
        {"special of both", 0, 0, 1, 1, true, "0:0:5"},
        {"all", 1, 1, 1, 1, true, "5:5:5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The flags are set before the window is made, and for each agent and client, so no other
        // row can allow what the case forbids.
        exec("UPDATE kepra_fin.representante SET desconto_promocional = " + std::to_string(c.promocional) +
             ", desconto_concedido = " + std::to_string(c.concedido) + ", desconto_especial = " +
             std::to_string(c.especialAgente) + "; UPDATE kepra_fin.cliente SET permitir_desconto_especial = " +
             std::to_string(c.especialCliente));
        TF_DevolucaoDigitacaoPedido& j = janela();
        // Gives the three discounts a value first. Whatever is 0 after the rule was then set to 0
        // by it, and whatever is still 5 was allowed.
        for (const char* campo : {"DESCONTO_PROMOCIONAL", "DESCONTO_DUPLICATA", "DESCONTO_ESPECIAL"})
            pedido().Q_Pedido.FieldByName(QString::fromLatin1(campo)).SetValue(QStringLiteral("5"));
        j.Digita(j.DBEdit1, QStringLiteral("1")); // the agent's exit runs the rule
        EXPECT_EQ(j.PageControl1->isTabVisible(j.PageControl1->indexOf(j.TabDescontos)), c.aba);
        EXPECT_EQ(j.PageControl1->tabText(j.PageControl1->indexOf(j.TabDescontos)), QStringLiteral("Descontos"));
        const std::tuple<const TF_DevolucaoDigitacaoPedido::Desconto&, bool, const char*> pares[] = {
            {j.DescontoPromocional, c.promocional == 1, "Desconto Promocional"},
            {j.DescontoFinanceiro, c.concedido == 1, "Desconto Financeiro"},
            {j.DescontoEspecial, c.especialAgente == 1 && c.especialCliente == 1, "Desconto Especial"}};
        for (const auto& [d, visivel, legenda] : pares) {
            EXPECT_EQ(d.legenda->text(), QString::fromUtf8(legenda));
            EXPECT_EQ(d.porcento->text(), QStringLiteral("%"));
            // Asks whether the control itself was hidden and not whether it can be seen. On a tab
            // that is not in front a control is never visible, even when the rule shows it.
            for (const QWidget* w : {static_cast<const QWidget*>(d.legenda), static_cast<const QWidget*>(d.edit),
                                     static_cast<const QWidget*>(d.porcento)})
                EXPECT_EQ(!w->isHidden(), visivel) << legenda << " " << w->objectName().toStdString();
        }
        db::Query& q = pedido().Q_Pedido;
        EXPECT_EQ(QStringLiteral("%1:%2:%3")
                      .arg(q.FieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).AsInteger())
                      .arg(q.FieldByName(QStringLiteral("DESCONTO_DUPLICATA")).AsInteger())
                      .arg(q.FieldByName(QStringLiteral("DESCONTO_ESPECIAL")).AsInteger())
                      .toStdString(),
                  c.descontos);
        janela_->close();
    }
    // The spin edit of an allowed discount writes the typed percentage.
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.DescontoPromocional.edit->setValue(7.25);
    // setValue changes what the control shows; UpdateRecord passes it to the field of the order.
    // In the window that happens when the edit is left.
    j.DescontoPromocional.edit->UpdateRecord();
    j.b_adicionaClick();
    EXPECT_EQ(scalar("SELECT desconto_promocional FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedidoNovo()), "7.2500");
}

// "Data Entrega": a new order starts with the box unticked and the date
// disabled and grey; ticking it enables and focuses the date, unticking it
// clears the date and moves to the agent (a new order) or the category; an
// order in edit with a delivery date shows the box ticked.
TEST_F(PedidoDevolucaoTest, TheDeliveryDateFollowsItsBox)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    EXPECT_EQ(j.CheckBox1->text(), QStringLiteral("Data Entrega"));
    EXPECT_FALSE(j.CheckBox1->isChecked());
    EXPECT_FALSE(j.AdrockDBDateTimeEdit1->isEnabled());
    const QColor grey = QPalette().color(QPalette::Button);
    EXPECT_EQ(j.AdrockDBDateTimeEdit1->Color(), grey);
    // A Null date is read as an invalid one, whose text is empty. The steps can therefore compare
    // with "" for a cleared date.
    const auto data = [&] { return pedido().Q_Pedido.FieldByName(QStringLiteral("DATA_ENTREGA")).AsDate().toString(Qt::ISODate); };
    struct Passo {
        bool estadoEdicao; // the order posted and back in edit before the click
        bool marca;
        const char* data; // typed into the date edit after ticking
        bool habilitada;
        const char* foco;   // the control with the focus afterwards
        const char* gravada; // DATA_ENTREGA afterwards
    };
    // The steps build on each other: each click turns the box over, so ticking and unticking must
    // alternate. The last two are done on a saved order, where unticking leads to the category,
    // DBEdit3, and no longer to the agent, DBEdit1.
    const Passo passos[] = {
        {false, true, "20/01/2027", true, "AdrockDBDateTimeEdit1", "2027-01-20"},
        {false, false, nullptr, false, "DBEdit1", ""},
        {true, true, "21/01/2027", true, "AdrockDBDateTimeEdit1", "2027-01-21"},
        {true, false, nullptr, false, "DBEdit3", ""},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(std::string(p.estadoEdicao ? "edit" : "insert") + (p.marca ? " tick" : " untick"));
        // Adding the items saves the order and puts it back in edit. It is done once; at the
        // following step the order is already in edit and the condition is false.
        if (p.estadoEdicao && pedido().Q_Pedido.State() == db::DataSetState::Insert)
            j.b_adicionaClick();
        j.CheckBox1->click();
        EXPECT_EQ(j.CheckBox1->isChecked(), p.marca);
        if (p.data) {
            j.AdrockDBDateTimeEdit1->SetText(QString::fromLatin1(p.data));
            j.AdrockDBDateTimeEdit1->UpdateRecord();
        }
        EXPECT_EQ(j.AdrockDBDateTimeEdit1->isEnabled(), p.habilitada);
        EXPECT_EQ(j.AdrockDBDateTimeEdit1->Color(), p.habilitada ? forms::clWhite() : grey);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // A composite control can pass the focus to an edit inside it, so the named control counts
        // as focused also when it merely contains the focused one.
        EXPECT_TRUE(QApplication::focusWidget() == j.findChild<QWidget*>(QString::fromLatin1(p.foco)) ||
                    j.findChild<QWidget*>(QString::fromLatin1(p.foco))->isAncestorOf(QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(data().toStdString(), p.gravada);
    }
    // Reopened in edit with a date: the box ticked, the date enabled.
    pedido().Q_Pedido.FieldByName(QStringLiteral("DATA_ENTREGA")).SetValue(QDate(2027, 2, 1));
    j.FormShow(&j);
    EXPECT_TRUE(j.CheckBox1->isChecked());
    EXPECT_TRUE(j.AdrockDBDateTimeEdit1->isEnabled());
}

// The items grid: its columns and captions in order, their display formats,
// the billing columns by the company's HABILITA_CRITERIO_FATURAMENTO, and
// the order's total value and weight under it (an item sold by unit weighs
// its quantity times the product's net weight).
TEST_F(PedidoDevolucaoTest, TheItemsGridItsFormatsAndTheOrdersTotals)
{
    // Product 103 gets a net weight other than 1, so that a value counted by weight can be told
    // from one counted by pieces. At weight 1 both would give the same total.
    exec("UPDATE kepra_ven.produto SET peso_liquido = 2.5 WHERE sequencial_produto = 103");
    for (const int habilita : {0, 1}) {
        SCOPED_TRACE(habilita);
        exec("UPDATE kepra_ven.parametros SET habilita_criterio_faturamento = " + std::to_string(habilita));
        TF_DevolucaoDigitacaoPedido& j = janela();
        j.b_adicionaClick();
        j.Q_Item_Pedido.Cancel();
        // The first round's item stays in the table, so the item key must differ between the
        // rounds: 9100 and then 9101. The row is written past the window, which does not yet know
        // it.
        exec("INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
             " valor_unitario, tipo_unidade_medida) VALUES (" + std::to_string(9100 + habilita) + ", " + pedidoNovo() +
             ", 103, 3, 1.10, 'U')");
        QTest::keyClick(j.DBEdit11, Qt::Key_Return); // reads the items and the weight again
        j.Q_Item_Pedido.Cancel();
        const std::pair<const char*, const char*> colunas[] = {
            {"CODIGO_PRODUTO", "Produto"},
            {"NOME", "Descrição"},
            {"DATA_VALIDADE", "Validade"},
            {"QUANTIDADE", "Quantidade"},
            {"TIPO_UNIDADE_MEDIDA", "Und"},
            {"VALOR_UNITARIO", "Unitário"},
            {"VALOR_TOTAL", "Total"},
            {"UNIDADE_MEDIDA_FATURAMENTO", "Unidade Faturamento"},
            {"QUANTIDADE_FATURAMENTO", "Quantidade Faturamento"},
            {"VALOR_UNITARIO_FATURAMENTO", "Vr. Unitário Faturamento"},
        };
        ASSERT_EQ(j.DBGrid1->Columns().size(), std::size(colunas));
        for (size_t i = 0; i < std::size(colunas); ++i) {
            const forms::GridColumn* c = j.DBGrid1->Columns()[int(i)];
            EXPECT_EQ(c->FieldName(), QString::fromLatin1(colunas[i].first));
            EXPECT_EQ(c->Caption(), QString::fromUtf8(colunas[i].second));
            // The first seven columns are shown in both rounds, and the last three, those of
            // billing, only when the company uses the billing criterion.
            EXPECT_EQ(c->Visible(), i < 7 || habilita == 1) << colunas[i].first;
        }
        for (const forms::TDBEdit* e : {j.EditUnidadeFaturamento, j.EditQuantidadeFaturamento, j.EditUnitarioFaturamento})
            EXPECT_EQ(!e->isHidden(), habilita == 1) << e->objectName().toStdString();
        const std::pair<const char*, const char*> formatos[] = {
            {"VALOR_TOTAL", "#,###,###,##0.00"}, {"DESCONTO", "#,###,###,##0.00"},
            {"VALOR_UNITARIO", "###,##0.00"},    {"VALOR_TOTAL_GERAL", "###,##0.00"},
            {"PRECO_CUSTO", "###,##0.00"},       {"QUANTIDADE", "###,##0.00"},
            {"VALOR_UNITARIO_FATURAMENTO", "###,##0.00"}, {"QUANTIDADE_FATURAMENTO", "###,##0.00"}};
        for (const auto& [campo, formato] : formatos)
            EXPECT_EQ(j.Q_Item_Pedido.FieldByName(QString::fromLatin1(campo)).DisplayFormat(), QString::fromLatin1(formato))
                << campo;
        ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {103}));
        EXPECT_EQ(j.Q_Item_Pedido.FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText(), QStringLiteral("8,25"))
            << "3 x 2.5 kg x 1.10";
        // 4 x 2.50 + 2 x 3.00 + 8.25; 4 kg + 2 kg + 3 x 2.5 kg.
        EXPECT_EQ(j.DBEditValorTotalPedido->text(), QStringLiteral("24,25"));
        EXPECT_EQ(j.DBEditPesoTotalPedido->text(), QStringLiteral("13,500"));
        j.close();
    }
}

// The client's row (Q_Cliente) as the order is typed: the section panel is
// hidden on showing and shown for a client with sections; a new order's
// price table is then typed through the section (disabled, grey), and for a
// client without sections and without a table of its own it stays open.
TEST_F(PesquisaCabecalhoTest, TheClientsSectionsDecideTheSectionPanelAndThePriceTable)
{
    struct Caso {
        const char* regiao;
        const char* agente;
        const char* cliente;
        bool secao;
        bool tabela;
    };
    // Gives the user region 2 as well, so that agent 2 and his client can be typed without being
    // refused by the region's exit. Client 2 loses his section to serve as the client without any.
    exec("INSERT INTO kepra_fin.regiao_usuario VALUES (upper(current_user), 2);"
         "DELETE FROM kepra_ven.secao_comercial_cliente WHERE codigo_cliente = 2"); // client 2 without sections
    // Client 1 has sections, so the panel appears and the price table is closed. For client 2 it
    // is the other way round.
    const Caso casos[] = {{"1", "1", "1", true, false}, {"2", "2", "2", false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        // The window is built here and not by janela, because the test has to look at it before a
        // client is typed and needs another header for the second case.
        pedido().Abre(500);
        janela_ = std::make_unique<TF_DevolucaoDigitacaoPedido>(*assistente_);
        janela_->PreparaNovo();
        TF_DevolucaoDigitacaoPedido& j = *janela_;
        EXPECT_TRUE(j.PanelSecao->isHidden());
        EXPECT_TRUE(j.DBEdit5->isEnabled());
        j.Digita(j.DBEdit7, QString::fromLatin1(c.regiao));
        j.Digita(j.DBEdit1, QString::fromLatin1(c.agente));
        j.Digita(j.DBEdit4, QString::fromLatin1(c.cliente));
        EXPECT_EQ(!j.PanelSecao->isHidden(), c.secao);
        EXPECT_EQ(j.DBEdit5->isEnabled(), c.tabela);
        EXPECT_EQ(j.B_TabelaPreco->isEnabled(), c.tabela);
        EXPECT_EQ(j.DBEdit5->Color(), c.tabela ? forms::clWhite() : QPalette().color(QPalette::Button));
        j.close();
    }
}

// The payment condition is typed in a new order; in a saved one only by a
// user who sees every order.
TEST_F(PedidoDevolucaoTest, ThePaymentConditionOfASavedOrder)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    EXPECT_FALSE(j.DBEdit6->ReadOnly());
    EXPECT_TRUE(j.B_Condicao->isEnabled());
    // Saves the order and so moves it from a new one to one in edit, where the condition is locked
    // unless the user has the right.
    j.b_adicionaClick();
    ASSERT_EQ(pedido().Q_Pedido.State(), db::DataSetState::Edit);
    struct Caso {
        const char* visualizar;
        bool editavel;
    };
    for (const Caso& c : {Caso{"0", false}, Caso{"1", true}}) {
        SCOPED_TRACE(c.visualizar);
        // Deletes the former row first, so that there is a single employee for the user and the
        // right read is that of this case. The row has no entity, so the user does not count as an
        // agent.
        exec(std::string("DELETE FROM kepra_rh.funcionario; INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username,"
                         " visualizar_pedidos) VALUES (9, 'Digitador', upper(current_user), ") + c.visualizar + ")");
        // The lock is settled when the window shows, so it has to run again after the right was
        // changed.
        j.FormShow(&j);
        EXPECT_EQ(!j.DBEdit6->ReadOnly(), c.editavel);
        EXPECT_EQ(j.B_Condicao->isEnabled(), c.editavel);
        EXPECT_EQ(j.DBEdit6->Color(), c.editavel ? forms::clWhite() : QPalette().color(QPalette::Button));
    }
}

// The order reads its representative's order limit percentage, empty when
// the representative has none.
TEST_F(PedidoDevolucaoTest, TheOrderReadsItsRepresentativesLimitPercentage)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    const std::string chave = pedidoNovo();
    // A limit of 0 is a value and must not be read as no limit at all, so it is tried next to
    // Null. The text of 12.5 has a decimal comma.
    const std::pair<const char*, const char*> casos[] = {{"NULL", ""}, {"12.5", "12,5"}, {"0", "0"}};
    for (const auto& [percentual, lido] : casos) {
        exec(std::string("UPDATE kepra_fin.representante SET percentual_limite_pedido = ") + percentual +
             " WHERE codigo_representante = 1");
        pedido().Abre(assistente_->pedido);
        ASSERT_EQ(pedido().Q_Pedido.RecordCount(), 1) << chave;
        const db::Field& campo = pedido().Q_Pedido.FieldByName(QStringLiteral("PERCENTUAL_LIMITE_PEDIDO"));
        EXPECT_EQ(campo.IsNull(), std::string(percentual) == "NULL") << percentual;
        if (!campo.IsNull())
            EXPECT_EQ(campo.AsString(), QString::fromLatin1(lido)) << percentual;
    }
}

} // namespace

namespace {

// The order entry's saving and closing when something fails: a refused
// "&Grava" makes no load list; a failing closing step keeps the window open
// with everything as it was; a new order the database refused keeps what the
// user typed.
class DigitacaoFalhasTest : public PedidoDevolucaoTest {
protected:
    void SetUp() override
    {
        PedidoDevolucaoTest::SetUp();
        // Errors that come up while a button or the closing is handled go to this handler. They
        // are collected here so that a test can count them and read their text.
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { erros_ << exceptionText(e); });
        // Statements refused while kf.recusa names their table.
        exec("CREATE FUNCTION public.recusa_tabela() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
             "  IF current_setting('kf.recusa', true) = TG_TABLE_NAME THEN"
             "    RAISE EXCEPTION '% recusado', TG_TABLE_NAME; END IF; RETURN NEW; END $$;"
             "CREATE TRIGGER recusa BEFORE INSERT ON kepra_ven.romaneio"
             "  FOR EACH ROW EXECUTE FUNCTION public.recusa_tabela();"
             "CREATE TRIGGER recusa BEFORE INSERT ON kepra_ven.pedido"
             "  FOR EACH ROW EXECUTE FUNCTION public.recusa_tabela()");
    }
    // The handler holds a pointer to this fixture, so it is taken out before the fixture goes.
    void TearDown() override
    {
        Application::instance().setExceptionHandler(nullptr);
        PedidoDevolucaoTest::TearDown();
    }
    void recusa(const char* tabela) { exec(std::string("SET kf.recusa = '") + tabela + "'"); }
    // Rows of the current order, of its items and of its links, then the load lists of the whole
    // table. "1:2:1:0" is the order as the standard items leave it.
    std::string contagens()
    {
        const std::string chave = pedidoNovo();
        return scalar("SELECT (SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = " + chave + ") || ':' ||"
                      " (SELECT count(*) FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + chave + ") || ':' ||"
                      " (SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE sequencial_pedido = " + chave +
                      ") || ':' || (SELECT count(*) FROM kepra_ven.romaneio)");
    }
    QStringList erros_;
};

TEST_F(DigitacaoFalhasTest, ARefusedSaveMakesNoLoadListOnClosing)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    // The client is blocked after the order was added, so the fault is met by "&Grava" alone.
    // Order 500 is put in key list 0 so that a load list, if one were made, would have an order to
    // go to.
    exec("INSERT INTO kepra.clausula_in (chave, numero) VALUES (0, 500);"
         "INSERT INTO kepra_fin.historico_bloqueio_cliente VALUES (1, now(), 'B')");
    mensagens_.shown.clear();
    j.B_Grava->click();
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!"));
    // The flag that lets the closing make a load list. A refused save must leave it false, or the
    // closing further down would send the goods off on an order that was not accepted.
    EXPECT_FALSE(j.efetivado);
    EXPECT_TRUE(j.isVisible());
    mensagens_.answers = {mrNo};
    j.close();
    EXPECT_FALSE(j.isVisible());
    // The header, the two items and the link come from the adding step, which was saved on its
    // own. The refused "&Grava" takes none of it back.
    EXPECT_EQ(contagens(), "1:2:1:0") << "the order stays as added, and no load list";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_romaneio IS NOT NULL"), "0");
}

// A zero price answered Yes deletes the order, then the load list fails: the
// deletion is undone, the error shown and the window stays; once the load
// list can be written the same closing goes through.
TEST_F(DigitacaoFalhasTest, AFailingClosingStepKeepsTheWindowAndUndoesTheOthers)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    // The zero price makes the closing ask and delete. Order 500 in key list 0 gives it a load
    // list to write even after the new order is gone, which is the step that fails.
    exec("UPDATE kepra_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido = " + pedidoNovo() + ";"
         "INSERT INTO kepra.clausula_in (chave, numero) VALUES (0, 500)");
    recusa("romaneio");
    mensagens_.answers = {mrYes};
    j.B_Grava->click();
    // The save itself went through before the closing failed, so the flag stays set, and the
    // second closing still knows that a load list is due.
    EXPECT_TRUE(j.efetivado);
    EXPECT_TRUE(j.isVisible()) << "the closing failed";
    ASSERT_EQ(erros_.size(), 1);
    EXPECT_TRUE(erros_.front().contains(QStringLiteral("romaneio recusado"))) << erros_.front().toStdString();
    EXPECT_EQ(contagens(), "1:2:1:0") << "the order, its items and its link are back";
    // The undo in the database is not enough: the window's datasets have to show the order and its
    // items again, as the user goes on with this window.
    EXPECT_EQ(j.Q_Item_Pedido.RecordCount(), 2);
    EXPECT_FALSE(pedido().Q_Pedido.IsEmpty());

    recusa("");
    mensagens_.answers = {mrYes};
    j.close();
    EXPECT_FALSE(j.isVisible());
    // The same closing now deletes the order with its items and link and writes one load list,
    // which goes to order 500 as the last check shows.
    EXPECT_EQ(contagens(), "0:0:0:1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = 500 AND sequencial_romaneio ="
                     " (SELECT sequencial_romaneio FROM kepra_ven.romaneio)"),
              "1");
}

// "&Adiciona Itens" on a new order the database refuses: the error goes
// on, the order is back in insert with every typed value and its key, and
// pressing again once the database takes it saves that same order.
TEST_F(DigitacaoFalhasTest, ARefusedNewOrderKeepsItsTypedHeader)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    // Taken before the failure, to be compared with the key after it and after the second try.
    const qint64 chave = assistente_->pedido;
    recusa("pedido");
    // The error must reach the caller and not be swallowed by the code that puts the typed values
    // back.
    EXPECT_ANY_THROW(j.b_adicionaClick());
    db::Query& q = pedido().Q_Pedido;
    EXPECT_EQ(q.State(), db::DataSetState::Insert);
    // Besides the typed values the list has some that the exits looked up, such as the client's
    // code and the table's description, and the defaults of a new order. The values must come back
    // together, since the exits are not run again.
    const std::pair<const char*, const char*> digitados[] = {
        {"SEQUENCIAL_REGIAO_VENDA", "1"}, {"CODIGO_ENTIDADE_REPRESENTANTE", "1"},
        {"CODIGO_REPRESENTANTE", "1"},    {"CODIGO_ENTIDADE_CLIENTE", "1"}, {"CODIGO_CLIENTE", "1"},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", "1"}, {"NUMERO_TABELA", "10"},      {"CODIGO_CONDICAO_PAGAMENTO", "20"},
        {"ID_ESPECIE_COBRANCA", "30"},    {"SITUACAO", "A"},                {"MERCADO", "I"},
        {"DESCRICAO_TABELA_PRECO", "Tabela"}};
    for (const auto& [campo, valor] : digitados)
        EXPECT_EQ(q.FieldByName(QString::fromLatin1(campo)).AsString(), QString::fromLatin1(valor)) << campo;
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt(), chave) << "its key kept";
    EXPECT_EQ(j.DBEdit4->text(), QStringLiteral("1")) << "the controls show it";
    EXPECT_EQ(j.DBEdit5->text(), QStringLiteral("10"));
    EXPECT_EQ(contagens(), "0:0:0:0");

    recusa("");
    j.b_adicionaClick();
    // If the second try made a new order instead of taking up the old one, it would draw a new
    // key, and an occurrence row written for the first would be left without its order.
    EXPECT_EQ(assistente_->pedido, chave) << "no further key drawn";
    EXPECT_EQ(contagens(), "1:2:1:0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido >= 2000000"), "1");
}

// The total shown on leaving "Quantidade" or "Unitário" is R2 of the exact
// product: 10000000.005 × 1.00 is a half that goes to the even 10000000.00,
// where binary doubles carry it over the half to 10000000.01.
TEST_F(PedidoDevolucaoTest, TheShownTotalIsTheExactProductRounded)
{
    // A gross weight other than 1 gives the case sold by unit a factor of its own, so that the
    // product has three terms.
    exec("UPDATE kepra_ven.produto SET peso_bruto = 1.005 WHERE sequencial_produto = 101");
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {101}));
    struct Caso {
        const char* quantidade;
        const char* unitario;
        const char* unidade;
        qint64 centavos;
    };
    // In cents, 12.5 goes to 12 and 13.5 to 14, each to its even neighbour. The case by unit gives
    // 502.5 and so 502. A price of 0 gives a total of 0 and no error.
    const Caso casos[] = {
        {"10000000.005", "1.00", "P", 1000000000}, // half, even: down
        {"0.125", "1.00", "P", 12},
        {"0.135", "1.00", "P", 14},
        {"4", "2.50", "P", 1000},
        {"2", "2.50", "U", 502}, // 2 × 1.005 × 2.50 = 5.025, by the product's weight
        {"3", "0", "P", 0},
    };
    for (const Caso& c : casos) {
        j.Q_Item_Pedido.Edit();
        // The unit is set first, because the exits of the two edits already use it to decide
        // whether the weight takes part in the total.
        j.Q_Item_Pedido.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).SetAsString(QString::fromLatin1(c.unidade));
        j.Digita(j.EditQuantidade, QString::fromLatin1(c.quantidade));
        j.Digita(j.EditUnitario, QString::fromLatin1(c.unitario));
        EXPECT_EQ(j.Q_Item_Pedido.FieldByName(QStringLiteral("VALOR_TOTAL")).AsCents(), c.centavos)
            << c.quantidade << " x " << c.unitario << " " << c.unidade;
        // Throws the typed values away, so each case starts from the stored item and nothing is
        // posted.
        j.Q_Item_Pedido.Cancel();
    }
}

// The grid's own delete: Ctrl+Delete asks first; No keeps the item, Yes
// deletes it at once and "&Adiciona Itens" is enabled again. A plain Delete
// asks nothing.
TEST_F(PedidoDevolucaoTest, TheGridsOwnDeleteAsksFirst)
{
    TF_DevolucaoDigitacaoPedido& j = janela();
    j.b_adicionaClick();
    j.Q_Item_Pedido.Cancel();
    ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {102}));
    // Reads the database and not the grid, so that a delete that stayed in the dataset would not
    // pass for one that was written.
    const auto itens = [&] {
        return scalar("SELECT string_agg(sequencial_produto::text, ',' ORDER BY sequencial_produto) FROM kepra_ven.item_pedido"
                      " WHERE sequencial_pedido = " + pedidoNovo());
    };
    mensagens_.shown.clear();
    // Product 102 is current and a plain Delete asks nothing. That the item is still there is
    // checked below, after the answer No.
    QTest::keyClick(j.DBGrid1, Qt::Key_Delete);
    EXPECT_TRUE(mensagens_.shown.empty());
    mensagens_.answers = {mrNo};
    QTest::keyClick(j.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(itens(), "101,102");
    EXPECT_FALSE(j.b_adiciona->isEnabled());
    // The delete made through the grid has to have the same result as the one made with the
    // button: the row is gone, and the items of the return can be added again.
    mensagens_.answers = {mrYes};
    QTest::keyClick(j.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(mensagens_.shown.size(), 2u);
    EXPECT_EQ(itens(), "101");
    EXPECT_EQ(j.Q_Item_Pedido.RecordCount(), 1);
    EXPECT_TRUE(j.b_adiciona->isEnabled());
}

} // namespace
