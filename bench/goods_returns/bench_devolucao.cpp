// The goods-return wizard's update step over a return of 1,000 items: the
// seconds of the step (the return row and one item call per item, in one
// unit). Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "goods_returns/devolucao_assistente.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

constexpr int kItens = 1000;

using kf::bench::seconds;

void carrega(PGconn* conn)
{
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

class Tela : public kf::goods_returns::TelaDevolucao {
public:
    Tela()
    {
        tipo.SetItems({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
        extensao.SetItems({"Parcial", "Integral"});
        AdrockRadioGroup1 = &tipo;
        AdrockRadioGroup2 = &extensao;
        CheckBox1 = &quebra;
        Q_WorkItemPedido = &itens;
        Q_Parametros = &parametros;
        Q_Representante = &representante;
    }
    kf::forms::TRadioGroup tipo, extensao;
    kf::forms::TCheckBox quebra;
    kf::db::Query itens, parametros, representante;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    double atualiza = 0;
    {
        Tela tela;
        tela.SEQUENCIAL_PEDIDO = 900001;
        tela.tipo.SetItemIndex(0);
        tela.extensao.SetItemIndex(0);
        tela.itens.SetSQLText(QStringLiteral("SELECT CAST(SEQUENCIAL_PRODUTO AS NUMERIC(10)) SEQUENCIAL_PRODUTO, "
                                             "CAST(0 AS NUMERIC(15,2)) DESCONTO, CAST(1 AS NUMERIC(15,3)) QUANTIDADE "
                                             "FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 900001"));
        tela.itens.SetCachedUpdates(true);
        tela.itens.Open();
        kf::goods_returns::TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
        w.FormShow();
        w.CurrencyEdit1->setText(QStringLiteral("1"));
        w.SaiMotivo();
        w.Pressiona(QStringLiteral("SpeedButton14"));
        mensagens.answers = {kf::mrYes};
        auto t0 = std::chrono::steady_clock::now();
        w.Pressiona(QStringLiteral("B_GerarPedido"));
        atualiza = seconds(t0);
        if (!w.atualiza_item)
            std::fprintf(stderr, "%s\n", mensagens.shown.back().text.toUtf8().constData());
    }
    kf::setMessageService(nullptr);
    database.attachHandle(nullptr);
    std::printf("devolucao_items %d\n", kItens);
    std::printf("devolucao_update_step_s %.3f\n", atualiza);
    return 0;
}
