// Cheque printing on a real database: the next number of an account whose
// printed cheques are "98", "99" and "100"; the numbering of a run whose
// print was declined; a run whose job fails at the hand-over and a run whose
// words do not fit, both leaving every movement at "-"; a printed run writing
// numbers and payees; two windows keeping their own work rows; and adding a
// listed movement again.
#include "core/app/errors.h"
#include "core/db/database.h"
#include "db_fixture.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::cheques;

namespace {

// Every test starts from the same seeded account 10. The tests act through TrabalhoCheque and
// imprimeCheques, then read the tables back with SQL over the same connection, so work rows and
// movements can be checked separately.
class TrabalhoChequeTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Movements 1 to 3 are already numbered and feed the next-number test. Movements 4 and 5
        // are the unnumbered cheques that a new TrabalhoCheque lists. Movement 6 also has "-" but
        // is a deposit, so it must stay out of the list and the total.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cidade) VALUES (1, 'Matriz', 'Curitiba');
          INSERT INTO kepra_fin.parametros (codigo_empresa, imprimir_valor_extenso) VALUES (1, 0);
          INSERT INTO kepra_fin.banco (codigo_banco, nome, largura, quantidade_cheques, quantidade_linhas,
            linha_valor, coluna_valor, linha_extenso1, coluna_extenso1, linha_extenso2, coluna_extenso2,
            linha_nominal, coluna_nominal, linha_data, coluna_data, linha_ano, coluna_ano)
            VALUES (237, 'Bradesco', 60, 3, 22, 2, 40, 5, 3, 7, 1, 9, 4, 11, 20, 11, 50);
          INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 237, '1234', 'Centro');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
            codigo_agencia, numero_conta, nome) VALUES (10, 1, 237, 1, '1234', '5555', 'Movimento');
          INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CHE', 'Cheque', 'D'), ('DEP', 'Depósito', 'C');
          INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa,
            codigo_especie_movimento, documento, nominal, valor, data) VALUES
            (1, 10, 1, 'CHE', '98', 'A', 10, DATE '2024-03-01'),
            (2, 10, 1, 'CHE', '99', 'B', 10, DATE '2024-03-01'),
            (3, 10, 1, 'CHE', '100', 'C', 10, DATE '2024-03-01'),
            (4, 10, 1, 'CHE', '-', 'Fornecedor Um', 150.25, DATE '2024-03-05'),
            (5, 10, 1, 'CHE', '-', 'Fornecedor Dois', 80, DATE '2024-03-05'),
            (6, 10, 1, 'DEP', '-', 'Deposito', 99, DATE '2024-03-05');
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        // The wrapper works on the fixture's own connection, so exec() and scalar() see the rows
        // the code under test writes.
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // Dropped before the base teardown because it uses the fixture's connection. Each
        // TrabalhoCheque is local to a test body, so it is already destroyed by now.
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::string documentos() const
    {
        // Without coalesce a null payee would make the whole concatenation null, and string_agg
        // would silently skip that movement.
        return scalar("SELECT string_agg(documento || ':' || coalesce(nominal, ''), ',' ORDER BY sequencial_movimento_bancario)"
                      " FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario IN (4, 5)");
    }

    std::unique_ptr<db::Database> database_;
};

TEST_F(TrabalhoChequeTest, NextNumberIsNumericNotText)
{
    // As text "99" sorts above "100" and would give 100 again; compared as numbers the highest is
    // 100, so the next is 101.
    EXPECT_EQ(proximoNumeroConta(*database_, 10), 101);
    exec("UPDATE kepra_fin.movimento_bancario SET documento = 'X9' WHERE sequencial_movimento_bancario = 3");
    // With "X9" in place of "100" the highest numeric document is 99. Non-numeric documents, "-"
    // included, are passed over, and an account with no movements starts at 1.
    EXPECT_EQ(proximoNumeroConta(*database_, 10), 100);
    EXPECT_EQ(proximoNumeroConta(*database_, 99), 1);
}

TEST_F(TrabalhoChequeTest, DeclinedPrintStillNumbersTheWorkRowsOnly)
{
    TrabalhoCheque trabalho(*database_);
    ASSERT_EQ(trabalho.listados(10).size(), 2u);
    // The total is in cents: 150.25 + 80.00 = 230.25, the deposit of 99 left out.
    EXPECT_EQ(trabalho.total(10), 23025);
    const std::vector<qint64> chaves = trabalho.numera(10, 101, 200);
    // Keys come back in numbering order: movement 5 takes 101 and movement 4 takes 102. The range
    // up to 200 is wider than the list, and the surplus is unused.
    EXPECT_EQ(chaves, (std::vector<qint64>{5, 4}));
    trabalho.retiraDaLista(chaves);
    EXPECT_TRUE(trabalho.listados(10).empty());
    // Taking rows off the list does not delete them: they stay in work_cheque with their numbers.
    // Ordered by movement, 4 shows 102 before 5 shows 101.
    EXPECT_EQ(scalar("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM work_cheque"), "102,101");
    EXPECT_EQ(documentos(), "-:Fornecedor Um,-:Fornecedor Dois");
}

TEST_F(TrabalhoChequeTest, PrintedRunNumbersMovementsAfterTheHandOver)
{
    TrabalhoCheque trabalho(*database_);
    // The new payee goes to the work row only; movement 4 receives it when its own cheque is
    // printed, in the second run.
    trabalho.alteraNominal(4, QStringLiteral("Fornecedor Um Ltda"));
    report::TextPrinter impressora;
    impressora.confirmaSetup = [] { return true; };
    // The range 101 to 101 holds one number, so only movement 5, first in order, is printed.
    EXPECT_EQ(imprimeCheques(*database_, trabalho, impressora, 237, 10, 101, 101), 1);
    EXPECT_EQ(impressora.trabalhosFechados(), 1);
    // Only the printed cheque gets its number and payee.
    EXPECT_EQ(documentos(), "-:Fornecedor Um,101:Fornecedor Dois");
    // A printed cheque stays listed, so this run prints both again: movement 5 changes from 101 to
    // 102 and movement 4 takes 103. Both fit on one page.
    EXPECT_EQ(imprimeCheques(*database_, trabalho, impressora, 237, 10, 102, 105), 2);
    ASSERT_EQ(impressora.trabalho().paginas.size(), 1u);
    EXPECT_EQ(documentos(), "103:Fornecedor Um Ltda,102:Fornecedor Dois");
}

TEST_F(TrabalhoChequeTest, FailedRunsNumberNoMovement)
{
    TrabalhoCheque trabalho(*database_);
    QTemporaryDir pasta;
    {
        report::TextPrinter impressora;
        impressora.confirmaSetup = [] { return true; };
        impressora.destino = report::TextPrinter::Destino::Porta;
        impressora.porta.fila = QStringLiteral("fila");
        // The Unix command "false" always exits with a failure status, which makes the hand-over
        // fail after the cheques have been composed.
        impressora.porta.programa = QStringLiteral("false");
        EXPECT_THROW(imprimeCheques(*database_, trabalho, impressora, 237, 10, 101, 102), kf::Error);
        EXPECT_EQ(documentos(), "-:Fornecedor Um,-:Fornecedor Dois");
    }
    exec("UPDATE kepra_fin.movimento_bancario SET valor = 7777777777.77 WHERE sequencial_movimento_bancario = 4");
    // The work row carries its own valor, so the movement and the work row are both changed to
    // keep them in step.
    exec("UPDATE work_cheque SET valor = 7777777777.77 WHERE sequencial_movimento_bancario = 4");
    report::TextPrinter impressora;
    impressora.confirmaSetup = [] { return true; };
    try {
        imprimeCheques(*database_, trabalho, impressora, 237, 10, 101, 102);
        FAIL() << "a cheque whose words do not fit was printed";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O valor por extenso do cheque de 7.777.777.777,77 não cabe no cheque!"));
    }
    // The run stops before any job is closed, so nothing has gone out when the error arrives.
    EXPECT_EQ(impressora.trabalhosFechados(), 0);
    EXPECT_EQ(documentos(), "-:Fornecedor Um,-:Fornecedor Dois");
}

TEST_F(TrabalhoChequeTest, TwoWindowsKeepTheirOwnRows)
{
    // Held by pointer so that it can be destroyed before the final count.
    auto primeira = std::make_unique<TrabalhoCheque>(*database_);
    {
        TrabalhoCheque segunda(*database_);
        segunda.exclui(4);
        EXPECT_EQ(segunda.listados(10).size(), 1u);
        EXPECT_EQ(primeira->listados(10).size(), 2u);
    }
    // Destroying the second window removes its own rows only; the first still lists both cheques,
    // including the one excluded in the other.
    EXPECT_EQ(primeira->listados(10).size(), 2u);
    primeira.reset();
    EXPECT_EQ(scalar("SELECT count(*) FROM work_cheque"), "0");
}

TEST_F(TrabalhoChequeTest, AddingAListedMovementIsRefusedAndAPrintedOneKeepsItsNumber)
{
    TrabalhoCheque trabalho(*database_);
    try {
        // The constructor has already listed movement 4, so this is a duplicate.
        trabalho.adiciona(4);
        FAIL() << "a listed movement was added again";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Este registro já existe !"));
    }
    // Movement 3 is not listed at the start because it already has a number, but it can be added
    // by hand and keeps "100" instead of being reset to "-".
    trabalho.adiciona(3);
    const auto linhas = trabalho.listados(10);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas.front().documento, QStringLiteral("-"));
    EXPECT_EQ(linhas.back().documento, QStringLiteral("100"));
}

} // namespace
