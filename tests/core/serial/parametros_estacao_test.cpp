// The station's reader row read from the database, by company and station.
#include "core/db/database.h"
#include "core/serial/parametros_estacao.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

using namespace kf;

namespace {

// Stores reader rows in a test database and reads one back by company and station, then lays it
// over the check reader's default port settings. The Database object borrows the fixture's
// connection, so it is created after the base set-up and destroyed before the base tear-down.
class ParametrosEstacaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // Must come first: the base tear-down follows with the connection this object is attached
        // to.
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
};

TEST_F(ParametrosEstacaoTest, LinhaDaEmpresaEEstacaoEmMaiusculas)
{
    // Both rows share the station name, so a lookup that ignored the company could return the
    // wrong one.
    exec("INSERT INTO kepra_pcp.parametro_balanca VALUES "
         "(1, 'CAIXA01', 'S', '/dev/ttyUSB0', 9600, 8, 1.5, 'Par', 'Hardware'),"
         "(2, 'CAIXA01', 'L', 'COM1', 2400, 7, 1, 'Nenhum', 'Nenhum')");
    // The lower-case name still finds the row stored as CAIXA01.
    const auto p = serial::LeParametrosPerifericos(1, "caixa01");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->tipoLeitor, "S");
    serial::ConfiguracaoPorta c = serial::ConfiguracaoLeitorCheque();
    serial::AplicaParametros(c, p->leitor);
    EXPECT_EQ(c.porta, "/dev/ttyUSB0");
    EXPECT_EQ(c.bitsPorSegundo, 9600);
    EXPECT_EQ(c.bitsDados, 8);
    EXPECT_EQ(c.bitsParada, serial::BitsParada::UmEMeio);
    EXPECT_EQ(c.paridade, serial::Paridade::Par);
    EXPECT_EQ(c.controleFluxo, serial::ControleFluxo::Hardware);

    EXPECT_FALSE(serial::LeParametrosPerifericos(3, "CAIXA01").has_value());
    EXPECT_FALSE(serial::LeParametrosPerifericos(1, "CAIXA02").has_value());
}

} // namespace
