// kepra-host cheque on the demo data, the road a user takes: the window
// through the export of the loaded library, shown and closed in batch mode;
// a print run of the demo account numbering its three cheques from 101 (the
// printed "98", "99", "100" compared as numbers), with faces, backs and the
// copy written to the spool folder and the copy of the cheque paying 20
// titles taking two pages; the receipts of the listed cheques; a second run
// finding nothing; bad usage exit 2.
// The demo loads twice.
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ChequeHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("KF_BATCH", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KF_PASTA_IMPRESSORA_TEXTO", spool());
        // The private folder (copies, receipts) inside the test's folder.
        env.insert("TMPDIR", pasta_.path());
        env.remove("KF_IMPRESSORA_TEXTO");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QString spool() const { return pasta_.filePath(QStringLiteral("spool")); }
    QTemporaryDir pasta_;
};

TEST_F(ChequeHostTest, WindowAndPrintRunOnTheDemo)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"db", "demo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();

    for (const QStringList& args : {QStringList{"cheque"}, QStringList{"cheque", "--modal"}}) {
        s = roda(args);
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_EQ(s.out, QStringLiteral("Impressão dos Cheques\n"));
    }

    const QString relacao = pasta_.filePath(QStringLiteral("relacao.pdf"));
    s = roda({"cheque", "imprime", "--banco", "237", "--agencia", "3377", "--conta", "52010", "--verso", "--copia", "1",
              "--relacao", relacao, "--recibo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("Cheque 101: Aluguel do depósito 3.200,00\n"
                                                "Cheque 102: Embalagens Oeste SA 845,37\n"
                                                "Cheque 103: Transportes Serra Azul Ltda 2.002,10\n")))
        << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM "
                     "kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 5204 AND 5206"),
              "103,102,101");
    EXPECT_TRUE(s.err.contains(relacao)) << s.err.toStdString();
    // The receipts of the three listed cheques, one page each.
    const QString recibo = s.out.section(QStringLiteral("Recibo: "), 1).section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(recibo.isEmpty()) << s.out.toStdString();
    EXPECT_TRUE(recibo.startsWith(pasta_.path())) << recibo.toStdString();
    const QString textoRecibo = kf::test::pdfText(recibo).simplified();
    EXPECT_EQ(textoRecibo.count(QStringLiteral("Recebemos de ")), 3);
    EXPECT_TRUE(textoRecibo.contains(QStringLiteral(", 05 de MARÇO de 2024")));
    EXPECT_TRUE(QFile::exists(relacao));
    const QStringList arquivos = QDir(spool()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 3) << arquivos.join(',').toStdString();
    QFile copia(QDir(spool()).filePath(arquivos.last()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    const QByteArray bytes = copia.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 68);
    EXPECT_TRUE(bytes.contains("Copia: 1/1\r\n"));
    EXPECT_TRUE(bytes.contains("Copia: 1/2\r\n"));
    EXPECT_TRUE(bytes.contains("       CONTINUA NA PROXIMA COPIA\r\n"));

    s = roda({"cheque", "imprime", "--banco", "237", "--agencia", "3377", "--conta", "52010"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("Cheque ")));

    for (const QStringList& args : {QStringList{"cheque", "imprime", "--banco", "237"},
                                    QStringList{"cheque", "--janela"},
                                    QStringList{"cheque", "imprime", "--banco", "237", "--agencia", "1", "--conta", "2",
                                                "--inicial", "5"}})
        EXPECT_EQ(roda(args).codigo, 2) << args.join(' ').toStdString();
    s = roda({"cheque", "imprime", "--banco", "999", "--agencia", "1", "--conta", "2"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Banco Inexistente !"))) << s.err.toStdString();
}

} // namespace
