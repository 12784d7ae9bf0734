// kepra-host recebimento on the demo data, loaded twice: a bank receipt of
// two titles and a cash receipt with typed amounts printing their keys, the
// refusals (a type the user may not use, an inactive account) on standard
// error with exit 1 and nothing written, bad usage with exit 2, and the
// cancellation of the bank receipt reopening its titles.
#include "db_fixture.h"

#include <QDate>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the real host program as a child process on the test's own database and then checks the
// tables over the fixture's connection.
class RecebimentoHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    // The child inherits the environment, with PGDATABASE pointing it at the test database and the
    // offscreen platform letting it run without a display. The exit status is checked apart from
    // the exit code, so a crash is not taken for a refusal. These checks do not stop the run; the
    // result is returned either way.
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(RecebimentoHostTest, ReceiptsAndCancellationThroughTheHost)
{
    // The second load has to cope with the rows left by the first.
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The refusals come before the two receipts that succeed, so a movement written by a refused
    // call would show up in the count of one further down. The cancellation given just a period
    // and no document counts as bad usage.
    const struct {
        QStringList args;
        int codigo;
        const char* saida;
        const char* mensagem;
    } casos[] = {
        {{"baixa", "--tipo-baixa", "36", "--titulos", "3003"}, 1, "", "Tipo de baixa 36 inexistente ou não permitido!"},
        {{"baixa", "--tipo-baixa", "31", "--titulos", "3003", "--conta", "33020"}, 1, "",
         "Número de Conta Corrente Inválido !"},
        {{"baixa", "--tipo-baixa", "31"}, 2, "", "uso: kepra-host recebimento"},
        {{"cancela", "--de", hoje, "--ate", hoje}, 2, "", "uso: kepra-host recebimento"},
        {{"baixa", "--tipo-baixa", "31", "--titulos", "3001,3002", "--documento", "LOTE-1"}, 0, "movimento ", ""},
        {{"baixa", "--tipo-baixa", "34", "--titulos", "3006", "--valores", "3006=310,25:0:20"}, 0, "recebimento ", ""},
    };
    for (const auto& c : casos) {
        const Saida s = roda(QStringList{"recebimento"} + c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString() << s.err.toStdString();
        if (*c.saida)
            EXPECT_TRUE(s.out.startsWith(QString::fromUtf8(c.saida))) << s.out.toStdString();
        else
            EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << s.err.toStdString();
    }
    // The cheque-printing demo keeps movements of its own (keys 5201 to 5299).
    const std::string daBaixa = " FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario NOT BETWEEN 5201 AND 5299";
    // Titles 3001 and 3002 share one movement, which carries their sum and the typed document.
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(valor) || ' ' || max(documento)" + daBaixa),
              "1 4250.50 LOTE-1");
    // From the typed gross of 310,25 the typed deduction of 20 and the title's rebate of 10 are
    // taken: 310.25 - 20.00 - 10.00 = 280.25 net.
    EXPECT_EQ(scalar("SELECT valor_bruto || ' ' || valor_liquido || ' ' || desconto1 || ' ' || desconto2 "
                     "FROM kepra_fin.recebimento_fatura"),
              "310.25 280.25 20.00 10.00")
        << "the typed amounts, the rebate proposed into the second deduction";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (3001, 3002, "
                     "3006) AND data_baixa IS NOT NULL"),
              "3");
    // The cancellation finds its movement by today's period and the document given to the bank
    // receipt above, and then both of that receipt's titles must be open again.
    const Saida s = roda({"recebimento", "cancela", "--de", hoje, "--ate", hoje, "--documento", "LOTE-1"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*)" + daBaixa), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (3001, 3002) "
                     "AND data_baixa IS NULL"),
              "2");
}

// Receipts refer to the demo titles, so a reload has to clear them before it can write those
// titles again. Loading twice in a row shows that it works both with receipts present and with
// none left.
TEST_F(RecebimentoHostTest, DemoLoadsAgainAfterReceiptsOnItsTitles)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida banco = roda({"recebimento", "baixa", "--tipo-baixa", "31", "--titulos", "3001,3002"});
    ASSERT_EQ(banco.codigo, 0) << banco.err.toStdString();
    const Saida vista = roda({"recebimento", "baixa", "--tipo-baixa", "34", "--titulos", "3006"});
    ASSERT_EQ(vista.codigo, 0) << vista.err.toStdString();
    for (int vez = 0; vez < 2; ++vez) {
        const Saida s = roda({"db", "demo"});
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    }
    // The cheque-printing demo keeps movements of its own (keys 5201 to 5299).
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM kepra_fin.movimento_bancario "
                     "WHERE sequencial_movimento_bancario NOT BETWEEN 5201 AND 5299) || ' ' || "
                     "(SELECT count(*) FROM kepra_fin.recebimento_titulo) || ' ' || "
                     "(SELECT count(*) FROM kepra_fin.recebimento_fatura)"),
              "0 0 0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (3001, 3002, "
                     "3006) AND data_baixa IS NULL"),
              "3")
        << "the titles written again, open";
}

// The process is set up by hand because roda does not set KF_BATCH. In that mode the window prints
// its title and the program ends by itself; the wait of 60 seconds bounds the case where it does
// not.
TEST_F(RecebimentoHostTest, ShowsThePlainWindowInBatchMode)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGDATABASE", QString::fromStdString(db_->name()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KF_BATCH", "1");
    p.setProcessEnvironment(env);
    p.start(KF_HOST_PROGRAM, {"recebimento", "--empresa", "0", "--local", "1"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("Liquidação de Títulos"));
}

} // namespace
