// kepra-host boletos-nota and duplicata through the real libkeprafin.so, on
// the demo data, the printer port spooling into a temporary folder: a
// Banco do Brasil job of the demo invoice, the duplicatas of both families,
// a cancelled set-up, a failing job (exit 1, the message as worded, nothing
// marked) and bad usage (exit 2).
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts the host program as a child process on the test database, then judges it from
// outside by its exit code, its two output streams, the files in the spool folder and the rows
// left behind. Each call of host is a new process, so one command can leave something for the next
// only in the database or on disk.
class BoletosNotaHostTest : public kf::test::DatabaseTest {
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
    // The entries of ambiente go in after the defaults, so a test can add a variable or replace a
    // default. A crash gives -1, which cannot be mistaken for the codes 0, 1 and 2 that the tests
    // expect.
    Fim host(const QStringList& args, const QMap<QString, QString>& ambiente = {})
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        e.insert("KF_PASTA_IMPRESSORA_TEXTO", dir_.filePath("spool"));
        e.insert("TMPDIR", dir_.path());
        for (auto it = ambiente.begin(); it != ambiente.end(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, args);
        // This is an EXPECT because an ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // A folder that was never created lists as empty, so a run that spools nothing needs no
    // special case.
    QStringList spool() const { return QDir(dir_.filePath("spool")).entryList(QDir::Files); }

    QTemporaryDir dir_;
};

TEST_F(BoletosNotaHostTest, BancoDoBrasilNumbersTheInvoicesTitles)
{
    const Fim f = host({"boletos-nota", "banco-do-brasil", "--primeiro", "1000", "--nota", "4001"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    // Numbering starts at --primeiro and goes up by one for each title of the invoice: 1000, 1001,
    // 1002.
    EXPECT_EQ(f.saida, "4001\t1000\tI\n4002\t1001\tI\n4003\t1002\tI\n");
    ASSERT_EQ(spool(), QStringList{"000001.prn"});
    QFile prn(dir_.filePath("spool/000001.prn"));
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly));
    const QByteArray bytes = prn.readAll();
    // The three titles share one spool file, with one form feed for each.
    EXPECT_EQ(bytes.count('\f'), 3);
    EXPECT_TRUE(bytes.contains("1.002"));
    // Byte C7 is Ç in Windows-1252, while UTF-8 would need two bytes. The hex escape ends before
    // the O, which is not a hex digit.
    EXPECT_TRUE(bytes.contains("A\xc7OUGUE")) << "Windows-1252";
}

TEST_F(BoletosNotaHostTest, CancelledSetupPrintsAndNumbersNothing)
{
    const Fim f = host({"boletos-nota", "bradesco", "--primeiro", "7", "--nota", "4001"}, {{"KF_BATCH_ANSWERS", "cancel"}});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    // Cancelling is not an error: the exit code stays 0, the number column is empty and the mark
    // is A where a printed title has I.
    EXPECT_EQ(f.saida, "4001\t\tA\n4002\t\tA\n4003\t\tA\n");
    EXPECT_TRUE(spool().isEmpty());
}

TEST_F(BoletosNotaHostTest, FailureIsExitOneWithTheMessageAndNothingMarked)
{
    // The text has no digit at all, which is what the duplicata refuses for title 4002.
    exec("UPDATE kepra_fin.cliente SET cgc = 'ISENTO' WHERE codigo_cliente = 4002");
    const Fim f = host({"duplicata", "belvarina", "--titulos", "4002"});
    EXPECT_EQ(f.codigo, 1);
    EXPECT_TRUE(f.erros.contains("O CNPJ/CPF do cliente do título 123/2 não contém dígitos!")) << f.erros.toStdString();
    EXPECT_EQ(f.saida, "");
    // G is the mark of a title not yet printed; a successful run would have turned it into I.
    EXPECT_EQ(scalar("SELECT situacao_duplicata FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 4002"), "G");
}

TEST_F(BoletosNotaHostTest, DuplicatasOfBothFamiliesAreCommitted)
{
    const Fim c = host({"duplicata", "crestfield", "--notas", "4002"});
    ASSERT_EQ(c.codigo, 0) << c.erros.toStdString();
    EXPECT_EQ(c.saida, "4004\n") << "the marchant romaneio's title";
    const Fim b = host({"duplicata", "belvarina", "--titulos", "4001,4003", "--condicoes", "2%"});
    ASSERT_EQ(b.codigo, 0) << b.erros.toStdString();
    EXPECT_EQ(b.saida, "4001\n4003\n");
    EXPECT_EQ(spool().size(), 3);
    // Title 4002 was not asked for and keeps its G. The three spool files are 4004 from the first
    // command and 4001 and 4003 from the second.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_titulo_receber || situacao_duplicata, ',' ORDER BY "
                     "sequencial_titulo_receber) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 4000"),
              "4001I,4002G,4003I,4004I");
}

TEST_F(BoletosNotaHostTest, PdfPreviewHoldsThePagesAndTheMarksStay)
{
    const QString pdf = dir_.filePath("real.pdf");
    const Fim f = host({"boletos-nota", "real", "--primeiro", "5", "--nota", "4001", "--pdf", pdf});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    EXPECT_EQ(f.saida, "4001\t5\tI\n4002\t6\tI\n4003\t7\tI\n");
    EXPECT_EQ(kf::test::pdfInfo(pdf).pages, 3);
    const QString primeira = kf::test::pdfText(pdf, 1);
    EXPECT_TRUE(primeira.contains("1.234,56")) << primeira.toStdString();
    EXPECT_TRUE(primeira.contains("Nota Fiscal: 101/102/103")) << "the demo's cooperative code";
    EXPECT_TRUE(spool().isEmpty());
}

TEST_F(BoletosNotaHostTest, BadUsageIsExitTwo)
{
    // Both duplicata families appear because their options differ: crestfield refuses --titulos
    // and --condicoes, which belvarina accepts in the test above. One bad item such as the "a" in
    // "4001,a" refuses the whole list.
    const QList<QStringList> casos = {
        {"boletos-nota"},
        {"boletos-nota", "itau", "--primeiro", "1", "--nota", "4001"},
        {"boletos-nota", "real", "--primeiro", "x", "--nota", "4001"},
        {"boletos-nota", "real", "--nota", "4001"},
        {"duplicata", "crestfield", "--titulos", "4001"},
        {"duplicata", "belvarina", "--titulos", "4001,a"},
        {"duplicata", "crestfield", "--notas", "4001", "--condicoes", "x"},
    };
    for (const QStringList& c : casos) {
        const Fim f = host(c);
        EXPECT_EQ(f.codigo, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(f.erros.startsWith("uso: kepra-host ")) << c.join(' ').toStdString();
    }
    EXPECT_TRUE(spool().isEmpty());
}

} // namespace
