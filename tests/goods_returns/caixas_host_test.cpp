// kepra-host caixas on the demo data, loaded twice: a box of a local order
// moved to the master order and all of them back (the control row written,
// then deleted); an invoiced origin refused; bad usage. Through the box
// window: orders equal refused when it is shown, an arrow disabled on an
// empty list refused; the goods-return wizard's box step (not integral)
// moving the returned order's boxes through the shown window.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using CaixasHostTest = kf::test::HostBatchTest;

TEST_F(CaixasHostTest, MovesToTheMasterAndBack)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"caixas", "--origem", "6101", "--destino", "6201", "--caixas", "9005"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("Caixa 9005 movida: 6101 > 6201\nControle 9005: 6101 > 6201\n"));
    EXPECT_EQ(scalar("SELECT sequencial_item_pedido FROM master_kepra_ven.item_pedido_lote WHERE numero_caixa = 9005"),
              "62013");

    s = roda({"caixas", "--origem", "6101", "--destino", "6201", "--produto", "101", "--todas", "--volta"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("Caixa 9005 movida: 6201 > 6101\n"));
    EXPECT_EQ(scalar("SELECT sequencial_item_pedido FROM kepra_ven.item_pedido_lote WHERE numero_caixa = 9005"), "61011");

    s = roda({"caixas", "--origem", "6001", "--destino", "6101", "--todas"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("Pedido Inexistente ou já Faturado!"))) << s.err.toStdString();

    EXPECT_EQ(roda({"caixas", "--origem", "6101", "--destino", "6201"}).codigo, 2);
    EXPECT_EQ(roda({"caixas", "--origem", "6101", "--destino", "6201", "--todas", "--caixas", "1"}).codigo, 2);
}

TEST_F(CaixasHostTest, TheWindowsRefusalsAndTheWizardsBoxStep)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"caixas", "--origem", "6101", "--destino", "6101", "--todas"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("Pedido de Origem e Destino iguais, verifique!"))) << s.err.toStdString();
    // The master order has no box of product 101: "<<" stays disabled.
    s = roda({"caixas", "--origem", "6101", "--destino", "6201", "--produto", "101", "--todas", "--volta"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("Botão \"<<\" desabilitado"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT sequencial_item_pedido FROM kepra_ven.item_pedido_lote WHERE numero_caixa = 9005"), "61011");

    // Kind 1, not integral: the wizard shows the box window with both orders;
    // every box of a product the new order has moves, the others are named.
    exec("UPDATE kepra.config_kepra SET calculo_faturamento = 'METODO_E'");
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--item", "101:2", "--item", "103:1",
              "--passos",
              "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,preco=101:2.20,preco=103:16.00,grava,avanca,"
              "caixas,avanca,avanca,instrucao,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("Deseja transferir todas caixas e atualizar as quantidades dos itens de "
                                                 "pedido origem/destino ?")))
        << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QString::fromUtf8("não puderam ser transferidos.\r00000102 - "))) << s.err.toStdString();
    const std::string pedido = scalar("SELECT max(sequencial_pedido) FROM kepra_ven.pedido WHERE sequencial_pedido >= 2000000");
    EXPECT_EQ(scalar("SELECT string_agg(l.numero_caixa::text, ',' ORDER BY l.numero_caixa) FROM kepra_ven.item_pedido_lote l"
                     " JOIN kepra_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
                     " WHERE i.sequencial_pedido = " + pedido),
              "9001,9002,9004,600101,600102,600103");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.controle_etiqueta WHERE sequencial_pedido_origem = 6001"
                     " AND sequencial_pedido_destino = " + pedido),
              "6");
}

} // namespace
