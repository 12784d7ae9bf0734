// kepra-host's cheque and conversion roads on the demo data, loaded twice,
// typed into the windows' real controls: a cheque read from a CMC-7 packet
// and a conversion into two new titles, printing their keys; a short bar
// code, a typed cheque and a conversion whose totals differ refused with
// exit 1 and nothing written; the demo conversion's notes into a PDF; and
// leitor-cheque reading a packet from a pseudo-terminal pair.
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

// Runs the host program as a separate process against the test database and judges it from
// outside, by exit code, output streams and the rows left behind. The first test sends refused and
// accepted receipts through roda, then counts rows and reads the printed notes. The second feeds
// this packet through a terminal pair while the reader process waits for it. Both share ambiente,
// which points the child at the right database, and expect 1 for a refusal and 2 for wrong usage.
const QString kPacote = QStringLiteral("\x02<23712345<0181234567>900001234560:\x03");

class ChequeConversaoHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        // Stays -1 unless a run fills it in, so an unset result cannot pass for success.
        int codigo = -1;
        QString out, err;
    };
    QProcessEnvironment ambiente() const
    {
        // The child inherits the caller's environment, with PGDATABASE steering its PostgreSQL
        // connection to this test's database and the offscreen platform letting Qt run without a
        // display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ClientName", "CAIXA-DEMO");
        return env;
    }
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(KF_HOST_PROGRAM, args);
        // A run gets up to 60 seconds. EXPECT rather than ASSERT, because roda returns a value.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(ChequeConversaoHostTest, ChequeAndConversionReceiptsThroughTheHost)
{
    // The second load has to succeed over the first one's data, and the checks below work on the
    // result of both.
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QString vencimento = QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy"));
    // Order matters: the refusals come first and reuse titles 3001 and 3002, which the last two
    // cases can write off only if they are still open. The short bar code has 28 digits where the
    // good packet has 30. The typed cheque of 1,00 and the single new title of 100,00 miss the
    // receipts' totals, while 1000,00 + 500,00 = 1500,00 covers title 3001.
    const struct {
        QStringList args;
        int codigo;
        const char* saida;
        const char* mensagem;
    } casos[] = {
        {{"baixa", "--tipo-baixa", "32", "--titulos", "3002", "--conta", "33010", "--cmc7",
          "\x02<2371234501812345679000012345:\x03"},
         1, "", "Quantidade de caracteres inválida para o código de barras !"},
        {{"baixa", "--tipo-baixa", "32", "--titulos", "3002", "--conta", "33010", "--cheque",
          "237:1234:555:77:1,00:" + vencimento},
         1, "", "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !"},
        {{"baixa", "--tipo-baixa", "33", "--titulos", "3001", "--destino", "100,00:" + vencimento}, 1, "",
         "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !"},
        {{"nota-promissoria", "--conversao", "3601"}, 2, "", "uso: kepra-host recebimento"},
        {{"baixa", "--tipo-baixa", "32", "--titulos", "3002", "--conta", "33010", "--cmc7", kPacote}, 0,
         "cheque ", ""},
        {{"baixa", "--tipo-baixa", "33", "--titulos", "3001", "--destino", "1000,00:" + vencimento,
          "500,00:" + vencimento},
         0, "titulo ", ""},
    };
    // EXPECT keeps the loop going, so one failing case does not hide the next. An empty `saida`
    // demands silent standard output, whereas an empty `mensagem` matches whatever is on standard
    // error.
    for (const auto& c : casos) {
        const Saida s = roda(QStringList{"recebimento"} + c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString() << s.err.toStdString();
        if (*c.saida)
            EXPECT_TRUE(s.out.startsWith(QString::fromUtf8(c.saida))) << s.out.toStdString();
        else
            EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << s.err.toStdString();
    }
    // The packet's digits, with the separators dropped, form the bar code: 23712345, 0181234567
    // and 900001234560. Bank 237 and agency 1234 come from the first group, cheque 123456 from the
    // second, and account 123456 from the third without its leading zeros. No amount was given
    // with the packet, yet the cheque carries 2750.50. A second cheque would add a comma and
    // another entry, so the comparison also proves there is one.
    EXPECT_EQ(scalar("SELECT string_agg(codigo_banco || '/' || codigo_agencia || '/' || numero_conta || '/' || "
                     "numero_cheque || '/' || valor || '/' || codigo_barra, ',') FROM kepra_fin.cheque_pre"),
              "237/1234/123456/123456/2750.50/237123450181234567900001234560")
        << "one cheque: the refused one left nothing";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.link_recebimento_cheque"), "1");
    // Conversion 3601 comes with the demo data and is left out, so the 1 is the conversion made
    // above.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.conversao_titulo_receber WHERE sequencial_conversao <> 3601"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (3001, 3002) "
                     "AND data_baixa IS NOT NULL"),
              "2");

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("notas.pdf"));
    // The accepted form of the command differs from the refused one above by its --pdf argument.
    const Saida s = roda({"recebimento", "nota-promissoria", "--conversao", "3601", "--pdf", pdf});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), "paginas 2");
    EXPECT_EQ(kf::test::pdfInfo(pdf).pages, 2);
    // Line breaks and runs of spaces are collapsed, so a phrase that wraps in the PDF is still
    // found.
    const QString texto = kf::test::pdfText(pdf, 0).simplified();
    EXPECT_TRUE(texto.contains("mil e quinhentos reais")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Açougue Estrela do Oeste Ltda")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Nota Promissória referente ao(s) Título(s) :"))
        << "the label stands on a list line only, and these notes list none";
}

TEST_F(ChequeConversaoHostTest, LeitorChequeReadsAPacketFromAPseudoTerminal)
{
    int master = -1, slave = -1;
    char nome[256];
    // The test keeps the master end and hands the slave's device name to the reader as its port.
    // Its own slave descriptor stays open until the reader has exited, so the terminal keeps an
    // open slave end throughout.
    ASSERT_EQ(openpty(&master, &slave, nome, nullptr, nullptr), 0);
    QProcess p;
    p.setProcessEnvironment(ambiente());
    p.start(KF_HOST_PROGRAM, {"leitor-cheque", "--porta", QString::fromLocal8Bit(nome), "--espera", "20"});
    ASSERT_TRUE(p.waitForStarted());
    // Write until the reader has opened its port and read the packet.
    const QByteArray bytes = kPacote.toLatin1();
    // There is no signal for when the port is open, so the packet is sent again after each 300 ms
    // in which the reader has not exited. The reader may therefore see it more than once, but must
    // report one cheque.
    while (!p.waitForFinished(300))
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(master);
    ::close(slave);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              "banco 237\nagencia 1234\ncheque 123456\nconta 123456\ncodigo_barra 237123450181234567900001234560\n");

    const QProcessEnvironment env = ambiente();
    QProcess ruim;
    ruim.setProcessEnvironment(env);
    // /dev/null can be opened but is not a terminal, and the reader must report that as a failed
    // connection with exit 1.
    ruim.start(KF_HOST_PROGRAM, {"leitor-cheque", "--porta", "/dev/null"});
    ASSERT_TRUE(ruim.waitForFinished(60000));
    EXPECT_EQ(ruim.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(ruim.readAllStandardError()).contains("Problemas ao abrir conexão com o leitor"));
    QProcess uso;
    uso.setProcessEnvironment(env);
    // Leaving out the port is a usage error, hence 2 and not the 1 of a port that fails.
    uso.start(KF_HOST_PROGRAM, {"leitor-cheque"});
    ASSERT_TRUE(uso.waitForFinished(60000));
    EXPECT_EQ(uso.exitCode(), 2);
}

} // namespace
