// kepra-host retorno safra|bradesco|unibanco through the real libkeprafin.so:
// the demo files in one window (each table as the layouts give it, the
// window's state after each), and a refused remittance file among good runs
// (its warning on standard error, exit 1, the runs after it done), and Safra
// and Unibanco after an Itaú scheduling file.
#include "host_retorno.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RetornoProprioHostTest : public kf::test::RetornoHostFixture {};

const char* const kCabecalho = kf::test::kCabecalhoRetorno;

TEST_F(RetornoProprioHostTest, DemoFilesOfTheThreeReaders)
{
    const Fim f = host({"safra", "--demo", "bradesco", "--demo", "unibanco", "--demo"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const QStringList esperado = {
        kCabecalho,
        // Safra: a credit (form C, no payment date), a transfer (form K), two
        // boletos paid (form L), a tax rejected by occurrence 12.
        "1\t\t11222333000181\tACOUGUE SAO JOAO LTDA\t341\t0001234\t\t56789\t\t341/0001234/56789\t501\t15000\t15000\t0\t0\t"
        "14/03/2025\t\t00\t00\t00\t00\t00\t4521/1\tD\t\t9001\t\t",
        "2\tOK\t12345678000195\tFRIGORIFICO DEMONSTRACAO L\t\t\t\t\t\t/FRIGORIFICO DEMONSTRACAO L\t0\t5000\t5000\t0\t0\t"
        "14/03/2025\t14/03/2025\t00\t00\t00\t00\t00\t\tX\t\t0\t\t",
        "3\tOK\t22333444000105\tDISTRIBUIDORA DE EMBALAGEN\t237\t0001234\t\t12345\t\t237/0001234/12345\t502\t2560.4\t2560.4\t0\t0\t"
        "14/03/2025\t14/03/2025\t00\t00\t00\t00\t00\tNF88123\tD\t\t9002\t\t",
        "4\tREJEITADO\t12345678000195\tRECEITA FEDERAL DO BRASIL\t\t\t\t\t\t/RECEITA FEDERAL DO BRASIL\t503\t3210.55\t3210.55\t0\t0\t"
        "20/03/2025\t\t12\tBE\tAG\t00\t00\tDARF-0225\tD\t\t9003\t\t",
        "5\tOK\t00394460005887\tCELESC DISTRIBUICAO S.A.\t836\t0000000\t\t0\t\t836/0000000/0\t504\t845.1\t845.1\t0\t0\t"
        "17/03/2025\t14/03/2025\t00\t00\t00\t00\t00\tCELESC-03\tD\t\t9004\t\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t0",
        kCabecalho,
        // PagFor, a file of payments (header 68 "2"): the boleto found by its
        // tracking code and named by its payment item, a rejected tax, a bill
        // without payment date, a transfer.
        "1\tOK\t011222333000181\tACOUGUE SAO JOAO LTDA\t341\t01234\t0\t56789\t12\t341/01234-0/56789-12\t501\t15000\t15000\t1\t1\t"
        "14/03/2025\t14/03/2025\tBW\t\t\t\t\t4521/1\tD\t\t9001\t\t",
        "2\tOK\t022333444000105\tDISTRIBUIDORA DE EMBALAGEN\t237\t00000\t\t0\t\t237/00000-/0-\t502\t2560.4\t2560.4\t1\t30\t"
        "14/03/2025\t14/03/2025\tHF\t\t\t\t\tNF88123\tD\t\t9002\t\t",
        "3\tREJEITADO\t000394460005887\tRECEITA FEDERAL DO BRASIL\t237\t00000\t\t0\t\t237/00000-/0-\t503\t3210.55\t3210.55\t1\t22\t"
        "20/03/2025\t\tAJ\t\t\t\t\tDARF-0225\tD\t\t9003\t\t",
        "4\t\t000394460005887\tCELESC DISTRIBUICAO S.A.\t237\t00000\t\t0\t\t237/00000-/0-\t504\t845.1\t845.1\t1\t31\t"
        "17/03/2025\t\tBD\t\t\t\t\tCELESC-03\tD\t\t9004\t\t",
        "5\tOK\t012345678000195\tFRIGORIFICO DEMONSTRACAO L\t1\t03210\t7\t45680\t1\t1/03210-7/45680-1\t505\t5000\t5000\t1\t5\t"
        "14/03/2025\t14/03/2025\tBW\t\t\t\t\t\tT\t\t0\t\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t2",
        kCabecalho,
        // Unibanco: a credit of type 1 (22), a payment without account (kind
        // 9, 52), a DARF rejected, a credit of kind 0 not to be processed.
        "1\tOK\t\tACOUGUE SAO JOAO LTDA\t341\t1234\t\t56789\t2\t341/1234/56789-2/ACOUGUE SAO JOAO LTDA\t0000000501\t15000\t15000\t0\t\t"
        "14/03/2025\t14/03/2025\t\t\t\t\t\t1001\tD\t409\t9001\t1\t",
        "2\tOK\t\tDISTRIBUIDORA DE EMBALAGEN\t237\t\t\t\t\t237/DISTRIBUIDORA DE EMBALAGEN\t000000000000502\t2560.4\t2560.4\t0\t\t"
        "14/03/2025\t14/03/2025\t\t\t\t\t\t1002\tD\t409\t9002\t1\t",
        "3\tREJEITADO\t\tRECEITA FEDERAL DO BRASIL\t409\t0123\t\t456789\t1\t409/DARF/RECEITA FEDERAL DO BRASIL\t00000000503\t3210.55\t3210.55\t0\t\t"
        "20/03/2025\t\tAG\t\t\t\t\t1003\tD\t409\t9003\t1\t",
        "4\t\t\tCELESC DISTRIBUICAO S.A.\t409\t0123\t4\t98765\t5\t409/0123-4/98765-5\t000000000000504\t845.1\t845.1\t0\t\t"
        "17/03/2025\t\t\t\t\t\t\t1004\tD\t409\t9004\t0\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t0",
    };
    EXPECT_EQ(f.linhas(), esperado);
}

TEST_F(RetornoProprioHostTest, RefusedRemittanceAmongGoodRuns)
{
    QTemporaryDir dir;
    const QString remessa = dir.filePath("remessa.ret");
    QFile f(remessa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("01").leftJustified(400, ' ') + "\r\n" + QByteArray("9").leftJustified(400, ' ') + "\r\n");
    f.close();
    const Fim r = host({"unibanco", "--demo", "safra", remessa, "bradesco", "--demo"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!")) << r.erros.toStdString();
    EXPECT_EQ(r.linhas().count(kCabecalho), 3);
    EXPECT_EQ(r.linhas().filter("b_processa\t").join(','), "b_processa\t1,b_processa\t0,b_processa\t1");
}

// After a file that confirmed schedulings, Safra and Unibanco show a file
// of payments: caption, kind and button follow each file.
TEST_F(RetornoProprioHostTest, RunsAfterASchedulingFileInOneWindow)
{
    QTemporaryDir dir;
    const QString agendamento = dir.filePath("agendamento.ret");
    QFile f(agendamento);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray cabecalho(500, ' '), detalhe(500, ' '), trailer(500, ' ');
    cabecalho.replace(0, 1, "0").replace(67, 1, "1").replace(105, 1, "2");
    detalhe.replace(0, 1, "1").replace(95, 3, "341").replace(119, 4, "D501").replace(194, 10, "0000015000");
    detalhe.replace(204, 15, "000000000015000").replace(249, 2, "01").replace(263, 2, "01").replace(265, 8, "20250314");
    detalhe.replace(278, 2, "BD");
    trailer.replace(0, 1, "9");
    f.write(cabecalho + "\r\n" + detalhe + "\r\n" + trailer + "\r\n");
    f.close();
    const Fim r = host({"bradesco", agendamento, "safra", "--demo", "bradesco", agendamento, "unibanco", "--demo"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_EQ(r.linhas().filter("Label8\t").join(','),
              "Label8\tConfirmação de Agendamento,Label8\tConfirmação de Pagamentos,"
              "Label8\tConfirmação de Agendamento,Label8\tConfirmação de Pagamentos");
    EXPECT_EQ(r.linhas().filter("ArquivoAgendamento\t").join(','),
              "ArquivoAgendamento\t1,ArquivoAgendamento\t0,ArquivoAgendamento\t1,ArquivoAgendamento\t0");
    EXPECT_EQ(r.linhas().filter("b_processa\t").join(','), "b_processa\t0,b_processa\t1,b_processa\t0,b_processa\t1");
    EXPECT_EQ(r.linhas().filter(QRegularExpression("^1\tOK\t\t\t341\t")).size(), 2);
}

// After an Itaú file that confirmed only schedulings, Safra and Unibanco in
// the same window show files of payments, their tables as when they run
// alone: nothing the Itaú run left carries over.
TEST_F(RetornoProprioHostTest, SafraAndUnibancoAfterAnItauSchedulingFile)
{
    QFile demo(QStringLiteral(KF_DEMO_RETORNO_DIR "/itau.ret"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QByteArrayList linhas = demo.readAll().split('\n');
    for (QByteArray& l : linhas)
        if (l.size() >= 240 && l[7] == '3')
            for (int i = 230; i < 240; i += 2)
                if (l.mid(i, 2) == "00")
                    l.replace(i, 2, "BD");
    QTemporaryDir dir;
    const QString agendamento = dir.filePath("itau_agendamento.ret");
    QFile f(agendamento);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join('\n'));
    f.close();

    const Fim sozinhos = host({"safra", "--demo", "unibanco", "--demo"});
    ASSERT_EQ(sozinhos.codigo, 0) << sozinhos.erros.toStdString();
    const Fim r = host({"itau", agendamento, "safra", "--demo", "unibanco", "--demo"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const qsizetype segunda = r.linhas().indexOf(kCabecalho, 1);
    ASSERT_GT(segunda, 0);
    const QStringList itau = r.linhas().mid(0, segunda);
    EXPECT_EQ(itau.filter(QRegularExpression("^\\d+\tOK\t")).size(), 3) << itau.join('\n').toStdString();
    EXPECT_TRUE(itau.filter(QRegularExpression("^\\d+\tOK\t.*\t0$")).isEmpty()) << itau.join('\n').toStdString();
    EXPECT_EQ(itau.mid(itau.size() - 3),
              (QStringList{"Label8\tConfirmação de Agendamento", "b_processa\t1", "ArquivoAgendamento\t1"}));
    EXPECT_EQ(r.linhas().mid(segunda), sozinhos.linhas());
    EXPECT_EQ(r.linhas().filter("Label8\t").join(','),
              "Label8\tConfirmação de Agendamento,Label8\tConfirmação de Pagamentos,Label8\tConfirmação de Pagamentos");
    EXPECT_EQ(r.linhas().filter("ArquivoAgendamento\t").join(','),
              "ArquivoAgendamento\t1,ArquivoAgendamento\t0,ArquivoAgendamento\t0");
}

} // namespace
