// kepra-host motivos on the demo data, loaded twice: the list shown in batch
// mode prints each view's reasons with their texts; an argument is bad usage.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using MotivosHostTest = kf::test::HostBatchTest;

TEST_F(MotivosHostTest, ListsTheActiveThenTheInactiveReasons)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida s = roda({"motivos"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QString::fromUtf8("Ativo\n"
                                       "1;Produto avariado;Não;Sim\n"
                                       "2;Pedido em duplicidade;Não;Não\n"
                                       "3;Quebra de peso;Sim;Sim\n"
                                       "Inativo\n"
                                       "4;Cliente desistiu;Não;Sim\n"));
    EXPECT_EQ(roda({"motivos", "--todos"}).codigo, 2);
}

} // namespace
