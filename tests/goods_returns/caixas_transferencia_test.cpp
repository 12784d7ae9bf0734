// The box move on a real database with both schema families: local to
// local (items, stand-in calls, shipped flag, one control row per box, the
// way back, a box's second move), local to master (master key, replication
// mode off, a failure inside an open transaction leaving nothing and the
// transaction usable), a box whose product the target lacks (named once, the
// others moved with their control rows and consistency clean-up) and the
// refusals.
#include "goods_returns/caixas_transferencia.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "caixas_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <libpq-fe.h>

using namespace kf;
using namespace kf::goods_returns;

namespace {

QString t8(const char* s) { return QString::fromUtf8(s); }

class CaixasTest : public kf::test::CaixasFixture {
protected:
    static PedidoCaixas pedido(qint64 de, qint64 para, std::vector<qint64> caixas, const QString& linkPara = kLocal)
    {
        PedidoCaixas p;
        p.pedidoDe = de;
        p.pedidoPara = para;
        p.linkDe = kLocal;
        p.linkPara = linkPara;
        p.caixasDaLista = caixas;
        p.selecionadas = caixas;
        return p;
    }
    ResultadoCaixas move(const PedidoCaixas& p)
    {
        TransferenciaCaixas t;
        t.agora = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); };
        return t.TransfereCaixas(p);
    }
};

TEST_F(CaixasTest, LocalMoveOfSelectedBoxesAndTheWayBack)
{
    const ResultadoCaixas r = move(pedido(1, 2, {1, 2}));
    EXPECT_EQ(r.movidas, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(itemDaCaixa(501), "21");
    EXPECT_EQ(itemDaCaixa(502), "21");
    EXPECT_EQ(scalar("SELECT string_agg(consistencia_recalculada::text, ',' ORDER BY id_item_pedido_lote)"
                     " FROM kepra_ven.item_pedido_lote WHERE id_item_pedido_lote IN (1, 2)"),
              "1,1");
    // The source item recalculated to nothing, the target to both boxes.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_item_pedido || '=' || quantidade_expedido::int || '/' || expedido,"
                     " ',' ORDER BY sequencial_item_pedido) FROM kepra_ven.item_pedido WHERE sequencial_item_pedido IN (11, 21)"),
              "11=0/0,21=3/1");
    EXPECT_EQ(controles(), "501:1>2,502:1>2");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.consistencia_item_recepcao WHERE numero_caixa = 501"), "0");
    EXPECT_EQ(scalar("SELECT max(data_transferencia)::text FROM kepra_ven.controle_etiqueta"), "2026-12-19 10:30:00");

    move(pedido(2, 1, {1, 2}));
    EXPECT_EQ(itemDaCaixa(501), "11");
    EXPECT_EQ(controles(), "");

    // A box moved 1>2, then 2>3, then back to 2: the 2>3 row goes, 1>2 stays.
    move(pedido(1, 2, {1}));
    move(pedido(2, 3, {1}));
    EXPECT_EQ(controles(), "501:1>2,501:2>3");
    move(pedido(3, 2, {1}));
    EXPECT_EQ(controles(), "501:1>2");
    EXPECT_EQ(itemDaCaixa(501), "21");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(CaixasTest, BoxWhoseProductTheTargetLacksStaysNamedOnce)
{
    // 503 and 505 (Costela) have no item in order 2; 504 (Alcatra) reaches
    // item 22 two composition levels up.
    const ResultadoCaixas r = move(pedido(1, 2, {3, 5, 4, 1}));
    EXPECT_EQ(r.movidas, (std::vector<qint64>{4, 1}));
    EXPECT_EQ(itemDaCaixa(503), "13");
    EXPECT_EQ(itemDaCaixa(504), "22");
    EXPECT_EQ(itemDaCaixa(501), "21");
    EXPECT_EQ(controles(), "501:1>2,504:1>2");
    EXPECT_EQ(scalar("SELECT string_agg(numero_caixa::text, ',') FROM kepra_ven.consistencia_item_recepcao"), "503");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown.back().text,
              t8("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.\r"
                 "00000103 - Costela"));
}

TEST_F(CaixasTest, MoveToTheMasterAndAFailureInsideAnOpenTransaction)
{
    move(pedido(1, 9, {1}, kRemoto));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido_lote WHERE numero_caixa = 501"), "0");
    EXPECT_EQ(scalar("SELECT (id_item_pedido_lote >= 1000000) || ':' || sequencial_item_pedido || ':' || id_lote || ':' ||"
                     " liberado || ':' || (usuario_criacao = upper(session_user::text))"
                     " FROM master_kepra_ven.item_pedido_lote WHERE numero_caixa = 501"),
              "true:91:7:1:true");
    EXPECT_EQ(scalar("SELECT quantidade_expedido::int || '/' || expedido FROM master_kepra_ven.item_pedido"
                     " WHERE sequencial_item_pedido = 91"),
              "1/1");
    EXPECT_EQ(scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()"),
              "0:0");
    EXPECT_EQ(controles(), "501:1>9");

    // The return's transaction is open; the master refuses the box.
    exec("ALTER TABLE master_kepra_ven.item_pedido_lote ADD CONSTRAINT sem_502 CHECK (numero_caixa <> 502)");
    exec("BEGIN");
    exec("INSERT INTO kepra_ven.consistencia_item_recepcao VALUES (999, 1, 'da devolução')");
    try {
        move(pedido(1, 9, {2}, kRemoto));
        ADD_FAILURE() << "moved";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sem_502"))) << e.message().toStdString();
    }
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(itemDaCaixa(502), "11");
    EXPECT_EQ(controles(), "501:1>9");
    EXPECT_EQ(scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()"),
              "0:0");
    exec("COMMIT");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.consistencia_item_recepcao WHERE numero_caixa = 999"), "1");
}

TEST_F(CaixasTest, Refusals)
{
    const auto semCaixas = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.caixasDaLista.clear();
        return p;
    };
    const auto semSelecao = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.selecionadas.clear();
        return p;
    };
    const auto semItemDestino = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.produtoOrigem = 101;
        return p;
    };
    const struct {
        PedidoCaixas p;
        const char* mensagem;
    } casos[] = {
        {semCaixas(), "Nenhum Registro encontrado para transferir !"},
        {semItemDestino(), "Selecione o item de destino!"},
        {semSelecao(), "Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"},
        {pedido(0, 2, {1}), "É necessário selecionar o pedido onde se encontram as etiquetas !"},
        {pedido(1, 0, {1}), "É necessário selecionar o pedido para onde serão movidas as etiquetas !"},
        {pedido(4, 2, {6}), "Não é permitido exportar caixas de Pedidos já Faturados!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        messages_.shown.clear();
        EXPECT_THROW(move(c.p), Abort);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.mensagem));
        EXPECT_EQ(messages_.shown.back().type, MsgType::Error);
    }
    EXPECT_EQ(itemDaCaixa(501), "11");
    EXPECT_EQ(itemDaCaixa(506), "41");
    // Inside a return the invoiced origin may give its boxes.
    TransferenciaCaixas devolucao;
    devolucao.executandoDevolucao = true;
    devolucao.TransfereCaixas(pedido(4, 2, {6}));
    EXPECT_EQ(itemDaCaixa(506), "21");
}

TEST_F(CaixasTest, OrderLookupsAndProductChecks)
{
    EXPECT_EQ(TransferenciaCaixas::LinkDoPedido(1, false), kLocal);
    EXPECT_EQ(TransferenciaCaixas::LinkDoPedido(9, true, 1), kRemoto);
    EXPECT_EQ(TransferenciaCaixas::LinkDoPedido(0, false), QString());
    EXPECT_NO_THROW(TransferenciaCaixas::ConfereProdutosDaOrigem(1, kLocal));
    // The composite product is the order's third row.
    exec("UPDATE kepra_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 103");
    exec("INSERT INTO kepra_ven.grupo_produto VALUES (101, NULL)");
    const struct {
        const char* caso;
        std::function<void()> passo;
        const char* mensagem;
    } casos[] = {
        {"invoiced origin", [] { TransferenciaCaixas::LinkDoPedido(4, false); }, "Pedido Inexistente ou já Faturado!"},
        {"unknown origin", [] { TransferenciaCaixas::LinkDoPedido(77, false); }, "Pedido Inexistente ou já Faturado!"},
        {"cancelled destination", [] { TransferenciaCaixas::LinkDoPedido(5, true, 1); },
         "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"invoiced destination", [] { TransferenciaCaixas::LinkDoPedido(4, true, 1); },
         "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"destination equal to origin", [] { TransferenciaCaixas::LinkDoPedido(2, true, 2); },
         "Pedido de Origem e Destino iguais, verifique!"},
        {"0 and 0", [] { TransferenciaCaixas::LinkDoPedido(0, true, 0); }, "Pedido de Origem e Destino iguais, verifique!"},
        {"composite in any row", [] { TransferenciaCaixas::ConfereProdutosDaOrigem(1, kLocal); },
         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"},
        {"similar", [] { TransferenciaCaixas::ConfereProdutosDaOrigem(2, kLocal); },
         "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        messages_.shown.clear();
        EXPECT_THROW(c.passo(), Abort);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.mensagem));
    }
    EXPECT_EQ(TransferenciaCaixas::ItemDoProduto(2, 105, kLocal).toLongLong(), 22);
    EXPECT_TRUE(TransferenciaCaixas::ItemDoProduto(9, 103, kRemoto).isNull());
}

} // namespace
