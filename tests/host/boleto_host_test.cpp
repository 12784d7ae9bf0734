// kepra-host boleto's output options through the real program in batch mode
// (the recording printers): the PDF and its instruction lines, printing and
// preview reported on standard error, the images, and the exit codes.
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Base title shared by the tests as key=value arguments. NossoNumero and NumeroDocumento reappear
// in the expected PDF name, and bank, Carteira and NossoNumero in the expected digits, so a change
// here must be carried there. The repeated Instrucoes key gives two separate instruction lines, in
// this order.
const QStringList kTitulo{"Cedente.ContaBancaria.Banco.Codigo=341", "Cedente.ContaBancaria.CodigoAgencia=0057",
                          "Cedente.ContaBancaria.NumeroConta=12345", "Cedente.ContaBancaria.DigitoConta=7",
                          "Carteira=109", "NossoNumero=12345678", "NumeroDocumento=5001", "ValorDocumento=1234,50",
                          "DataVencimento=30/12/2026", "Cedente.Nome=Padaria São João", "Sacado.Nome=José da Silva",
                          "Instrucoes=Não receber após o vencimento", "Instrucoes=Multa de 2%"};

struct Resultado {
    int codigo;
    QStringList out;
    QString err;
};

// Runs the program to its end with tmp as TMPDIR, so the files it puts there go when the caller's
// QTemporaryDir does.
Resultado rodar(const QString& tmp, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KF_BATCH", "1");
    env.insert("TMPDIR", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A value inherited from the developer's shell would otherwise reach the program.
    env.remove("KF_IMPRESSORAS");
    p.setProcessEnvironment(env);
    p.start(KF_HOST_PROGRAM, QStringList{"boleto"} + args);
    p.waitForFinished(120000);
    // Dropping empty parts keeps the final newline from adding an empty entry to out.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(BoletoHost, GerarPdf)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.filePath(QStringLiteral("keprafin-%1").arg(geteuid()));
    // Tit, then NossoNumero 12345678, NumeroDocumento 5001 and the --agora moment as 14122026 and
    // 130509. Fixing --agora makes the name predictable.
    const QString arquivo = QDir(pasta).filePath("Tit12345678500114122026130509.pdf");
    struct Caso {
        QStringList opcoes;
        const char* erro; // standard error
    };
    // An empty erro demands a silent standard error; the other two cases expect the recorded print
    // or preview there, while standard output stays the same.
    for (const Caso& c : {Caso{{"--gerar-pdf"}, ""},
                          Caso{{"--gerar-pdf", "--operacao", "I", "--origem", "M"}, "Impressão: 1 página(s) em Impressora Padrão"},
                          Caso{{"--gerar-pdf", "--operacao", "V"}, "Visualização: 1 página(s)"}}) {
        const Resultado r = rodar(tmp.path(), kTitulo + c.opcoes + QStringList{"--agora", "14/12/2026 13:05:09"});
        ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, (QStringList{arquivo, "Não receber após o vencimento", "Multa de 2%"}));
        EXPECT_EQ(r.err.trimmed(), QString::fromUtf8(c.erro));
        EXPECT_EQ(kf::test::pdfInfo(arquivo).pages, 1);
    }
}

TEST(BoletoHost, ArquivosPedidos)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pdf = tmp.filePath("boleto.pdf"), png = tmp.filePath("boleto.png"), ficha = tmp.filePath("ficha.png");
    const Resultado r = rodar(tmp.path(), kTitulo + QStringList{"--pdf", pdf, "--imagem", png, "--ficha", ficha});
    ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const kf::test::PdfInfo info = kf::test::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.sizeName, "A4");
    // Start of the payment line: bank 341, currency 9, Carteira 109 split around the dot, the
    // first two digits of NossoNumero (12) and check digit 3.
    EXPECT_TRUE(kf::test::pdfText(pdf).contains("34191.09123"));
    // A4 at 96 dots per inch: 210 mm gives 794 pixels and 297 mm gives 1123.
    EXPECT_EQ(QImage(png).size(), QSize(794, 1123));
    EXPECT_EQ(QImage(ficha).width(), 794);
}

TEST(BoletoHost, CodigosDeSaida)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    struct Caso {
        QStringList args;
        int codigo;
        // Null leaves the message unchecked, unlike an empty string.
        const char* erro;
    };
    QStringList zero = kTitulo;
    // The search text must equal the kTitulo entry exactly, or indexOf gives -1 and there is
    // nothing to replace.
    zero.replace(zero.indexOf("NossoNumero=12345678"), "NossoNumero=0");
    // Refused title data exits with 1; an unreadable date or an option lacking its value exits
    // with 2.
    for (const Caso& c : {Caso{zero + QStringList{"--gerar-pdf"}, 1, "Nosso Número em branco ou Inválido (0)!"},
                          Caso{kTitulo + QStringList{"--agora", "ontem", "--gerar-pdf"}, 2, nullptr},
                          Caso{kTitulo + QStringList{"--gerar-pdf", "--operacao"}, 2, nullptr}}) {
        const Resultado r = rodar(tmp.path(), c.args);
        EXPECT_EQ(r.codigo, c.codigo) << c.args.join(' ').toStdString();
        if (c.erro)
            EXPECT_EQ(r.err.trimmed(), QString::fromUtf8(c.erro));
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Checked after all the runs, so a PDF left by one of them fails here. A folder that was never
    // created also lists as empty.
    const QDir pasta(tmp.filePath(QStringLiteral("keprafin-%1").arg(geteuid())));
    EXPECT_TRUE(pasta.entryList(QDir::Files).isEmpty());
}

} // namespace
