// kepra-host exportar through the real libkeprafin.so: the typed spreadsheet,
// the workbook read by its texts, the query's listing to PDF, the command's
// own answers (replacing a file only with --sobrescrever, never opening the
// spreadsheet), the texts on standard error, the path printed, and the exit
// codes for a file written, a refusal or failure, and bad usage.
#include "db_fixture.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the exportar command. Each test runs the host as a child process against the
// fixture's database, with its working directory in a temporary folder, so a relative name in the
// arguments and a file read back through contents() mean the same place.
class ExportarHostTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_host (codigo integer, nome varchar(20), cep varchar(8))");
        // The cep values are text made of digits, one with a leading zero: read back as a number,
        // 01234567 would come out as 1234567, which is how the read-back test tells typed cells
        // apart.
        exec("insert into t_host values (1, 'Ana', '01234567'), (2, 'Bia', '12345678')");
    }

    struct Run {
        int exitCode = -1;
        QString out, err;
    };
    Run host(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child connects to this test's own database; the rest of the environment is passed on
        // as it is.
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        // Answers set in the caller's environment would reach the child and could change its exit
        // code, so they are taken out.
        env.remove("KF_BATCH_ANSWERS");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir_.path());
        p.start(KF_HOST_PROGRAM, args);
        // A fatal ASSERT cannot be used in a function that returns a value. After a timeout the
        // test is marked failed and goes on with whatever was read.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // A file that cannot be opened reads as empty, so a missing file fails the check on its first
    // bytes.
    QByteArray contents(const QString& name) const
    {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// The order is fixed so that the sheet's rows are known: the header in row 1, Ana in row 2, Bia in
// row 3.
const char* const kSql = "select codigo, nome, cep from t_host order by codigo";
// This question is expected on standard error whether the file is kept or replaced; the exit code,
// the printed path and the content tell the two apart.
const char* const kSobrescrever = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";

TEST_F(ExportarHostTest, WritesAnswersAndExitsAsTheCaseAsks)
{
    struct Case {
        const char* what;
        QStringList args;
        // Created under the name in written, not the one in args: for --pdf velho the old file is
        // velho.pdf, since the command adds the extension. Null means no file beforehand.
        const char* existing; // a file there before, with this content
        int exitCode;
        const char* printed;  // the path printed, or empty
        QStringList stderrHas;
        // Empty when no file is expected, which skips the check of the content.
        const char* written;  // the file written and its first bytes, or empty
        // PK opens a zip container, which an xlsx file is, and %PDF opens a PDF. Where the old
        // file must survive, this is its old text.
        const char* magic;
    };
    const Case cases[] = {
        {"typed spreadsheet", {"--xlsx", "r.xlsx"}, nullptr, 0, "r.xlsx",
         {".:: Processo Concluído ::.: Exportação concluída! \r\nDeseja visualizar a planilha?"}, "r.xlsx", "PK"},
        {"an existing file is kept without --sobrescrever", {"--xlsx", "r.xlsx"}, "antigo", 1, "", {kSobrescrever},
         "r.xlsx", "antigo"},
        {"and replaced with it", {"--xlsx", "r.xlsx", "--sobrescrever"}, "antigo", 0, "r.xlsx", {kSobrescrever},
         "r.xlsx", "PK"},
        {"workbook of two columns", {"--xlsx", "w.xlsx", "--colunas", "2"}, nullptr, 0, "w.xlsx",
         {"Relatório exportado com sucesso"}, "w.xlsx", "PK"},
        {"listing to a path without .pdf", {"--pdf", "lista"}, nullptr, 0, "lista.pdf",
         {"Relatório exportado com sucesso"}, "lista.pdf", "%PDF"},
        {"listing to a path ending in .PDF", {"--pdf", "lista.PDF"}, nullptr, 0, "lista.PDF", {}, "lista.PDF", "%PDF"},
        {"an existing PDF kept", {"--pdf", "velho"}, "antigo", 1, "", {kSobrescrever}, "velho.pdf", "antigo"},
        {"a folder that does not exist", {"--pdf", "nada/lista"}, nullptr, 1, "",
         {"Erro ao Gerar Arquivo! Não foi possível gravar o arquivo nada/lista.pdf: a pasta do arquivo não existe."},
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases use r.xlsx, and one left by an earlier case would bring up the overwrite
        // question in the next, so each case starts from an empty folder.
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir_.filePath(f));
        if (c.existing) {
            // The file object ends with this block, so the old content is flushed and closed
            // before the host starts.
            QFile f(dir_.filePath(c.written));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.existing);
        }
        const Run r = host(QStringList{"exportar", "--sql", kSql} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // Compared whole: a refused or failed export must print nothing at all on standard output.
        EXPECT_EQ(r.out.trimmed(), QString::fromUtf8(c.printed));
        for (const QString& s : c.stderrHas)
            EXPECT_TRUE(r.err.contains(s)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Advertência")) << "batch mode opens nothing";
        if (*c.written)
            EXPECT_TRUE(contents(c.written).startsWith(c.magic)) << c.written;
    }
}

TEST_F(ExportarHostTest, TheSpreadsheetReadsBack)
{
    ASSERT_EQ(host({"exportar", "--sql", kSql, "--xlsx", "r.xlsx"}).exitCode, 0);
    // The same query with --colunas goes down the workbook road, and both files must give the same
    // cells.
    ASSERT_EQ(host({"exportar", "--sql", kSql, "--xlsx", "w.xlsx", "--colunas", "0"}).exitCode, 0);
    for (const char* name : {"r.xlsx", "w.xlsx"}) {
        SCOPED_TRACE(name);
        kf::test::XlsxFile x(dir_.filePath(name));
        auto c = x.cells();
        EXPECT_EQ(c["A1"].value, "codigo");
        EXPECT_EQ(c["C1"].value, "cep");
        // codigo must arrive as a number and cep, below, as text with its leading zero kept.
        EXPECT_TRUE(c["A3"].isNumber());
        EXPECT_EQ(c["A3"].value, "2");
        EXPECT_EQ(c["B2"].value, "Ana");
        EXPECT_TRUE(c["C2"].isText());
        EXPECT_EQ(c["C2"].value, "01234567");
    }
    EXPECT_EQ(kf::test::XlsxFile(dir_.filePath("r.xlsx")).sheetNames(), QStringList{"Relatório"});
}

TEST_F(ExportarHostTest, TheDemoTitlesToASpreadsheet)
{
    ASSERT_EQ(host({"db", "demo"}).exitCode, 0);
    // Counted in the database rather than written here, so the test holds when the demo data
    // grows.
    const int titulos = std::stoi(scalar("select count(*) from kepra_fin.titulo_pagar"));
    ASSERT_GT(titulos, 0);
    const Run r = host({"exportar", "--sql", "select * from kepra_fin.titulo_pagar", "--xlsx", "titulos.xlsx"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "titulos.xlsx");
    const auto cells = kf::test::XlsxFile(dir_.filePath("titulos.xlsx")).cells();
    // The header takes row 1, so n titles end in row n + 1: with 10 titles A11 is there and A12 is
    // not.
    EXPECT_TRUE(cells.contains(QStringLiteral("A%1").arg(titulos + 1)));
    EXPECT_FALSE(cells.contains(QStringLiteral("A%1").arg(titulos + 2)));
}

TEST_F(ExportarHostTest, BadUsageAndAFailingQuery)
{
    // Each command line with its exit code: 2 where the arguments are refused, 1 where they are
    // accepted and the query then fails.
    const std::pair<QStringList, int> cases[] = {
        {{"exportar", "--xlsx", "r.xlsx"}, 2},
        {{"exportar", "--sql", kSql}, 2},
        {{"exportar", "--sql", kSql, "--xlsx", "r.xlsx", "--pdf", "r"}, 2},
        {{"exportar", "--sql", kSql, "--pdf", "r", "--colunas", "2"}, 2},
        {{"exportar", "--sql", kSql, "--xlsx", "r.xlsx", "--colunas", "-1"}, 2},
        {{"exportar", "--sql", kSql, "--xlsx", "r.xlsx", "--colunas", "x"}, 2},
        {{"exportar", "--sql", kSql, "--xlsx"}, 2},
        {{"exportar", "--sql", kSql, "--xlsx", "r.xlsx", "--outra"}, 2},
        {{"exportar", "--sql", "select * from nao_existe", "--xlsx", "r.xlsx"}, 1},
    };
    for (const auto& [args, code] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Run r = host(args);
        EXPECT_EQ(r.exitCode, code) << r.err.toStdString();
        // The two codes also differ in their text: bad usage shows the usage line, a failing query
        // the name of the table it could not find.
        if (code == 2)
            EXPECT_TRUE(r.err.contains("uso: kepra-host exportar")) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains("nao_existe")) << r.err.toStdString();
    }
    // Checked once after all the cases, hidden files included, so neither an output nor a
    // dot-named leftover may remain, even from the query that failed.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
