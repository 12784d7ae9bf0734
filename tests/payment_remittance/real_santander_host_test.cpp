// The Real and Santander CNAB 240 runs through kepra-host and the real
// libkeprafin.so, as a user starts them: each subcommand finds its export
// and sends its batch (exit 0, the file's name on standard output, the
// bank's own extension and wording), a run stopped at its inconsistency
// report names the report (exit 1, nothing marked, no file), bad usage
// exits 2, and --demo without --pagamento sends the bank's demo batch into
// KF_DEMO_OUT, a second demo run deleting the file the first one wrote.
#include "remessa_host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using RealSantanderHostTest = kf::test::RemessaHostTest;

struct Gerador {
    const char* subcomando;
    const char* pagamento;
    const char* banco;     // columns 1-3 of every record
    const char* extensao;
    const char* gerado;    // the end of the success message
};
const Gerador kGeradores[] = {{"real", "340", "356", ".REM", " gerado !"},
                              {"santander", "341", "033", ".TXT", " gerado!"}};

TEST_F(RealSantanderHostTest, EachSubcommandSendsItsBatchThroughItsExport)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        const Fim f = host({"remessa", g.subcomando, "--pagamento", g.pagamento});
        ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
        const std::string m = marca(g.pagamento);
        ASSERT_EQ(m.substr(0, 2), "E/");
        const QString nome = QString::fromStdString(m.substr(2));
        EXPECT_EQ(f.saida, QStringLiteral("Pagamento %1 enviado: %2\n").arg(QLatin1String(g.pagamento), nome));
        const QString caminho = dir_.filePath(nome + QLatin1String(g.extensao));
        EXPECT_TRUE(f.erros.contains("Arquivo " + caminho + QLatin1String(g.gerado))) << f.erros.toStdString();
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        for (const QByteArray& l : arquivo.readAll().split('\n'))
            if (!l.isEmpty()) {
                EXPECT_EQ(l.left(3), g.banco);
                EXPECT_EQ(l.size(), 241); // 240 columns and the CR
            }
    }
}

TEST_F(RealSantanderHostTest, ARunStoppedAtItsReportNamesTheReportAndMarksNothing)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET finalidade_doc = NULL WHERE sequencial_titulo_pagar IN (3401, 3451)");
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
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.REM", "*.TXT"}, QDir::Files).isEmpty());
}

TEST_F(RealSantanderHostTest, BadUsageExitsWithTwo)
{
    const QStringList casos[] = {{"remessa", "real", "--pagamento"}, {"remessa", "santander", "--desconhecida"}};
    for (const QStringList& args : casos) {
        const Fim f = host(args);
        EXPECT_EQ(f.codigo, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(f.erros.contains("real|santander")) << f.erros.toStdString();
    }
}

TEST_F(RealSantanderHostTest, DemoWithoutABatchSendsTheBanksOwnDemoBatch)
{
    for (const Gerador& g : kGeradores) {
        SCOPED_TRACE(g.subcomando);
        QTemporaryDir saida;
        const QString filtro = QStringLiteral("*") + QLatin1String(g.extensao);
        for (int vez = 0; vez < 2; ++vez) {
            const Fim f = host({"remessa", g.subcomando, "--demo"}, saida.path());
            ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
            EXPECT_TRUE(f.saida.startsWith(QStringLiteral("Pagamento %1 enviado: PG").arg(QLatin1String(g.pagamento))))
                << f.saida.toStdString();
            // The second run deletes the file the first one wrote.
            EXPECT_EQ(QDir(saida.path()).entryList({filtro}, QDir::Files).size(), 1);
        }
    }
}

} // namespace
