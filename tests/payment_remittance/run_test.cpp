// The whole CNAB 240 run against the database, through the host's dialogs
// built as the host builds them: the file, the log and the sent marks, a
// whole two-batch file against its golden file, the inconsistency report (its
// PDF in batch mode and the preview window), and
// the faults the run must not have (another run's log rows, a write error,
// an unsupported modality, an empty batch, a failed marking, a second run
// with the same dialog), the table of pre-check messages, the existing-file
// loop, a failing report, the items' order and marking inside the host's
// transaction; and the profile's settings of the run, each changed alone on
// the generic generator (file name and closing message, value total, empty
// batch, blank directory, modality check, CNPJ and CPF switch).
#include "core/app/errors.h"
#include "core/util/conversion_error.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/report/renderer.h"
#include "core/print/preview.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_file.h"
#include "payment_remittance/remittance_run.h"
#include "qt_print.h"
#include "remessa_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;
using kf::test::readFile;

namespace {

// What a preview saw of the inconsistency report: its header lines and the
// messages of its query's rows.
struct Relatorio {
    QString QRLabel2, QRLabel11, QRLabel3;
    QStringList observacoes;
    // Copies the header texts and the rows' messages into plain values while the preview callback
    // runs, so a test can still check them after the run has ended with an exception.
    static Relatorio de(TF_Relatorio_Log_Remessa_Pagfor& r)
    {
        // The values are given by position in the order the members are declared: QRLabel2,
        // QRLabel11, QRLabel3, then the empty list the loop below fills. Swapping two of them
        // would still compile, since the three are of the same type.
        Relatorio out{r.QRLabel2->text, r.QRLabel11->text, r.QRLabel3->text, {}};
        for (r.Q_Relatorio.First(); !r.Q_Relatorio.Eof(); r.Q_Relatorio.Next())
            out.observacoes << r.Q_Relatorio.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
        return out;
    }
};

// Adds to the shared fixture what these tests check after a run: the report, the files in the
// remittance folder, the messages shown, and the marks of batch 1 and account 10. SetUp gives a
// fresh database and folder per test, so triggers and rows a test adds need no cleanup at its end.
class RunTest : public kf::test::RemessaTest {
protected:
    // Reached through the preview callback that SetUp installs. A run that shows no report leaves
    // report_ as it was, so loops over cases reset it first; otherwise a report from the previous
    // case would satisfy the check.
    void relatorio(TF_Relatorio_Log_Remessa_Pagfor& r) override { report_ = Relatorio::de(r); }
    // Runs the generator as the host does: its queries opened on the batch.
    void run(qint64 pagamento = 1) { gera(pagamento); }
    // The same run under the generic profile changed by `ajuste`.
    void runPerfil(const std::function<void(PerfilGerador&)>& ajuste, qint64 pagamento = 1)
    {
        // A local copy, so the change lasts for one run and a later run() still uses the unchanged
        // generic profile. executaRemessa is then called directly with it, where gera() goes
        // through the generator function.
        PerfilGerador p = cnab240::perfil();
        ajuste(p);
        // The queries are opened on the batch before the run, as gera() does. A test that must
        // start from an already opened dialog cannot use this helper or run(), because both open
        // it again.
        envio_.AbrePagamento(pagamento);
        TF_Enviar_Pagamento_Banco* variavel = &envio_;
        executaRemessa(&variavel, &senha_, p);
    }
    // Hidden files are listed too, so a leftover file whose name starts with a dot makes a check
    // for an empty folder fail instead of going unseen.
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    // Needed between cases that write a file: ROLLBACK restores the database but not the folder,
    // and a PG130300.REM left there would make the next case ask for another name.
    void removeFiles() const
    {
        for (const QString& f : files())
            QFile::remove(dir_.filePath(f));
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& m : messages_.shown)
            t << m.text;
        return t;
    }
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    // The message of a file that failed the check after writing. It contains the path twice, the
    // second time with ".rejeitado" added, which is also the name the tests then expect in the
    // folder.
    static QString rejeitado(const QString& caminho)
    {
        return "O arquivo " + caminho + " não passou na verificação e foi guardado como " + caminho +
               ".rejeitado, que não deve ser enviado ao banco! Envio do arquivo cancelado !";
    }
    // State and stored file name of batch 1: "A/-" before it is sent, "E/PG130300" after. The
    // coalesce is needed because joining text with NULL gives NULL in SQL, which would hide the
    // state of a batch without a file name.
    std::string situacao() { return scalar("SELECT situacao || '/' || coalesce(nome_arquivo, '-') FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"); }
    // The count of files sent, kept in the parameter row of account 10. It must move together with
    // the batch's mark: tests of a failed run expect both "A/-" here and "0" there.
    std::string enviados() { return scalar("SELECT sequencial_paga_eletronico FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente = 10"); }

    // Empty until a run shows its inconsistency report, so testing it as a condition tells whether
    // the report was shown at all.
    std::optional<Relatorio> report_;
};

TEST_F(RunTest, CleanBatchWritesTheFileAndMarksItSent)
{
    run();
    // 13 and 03 are the day and month of the fixed clock, 13 March 2025, not of the payment date,
    // which is the 14th. 00 is the first remittance number; the next file of that day is PG130301.
    const QString file = path("PG130300.REM");
    EXPECT_EQ(texts(), QStringList{"Arquivo " + file + " gerado !"});
    const QByteArray content = readFile(file);
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_EQ(lines.size(), 19); // 18 lines and the empty rest after the last CR LF
    QStringList kinds;
    for (int i = 0; i < 18; ++i) {
        // 240 columns plus the CR, since the split on LF removed only the LF.
        EXPECT_EQ(lines[i].size(), 241) << i;
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
        // Columns 4 to 7 hold the batch number and column 8 the record type; a detail record (type
        // 3) also gets its segment letter from column 14. So "00013A" reads as batch 0001, type 3,
        // segment A, and the trailer of batch 1 as "00015".
        kinds << QString::fromLatin1(lines[i].mid(3, 5) + (lines[i][7] == '3' ? lines[i].mid(13, 1) : ""));
    }
    // Batches in the batch query's order: 01 (the title and the transfer), 11, 16, 31.
    EXPECT_EQ(kinds.join(' '), "00000 00011 00013A 00013B 00013A 00013B 00015 00021 00023O 00025 00031 00033N 00035 "
                               "00041 00043J 00043J 00045 99999");
    EXPECT_EQ(lines[0].mid(143, 14), "13032025090507");                       // injected clock
    EXPECT_EQ(lines[2].mid(73, 20), "D501                ");                  // the item's reference
    EXPECT_EQ(lines[4].mid(73, 20), "T505                ");
    // The trailer of the first batch: six digits of record count, then eighteen digits of value in
    // cents. 000006 is the header, two A+B pairs and the trailer; 2000000 cents are the title's
    // 15,000.00 plus the transfer's 5,000.00.
    EXPECT_EQ(lines[6].mid(17, 24), "000006000000000002000000");              // 6 records, 20,000.00
    // The 44 digits of the boleto's bar code. The fifth digit is the general check digit 1, the
    // next four are the due-date factor 1020, and the ten after them, 0000256040, are the value
    // 2,560.40. The last 25 are the free field.
    EXPECT_EQ(lines[14].mid(17, 44), "23791102000002560401234090000000012345678900");
    EXPECT_EQ(lines[17].mid(17, 12), "000004000018");                        // 4 batches, 18 records
    EXPECT_EQ(situacao(), "E/PG130300");
    EXPECT_EQ(enviados(), "1");
    // A run without inconsistencies leaves the log table empty, so the rows found there after a
    // stopped run come from that run's checks.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"PG130300.REM"});
}

// A whole file of two batches (01: a title and a transfer, A+B each; 31: a
// boleto, J+J-52) under the injected clock and the first remittance number of
// the day, against a golden file written from the layout tables.
TEST_F(RunTest, WholeFileOfTwoBatchesMatchesItsGoldenFile)
{
    // Without these two items the batches of modalities 11 and 16 disappear, which leaves 31 as
    // the second batch instead of the fourth.
    exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento IN (503, 504)");
    run();
    QFile golden(QStringLiteral(KF_GOLDEN_DIR "/arquivo_dois_lotes.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray esperado = golden.readAll();
    const QByteArray gerado = readFile(path("PG130300.REM"));
    EXPECT_EQ(gerado, esperado);
    // On a difference, the first line that differs.
    const QList<QByteArray> a = gerado.split('\n'), b = esperado.split('\n');
    // The comparison ends at the shorter of the two files. When one is just the beginning of the
    // other no line is reported here, but the comparison of the whole content above has already
    // failed.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "line " << i + 1 << "\n  got: " << a[i].toStdString() << "\n want: " << b[i].toStdString();
            break;
        }
    EXPECT_EQ(situacao(), "E/PG130300");
}

TEST_F(RunTest, AnotherRunsLogRowsNeitherStopThisRunNorAreDeleted)
{
    // The values are the run's id, the title key, the supplier code and the message. Id 999999
    // stands for a different run; counting log rows without regard to the id would stop this clean
    // batch.
    exec("INSERT INTO kepra_fin.log_remessa_pagfor VALUES (999999, 1, 1, 'de outra execução')");
    run();
    EXPECT_EQ(situacao(), "E/PG130300");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor WHERE id_execucao = 999999"), "1");
}

TEST_F(RunTest, InconsistenciesStopTheRunWithThisRunsReport)
{
    // Stays in the table through the whole loop, since it is inserted before the first BEGIN. The
    // report of a stopped run must filter by its own id, or this message would show up among the
    // observations.
    exec("INSERT INTO kepra_fin.log_remessa_pagfor VALUES (999999, 1, 1, 'de outra execução')");
    struct Case {
        const char* name;
        const char* sql;
        QString message;
    };
    // The unsupported modality case also fills in the supplier's agency and digit: with a blank
    // digit the agency check would log its message first, and this test compares the first row.
    // The other cases break one thing in the demo data each.
    const Case cases[] = {
        {"settled", "UPDATE kepra_fin.titulo_pagar SET data_baixa = '2025-03-01' WHERE sequencial_titulo_pagar = 1001",
         "Título já está liquidado!"},
        {"unsupported modality", "UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '02', "
                                 "codigo_agencia_fornecedor = '1', digito_agencia_fornecedor = '1' WHERE sequencial_titulo_pagar = 1001",
         "Modalidade de pagamento 02 não é gerada no arquivo CNAB 240 (título 4521/1)!"},
        {"no purpose", "UPDATE kepra_fin.titulo_pagar_modalidade SET finalidade_doc = NULL WHERE sequencial_titulo_pagar = 1003",
         "Finalidade DOC não preenchida: o título DARF-0225 da modalidade de pagamento 16 ficaria fora do arquivo!"},
        {"modality 18 without revenue", "UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '18' "
                                        "WHERE sequencial_titulo_pagar = 1003",
         "O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade pagamento 18 (título DARF-0225)!"},
        {"wrong bar code digit", "UPDATE kepra_fin.titulo_pagar_modalidade SET digito_codigo_barra = '2' WHERE sequencial_titulo_pagar = 1002",
         "O código de barras do título NF88123 não confere com o seu dígito verificador!"},
        {"no due date for a rebuilt bar code",
         "UPDATE kepra_fin.titulo_pagar_modalidade SET valor_documento = 0 WHERE sequencial_titulo_pagar = 1002; "
         "UPDATE kepra_fin.titulo_pagar SET data_vencimento_original = NULL WHERE sequencial_titulo_pagar = 1002",
         "A data de vencimento do título NF88123 não permite calcular o fator de vencimento do código de barras!"},
        {"no layout version", "UPDATE kepra_fin.banco SET versao_leiaute_arquivo_pagfor = NULL WHERE codigo_banco = 1",
         "Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos corretamente no Cadastro do Banco 1"},
    };
    // The run shares the test's connection, so it sees the change made after BEGIN without a
    // commit. The ROLLBACK then restores the demo data and drops the log rows of the stopped run,
    // which keeps the cases independent.
    for (const Case& c : cases) {
        exec("BEGIN");
        exec(c.sql);
        messages_.shown.clear();
        report_.reset();
        EXPECT_THROW(run(), kf::Abort) << c.name;
        EXPECT_EQ(texts(), QStringList{"Envio do arquivo cancelado !"}) << c.name;
        ASSERT_TRUE(report_) << c.name;
        ASSERT_FALSE(report_->observacoes.empty()) << c.name;
        // Only the first message is compared, because one change in the data can trip several
        // checks. PreChecksLogTheirMessages compares whole lists.
        EXPECT_EQ(report_->observacoes.front(), c.message) << c.name;
        EXPECT_EQ(report_->QRLabel11, "Número Pagamento: 1");
        EXPECT_FALSE(report_->observacoes.contains("de outra execução")) << c.name;
        exec("ROLLBACK");
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty()) << c.name;
    }
    // After the last rollback, so this shows that no case marked the batch in a way that survived
    // its transaction.
    EXPECT_EQ(situacao(), "A/-");
}

TEST_F(RunTest, BatchPreviewWritesThisRunsReportAsPdf)
{
    exec("INSERT INTO kepra_fin.log_remessa_pagfor VALUES (999999, 1, 1, 'de outra execução')");
    exec("UPDATE kepra_fin.titulo_pagar SET data_baixa = '2025-03-01' WHERE sequencial_titulo_pagar = 1001");
    // Removes the callback of the fixture, so the run uses its own preview. With KF_BATCH set,
    // that preview writes a PDF instead of opening a window. SetUp installs the callback again for
    // the next test.
    setPreviewRelatorio({});
    qputenv("KF_BATCH", "1");
    EXPECT_THROW(run(), kf::Abort);
    // The variable belongs to the whole process and would put later tests in batch mode.
    // EXPECT_THROW does not leave the test on failure, so this line is reached even when the run
    // does not throw.
    qunsetenv("KF_BATCH");
    const QString pdf = ultimoRelatorioPdf();
    ASSERT_TRUE(pdf.startsWith(dir_.path() + "/Inconsistencias_Remessa_")) << pdf.toStdString();
    QProcess p;
    // The final "-" makes pdftotext write to standard output, and -layout keeps the text in its
    // printed positions. The program must be installed and on the search path, or the wait below
    // fails.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Covers the header (company, batch number, payment date), the column titles and the values of
    // the one row expected: title key 1001, number 4521/1 and supplier 100 with its name.
    for (const char* esperado : {"Inconsistências Arquivo Remessa Pag-For", "Empresa: Frigorífico Demonstração Ltda",
                                 "Número Pagamento: 1", "Data Pagamento: 14/03/2025", "Chave", "Título", "Fornecedor",
                                 "Observação", "1001", "4521/1", "100", "Açougue São João Ltda",
                                 "Título já está liquidado!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(esperado))) << esperado << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("de outra execução"));
    // One settled title gives one row: a second match would mean a row logged or printed twice.
    EXPECT_EQ(text.count("Título já está liquidado!"), 1);
    EXPECT_EQ(texts(), QStringList{"Envio do arquivo cancelado !"});
}

// With no remittance folder to write into, the report goes to the user's
// private folder, never to a predictable name in the shared temporary folder.
TEST_F(RunTest, BatchPreviewWithoutAFolderWritesIntoThePrivateFolder)
{
    // Points the temporary folder at a folder of this test, so the private folder is created fresh
    // there and its permissions come from the run, not from an earlier use on the same machine.
    QTemporaryDir temporaria;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
    exec("UPDATE kepra_fin.titulo_pagar SET data_baixa = '2025-03-01' WHERE sequencial_titulo_pagar = 1001");
    // A folder that does not exist, where the report cannot be written. The settled title above
    // still stops the run, so there is a report to place somewhere.
    scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1",
           {dir_.filePath("nao-existe").toStdString()});
    setPreviewRelatorio({});
    qputenv("KF_BATCH", "1");
    EXPECT_THROW(run(), kf::Abort);
    qunsetenv("KF_BATCH");
    qputenv("TMPDIR", antes);
    // The private folder is named after the effective user, for example keprafin-1000 for user id
    // 1000, so that users sharing a temporary folder do not meet in it.
    const QString privada = QDir(temporaria.path()).filePath(QStringLiteral("keprafin-%1").arg(geteuid()));
    EXPECT_TRUE(ultimoRelatorioPdf().startsWith(privada + "/Inconsistencias_Remessa_")) << ultimoRelatorioPdf().toStdString();
    EXPECT_TRUE(QFileInfo::exists(ultimoRelatorioPdf()));
    struct stat st;
    // lstat describes the entry itself and does not follow a link. A symbolic link put in place of
    // the folder would show the link's own mode and fail the next check. The mask 0777 keeps the
    // permission bits and drops the file type.
    ASSERT_EQ(lstat(QFile::encodeName(privada).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RunTest, PreviewWindowShowsThePagesAndMovesBetweenThem)
{
    // Enough rows to fill more than one page. The id 4242 must match the one given to the report
    // below, which shows just the rows of that run.
    exec("INSERT INTO kepra_fin.log_remessa_pagfor SELECT 4242, 1001, 100, 'Mensagem ' || g FROM generate_series(1, 150) g");
    TF_Relatorio_Log_Remessa_Pagfor r(4242);
    // No logo, so the pages depend on the inserted rows and the demo data alone.
    r.logoProvider = [] { return std::optional<QImage>(); };
    // The PDF gives the reference page count that the window has to match. The assertion after it
    // guards the page moves below, which would prove nothing with a single page.
    const int paginas = report::renderToPdf(r, dir_.filePath("paginas.pdf"));
    ASSERT_GT(paginas, 1);
    print::TF_Preview janela;
    janela.SetReport(r);
    // The zoom is fixed before measuring, because PageImage() has the size of the chosen zoom. At
    // 100% the 210 mm width of A4 is 210 / 25.4 * 96 = 793.7 pixels.
    janela.AdrockComboBox1->setCurrentText("100%");
    janela.GotoPage(1);
    EXPECT_EQ(janela.PageCount(), paginas);
    EXPECT_EQ(janela.CurrentPage(), 1);
    const QSize tamanho = janela.PageImage().size();
    EXPECT_NEAR(tamanho.width(), 794, 2); // A4 at 96 dpi
    janela.GotoPage(2);
    EXPECT_EQ(janela.CurrentPage(), 2);
    // A page outside the range is brought to the nearest end: beyond the last page gives the last,
    // and 0 gives page 1.
    janela.GotoPage(paginas + 5);
    EXPECT_EQ(janela.CurrentPage(), paginas);
    janela.GotoPage(0);
    EXPECT_EQ(janela.CurrentPage(), 1);
    // The zoom changes the size of the image but not the way the report is divided into pages, so
    // the count stays and the width halves within two pixels of rounding.
    janela.AdrockComboBox1->setCurrentText("50%");
    EXPECT_EQ(janela.PageCount(), paginas);
    EXPECT_NEAR(janela.PageImage().width(), tamanho.width() / 2, 2);
}

TEST_F(RunTest, EmptyBatchGivesNoFile)
{
    // Batch 2 has its own row but neither titles nor transfers. The run must refuse it with a
    // message before creating a file, instead of writing one with no payments.
    exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
         "numero_pagamento, data_pagamento) VALUES (2, 1, 10, 2, '2025-03-14')");
    EXPECT_THROW(run(2), kf::Abort);
    EXPECT_EQ(texts(), QStringList{"O pagamento 2 não possui títulos nem transferências. Nenhum arquivo foi gerado!"});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RunTest, AWriteErrorLeavesNoFileAndMarksNothing)
{
    // The signal of the limit keeps its default (ending the process): the
    // run itself turns it into an error that says what happened.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit keeps its value, which lets the process raise
    // the soft one again at the end. A complete file has 18 lines of 242 bytes, 4,356 in all, so
    // writing crosses the 1,000 bytes inside the fifth line.
    struct rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), "Erro ao gerar o arquivo " + path("PG130300.REM") +
                                   ": o arquivo ultrapassou o tamanho máximo de arquivo permitido!");
    }
    // Restored before the checks that follow, since the limit holds for the whole process and
    // would reach whatever it writes next.
    setrlimit(RLIMIT_FSIZE, &old);
    // Hidden files are included, so a partly written file under a temporary name would also be
    // caught.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), "A/-");
    EXPECT_EQ(enviados(), "0");
}

TEST_F(RunTest, AFailedMarkingRemovesTheFileAndUndoesTheCount)
{
    // The trigger raises an error when the batch's state is updated, which makes the marking fail
    // while the file's content has already been produced. The count in the parameter row has to be
    // undone along with it.
    exec("CREATE FUNCTION kepra_fin.recusa() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'marcação recusada'; END $$");
    exec("CREATE TRIGGER recusa BEFORE UPDATE OF situacao ON kepra_fin.pagamento_eletronico "
         "FOR EACH ROW EXECUTE FUNCTION kepra_fin.recusa()");
    EXPECT_ANY_THROW(run());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), "A/-");
    EXPECT_EQ(enviados(), "0");
}

// Refused only at the commit, after the file got its name: the name is
// removed again and the message says so.
TEST_F(RunTest, AMarkingRefusedAtItsCommitRemovesTheNamedFile)
{
    exec("CREATE FUNCTION kepra_fin.recusa() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'marcação recusada no fim'; END $$");
    // DEFERRABLE INITIALLY DEFERRED makes PostgreSQL run the trigger at the commit, so the UPDATE
    // itself succeeds. AFailedMarkingRemovesTheFileAndUndoesTheCount covers the earlier point,
    // where the UPDATE is what fails.
    exec("CREATE CONSTRAINT TRIGGER recusa AFTER UPDATE OF situacao ON kepra_fin.pagamento_eletronico "
         "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kepra_fin.recusa()");
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const kf::Error& e) {
        // The database's own text comes inside a longer message, hence the search. The ending is
        // compared exactly, because it tells the user that the file is gone and that nothing
        // counts as sent.
        EXPECT_TRUE(e.message().contains("marcação recusada no fim")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(" O arquivo " + path("PG130300.REM") + " foi removido e nada foi marcado como enviado!"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_EQ(situacao(), "A/-");
    EXPECT_EQ(enviados(), "0");
}

TEST_F(RunTest, ASecondRunWithTheSameDialogCountsFromZero)
{
    // A fresh batch 2 of the same payment date with the same items.
    exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
         "numero_pagamento, data_pagamento) VALUES (2, 1, 10, 2, '2025-03-14')");
    // The item keys are shifted by 100 so they do not clash with those of batch 1, while the
    // titles and destination accounts stay the same. The second file therefore has the same 18
    // records as the first.
    exec("INSERT INTO kepra_fin.item_pagamento_eletronico SELECT sequencial_item_pagamento + 100, 2, sequencial_titulo_pagar "
         "FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 1");
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia SELECT sequencial_item_pagamento + 100, 2, "
         "sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor "
         "FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 1");
    run();
    messages_.shown.clear();
    run(2);
    EXPECT_EQ(texts(), QStringList{"Arquivo " + path("PG130301.REM") + " gerado !"});
    // The file has 18 records, 8 of them details; the other 10 are the file's header and trailer
    // and those of its four batches. The same dialog served both runs, so a count carried over
    // from the first would give 20.
    EXPECT_EQ(senha_.QtdeRegistrosGerados, 10);
    // The second run marks batch 2 alone: batch 1 keeps the name of its own file, and the
    // account's count below reaches 2.
    EXPECT_EQ(situacao(), "E/PG130300");
    EXPECT_EQ(scalar("SELECT situacao || '/' || nome_arquivo FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento = 2"),
              "E/PG130301");
    EXPECT_EQ(enviados(), "2");
}

TEST_F(RunTest, ExistingFileAsksForAnotherNameUntilCancelOrANewName)
{
    QFile existing(path("PG130300.REM"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString warning = "O arquivo " + path("PG130300.REM") + " já existe no diretório! Por favor, digite outro nome!";
    // The answers the file dialog will give, in order; nullopt is a cancel. A cancel ends the run
    // with Abort after the single warning.
    messages_.files = {std::nullopt};
    EXPECT_THROW(run(), kf::Abort);
    EXPECT_EQ(texts(), QStringList{warning});
    // In the dialog the same file again is asked about again.
    messages_.shown.clear();
    // The first answer names the existing file again and brings the second warning. The second is
    // a bare name, which is taken inside the remittance folder, as the closing message shows with
    // its full path.
    messages_.files = {path("PG130300.REM"), QStringLiteral("outro.rem")};
    run();
    EXPECT_EQ(texts(), (QStringList{warning, warning, "Arquivo " + path("outro.rem") + " gerado !"}));
    // The stored name has no extension: outro.rem is kept as "outro", in the same way as
    // PG130300.REM is kept as "PG130300".
    EXPECT_EQ(situacao(), "E/outro");
}

TEST_F(RunTest, ABatchAnswerThatIsTheExistingFileStopsAndSaysWhy)
{
    QFile existing(path("PG130300.REM"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The second answer must stay unused. In batch mode the run stops when it is given the
    // existing file again, where the interactive dialog of the previous test asks once more. The
    // folder check at the end shows that nunca.rem was not created.
    messages_.files = {path("PG130300.REM"), QStringLiteral("nunca.rem")};
    qputenv("KF_BATCH", "1");
    EXPECT_THROW(run(), kf::Abort);
    qunsetenv("KF_BATCH");
    EXPECT_EQ(texts(), (QStringList{"O arquivo " + path("PG130300.REM") + " já existe no diretório! Por favor, digite outro nome!",
                                    "O arquivo " + path("PG130300.REM") +
                                        " já existe no diretório e foi escolhido de novo! Envio do arquivo cancelado !"}));
    EXPECT_EQ(situacao(), "A/-");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"PG130300.REM"});
}

// The generator's pre-checks, one fixture change each, with the log rows
// they give (in the order the checks run), kept after the report.
TEST_F(RunTest, PreChecksLogTheirMessages)
{
    // These texts are taken out of the table because they are long or needed more than once:
    // digito, for instance, is also the second message when the bar code digit is missing.
    const QString fator31 = "O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!";
    const QString digito = "O código de barras do título NF88123 não confere com o seu dígito verificador!";
    struct Case {
        const char* name;
        const char* sql;
        QStringList messages;
    };
    // A document value of zero makes the run rebuild the bar code from the title's fields, so the
    // rebuilt cases set it together with one bad input. In the last case, expenses of 3000 exceed
    // the 2,560.40 of title 1002 plus its discounts. Where two messages are listed, both checks
    // fail on the same title and their order counts.
    const Case cases[] = {
        {"blank modality", "UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = ' ' WHERE sequencial_titulo_pagar = 1003",
         {"Modalidade de pagamento inválida ou não preenchida!"}},
        {"no supplier bank", "UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = NULL, "
                             "codigo_banco_fornecedor = NULL WHERE sequencial_titulo_pagar = 1001; "
                             "UPDATE kepra_mat.fornecedor SET codigo_banco = NULL WHERE codigo_fornecedor = 100",
         {"Código banco fornecedor incorreto!"}},
        {"modality 02 without agency digit",
         "UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '02' WHERE sequencial_titulo_pagar = 1001; "
         "UPDATE kepra_mat.fornecedor SET digito_agencia = ' ' WHERE codigo_fornecedor = 100",
         {"Verifique a Agencia e dígito da Agência!",
          "Modalidade de pagamento 02 não é gerada no arquivo CNAB 240 (título 4521/1)!"}},
        {"no account", "UPDATE kepra_mat.fornecedor SET conta_corrente_fornecedor = NULL WHERE codigo_fornecedor = 100",
         {"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        {"no wallet at Bradesco", "UPDATE kepra_fin.titulo_pagar_modalidade SET carteira = NULL WHERE sequencial_titulo_pagar = 1002",
         {"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"}},
        {"short key at Bradesco", "UPDATE kepra_fin.titulo_pagar_modalidade SET nosso_numero = '1234' WHERE sequencial_titulo_pagar = 1002",
         {"A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"}},
        {"no bar code digit", "UPDATE kepra_fin.titulo_pagar_modalidade SET digito_codigo_barra = NULL WHERE sequencial_titulo_pagar = 1002",
         {"A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!", digito}},
        {"no due-date factor", "UPDATE kepra_fin.titulo_pagar_modalidade SET fator_vencimento = NULL WHERE sequencial_titulo_pagar = 1002",
         {fator31}}, // factor 0000 happens to keep the general digit 1
        {"title number with two dashes",
         "UPDATE kepra_fin.titulo_pagar SET numero_titulo = '45-21-1' WHERE sequencial_titulo_pagar = 1001",
         {"Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"}},
        {"rebuilt bar code with letters in the free field",
         "UPDATE kepra_fin.titulo_pagar_modalidade SET valor_documento = 0, campo_livre = 'ABC' WHERE sequencial_titulo_pagar = 1002",
         {"O código de barras montado para o título NF88123 não tem 44 dígitos com o dígito verificador correto!"}},
        {"rebuilt bar code on the factor's base day",
         "UPDATE kepra_fin.titulo_pagar_modalidade SET valor_documento = 0 WHERE sequencial_titulo_pagar = 1002; "
         "UPDATE kepra_fin.titulo_pagar SET data_vencimento_original = '1997-10-07' WHERE sequencial_titulo_pagar = 1002",
         {"A data de vencimento do título NF88123 não permite calcular o fator de vencimento do código de barras!"}},
        {"negative value", "UPDATE kepra_fin.titulo_pagar_modalidade SET valor = -10 WHERE sequencial_titulo_pagar = 1001",
         {"O valor a pagar do título 4521/1, seus acréscimos e descontos não podem ser negativos!"}},
        {"additions above value and discounts",
         "UPDATE kepra_fin.titulo_pagar SET despesas = 3000 WHERE sequencial_titulo_pagar = 1002",
         {"Os acréscimos do título NF88123 são maiores que o valor a pagar somado aos descontos: o valor do documento "
          "não pode ser negativo!"}},
    };
    for (const Case& c : cases) {
        exec("BEGIN");
        exec(c.sql);
        messages_.shown.clear();
        report_.reset();
        EXPECT_THROW(run(), kf::Abort) << c.name;
        EXPECT_EQ(texts(), QStringList{"Envio do arquivo cancelado !"}) << c.name;
        ASSERT_TRUE(report_) << c.name;
        // The whole list is compared, so an additional message fails the case as much as a missing
        // one or a changed order.
        EXPECT_EQ(report_->observacoes, c.messages) << c.name;
        // The stopped run keeps its rows.
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), std::to_string(c.messages.size())) << c.name;
        exec("ROLLBACK");
    }
    // A bar code rebuilt from a good due date passes and is written.
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET valor_documento = 0 WHERE sequencial_titulo_pagar = 1002");
    // Clears what the last stopped case showed. This change is made outside a transaction and
    // stays, which is harmless as the run below is the last step.
    messages_.shown.clear();
    run();
    EXPECT_EQ(texts(), QStringList{"Arquivo " + path("PG130300.REM") + " gerado !"});
}

TEST_F(RunTest, AReportThatFailsSaysWhyAndKeepsTheRunsLogRows)
{
    exec("UPDATE kepra_fin.titulo_pagar SET data_baixa = '2025-03-01' WHERE sequencial_titulo_pagar = 1001");
    // A fault in the report must not replace the outcome of the run: its reason is shown as a
    // message and the run still ends with Abort, not with the report's own error. The log rows
    // remain, so the inconsistency can still be looked up.
    setPreviewRelatorio([](TF_Relatorio_Log_Remessa_Pagfor&) { throw kf::Error("impressora indisponível"); });
    EXPECT_THROW(run(), kf::Abort);
    EXPECT_EQ(texts(), (QStringList{"Não foi possível mostrar o relatório de inconsistências: impressora indisponível",
                                    "Envio do arquivo cancelado !"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "1");
}

TEST_F(RunTest, ItemsComeInTheOrderOfKindAndKey)
{
    // Inserted after 505, so stored after it.
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor) "
         "VALUES (500, 1, 11, '01', '01', 'TED', 100.00)");
    // Plans that keep the stored order, so only an explicit order can put 500 first.
    exec("SET enable_hashjoin = off; SET enable_mergejoin = off; SET enable_indexscan = off; "
         "SET enable_bitmapscan = off; SET enable_sort = on");
    run();
    const QList<QByteArray> lines = readFile(path("PG130300.REM")).split('\n');
    ASSERT_GT(lines.size(), 7);
    EXPECT_EQ(lines[2].mid(73, 4) + " " + lines[4].mid(73, 4) + " " + lines[6].mid(73, 4), "D501 T500 T505");
}

TEST_F(RunTest, AFileCheckStoppedByANonNumericFieldShowsWhatItFoundFirst)
{
    // A header of 239 columns with a letter at column 8.
    const QByteArray f = QByteArray("0010000X") + QByteArray(231, ' ') + "\r\n";
    QFile out(path("check.REM"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f);
    out.close();
    envio_.AbrePagamento(1);
    // ValidaArquivoRemessa takes the file's path and the error count from this shared state, which
    // a run would have filled. The count is set to zero here so that the 1 expected at the end
    // comes from this check.
    estado().ArquivoRemessa = path("check.REM");
    estado().ErroArquivo = 0;
    EXPECT_THROW(ValidaArquivoRemessa(&senha_, &envio_), kf::Error);
    // The message about the length must be shown even though the check ends with an exception;
    // otherwise the user would see just the conversion error and not the faulty line.
    EXPECT_EQ(texts(), QStringList{"Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!"});
    EXPECT_EQ(estado().ErroArquivo, 1);
}

TEST_F(RunTest, MarkingRefusesAParameterRowThatIsNotUpdatedOnce)
{
    // A BEFORE trigger that returns NULL makes PostgreSQL skip the row without an error, so the
    // UPDATE succeeds with no row changed. The marking has to look at the number of rows changed
    // to notice it.
    exec("CREATE FUNCTION kepra_fin.ignora() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$");
    exec("CREATE TRIGGER ignora BEFORE UPDATE ON kepra_fin.parametro_pagamento_eletronico "
         "FOR EACH ROW EXECUTE FUNCTION kepra_fin.ignora()");
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), "Parâmetros de pagamento eletrônico da conta corrente 10 não encontrados para contar o "
                               "arquivo enviado! O arquivo " + path("PG130300.REM") +
                                   " foi removido e nada foi marcado como enviado!");
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), "A/-");
}

TEST_F(RunTest, MarkingInsideTheHostsTransactionUsesASavepoint)
{
    // A transaction is already open, so the marking cannot begin and commit one of its own. If it
    // did commit, the ROLLBACK below would no longer undo the mark and the count.
    exec("BEGIN");
    run();
    EXPECT_EQ(texts(), QStringList{"Arquivo " + path("PG130300.REM") + " gerado !"});
    EXPECT_EQ(situacao(), "E/PG130300");
    EXPECT_EQ(enviados(), "1");
    // The marking's lock timeout does not stay with the host's transaction.
    EXPECT_EQ(scalar("SHOW lock_timeout"), "0");
    // Still the host's transaction: its rollback undoes the marking.
    exec("ROLLBACK");
    // The rollback reaches the mark and the count but not the file, which is outside the database
    // and stays in the folder.
    EXPECT_EQ(situacao(), "A/-");
    EXPECT_EQ(enviados(), "0");
}

// The profile's settings of the frame, each against the generic generator's
// run with one setting changed.
TEST_F(RunTest, ProfileNamesTheFileAndWordsTheClosingMessage)
{
    exec("INSERT INTO kepra_fin.log_remessa_pagfor VALUES (999999, 1, 1, 'de outra execução')");
    // The log row of run 999999 is there before this run empties the log, so the last check tells
    // whether the emptying is limited to the run's own id.
    runPerfil([](PerfilGerador& p) {
        p.extensao = ".TXT";
        p.mensagemGerado = " gerado!";
        p.esvaziaLog = true; // only this run's rows: another run's stay
    });
    EXPECT_EQ(texts(), QStringList{"Arquivo " + path("PG130300.TXT") + " gerado!"});
    EXPECT_EQ(files(), QStringList{"PG130300.TXT"});
    // The extension chosen by the profile appears in the file's name and in the message, but not
    // in the name stored with the batch.
    EXPECT_EQ(situacao(), "E/PG130300");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor WHERE id_execucao = 999999"), "1");
}

TEST_F(RunTest, ValueTotalOfTheItemsReachesTheFileCheckOnlyWhenTheProfileKeepsIt)
{
    // A leftover value, so the zero expected after the run shows that it was reset and not just
    // left untouched.
    senha_.ValorTotalArquivo = 123;
    run();
    EXPECT_EQ(senha_.ValorTotalArquivo, 0);
    EXPECT_EQ(situacao(), "E/PG130300");
    removeFiles();
    // A batch marked as sent would be refused, so its state goes back to 'A'. The file of the
    // first run is removed for the same reason: its name is needed again.
    exec("UPDATE kepra_fin.pagamento_eletronico SET situacao = 'A', nome_arquivo = NULL");
    // The generic writer adds nothing to ValorTotalGerado, so the check now
    // compares the items' total with zero and refuses the file.
    messages_.shown.clear();
    runPerfil([](PerfilGerador& p) { p.valorTotalDosItens = true; });
    // The total is kept in cents: 1500000 + 256040 + 321055 + 84510 + 500000 = 2661605, one term
    // for each item of the batch.
    EXPECT_EQ(senha_.ValorTotalArquivo, 2661605); // 15,000.00 + 2,560.40 + 3,210.55 + 845.10 + 5,000.00
    EXPECT_EQ(texts(), (QStringList{"O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!",
                                    rejeitado(path("PG130300.REM"))}));
    EXPECT_EQ(situacao(), "A/-");
    // The stored name was cleared, so the number is 00 again; the rejected
    // file is kept under a name no uploader sends.
    EXPECT_EQ(files(), QStringList{"PG130300.REM.rejeitado"});
}

TEST_F(RunTest, EmptyBatchVariantsOfTheProfile)
{
    exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
         "numero_pagamento, data_pagamento) VALUES (2, 1, 10, 2, '2025-03-14')");
    // Two of the expected stops: a blank directory and an existing file. They tell how far the run
    // went before it noticed that the batch has no items.
    const QString semDiretorio = "É necessário parametrizar o diretório do arquivo de remessa!";
    const QString existe = "O arquivo " + path("PG130300.REM") + " já existe no diretório! Por favor, digite outro nome!";
    struct Case {
        const char* name;
        SemItens semItens;
        bool diretorioEmBranco;
        bool arquivoExiste;
        QStringList messages;
        bool interrompe; // kf::Abort
        QStringList arquivos;
    };
    // The variants differ in where the run ends. Ending before the directory, a blank one goes
    // unnoticed; ending after the name, the directory and an existing file are dealt with first.
    // Writing gives a file with the trailer alone, which the check refuses and keeps as .rejeitado
    // without an Abort.
    const Case cases[] = {
        {"ends before the directory", SemItens::EncerraAntesDoDiretorio, true, false, {}, false, {}},
        {"ends after the name: directory tested", SemItens::EncerraAposNome, true, false, {semDiretorio}, true, {}},
        {"ends after the name: existing file asked", SemItens::EncerraAposNome, false, true, {existe}, true, {"PG130300.REM"}},
        {"ends after the name", SemItens::EncerraAposNome, false, false, {}, false, {}},
        {"writes: the check refuses the trailer alone", SemItens::Escreve, false, false,
         {"Problemas com o Header do arquivo, tente gerá-lo novamente!", rejeitado(path("PG130300.REM"))}, false,
         {"PG130300.REM.rejeitado"}},
    };
    for (const Case& c : cases) {
        exec("BEGIN");
        if (c.diretorioEmBranco)
            exec("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = ' '");
        if (c.arquivoExiste) {
            // The file is created empty and closed when f leaves this block, before the run looks
            // for it.
            QFile f(path("PG130300.REM"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        messages_.shown.clear();
        // Set again in each pass so that a question about the name is answered with a cancel; this
        // is what turns the existing file case into an Abort.
        messages_.files = {std::nullopt};
        // Tells a quiet end from an Abort. Both leave the batch unsent, and a quiet end shows no
        // message either, so the other checks could not separate the two.
        bool interrompeu = false;
        try {
            runPerfil([&](PerfilGerador& p) { p.semItens = c.semItens; }, 2);
        } catch (const kf::Abort&) {
            interrompeu = true;
        }
        EXPECT_EQ(interrompeu, c.interrompe) << c.name;
        EXPECT_EQ(texts(), c.messages) << c.name;
        EXPECT_EQ(files(), c.arquivos) << c.name;
        EXPECT_EQ(scalar("SELECT situacao FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento = 2"), "A") << c.name;
        exec("ROLLBACK");
        // The rejected file and the one created by the case survive the rollback; left there, they
        // would change the file list of the next case.
        removeFiles();
    }
}

TEST_F(RunTest, BlankDirectoryIsTakenAsItIsWhenTheProfileTestsForEmptyOnly)
{
    exec("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '  '");
    EXPECT_THROW(run(), kf::Abort);
    EXPECT_EQ(texts(), QStringList{"É necessário parametrizar o diretório do arquivo de remessa!"});
    messages_.shown.clear();
    try {
        // With this setting two spaces pass as a directory. The separator is added to them, and
        // the run goes on until the file cannot be created.
        runPerfil([](PerfilGerador& p) { p.diretorioSoVazio = true; });
        ADD_FAILURE() << "no error";
    } catch (const kf::Error& e) {
        // Three spaces before the slash: one belongs to the message and two are the directory,
        // taken without trimming.
        EXPECT_TRUE(e.message().startsWith("Não foi possível criar o arquivo   /PG130300.REM")) << e.message().toStdString();
    }
    EXPECT_TRUE(texts().isEmpty());
    // An empty directory is refused in either case.
    exec("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = ''");
    // No clearing is needed before this run, because the check above has just shown that the list
    // of messages is empty.
    EXPECT_THROW(runPerfil([](PerfilGerador& p) { p.diretorioSoVazio = true; }), kf::Abort);
    EXPECT_EQ(texts(), QStringList{"É necessário parametrizar o diretório do arquivo de remessa!"});
    EXPECT_EQ(situacao(), "A/-");
}

// A title (DARF 1003) and the transfer 505 without a modality, under each
// wording and place of the modality check; the generator's own check logs
// "própria" and the row's kind for the same rows.
TEST_F(RunTest, ModalityCheckVariantsOfTheProfile)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = ' ' WHERE sequencial_titulo_pagar = 1003");
    exec("UPDATE kepra_fin.item_pagamento_transferencia SET modalidade_pagamento = NULL WHERE sequencial_item_pagamento = 505");
    const QString plain = "Modalidade de pagamento inválida ou não preenchida!";
    const QString lanc = "Modalidade/Lançamento de pagamento inválida ou não preenchida!";
    struct Case {
        const char* name;
        VerificacaoModalidade variante;
        bool antes;
        QStringList messages;
    };
    // The messages follow the rows, title (D) before transfer (T), and within a row the order
    // depends on `antes`. With titles only, the transfer gets just the generator's own message;
    // with the long wording in titles and all rows, the title gets both texts, one before and one
    // after the own check.
    const Case cases[] = {
        {"every row, before", VerificacaoModalidade::TodasAsLinhas, true, {plain, "própria D", plain, "própria T"}},
        {"every row, after", VerificacaoModalidade::TodasAsLinhas, false, {"própria D", plain, "própria T", plain}},
        {"titles only", VerificacaoModalidade::SoTitulos, false, {"própria D", plain, "própria T"}},
        {"titles also in the long wording", VerificacaoModalidade::LancamentoNosTitulosETodas, false,
         {lanc, "própria D", plain, "própria T", plain}},
        {"long wording only", VerificacaoModalidade::SoLancamento, false, {"própria D", lanc, "própria T", lanc}},
    };
    // No transaction is needed here: a stopped run marks nothing and writes no file, and its
    // report shows just its own log rows, so those left by the earlier cases do not appear.
    for (const Case& c : cases) {
        messages_.shown.clear();
        report_.reset();
        EXPECT_THROW(runPerfil([&](PerfilGerador& p) {
                         p.verificaModalidade = c.variante;
                         p.modalidadeAntesDasProprias = c.antes;
                         p.verificaItem = [](const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado&,
                                             const QDate&, LogRemessa& log) {
                             // Trimming makes the title's single space and the transfer's NULL
                             // count alike as missing, so this check logs for the same two rows as
                             // the profile's.
                             if (i.MODALIDADE_PAGAMENTO.trimmed().isEmpty())
                                 log.GravaLogRemessa("própria " + i.TIPO.trimmed(), i.SEQUENCIAL_TITULO_PAGAR,
                                                     i.CODIGO_FORNECEDOR);
                         };
                     }),
                     kf::Abort)
            << c.name;
        ASSERT_TRUE(report_) << c.name;
        EXPECT_EQ(report_->observacoes, c.messages) << c.name;
    }
}

// The supplier's CNPJ or CPF under each reading of the switch: supplier 100
// (title 1001) made a person with a wrong CPF; supplier 101 (title 1002) has
// a wrong CNPJ in the demo data.
TEST_F(RunTest, CnpjCpfCheckVariantsOfTheProfile)
{
    // 529.982.247-25 is a valid CPF, so ending it in 24 makes its last check digit wrong.
    // `corrige` below puts the 25 back and also gives supplier 101 a valid CNPJ.
    exec("UPDATE kepra_mat.fornecedor SET tipo_pessoa = 'F', cgc = '529.982.247-24' WHERE codigo_fornecedor = 100");
    const QStringList invalidos = {"CPF 529.982.247-24 está inválido!", "CNPJ 22.333.444/0001-05 está inválido!"};
    const QStringList gerado = {"Arquivo " + path("PG130300.REM") + " gerado !"};
    const char* corrige = "UPDATE kepra_mat.fornecedor SET cgc = '529.982.247-25' WHERE codigo_fornecedor = 100; "
                          "UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0005-05' WHERE codigo_fornecedor = 101";
    // Inside this test the enumerator Relatorio hides the struct of the same name; report_ is
    // still of the struct's type.
    enum Fim { Gera, Relatorio, ErroConversao };
    struct Case {
        VerificacaoCnpjCpf modo;
        const char* chave; // CONFIG_KEPRA.VALIDAR_CNPJ_CPF
        const char* sql;
        Fim fim;
    };
    // The modes differ in how they read the switch when it is NULL: PorTitulo takes it as off,
    // while ComoInteiro converts it to a number and fails on the empty text. Nunca generates the
    // file in spite of the wrong numbers. With the numbers corrected, a switch of 1 lets the batch
    // through in both modes.
    const Case cases[] = {
        {VerificacaoCnpjCpf::Nunca, "1", "", Gera},
        {VerificacaoCnpjCpf::Nunca, "NULL", "", Gera},
        {VerificacaoCnpjCpf::PorTitulo, "1", "", Relatorio},
        {VerificacaoCnpjCpf::PorTitulo, "0", "", Gera},
        {VerificacaoCnpjCpf::PorTitulo, "NULL", "", Gera},
        {VerificacaoCnpjCpf::PorTitulo, "1", corrige, Gera},
        {VerificacaoCnpjCpf::ComoInteiro, "1", "", Relatorio},
        {VerificacaoCnpjCpf::ComoInteiro, "0", "", Gera},
        {VerificacaoCnpjCpf::ComoInteiro, "NULL", "", ErroConversao},
        {VerificacaoCnpjCpf::ComoInteiro, "1", corrige, Gera},
    };
    for (const Case& c : cases) {
        // The cases have no name of their own, so one is built from the mode's number, the switch
        // and the correction, giving for example "2 1 corrected" for a mode whose value is 2.
        const std::string name = std::to_string(int(c.modo)) + " " + c.chave + (*c.sql ? " corrected" : "");
        exec("BEGIN");
        exec(std::string("UPDATE kepra.config_kepra SET validar_cnpj_cpf = ") + c.chave);
        if (*c.sql)
            exec(c.sql);
        messages_.shown.clear();
        report_.reset();
        // Kept as a lambda because the three outcomes below run the same profile but expect a
        // normal end, an Abort or a conversion error.
        auto roda = [&] { runPerfil([&](PerfilGerador& p) { p.verificaCnpjCpf = c.modo; }); };
        switch (c.fim) {
        case Gera:
            roda();
            EXPECT_EQ(texts(), gerado) << name;
            break;
        case Relatorio:
            EXPECT_THROW(roda(), kf::Abort) << name;
            ASSERT_TRUE(report_) << name;
            EXPECT_EQ(report_->observacoes, invalidos) << name;
            break;
        case ErroConversao:
            try {
                roda();
                ADD_FAILURE() << name << ": no error";
            } catch (const kf::ConversionError& e) {
                // The quotes are empty because the NULL switch was read as an empty text. The
                // error has its own type, so it is not confused with the Abort of an inconsistent
                // batch.
                EXPECT_EQ(e.message(), "'' não é um valor inteiro válido") << name;
            }
            EXPECT_TRUE(files().isEmpty()) << name;
            break;
        }
        exec("ROLLBACK");
        removeFiles();
    }
}

} // namespace

namespace {

// A batch is sent once: refused when it is already sent as the run starts
// (nothing written, not even log rows), and when another session sends it
// while this run waits in the file dialog (refused by the marking, which
// reads the batch locked: no file under the chosen name, nothing counted).
TEST_F(RunTest, ABatchAlreadySentIsRefused)
{
    const QString recusa = "O pagamento 1 já foi enviado no arquivo PG120399! Envio do arquivo cancelado !";
    // Opened before the batch is marked, and the generator is called directly because run() would
    // open it again. The refusal must therefore come from the state read when the run starts, not
    // from what the dialog had loaded.
    envio_.AbrePagamento(1);
    exec("UPDATE kepra_fin.pagamento_eletronico SET situacao = 'E', nome_arquivo = 'PG120399'");
    TF_Enviar_Pagamento_Banco* variavel = &envio_;
    EXPECT_THROW(GeraPagamentoEletronicoCNAB240(&variavel, &senha_), kf::Abort);
    EXPECT_EQ(texts(), QStringList{recusa});
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
    EXPECT_EQ(enviados(), "0");

    // Sent by another session while this run asks for another name.
    exec("UPDATE kepra_fin.pagamento_eletronico SET situacao = 'A', nome_arquivo = NULL");
    QFile existente(path("PG130300.REM"));
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.close();
    // Runs a hook before giving the recorded answer, which places the other session's change
    // exactly while the run waits for a file name.
    struct OutraSessao : RecordingMessageService {
        std::function<void()> antes;
        std::optional<QString> chooseFile(const FileDialogRequest& r) override
        {
            antes();
            return RecordingMessageService::chooseFile(r);
        }
    } dialogos;
    // A second connection, whose update is committed at once. The run may hold no lock on the
    // batch's row while it asks: both sessions are driven from this one thread, so the update
    // would wait for a lock that is not going to be released.
    host::Conn outra = db_->connect();
    dialogos.antes = [&] {
        host::exec(outra.get(), "UPDATE kepra_fin.pagamento_eletronico SET situacao = 'E', nome_arquivo = 'PG120399'");
    };
    dialogos.files = {QStringLiteral("outro.rem")};
    setMessageService(&dialogos);
    EXPECT_THROW(run(), kf::Abort);
    // The service is a pointer to an object local to this test, so the fixture's service is put
    // back as soon as the run is over.
    setMessageService(&messages_);
    ASSERT_FALSE(dialogos.shown.empty());
    // The last message is the refusal; the warning about the existing file comes before it, since
    // that is what opened the dialog.
    EXPECT_EQ(dialogos.shown.back().text, recusa);
    // Just the file the test created itself: nothing was left under outro.rem. The name stored by
    // the other session is kept too, and the count of this run stays at zero.
    EXPECT_EQ(files(), QStringList{"PG130300.REM"});
    EXPECT_EQ(situacao(), "E/PG120399");
    EXPECT_EQ(enviados(), "0");
}

// The detail records of a batch are counted from its items before anything
// is written: 50,000 A+B items are 100,000 records, one more than the 5-digit
// record number holds; a profile's own limit is met exactly or refused.
TEST_F(RunTest, ABatchOrAFileOverTheRecordLimitIsRefusedBeforeWriting)
{
    const QString lote = "O lote da modalidade de pagamento 01 e finalidade 01 do pagamento 1 teria %1 registros de "
                         "detalhe, mais que o limite de %2 registros por lote! Envio do arquivo cancelado !";
    const QString arquivo = "O arquivo do pagamento 1 teria %1 registros, mais que o limite de %2 registros por "
                            "arquivo! Envio do arquivo cancelado !";
    struct Case {
        const char* name;
        int titulos;           // titles added to batch 01/01 (A+B each)
        qint64 limiteLote;     // 0: the profile's default
        qint64 limiteArquivo;  // 0: the profile's default
        QString recusa;        // empty: the file is written
    };
    // The demo batch's file has 18 records: its batch 01/01 has 4 detail records.
    const Case cases[] = {
        {"default batch limit", 49999, 0, 0, lote.arg(100002).arg(99999)},
        {"batch limit met exactly", 0, 4, 0, {}},
        {"batch limit passed by one", 0, 3, 0, lote.arg(4).arg(3)},
        {"file limit met exactly", 0, 0, 18, {}},
        {"file limit passed by one", 0, 0, 17, arquivo.arg(18).arg(17)},
    };
    for (const Case& c : cases) {
        exec("BEGIN");
        if (c.titulos > 0) {
            const std::string n = std::to_string(c.titulos);
            // Keys from 200001 up do not clash with the demo data. Modality 01 and purpose 01 put
            // the titles in the same batch as the demo title and transfer, which is what makes
            // that batch exceed the limit.
            exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, "
                 "numero_titulo, data_vencimento, data_vencimento_original) SELECT 200000 + g, 1, 100, 'NF' || g, "
                 "'2025-03-14', '2025-03-14' FROM generate_series(1, " + n + ") g");
            exec("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, "
                 "finalidade_doc, tipo_documento, codigo_banco_modalidade, codigo_banco_fornecedor, valor) "
                 "SELECT 200000 + g, '01', '01', '02', 341, 341, 10 FROM generate_series(1, " + n + ") g");
            exec("INSERT INTO kepra_fin.item_pagamento_eletronico SELECT 200000 + g, 1, 200000 + g "
                 "FROM generate_series(1, " + n + ") g");
        }
        messages_.shown.clear();
        bool interrompeu = false;
        try {
            runPerfil([&](PerfilGerador& p) {
                // Zero leaves the profile's own limit in force, as the table says; it is not
                // passed on as a limit of zero records.
                if (c.limiteLote)
                    p.limiteRegistrosLote = c.limiteLote;
                if (c.limiteArquivo)
                    p.limiteRegistrosArquivo = c.limiteArquivo;
            });
        } catch (const kf::Abort&) {
            interrompeu = true;
        }
        if (!c.recusa.isEmpty()) {
            EXPECT_TRUE(interrompeu) << c.name;
            EXPECT_EQ(texts(), QStringList{c.recusa}) << c.name;
            // The count is made before the file is created, so a refusal leaves neither a partial
            // file nor a rejected one.
            EXPECT_TRUE(files().isEmpty()) << c.name;
            EXPECT_EQ(situacao(), "A/-") << c.name;
        } else {
            EXPECT_FALSE(interrompeu) << c.name;
            EXPECT_EQ(files(), QStringList{"PG130300.REM"}) << c.name;
        }
        exec("ROLLBACK");
        removeFiles();
    }
}

// A symbolic link at the file's name, even one pointing nowhere, is refused:
// nothing is created where it points and nothing is marked.
TEST_F(RunTest, ALinkAtTheTargetIsRefused)
{
    QTemporaryDir fora;
    // The target lies in another folder and is not created, so the link points nowhere. A plain
    // existence test follows links and would take the name as free; writing through it would then
    // create this file outside the remittance folder.
    const QString alvo = QDir(fora.path()).filePath("fora.REM");
    ASSERT_EQ(symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(path("PG130300.REM")).constData()), 0);
    EXPECT_THROW(run(), kf::Abort);
    EXPECT_EQ(texts(), QStringList{"O arquivo " + path("PG130300.REM") +
                                   " é um link simbólico e não pode receber o arquivo de remessa! Envio do arquivo cancelado !"});
    EXPECT_FALSE(QFileInfo::exists(alvo));
    EXPECT_EQ(situacao(), "A/-");
}

// Bank files are readable by their owner only, unless the setting widens them.
TEST_F(RunTest, BankFilesAreCreatedForTheirOwnerOnly)
{
    struct Case {
        const char* permissao; // KF_REMESSA_PERMISSAO; nullptr: unset
        mode_t modo;           // 0: refused
    };
    // Unset gives 0600. "644" is read as octal even without a leading zero. 0777 is above the
    // range, 0400 is below it because the owner could not write, and "rw" is not a number.
    const Case cases[] = {{nullptr, 0600}, {"0640", 0640}, {"644", 0644}, {"0777", 0}, {"0400", 0}, {"rw", 0}};
    // With a mask of zero the file has exactly the mode the run asks for, so a mode that is too
    // wide cannot be hidden by the environment's mask. umask returns the old value, which is
    // restored after the loop.
    const mode_t umaskAntes = umask(0);
    for (const Case& c : cases) {
        const std::string nome = c.permissao ? c.permissao : "unset";
        if (c.permissao)
            qputenv("KF_REMESSA_PERMISSAO", c.permissao);
        exec("BEGIN");
        messages_.shown.clear();
        if (c.modo) {
            run();
            struct stat st;
            ASSERT_EQ(stat(QFile::encodeName(path("PG130300.REM")).constData(), &st), 0) << nome;
            EXPECT_EQ(st.st_mode & 0777, c.modo) << nome;
        } else {
            try {
                run();
                ADD_FAILURE() << nome << ": not refused";
            } catch (const kf::Error& e) {
                EXPECT_EQ(e.message(), QString("A configuração remessa_permissao tem o valor inválido %1: use um modo "
                                               "octal de 0600 a 0666!")
                                           .arg(c.permissao))
                    << nome;
            }
            // An invalid setting is refused before a file is created, not after it was written
            // with some other mode.
            EXPECT_TRUE(files().isEmpty()) << nome;
        }
        exec("ROLLBACK");
        removeFiles();
        qunsetenv("KF_REMESSA_PERMISSAO");
    }
    umask(umaskAntes);
}

// DIAS_ATRASO: from the initial due date to the payment date; paid on a
// Monday, a due date on a Saturday or Sunday counts from the Monday after it,
// however many weeks lie between.
TEST_F(RunTest, DaysLateCountAWeekendDueDateFromTheFollowingMonday)
{
    struct Case {
        const char* pagamento;
        const char* vencimento; // NULL for none
        int dias;
    };
    // Saturday 8 March counts from Monday the 10th, so payment on the 17th is 7 days late. The
    // shift also applies to a later date: Saturday the 22nd becomes the 24th and gives 17 - 24 =
    // -7, not -5. Paid on a Tuesday there is no shift, and 18 - 15 = 3.
    const Case cases[] = {
        {"2025-03-17", "'2025-03-15'", 0},  // Monday; Saturday before
        {"2025-03-17", "'2025-03-16'", 0},  // Sunday before
        {"2025-03-17", "'2025-03-08'", 7},  // Saturday a week before
        {"2025-03-17", "'2025-03-09'", 7},  // Sunday a week before
        {"2025-03-17", "'2025-03-01'", 14}, // two weeks
        {"2025-03-17", "'2025-03-14'", 3},  // Friday: counted as it is
        {"2025-03-17", "'2025-03-22'", -7}, // Saturday after: not late
        {"2025-03-18", "'2025-03-15'", 3},  // paid on a Tuesday
        {"2025-03-17", "NULL", 0},
    };
    for (const Case& c : cases) {
        const std::string nome = std::string(c.pagamento) + " " + c.vencimento;
        exec(std::string("UPDATE kepra_fin.pagamento_eletronico SET data_pagamento = '") + c.pagamento + "'");
        exec(std::string("UPDATE kepra_fin.titulo_pagar SET data_vencimento_original = ") + c.vencimento +
             " WHERE sequencial_titulo_pagar = 1001");
        envio_.AbrePagamento(1);
        // The items query is opened after both dates are set, since DIAS_ATRASO is computed in it.
        // No rollback is needed between cases, because each one overwrites both dates.
        abreItens(envio_);
        db::Query& q = envio_.Q_Arquivo;
        ASSERT_FALSE(q.Eof()) << nome;
        // Makes sure that the first row is the title whose due date was changed; the days late of
        // another item would prove nothing.
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsLargeInt(), 1001) << nome;
        EXPECT_EQ(q.FieldByName("DIAS_ATRASO").AsInteger(), c.dias) << nome;
    }
}

// The computed columns the bank generators read from the items query.
TEST_F(RunTest, ItemsQueryCarriesTheColumnsTheGeneratorsRead)
{
    exec("UPDATE kepra_fin.banco SET codigo_ispb = '60701190' WHERE codigo_banco = 341");
    exec("UPDATE kepra_fin.titulo_pagar SET origem = 'L' WHERE sequencial_titulo_pagar = 1001");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET hora_consulta_saldo = '2025-03-14 14:35' "
         "WHERE sequencial_titulo_pagar = 1001");
    exec("UPDATE kepra_fis.empresa SET cnpj = '12.345.678/0001-95'");
    exec("UPDATE kepra_fin.conta_corrente SET codigo_banco = 341, digito_conta = '5' WHERE sequencial_conta_corrente = 11");
    envio_.AbrePagamento(1);
    abreItens(envio_);
    // Some values are rebuilt. The CNPJ gets a zero before its check digits: 11222333000181
    // becomes 112223330001081. An account with two digits, 56789-12, gives account 567891 and
    // digit 2, while 22334-5 stays 22334 and 5. INFORMACAO_PIX joins the CNPJ, the bank's
    // codigo_ispb and "CC".
    const char* colunas[] = {"CPF_FORNECEDOR", "CPF_FAVORECIDO", "CONTA_CORRENTE_HSBC", "DIGITO_CONTA_CORRENTE_HSBC",
                             "HORA_CONSULTA_SALDO", "INFORMACAO_PIX", "ORIGEM"};
    QMap<QString, QStringList> linhas;
    for (db::Query& q = envio_.Q_Arquivo; !q.Eof(); q.Next()) {
        QStringList valores;
        for (const char* c : colunas)
            valores << q.FieldByName(c).AsString();
        // The key is the kind and the item number, "D501" or "T505", so a title and a transfer
        // cannot overwrite one another and the checks do not depend on the order of the rows.
        linhas.insert(q.FieldByName("TIPO").AsString() + q.FieldByName("SEQUENCIAL_ITEM_PAGAMENTO").AsString(), valores);
    }
    // Title 1001: supplier 100 (CNPJ 11.222.333/0001-81, account 56789-12 at 341).
    EXPECT_EQ(linhas.value("D501"), (QStringList{"112223330001081", "112223330001081", "567891", "2", "1435",
                                                 "1122233300018160701190CC", "L"}));
    // Transfer 505 to the company's account 22334-5 at 341.
    EXPECT_EQ(linhas.value("T505"), (QStringList{"123456780001095", "123456780001095", "22334", "5", "",
                                                 "1234567800019560701190CC", "X"}));
}

// The log statements carry the generator's program tag.
TEST_F(RunTest, TheLogTestCarriesTheProfilesTag)
{
    exec("UPDATE kepra_fin.titulo_pagar SET data_baixa = '2025-03-01' WHERE sequencial_titulo_pagar = 1001");
    // The settled title makes the run log an inconsistency and stop, so the statement that counts
    // the log rows has been executed and can be found below.
    EXPECT_THROW(runPerfil([](PerfilGerador& p) { p.tag = "/*PRG #7990*/"; }), kf::Abort);
    // pg_prepared_statements lists the statements of the current session. It can see those of the
    // run because the data layer was attached to the test's own connection.
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_prepared_statements WHERE statement ILIKE '%count(*)%log_remessa_pagfor%' "
                     "AND statement LIKE '%/*PRG #7990*/%'"),
              "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE '%PRG #7863%'"), "0");
}

// A full disk is named as such (the system's text would be "No space left on device").
TEST(RemittanceFile, AFullDiskSaysSo)
{
    // On Linux, a write to /dev/full fails with the error of a full disk, so the case can be
    // tested without filling one. It needs neither database nor folder, hence a plain TEST without
    // the fixture.
    const int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    try {
        gravaTudo(fd, QByteArray(4096, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), "o disco está cheio (não há espaço livre no dispositivo)!");
    }
    close(fd);
}

} // namespace

namespace {

// A name taken by someone else while the file was written: nothing is
// replaced, the run asks again, with no lock held while it asks, and uses
// the new name, also one on another file system (the file is copied there).
TEST_F(RunTest, ANameTakenWhileWritingIsNotReplaced)
{
    // /dev/shm is normally a memory file system apart from the temporary folder's. A file cannot
    // be renamed or linked across file systems, which is why the second name needs a copy.
    QTemporaryDir outroSistema(QStringLiteral("/dev/shm/kf-remessa-XXXXXX"));
    ASSERT_TRUE(outroSistema.isValid());
    struct Dialogos : RecordingMessageService {
        std::function<void()> antes;
        std::optional<QString> chooseFile(const FileDialogRequest& r) override
        {
            antes();
            return RecordingMessageService::chooseFile(r);
        }
    } dialogos;
    std::string bloqueiosNoDialogo;
    dialogos.antes = [&] {
        // Counts, on the run's own connection and while the dialog is open, its advisory locks and
        // those of a transaction that has written. One held here would make other sessions wait
        // for as long as the user takes to answer.
        bloqueiosNoDialogo = scalar("SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype IN "
                                    "('advisory', 'transactionid')");
    };
    setMessageService(&dialogos);
    const QString novos[] = {path("outro.rem"), QDir(outroSistema.path()).filePath("outro.rem")};
    for (const QString& novo : novos) {
        dialogos.shown.clear();
        dialogos.files = {novo};
        // A mark that no count can equal: if the dialog were not opened, the comparison with "0"
        // would fail instead of passing on the value of the previous pass.
        bloqueiosNoDialogo = "?";
        runPerfil([this](PerfilGerador& p) {
            // Wraps the profile's writer: the original is copied into the capture before it is
            // replaced, and called first. The other file then appears after the run has checked
            // the name and written the records, but before the file receives its final name.
            p.escreve = [this, escreve = p.escreve](EscritaRemessa& e) {
                escreve(e);
                QFile alheio(path("PG130300.REM"));
                ASSERT_TRUE(alheio.open(QIODevice::WriteOnly));
                alheio.write("alheio");
            };
        });
        QStringList vistos;
        for (const auto& m : dialogos.shown)
            vistos << m.text;
        EXPECT_EQ(vistos, (QStringList{"O arquivo " + path("PG130300.REM") +
                                           " já existe no diretório! Por favor, digite outro nome!",
                                       "Arquivo " + novo + " gerado !"}));
        EXPECT_EQ(bloqueiosNoDialogo, "0") << novo.toStdString();
        EXPECT_EQ(readFile(path("PG130300.REM")), "alheio");
        // One LF per record, so 18 shows that the whole file arrived under the new name, by copy
        // as well as within the same file system.
        EXPECT_EQ(readFile(novo).count('\n'), 18) << novo.toStdString();
        EXPECT_EQ(situacao(), "E/outro");
        // The batch is made unsent again for the second name, since a sent batch is refused at the
        // start. The folder is emptied too, so that the name is again free when the run begins.
        exec("UPDATE kepra_fin.pagamento_eletronico SET situacao = 'A', nome_arquivo = NULL");
        removeFiles();
    }
    setMessageService(&messages_);
}

} // namespace

namespace {

// The records counted before writing are those the writer then writes.
TEST_F(RunTest, TheRecordsCountedBeforeWritingAreTheOnesWritten)
{
    struct Case {
        const char* name;
        const char* sql;
        int detalhes;
    };
    // The demo items add up to 8: A+B for the title and for the transfer are 4, O and N one each,
    // J and J-52 two. The FGTS mark adds a W record to the bill, which makes 9.
    const Case cases[] = {
        {"demo batch: A+B twice, O, N, J+J-52", "", 8},
        {"the bill paid with FGTS: O and W", "UPDATE kepra_fin.titulo_pagar_modalidade SET pagamento_fgts = 1 "
                                             "WHERE sequencial_titulo_pagar = 1004", 9},
    };
    for (const Case& c : cases) {
        exec("BEGIN");
        if (*c.sql)
            exec(c.sql);
        envio_.AbrePagamento(1);
        abreItens(envio_);
        int contados = 0;
        // Applies to each row of the items query the function that tells how many detail records
        // it will take. The record limits depend on this sum, so a difference from the writer
        // would let an oversized batch through or refuse a good one.
        for (db::Query& q = envio_.Q_Arquivo; !q.Eof(); q.Next())
            contados += registrosCnab240(lerItem(q));
        // The loop above has left the items query at its end; run() opens the batch anew, so the
        // writer starts again from the first item.
        run();
        EXPECT_EQ(contados, c.detalhes) << c.name;
        // The writer's own count, kept in the shared state after the run, has to equal the figure
        // added up beforehand.
        EXPECT_EQ(estado().QtdeDetalhesGerados, c.detalhes) << c.name;
        exec("ROLLBACK");
        removeFiles();
    }
}

} // namespace
