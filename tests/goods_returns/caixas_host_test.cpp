// kepra-host caixas on the demo data, loaded twice: a box of a local order
// moved to the master order and all of them back (the control row written,
// then deleted); an invoiced origin refused; bad usage.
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

} // namespace
