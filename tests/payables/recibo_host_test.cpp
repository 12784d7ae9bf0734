// kepra-host titulo-pagar recibo on the demo, the road a user takes: the
// list of the shown process selecting the titles, "&Recibo", the date
// dialog answered with --data, the receipt written to the PDF named. Layout
// B spells the amount paid; layout C names the final payment of a title
// settled by two payments; a title without a counted payment is refused
// (exit 1); bad usage is exit 2.
#include "db_fixture.h"
#include "host_batch_fixture.h"
#include "pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReciboHostTest : public kf::test::HostBatchTest {
protected:
    QTemporaryDir pasta_;
};

TEST_F(ReciboHostTest, ReceiptsOfTheDemoTitlesThroughTheList)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QString pdf = pasta_.filePath(QStringLiteral("recibo.pdf"));
    const QStringList recibo{"titulo-pagar", "recibo", "--chaves", "5231,5232,5233", "--pdf", pdf};

    Saida s = roda(recibo);
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("Recibos: 3 página(s)\n"));
    EXPECT_TRUE(s.err.contains(pdf));
    QString texto = kf::test::pdfText(pdf).simplified();
    EXPECT_EQ(texto.count(QStringLiteral("(seiscentos e doze reais e trinta centavos)")), 4);
    EXPECT_EQ(texto.count(QStringLiteral("(setecentos e cinquenta reais)")), 2);
    EXPECT_FALSE(texto.contains(QStringLiteral("(oitocentos reais)")));

    exec("UPDATE kepra.config_kepra SET imprime_recibo_pagar = 'LAYOUT_C'");
    QFile::remove(pdf);
    s = roda({"titulo-pagar", "recibo", "--chaves", "5233", "--data", "20/03/2024", "--pdf", pdf});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    texto = kf::test::pdfText(pdf).simplified();
    EXPECT_EQ(texto.count(QStringLiteral("referente ao pagamento final do(s):")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("(trezentos e cinquenta reais)")), 2);

    // Paid by cheque with no counted kind of settlement.
    QFile::remove(pdf);
    s = roda({"titulo-pagar", "recibo", "--chaves", "5201", "--pdf", pdf});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não existe Pagamento nesta data!"))) << s.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    for (const QStringList& args : {QStringList{"titulo-pagar", "recibo", "--chaves", "5231"},
                                    QStringList{"titulo-pagar", "recibo", "--chaves", "x", "--pdf", pdf},
                                    QStringList{"titulo-pagar", "recibo", "--chaves", "5231", "--data", "31/02/2024",
                                                "--pdf", pdf}})
        EXPECT_EQ(roda(args).codigo, 2) << args.join(' ').toStdString();
}

} // namespace
