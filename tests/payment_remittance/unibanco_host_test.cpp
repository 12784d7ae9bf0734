// The Unibanco 320-column run through kepra-host and the real
// libkeprafin.so, as a user starts it: the subcommand finds its export and
// sends its batch (exit 0, the file's name on standard output, every record
// 320 columns), a run stopped at its inconsistency report names the report
// and says the batch was not sent (exit 1, nothing marked), a batch without
// items ends quietly without a file (exit 1), and --demo without
// --pagamento sends the bank's own demo batch into KF_DEMO_OUT.
#include "db_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UnibancoHostTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QFile demo(QStringLiteral(KF_DEMO_SQL));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        exec(demo.readAll().toStdString());
        scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1",
               {dir_.path().toStdString() + "/"});
    }
    struct Fim {
        int codigo;
        QString saida, erros;
    };
    Fim host(const QStringList& args, const QString& demoOut = {})
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        if (!demoOut.isEmpty())
            e.insert("KF_DEMO_OUT", demoOut);
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    std::string marca()
    {
        return scalar("SELECT situacao || '/' || coalesce(nome_arquivo, '-') FROM kepra_fin.pagamento_eletronico "
                      "WHERE sequencial_pagamento = 355");
    }
    QTemporaryDir dir_;
};

TEST_F(UnibancoHostTest, TheSubcommandSendsTheBatchThroughItsExport)
{
    const Fim f = host({"remessa", "unibanco", "--pagamento", "355"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const std::string m = marca();
    ASSERT_EQ(m.substr(0, 2), "E/");
    const QString nome = QString::fromStdString(m.substr(2));
    EXPECT_EQ(f.saida, QStringLiteral("Pagamento 355 enviado: %1\n").arg(nome));
    const QString caminho = dir_.filePath(nome + ".REM");
    EXPECT_TRUE(f.erros.contains("Arquivo " + caminho + " gerado !")) << f.erros.toStdString();
    EXPECT_FALSE(f.erros.contains("não enviado")) << f.erros.toStdString();
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 13); // twelve records and the empty rest after the last CR LF
    for (const QByteArray& l : linhas.mid(0, 12))
        EXPECT_EQ(l.size(), 321); // 320 columns and the CR
    EXPECT_TRUE(linhas[0].startsWith("01REMESSA08CONTAS A PAGAR0123456789"));
    EXPECT_TRUE(linhas[11].startsWith("9000010"));
}

TEST_F(UnibancoHostTest, ARunThatEndsWithoutMarkingSaysTheBatchWasNotSent)
{
    struct Caso {
        const char* nome;
        const char* sql;
        const char* erro; // besides "Pagamento 355 não enviado"
    };
    const Caso casos[] = {
        {"relatório", "UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '99' "
                      "WHERE sequencial_titulo_pagar = 3551",
         "Envio do arquivo cancelado !"},
        {"sem itens", "DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 355; "
                      "DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 355",
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("BEGIN");
        exec(c.sql);
        exec("COMMIT");
        const Fim f = host({"remessa", "unibanco", "--pagamento", "355"});
        EXPECT_EQ(f.codigo, 1);
        EXPECT_TRUE(f.saida.isEmpty()) << f.saida.toStdString();
        EXPECT_TRUE(f.erros.contains(QString::fromUtf8(c.erro))) << f.erros.toStdString();
        EXPECT_TRUE(f.erros.endsWith("Pagamento 355 não enviado\n")) << f.erros.toStdString();
        EXPECT_EQ(marca(), "A/-");
        EXPECT_TRUE(QDir(dir_.path()).entryList({"*.REM"}, QDir::Files).isEmpty());
    }
}

TEST_F(UnibancoHostTest, DemoWithoutABatchSendsTheBanksOwnDemoBatch)
{
    QTemporaryDir saida;
    const Fim f = host({"remessa", "unibanco", "--demo"}, saida.path());
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    EXPECT_TRUE(f.saida.startsWith("Pagamento 355 enviado: PG")) << f.saida.toStdString();
    EXPECT_EQ(QDir(saida.path()).entryList({"*.REM"}, QDir::Files).size(), 1);
}

} // namespace
