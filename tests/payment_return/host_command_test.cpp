// kepra-host retorno through the real libkeprafin.so, as a user starts it:
// the demo files of every reader (one window, runs in order), a stopped run
// among good ones (every pair runs, exit 1, the message on standard error),
// and bad usage (exit 2).
#include "db_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the host program as a child process on the fixture's database and checks its exit code
// and the text of its two output streams. One command line carries several pairs of reader and
// file, run in the order given. For each pair the output holds a heading, the tab-separated rows
// and three lines of window state, which the tests split into lines and compare or count. Files
// that must fail are written to a temporary directory before the process starts.
class RetornoHostTest : public kf::test::DatabaseTest {
protected:
    struct Fim {
        // The exit code, or -1 when the process did not end normally, a value that none of the
        // tests expects.
        int codigo;
        QString saida, erros;
    };
    Fim host(const QStringList& args)
    {
        QProcess p;
        // A copy of the whole environment, so the child keeps its search paths and connection
        // settings; only the database name is replaced, which sends the child to the test's own
        // database.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, QStringList{"retorno"} + args);
        // Waits up to two minutes. The result is also false when the program could not be started.
        // It has to be EXPECT, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(p.waitForFinished(120000));
        // exitCode() means something only after a normal exit, hence the check of exitStatus()
        // first. Both streams are read as UTF-8 because the expected texts contain accents.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

// The heading line also marks where each table begins, so counting it counts the runs that printed
// a table.
const char* const kCabecalho =
    "ID\tSITUACAO\tCGC\tFORNECEDOR\tBANCO\tAGENCIA\tDIGITO_AGENCIA\tCONTA_CORRENTE\tDIGITO_CONTA_CORRENTE\t"
    "CAMPO_TOTAL\tNUMERO_PAGAMENTO\tVALOR_DOCUMENTO\tVALOR_PAGAMENTO\tTIPO_DOCUMENTO\tFORMA_PAGAMENTO\t"
    "DATA_VENCIMENTO\tDATA_PAGAMENTO\tIR1\tIR2\tIR3\tIR4\tIR5\tNUMERO_TITULO\tTIPO\tCODIGO_BANCO\t"
    "ID_TITULO_PAGAR_MODALIDADE\tPROCESSAR\tAGENDAMENTO";

TEST_F(RetornoHostTest, DemoFilesOfTheFourReaders)
{
    const Fim f = host({"cnab240", "--demo", "brasil", "--demo", "bradescocnab240", "--demo", "real", "--demo"});
    // Fatal, because the comparisons below say nothing useful after a failed run; the child's
    // error text is shown as the reason.
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    // Drops the empty piece after the last line end. A row with empty fields still contains its
    // tabs, so it is never dropped.
    const QStringList linhas = f.saida.split('\n', Qt::SkipEmptyParts);
    // Four tables: header, rows, three lines of the window's state.
    EXPECT_EQ(linhas.count(kCabecalho), 4);
    EXPECT_EQ(linhas.count("b_processa\t1"), 4);
    EXPECT_EQ(linhas.count("Label8\tConfirmação de Pagamentos"), 4);
    EXPECT_EQ(linhas.count("ArquivoAgendamento\t0"), 4);
    // The complete first table, from cnab240: heading, five rows and three state lines, 9 entries.
    // The other three readers are checked only by the counts above.
    const QStringList esperado = {
        kCabecalho,
        "1\tOK\t\tACOUGUE SAO JOAO LTDA\t341\t01234\t0\t56789\t1\t341/01234-0/56789-1\t501\t15000\t15000\t0\t1\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t1001\tD\t1\t9001\t\t0",
        "2\tOK\t\tFRIGORIFICO DEMONSTRACAO L\t1\t03210\t7\t45680\t1\t1/03210-7/45680-1\t505\t5000\t5000\t0\t1\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t505\tT\t1\t0\t\t0",
        "3\tOK\t\tDISTRIBUIDORA DE EMBALAGEN\t237\t\t\t\t\t237/DISTRIBUIDORA DE EMBALAGEN\t502\t2560.4\t2560.4\t0\t31\t"
        "14/03/2025\t14/03/2025\tBD\t\t\t\t\t1002\tD\t1\t9002\t\t1",
        "4\tOK\t\tCELESC DISTRIBUICAO S.A.\t836\t\t\t\t\t836/CELESC DISTRIBUICAO S.A.\t504\t845.1\t845.1\t0\t11\t"
        "17/03/2025\t14/03/2025\t00\t\t\t\t\t1004\tD\t1\t9004\t\t0",
        "5\tREJEITADO\t\tFRIGORIFICO DEMONSTRACAO L\t1\t\t\t\t\t1/-/-\t503\t3210.55\t3210.55\t0\t16\t"
        "14/03/2025\t\tAG\tBE\t\t\t\t1003\tD\t1\t9003\t\t0",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t0",
    };
    // Takes only the first 9 lines, since the output goes on with the other tables.
    EXPECT_EQ(linhas.mid(0, esperado.size()), esperado);
}

TEST_F(RetornoHostTest, EveryPairRunsAndAStopGivesExitOne)
{
    QTemporaryDir dir;
    const QString ruim = dir.filePath("ruim.ret");
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1 << 20, 'x'));
    // Closing writes out the buffered bytes before the child process opens the file.
    f.close();
    // A good run stands between two that stop, the last on a file that was never created. Exit
    // code 1 therefore shows that a later success does not clear the first failure, and that the
    // first failure does not end the command.
    const Fim r = host({"real", ruim, "cnab240", "--demo", "bradescocnab240", dir.filePath("falta.ret")});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("Linha 1: o arquivo não é um arquivo de retorno!")) << r.erros.toStdString();
    // The match ends at the colon, as the system's own reason follows and may differ between
    // machines.
    EXPECT_TRUE(r.erros.contains("Não foi possível ler o arquivo de retorno " + dir.filePath("falta.ret") + ": "))
        << r.erros.toStdString();
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    // A stopped run prints its heading too, so three pairs give three headings.
    EXPECT_EQ(linhas.count(kCabecalho), 3);
    // The joined text checks values and order together: the good run enables the button again
    // after a stop, and the next stop disables it.
    EXPECT_EQ(linhas.filter("b_processa\t").join(','), "b_processa\t0,b_processa\t1,b_processa\t0");
}

TEST_F(RetornoHostTest, BadUsage)
{
    // No arguments, a reader without a file, an unknown reader, and a complete pair followed by a
    // reader without a file. In the last one the valid first pair does not save the command from
    // exit code 2.
    for (const QStringList& args : {QStringList{}, QStringList{"cnab240"}, QStringList{"caixa", "x.ret"},
                                    QStringList{"cnab240", "--demo", "real"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Fim f = host(args);
        EXPECT_EQ(f.codigo, 2);
        EXPECT_TRUE(f.erros.startsWith("uso: kepra-host retorno")) << f.erros.toStdString();
    }
}

// The HSBC, Itaú and Santander demo files through the shipped library, in
// one window: each run's kind of file, caption and button from its own file.
TEST_F(RetornoHostTest, DemoFilesOfTheHsbcItauAndSantanderReaders)
{
    const Fim f = host({"hsbc", "--demo", "itau", "--demo", "santander", "--demo"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const QStringList linhas = f.saida.split('\n', Qt::SkipEmptyParts);
    // The entire output of the three runs, so an extra or missing line anywhere fails. The ID
    // starts again at 1 in each table, and ArquivoAgendamento goes from 2 to 0, which shows that
    // the second run does not keep the value of the first.
    const QStringList esperado = {
        kCabecalho,
        "1\tOK\t\tACOUGUE SAO JOAO LTDA\t341\t01234\t\t56789\t1\t341/01234-/56789-1\t501\t15000\t15000\t98\t1\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t1001\tD\t399\t9001\t\t",
        "2\tOK\t\tDISTRIBUIDORA DE EMBALAGEN\t237\t\t\t\t\t237/DISTRIBUIDORA DE EMBALAGEN\t502\t2560.4\t2560.4\t98\t1\t"
        "10/03/2025\t14/03/2025\t00\t\t\t\t\t1002\tD\t399\t9002\t\t",
        "3\tREJEITADO\t\tFRIGORIFICO DEMONSTRACAO L\t1\t03210\t\t45680\t1\t1/03210-/45680-1\t503\t3210.55\t3210.55\t98\t1\t"
        "14/03/2025\t\tAG\t\t\t\t\t1003\tD\t399\t9003\t\t",
        "4\t\t\tCELESC DISTRIBUICAO S.A.\t836\t\t\t\t\t836/CELESC DISTRIBUICAO S.A.\t504\t845.1\t845.1\t98\t1\t"
        "17/03/2025\t\tBD\t\t\t\t\t1004\tD\t399\t9004\t\t",
        "5\tOK\t\tFRIGORIFICO DEMONSTRACAO L\t1\t03210\t\t45680\t1\t1/03210-/45680-1\t505\t5000\t5000\t50\t41\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t505\tT\t399\t0\t\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t2",
        kCabecalho,
        "1\tOK\t\tACOUGUE SAO JOAO LTDA\t341\t01234\t0\t56789\t1\t341/01234-0/56789-1\t501\t15000\t15000\t0\t1\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t1001\tD\t341\t9001\t\t",
        "2\tOK\t\tDISTRIBUIDORA DE EMBALAGEN\t237\t\t\t\t\t237/DISTRIBUIDORA DE EMBALAGEN\t502\t2560.4\t2560.4\t0\t31\t"
        "10/03/2025\t14/03/2025\tBD\t\t\t\t\t1002\tD\t341\t9002\t\t1",
        "3\tREJEITADO\t\tFRIGORIFICO DEMONSTRACAO L\t341\t\t\t\t\t341/-/-\t503\t3210.55\t3210.55\t0\t16\t"
        "14/03/2025\t\tAG\tBE\t\t\t\t1003\tD\t341\t9003\t\t",
        "4\tOK\t\tCELESC DISTRIBUICAO S.A.\t836\t\t\t\t\t836/CELESC DISTRIBUICAO S.A.\t504\t845.1\t845.1\t0\t11\t"
        "17/03/2025\t14/03/2025\t00\t\t\t\t\t1004\tD\t341\t9004\t\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t0",
        kCabecalho,
        "1\tOK\t\tACOUGUE SAO JOAO LTDA\t341\t01234\t0\t56789\t1\t341/01234-0/56789-1\t501\t15000\t15000\t0\t1\t"
        "14/03/2025\t14/03/2025\t00\t\t\t\t\t1001\tD\t33\t9001\t\t",
        "2\tREJEITADO\t\tDISTRIBUIDORA DE EMBALAGEN\t33\t\t\t\t\t33/DISTRIBUIDORA DE EMBALAGEN\t502\t2560.4\t2560.4\t0\t31\t"
        "10/03/2025\t\tBD\t\t\t\t\t1002\tD\t33\t9002\t\t",
        "3\tREJEITADO\t\tFRIGORIFICO DEMONSTRACAO L\t33\t\t\t\t\t33/-/-\t503\t3210.55\t3210.55\t0\t16\t"
        "14/03/2025\t\tAG\tBE\t\t\t\t1003\tD\t33\t9003\t\t",
        "4\tOK\t\tCELESC DISTRIBUICAO S.A.\t33\t\t\t\t\t33/CELESC DISTRIBUICAO S.A.\t504\t845.1\t845.1\t0\t11\t"
        "17/03/2025\t14/03/2025\tBD\t\t00\t\t\t1004\tD\t33\t9004\t\t",
        "Label8\tConfirmação de Pagamentos",
        "b_processa\t1",
        "ArquivoAgendamento\t0",
    };
    EXPECT_EQ(linhas, esperado);
}

// A Santander remittance file is refused with its warning; the next pair
// still runs.
TEST_F(RetornoHostTest, SantanderRefusesARemittanceFile)
{
    QTemporaryDir dir;
    QFile demo(QStringLiteral(KF_DEMO_RETORNO_DIR "/santander.ret"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QByteArray bytes = demo.readAll();
    // Index 142 is column 143 of the file header, where the CNAB 240 standard has 1 for a
    // remittance and 2 for a return. The rest of the demo file is unchanged, so this byte alone
    // causes the refusal.
    bytes[142] = '1';
    const QString remessa = dir.filePath("remessa.ret");
    QFile f(remessa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const Fim r = host({"santander", remessa, "itau", "--demo"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!")) << r.erros.toStdString();
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    // The refused file leaves the button disabled and the Itaú run after it enables it.
    EXPECT_EQ(linhas.filter("b_processa\t").join(','), "b_processa\t0,b_processa\t1");
    // The table stays empty: its header, then the window.
    EXPECT_EQ(linhas.indexOf("ArquivoAgendamento\t1"), 3);
    // The caption directly follows the heading, so no row was listed; the state lines then stand
    // at indexes 1 to 3. value() gives an empty string for a missing line, which makes the check
    // fail without stopping the test program.
    EXPECT_TRUE(linhas.value(1).startsWith("Label8\t"));
}

} // namespace
