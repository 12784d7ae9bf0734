// The Bradesco CNAB 240 and Banco do Brasil CNAB 240 runs through kepra-host
// and the real libkeprafin.so, as a user starts them: each subcommand finds
// its export and sends its batch (exit 0, the file's name on standard
// output), a run stopped at its inconsistency report names the report (exit
// 1, nothing marked), and --demo without --pagamento sends the bank's own
// demo batch into KF_DEMO_OUT.
#include "remessa_host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BancosHostTest = kf::test::RemessaHostTest;

struct Gerador {
    const char* subcomando;
    const char* pagamento;
    const char* banco; // columns 1-3 of every record
};
const Gerador kGeradores[] = {{"bradescocnab240", "320", "237"}, {"brasil", "321", "001"}};

TEST_F(BancosHostTest, EachSubcommandSendsItsBatchThroughItsExport)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
        const std::string m = marca(g.pagamento);
        ASSERT_EQ(m.substr(0, 2), "E/");
        const QString nome = QString::fromStdString(m.substr(2));
        EXPECT_EQ(f.saida, QStringLiteral("Pagamento %1 enviado: %2\n").arg(QLatin1String(g.pagamento), nome));
        const QString caminho = dir_.filePath(nome + ".REM");
        EXPECT_TRUE(f.erros.contains("Arquivo " + caminho + " gerado !")) << f.erros.toStdString();
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        for (const QByteArray& l : arquivo.readAll().split('\n'))
            if (!l.isEmpty())
                EXPECT_EQ(l.left(3), g.banco);
    }
}

TEST_F(BancosHostTest, ARunStoppedAtItsReportNamesTheReportAndMarksNothing)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '99' WHERE sequencial_titulo_pagar IN (3201, 3251)");
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        EXPECT_EQ(f.codigo, 1);
        EXPECT_TRUE(f.saida.isEmpty()) << f.saida.toStdString();
        EXPECT_TRUE(f.erros.contains("Relatório: ")) << f.erros.toStdString();
        EXPECT_TRUE(f.erros.contains("Envio do arquivo cancelado !")) << f.erros.toStdString();
        EXPECT_EQ(marca(g.pagamento), "A/-");
        exec("DELETE FROM kepra_fin.log_remessa_pagfor");
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.REM"}, QDir::Files).isEmpty());
}

TEST_F(BancosHostTest, DemoWithoutABatchSendsTheBanksOwnDemoBatch)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        QTemporaryDir saida;
        const Fim f = host({"remessa", g.subcomando, "--demo"}, saida.path());
        ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
        EXPECT_TRUE(f.saida.startsWith(QStringLiteral("Pagamento %1 enviado: PG").arg(QLatin1String(g.pagamento))))
            << f.saida.toStdString();
        EXPECT_EQ(QDir(saida.path()).entryList({"*.REM"}, QDir::Files).size(), 1);
    }
}

} // namespace
