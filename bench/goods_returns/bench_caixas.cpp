// The box window's ">>" over an order of 500 and of 5,000 boxes: local to
// local and local to the master order, each through the real window (both
// orders looked up as it is shown, all products on both sides, the question
// answered Yes). Figures: the seconds of the move and the statements it ran
// per box (executions of the session's prepared statements, which every
// statement of the data layer is), so a statement that grows with the move
// shows as a figure that changes between the two sizes. Offscreen; one
// figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/num_edit.h"
#include "goods_returns/exportacao_caixas.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

using kf::bench::seconds;

// Orders 950001 (origin) and 950002 local, 950003 in the master database,
// each with an item of product 950001; the origin's item holds `caixas` boxes.
void carrega(PGconn* conn, int caixas)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_ven.controle_etiqueta WHERE sequencial_pedido_origem IN (950001, 950002, 950003);
      DELETE FROM kepra_ven.item_pedido_lote WHERE sequencial_item_pedido IN (9500011, 9500021);
      DELETE FROM master_kepra_ven.item_pedido_lote WHERE sequencial_item_pedido = 9500031;
      INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao, gera_consistencia_entrada)
        VALUES (950001, 'Venda', 'V', 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (950001, 'Cliente') ON CONFLICT DO NOTHING;
      INSERT INTO master_kepra_fin.cliente (codigo_cliente, razao_social) VALUES (950001, 'Cliente') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (950001, '950001', 'Picanha')
        ON CONFLICT DO NOTHING;
      INSERT INTO master_kepra_ven.produto (sequencial_produto, codigo_produto, descricao)
        VALUES (950001, '950001', 'Picanha') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, situacao) VALUES
        (950001, 950001, 950001, 'A'), (950002, 950001, 950001, 'A') ON CONFLICT DO NOTHING;
      INSERT INTO master_kepra_ven.pedido (sequencial_pedido, codigo_cliente, situacao) VALUES (950003, 950001, 'A')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade) VALUES
        (9500011, 950001, 950001, 0), (9500021, 950002, 950001, 0) ON CONFLICT DO NOTHING;
      INSERT INTO master_kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
        VALUES (9500031, 950003, 950001, 0) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
          sequencial_produto, peso, quantidade, data_producao, liberado)
        SELECT 95000000 + g, 9500011, 95000000 + g, 950001, 10.5, 1, DATE '2026-12-01', 1
          FROM generate_series(1, )" + std::to_string(caixas) + R"() g;
      ANALYZE kepra_ven.item_pedido_lote;
    )");
}

long execucoes(PGconn* conn)
{
    return std::stol(kf::host::scalar(
        conn, "SELECT coalesce(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements"));
}

// ">>" from the origin to `destino`: seconds and statements per box.
std::pair<double, double> move(PGconn* conn, qint64 destino, int caixas)
{
    kf::goods_returns::TF_ExportacaoProdutosExpedidos janela;
    janela.nedtPedOrigem->setText(QStringLiteral("950001"));
    janela.nedtPedDestino->setText(QString::number(destino));
    janela.show();
    for (kf::forms::TEdit* produto : {janela.Edt_ItemOrigem, janela.Edt_ItemDestino})
        produto->setText(QStringLiteral("0"));
    janela.Edt_ItemOrigemExit();
    janela.Edt_ItemDestinoExit();
    const long antes = execucoes(conn);
    const auto t0 = std::chrono::steady_clock::now();
    janela.btnOrigemDestinoTodosClick();
    const double s = seconds(t0);
    const long depois = execucoes(conn);
    if (int(janela.ultimaTransferencia.movidas.size()) != caixas)
        std::fprintf(stderr, "moved %zu of %d boxes\n", janela.ultimaTransferencia.movidas.size(), caixas);
    janela.hide();
    return {s, double(depois - antes) / caixas};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    const struct {
        const char* nome;
        qint64 destino;
    } moves[] = {{"local_local", 950002}, {"local_master", 950003}};
    for (const int caixas : {500, 5000})
        for (const auto& m : moves) {
            carrega(conn.get(), caixas);
            const auto [s, porCaixa] = move(conn.get(), m.destino, caixas);
            std::printf("caixas_%s_%d_boxes_s %.3f\n", m.nome, caixas, s);
            std::printf("caixas_%s_%d_statements_per_box %.2f\n", m.nome, caixas, porCaixa);
        }
    kf::setMessageService(nullptr);
    database.attachHandle(nullptr);
    return 0;
}
