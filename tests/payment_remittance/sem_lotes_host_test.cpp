// The Bradesco PagFor, Safra and Citibank runs through kepra-host and the
// real libkeprafin.so, as a user starts them: each subcommand finds its
// export and sends its batch (exit 0, the file's name on standard output);
// a run that marks nothing (stopped at its report, or ended without items)
// exits 1 saying "Pagamento N não enviado"; --demo sends the bank's own demo
// batch, and for PagFor names bank 237's layout "CNAB 500" first.
#include "remessa_host_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class SemLotesHostTest : public kf::test::RemessaHostTest {
protected:
    void SetUp() override
    {
        RemessaHostTest::SetUp();
        exec("UPDATE kepra_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237");
    }
};

struct Gerador {
    const char* subcomando;
    const char* pagamento;
    int titulo;         // one title of the batch
    const char* inicio; // the first line's first columns
    int largura;        // of the first line
};
const Gerador kGeradores[] = {
    {"bradesco", "350", 3501, "0", 500},
    {"safra", "351", 3511, "01REMESSA11PAGTOS FORNECED", 400},
    {"citibank", "352", 3521, "PAY076", 600},
};

TEST_F(SemLotesHostTest, EachSubcommandSendsItsBatchThroughItsExport)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
        const std::string m = marca(g.pagamento);
        ASSERT_EQ(m.substr(0, 2), "E/");
        const QString nome = QString::fromStdString(m.substr(2));
        EXPECT_EQ(f.saida, QStringLiteral("Pagamento %1 enviado: %2\n").arg(QLatin1String(g.pagamento), nome));
        QFile arquivo(dir_.filePath(nome + ".REM"));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QByteArray primeira = arquivo.readLine();
        EXPECT_TRUE(primeira.startsWith(g.inicio)) << primeira.constData();
        EXPECT_EQ(primeira.size(), g.largura + 2);
    }
}

TEST_F(SemLotesHostTest, ARunThatMarksNothingSaysSoAndExitsOne)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = NULL "
         "WHERE sequencial_titulo_pagar IN (3501, 3511, 3521)");
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        EXPECT_EQ(f.codigo, 1);
        EXPECT_TRUE(f.saida.isEmpty()) << f.saida.toStdString();
        EXPECT_TRUE(f.erros.contains("Envio do arquivo cancelado !")) << f.erros.toStdString();
        EXPECT_TRUE(f.erros.endsWith(QStringLiteral("Pagamento %1 não enviado\n").arg(QLatin1String(g.pagamento))))
            << f.erros.toStdString();
        EXPECT_EQ(marca(g.pagamento), "A/-");
    }
    // Without items the runs end quietly: only the closing line.
    exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento IN (350, 351, 352)");
    exec("DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento IN (350, 351, 352)");
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        EXPECT_EQ(f.codigo, 1);
        EXPECT_EQ(f.erros, QStringLiteral("Pagamento %1 não enviado\n").arg(QLatin1String(g.pagamento)));
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.REM"}, QDir::Files).isEmpty());
}

TEST_F(SemLotesHostTest, DemoWithoutABatchSendsTheBanksOwnDemoBatch)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        QTemporaryDir saida;
        const Fim f = host({"remessa", g.subcomando, "--demo"}, saida.path());
        ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
        EXPECT_TRUE(f.saida.startsWith(QStringLiteral("Pagamento %1 enviado: PG").arg(QLatin1String(g.pagamento))))
            << f.saida.toStdString();
        EXPECT_EQ(QDir(saida.path()).entryList({"*.REM"}, QDir::Files).size(), 1);
        EXPECT_EQ(scalar("SELECT leiaute_pagfor FROM kepra_fin.banco WHERE codigo_banco = 237"),
                  QByteArray(g.subcomando) == "bradesco" ? "CNAB 500" : "CNAB 240");
    }
    // Another bank's demo loads the demo again: 237 is "CNAB 240" once more.
    QTemporaryDir saida;
    ASSERT_EQ(host({"remessa", "bradesco", "--demo"}, saida.path()).codigo, 0);
    ASSERT_EQ(host({"remessa", "bradescocnab240", "--demo"}, saida.path()).codigo, 0);
    EXPECT_EQ(scalar("SELECT leiaute_pagfor FROM kepra_fin.banco WHERE codigo_banco = 237"), "CNAB 240");
}

} // namespace
