// The goods-return wizard's update step over a return of 1,000 items: the
// seconds of the step (the return row and one item call per item, in one
// unit); then "&Adiciona Itens" of the re-invoicing order over the same
// 1,000 returned products (the header posted and linked, one lookup and one
// insert per product, each prepared once). Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/digitacao_pedido.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

// Two timings run in sequence over the same 1,000 rows. The first takes the wizard from its
// opening to the update button on order 900001; the second opens a fresh wizard on that order and
// drives the re-invoicing window from it. Both phases share one connection and one recording
// message service, which must be installed before either window can ask a question. kItens sizes
// the order's items and the products, and is the item count expected at the end, so the three stay
// in step.
constexpr int kItens = 1000;

using kf::bench::seconds;

// Must run before carregaCadastros and before the first window opens, because both phases select
// their rows from the items written here. Each item has quantity 10 and its product number equals
// its series number, 1 to kItens, which is the range carregaCadastros later fills with products.
void carrega(PGconn* conn)
{
    // Child rows go before their parents, and clearing them first lets the plain inserts succeed
    // on a repeated run. The two return tables are emptied entirely, not only for order 900001, so
    // the database must be one whose returns may be lost. ANALYZE gives the planner statistics for
    // rows it has not yet seen.
    kf::host::exec(conn, R"(
      DELETE FROM kepra_ven.item_devolucao_pedido;
      DELETE FROM kepra_ven.devolucao_pedido;
      DELETE FROM kepra_ven.item_pedido WHERE sequencial_pedido = 900001;
      DELETE FROM kepra_ven.pedido WHERE sequencial_pedido = 900001;
      INSERT INTO kepra_ven.motivo_devolucao_venda VALUES (1, 'Avaria') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.pedido (sequencial_pedido, situacao) VALUES (900001, 'F');
      INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
        SELECT 900000 + g, 900001, g, 10 FROM generate_series(1, )" + std::to_string(kItens) + R"() g;
      ANALYZE kepra_ven.item_pedido;
    )");
}

// The registers the re-invoicing order's checks read, and the products.
void carregaCadastros(PGconn* conn)
{
    // Nearly every register uses key 901, so that the header fields can all be typed as 901; only
    // the representative's entity needs a second id, 902, with the same code. Existing rows are
    // kept, except in parametros, where the conflict branch forces filtro_digitacao_pedido to 'R'
    // whatever was stored. The region is granted to the connected role in upper case, so the load
    // follows whoever runs it. Orders from 2000000 up are removed with their items, which keeps
    // that range free for the run.
    kf::host::exec(conn, R"(
      DELETE FROM kepra_ven.item_pedido WHERE sequencial_pedido >= 2000000;
      DELETE FROM kepra_ven.devolucao_pedido_refaturado;
      DELETE FROM kepra_ven.pedido WHERE sequencial_pedido >= 2000000;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (901, 901, 'Cliente'), (902, 901, 'Rep')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.regiao_venda VALUES (901, 'Oeste') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.situacao_cliente VALUES (901, 'Liberado') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade, sequencial_regiao_venda,
                                     sequencial_situacao_cliente) VALUES (901, 'Cliente', 901, 901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade) VALUES (901, 'Rep', 902)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente_representante VALUES (901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)
        VALUES (901, 901, 'Tabela', 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.tabela_preco_representante VALUES (901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.condicao_pagamento VALUES (901, 901, '30 dias') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.condicao_situacao VALUES (901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (901, 'CO', 'Cobrança')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_cobranca_repres (id_especie_cobranca, codigo_representante) VALUES (901, 901)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES (901, 'Venda', 'V')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.categoria_pedido_representante VALUES (901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.parametros (codigo_empresa, filtro_categoria_pedido, filtro_digitacao_pedido) VALUES (1, 0, 'R')
        ON CONFLICT (codigo_empresa) DO UPDATE SET filtro_digitacao_pedido = 'R';
      INSERT INTO kepra_fin.regiao_representante VALUES (901, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.regiao_usuario VALUES (upper(current_user), 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao)
        SELECT g, 'P' || g, 'Produto ' || g FROM generate_series(1, )" + std::to_string(kItens) + R"() g ON CONFLICT DO NOTHING;
      ANALYZE kepra_ven.produto;
    )");
}

using Tela = kf::goods_returns::TelaDevolucaoPropria;

} // namespace

// The figures are printed at the end whether or not a step succeeded; a failed step shows only on
// stderr, so both streams have to be read together.
int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is being constructed, so the variable has
    // to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    // Questions are answered from this object instead of a dialog, which would otherwise wait for
    // a user.
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    double atualiza = 0;
    {
        // The block ends the first screen and wizard before the registers are loaded and the
        // second pair is built.
        Tela tela;
        tela.SEQUENCIAL_PEDIDO = 900001;
        tela.tipo.SetItemIndex(0);
        tela.extensao.SetItemIndex(0);
        // One unit of each item's ten is returned, without discount. The casts give the literal
        // columns a definite precision and scale, as table columns would have.
        tela.itens.SetSQLText(QStringLiteral("SELECT CAST(SEQUENCIAL_PRODUTO AS NUMERIC(10)) SEQUENCIAL_PRODUTO, "
                                             "CAST(0 AS NUMERIC(15,2)) DESCONTO, CAST(1 AS NUMERIC(15,3)) QUANTIDADE "
                                             "FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 900001"));
        tela.itens.SetCachedUpdates(true);
        tela.itens.Open();
        // The wizard receives the screen's address, so the screen is declared first and is
        // destroyed after it.
        kf::goods_returns::TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
        w.FormShow();
        // Reason 1 is the 'Avaria' row inserted by carrega. Setting text moves no focus, so the
        // exit handler is called by hand.
        w.CurrencyEdit1->setText(QStringLiteral("1"));
        w.SaiMotivo();
        w.Pressiona(QStringLiteral("SpeedButton14"));
        // The answer has to be queued before the button is pressed, since the step runs to its end
        // inside that call. Only that press is timed; opening the wizard and the earlier button
        // are left out.
        mensagens.answers = {kf::mrYes};
        auto t0 = std::chrono::steady_clock::now();
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        atualiza = seconds(t0);
        // With no dialog on screen, the last recorded message is the only account of why the step
        // did not finish.
        if (!w.atualiza_item)
            std::fprintf(stderr, "%s\n", mensagens.shown.back().text.toUtf8().constData());
    }
    double adiciona = 0;
    // Loaded between the two timings, so neither includes it.
    carregaCadastros(conn.get());
    {
        Tela tela;
        tela.SEQUENCIAL_PEDIDO = 900001;
        // Company 1 is the one the price table and the parameters were registered for.
        tela.codigo_empresa = 1;
        tela.tipo.SetItemIndex(1);
        tela.extensao.SetItemIndex(0);
        tela.ID_DEVOLUCAO_PEDIDO = 1;
        // Same rows as in the first phase, with the further columns for an order item: a unit
        // price of 2.5 against a table price of 2, and one KG for both the ordered and the
        // invoiced quantity.
        tela.itens.SetSQLText(QStringLiteral(
            "SELECT CAST(SEQUENCIAL_PRODUTO AS NUMERIC(10)) SEQUENCIAL_PRODUTO, CAST(0 AS NUMERIC(15,2)) DESCONTO,\n"
            "       CAST(1 AS NUMERIC(15,3)) QUANTIDADE, CAST(0 AS NUMERIC(10)) QUANTIDADE_CAIXAS,\n"
            "       CAST('P' AS VARCHAR(1)) TIPO_UNIDADE_MEDIDA, CAST('KG' AS VARCHAR(3)) UNIDADE_MEDIDA_FATURAMENTO,\n"
            "       CAST(2.5 AS NUMERIC(15,2)) VALOR_UNITARIO, CAST(2.5 AS NUMERIC(15,4)) VALOR_UNITARIO_FATURAMENTO,\n"
            "       CAST(1 AS NUMERIC(15,3)) QUANTIDADE_FATURAMENTO, CAST(2 AS NUMERIC(15,4)) VALOR_UNITARIO_TABELA\n"
            "  FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 900001"));
        tela.itens.SetCachedUpdates(true);
        tela.itens.Open();
        kf::goods_returns::TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
        // The order's data is opened before the entry window is built on the wizard.
        w.PedidoDados().Abre(900001);
        kf::goods_returns::TF_DevolucaoDigitacaoPedido janela(w);
        janela.PreparaNovo();
        // An array keeps the typing order explicit: the fields are entered from first to last,
        // each with a key that carregaCadastros registered.
        const std::pair<kf::forms::TDBEdit*, const char*> cabecalho[] = {
            {janela.DBEdit7, "901"}, {janela.DBEdit1, "901"}, {janela.DBEdit4, "901"}, {janela.DBEdit3, "901"},
            {janela.DBEdit5, "901"}, {janela.DBEdit6, "901"}, {janela.DBEdit11, "901"}};
        for (const auto& [controle, valor] : cabecalho)
            janela.Digita(controle, QString::fromLatin1(valor));
        mensagens.answers = {kf::mrYes};
        auto t0 = std::chrono::steady_clock::now();
        janela.b_adicionaClick();
        adiciona = seconds(t0);
        // A count other than 1,000 means the time covers a different amount of work and cannot be
        // compared with other runs.
        if (janela.Q_Item_Pedido.RecordCount() != kItens)
            std::fprintf(stderr, "adiciona: %d itens\n", janela.Q_Item_Pedido.RecordCount());
        janela.hide();
    }
    // The service and the handle are held as raw pointers to locals of main, so they are withdrawn
    // before those locals are destroyed.
    kf::setMessageService(nullptr);
    database.attachHandle(nullptr);
    std::printf("devolucao_items %d\n", kItens);
    std::printf("devolucao_update_step_s %.3f\n", atualiza);
    std::printf("devolucao_adiciona_itens_s %.3f\n", adiciona);
    return 0;
}
