// kepra-host boleto-titulo on the demo data, in the host's process with the
// real boleto output: two banks' titles issued (a line per record, then the
// merged file, which batch mode does not launch but names on standard
// error), the same titles again reusing their boletos, and bad usage.
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BoletoTituloHostTest : public kf::test::DatabaseTest {
protected:
    struct Fim {
        int codigo;
        QString saida, erros;
    };
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(host({"db", "demo"}).codigo, 0);
    }
    Fim host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        e.insert("TMPDIR", dir_.path());
        e.insert("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir_;
};

TEST_F(BoletoTituloHostTest, TwoBanksThenReuseThroughTheHost)
{
    const Fim f = host({"boleto-titulo", "--titulos", "41002,41001", "--operacao", "V", "--data", "19/12/2026"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const QStringList linhas = f.saida.trimmed().split('\n');
    ASSERT_EQ(linhas.size(), 3) << f.saida.toStdString();
    EXPECT_TRUE(linhas[0].startsWith("41001 ")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith("41002 ")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith("/Merge.pdf"));
    EXPECT_TRUE(f.erros.contains("Imprimir arquivo: " + linhas[2])) << f.erros.toStdString();
    const QString texto = kf::test::pdfText(linhas[2]);
    EXPECT_TRUE(texto.contains(linhas[0].section(' ', 3))) << texto.toStdString();

    // Issued again without --regerar: no new record, the merged file again.
    const Fim g = host({"boleto-titulo", "--titulos", "41001,41002"});
    ASSERT_EQ(g.codigo, 0) << g.erros.toStdString();
    EXPECT_EQ(g.saida.trimmed(), linhas[2]);
}

TEST_F(BoletoTituloHostTest, BadUsageAndARefusal)
{
    for (const QStringList& args : {QStringList{"boleto-titulo"}, QStringList{"boleto-titulo", "--titulos", "x"},
                                    QStringList{"boleto-titulo", "--titulos", "41001", "--opcao", "3"}}) {
        const Fim f = host(args);
        EXPECT_EQ(f.codigo, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(f.erros.startsWith("uso: kepra-host boleto-titulo")) << f.erros.toStdString();
    }
    const Fim r = host({"boleto-titulo", "--titulos", "999999", "--tela"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("Não há boletos a serem impressos!")) << r.erros.toStdString();
}

} // namespace
