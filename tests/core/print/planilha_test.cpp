// Spreadsheet files: how a cell's text reads (a number, a date-time or a
// text, keeping as text what a number would change), and a workbook written
// in constant-memory mode read back: sheet name, cell types, date formats,
// widths set after the rows, integers beyond 15 digits kept as text, and a
// file in a folder that does not exist refused with its reason.
#include "core/app/errors.h"
#include "core/print/arquivo_exportacao.h"
#include "core/print/planilha.h"
#include "qt_print.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::print;

namespace {

// Each row calls leTextoCelula with no workbook involved. The type is checked for every row, the
// number only for Numero rows and the date only for DataHora rows, so the 0 and "" elsewhere are
// fillers that assert nothing.
TEST(LeTextoCelula, ReadsANumberADateOrKeepsTheText)
{
    struct Case {
        const char* text;
        TipoCelula type;
        double number;
        const char* dateTime; // ISO, for date-times
    };
    // Comma and dot both work as the decimal sign ("1234,5", "1.5"), but a text holding both, such
    // as "1.234,56", stays text. A leading zero makes "0123" a text, while "0" and "0,25" are
    // numbers. A double keeps any 15 decimal digits, hence the limit between the 15-digit and the
    // 16-digit row. Dates read day first, so "05/03/2025" is 5 March; "31/02/2025" names no real
    // day and stays text.
    const Case cases[] = {
        {"12", TipoCelula::Numero, 12, ""},
        {"-12", TipoCelula::Numero, -12, ""},
        {"1234,5", TipoCelula::Numero, 1234.5, ""},
        {"1.5", TipoCelula::Numero, 1.5, ""},
        {"0", TipoCelula::Numero, 0, ""},
        {"0,25", TipoCelula::Numero, 0.25, ""},
        {"1e+20", TipoCelula::Numero, 1e20, ""},
        {"123456789012345", TipoCelula::Numero, 123456789012345.0, ""},
        // What a number would change stays a text.
        {"0123", TipoCelula::Texto, 0, ""},
        {"01234-567", TipoCelula::Texto, 0, ""},
        {"1234567890123456", TipoCelula::Texto, 0, ""},           // 16 digits
        {"12345678000195", TipoCelula::Numero, 12345678000195.0, ""}, // 14 digits: exact
        {"34191790010104351004791020150008291070026000", TipoCelula::Texto, 0, ""}, // a bar code
        {"1.234,56", TipoCelula::Texto, 0, ""},
        {"12,", TipoCelula::Texto, 0, ""},
        {"abc", TipoCelula::Texto, 0, ""},
        {"", TipoCelula::Texto, 0, ""},
        {"05/03/2025", TipoCelula::DataHora, 0, "2025-03-05T00:00:00"},
        {"31/12/2024 23:59:58", TipoCelula::DataHora, 0, "2024-12-31T23:59:58"},
        {"01/02/2025 08:30", TipoCelula::DataHora, 0, "2025-02-01T08:30:00"},
        {"31/02/2025", TipoCelula::Texto, 0, ""},
        {"2025-03-05", TipoCelula::Texto, 0, ""},
    };
    for (const Case& c : cases) {
        // The EXPECT checks let the loop go on after a failure, so the trace tells which text
        // failed.
        SCOPED_TRACE(c.text);
        const LeituraCelula l = leTextoCelula(QString::fromUtf8(c.text));
        EXPECT_EQ(int(l.tipo), int(c.type));
        if (c.type == TipoCelula::Numero)
            EXPECT_DOUBLE_EQ(l.numero, c.number);
        // The format shows seconds, so a text without them must come out as :00 and a text without
        // a time as midnight.
        if (c.type == TipoCelula::DataHora)
            EXPECT_EQ(l.dataHora.toString("yyyy-MM-ddTHH:mm:ss"), QString::fromLatin1(c.dateTime));
    }
}

// The cells are written by zero-based row and column and looked up by spreadsheet name, so (1, 2)
// comes back as C2.
TEST(Planilha, WrittenCellsReadBackWithTheirTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.xlsx");
    {
        // The inner block ends the writer, after fecha(), before XlsxFile opens the same path;
        // reading earlier could meet an unfinished file.
        Planilha p(path, QStringLiteral("Relatório"), path);
        // Rows are written in rising order, as constant-memory writing needs: a row already passed
        // is no longer held for changes.
        p.texto(0, 0, QStringLiteral("Descrição"));
        p.numero(1, 0, 1234.5);
        p.inteiro(1, 1, 123456789012345);
        // Nineteen digits are more than a double can keep, so C2 is expected as text, while the 15
        // digits of B2 remain a number.
        p.inteiro(1, 2, 1234567890123456789);
        // The last argument selects the format: false gives the date alone in D2, true adds the
        // time in E2.
        p.dataHora(1, 3, QDateTime(QDate(2025, 3, 5), QTime(0, 0)), false);
        p.dataHora(1, 4, QDateTime(QDate(2025, 3, 5), QTime(14, 30, 15)), true);
        // The ampersand and angle brackets have a meaning in XML, so they must be escaped in the
        // file and come back unchanged.
        p.texto(2, 0, QStringLiteral("ção & <x>"));
        // Widths after the rows: constant-memory mode still writes them.
        p.largura(0, 21);
        p.fecha();
    }
    test::XlsxFile x(path);
    EXPECT_EQ(x.sheetNames(), QStringList{"Relatório"});
    const auto cells = x.cells();
    EXPECT_TRUE(cells["A1"].isText());
    EXPECT_EQ(cells["A1"].value, "Descrição");
    EXPECT_TRUE(cells["A2"].isNumber());
    EXPECT_EQ(cells["A2"].value.toDouble(), 1234.5);
    EXPECT_TRUE(cells["B2"].isNumber());
    // Compared as text, so that an exponent or a rounded digit in the stored number would show.
    EXPECT_EQ(cells["B2"].value, "123456789012345");
    EXPECT_TRUE(cells["C2"].isText());
    EXPECT_EQ(cells["C2"].value, "1234567890123456789");
    EXPECT_TRUE(cells["D2"].isNumber());
    EXPECT_EQ(cells["D2"].value.toDouble(), 45721); // days since 1899-12-30
    EXPECT_EQ(cells["D2"].format, "dd/mm/yyyy");
    // The time is a fraction of a day: 14:30:15 is 52215 seconds, and 52215 / 86400 is about
    // 0.60434. One second is about 0.0000116, far above the tolerance, so a lost second fails.
    EXPECT_NEAR(cells["E2"].value.toDouble(), 45721 + (14 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
    EXPECT_EQ(cells["E2"].format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(cells["A3"].value, "ção & <x>");
    // Columns count from 1 here and from 0 in largura. The tolerance leaves room for the cell
    // padding that a stored column width can include.
    EXPECT_NEAR(x.widths().value(1), 21, 0.75);
}

// Each path must be refused by the constructor itself, before there is anything to write.
TEST(ArquivoExportacao, AFolderThatCannotTakeTheFileIsNamed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("fechada");
    // Without the write permission the folder can still be entered and listed, but no file can be
    // created in it.
    QFile::setPermissions(dir.filePath("fechada"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.filePath("sem-pasta/r.xlsx"), "a pasta do arquivo não existe"},
        {dir.filePath("fechada/r.xlsx"), "sem permissão de gravação na pasta ou no arquivo"},
        {dir.path(), "o caminho informado é uma pasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (geteuid() == 0 && QString::fromUtf8(c.reason).startsWith("sem permissão"))
            continue; // root writes anywhere
        try {
            ArquivoExportacao a(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Both values go in through one arg() call, so a "%2" inside the path would not be
            // taken for a placeholder.
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(c.path, c.reason));
        }
    }
    // Write permission comes back before QTemporaryDir removes the tree at the end of the test.
    QFile::setPermissions(dir.filePath("fechada"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The target starts with "antigo". The first block leaves without conclui() and must change
// nothing; the second calls it and must replace the content.
TEST(ArquivoExportacao, NothingIsLeftUnlessConcludedAndAnOldFileIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    {
        ArquivoExportacao a(path);
        // Declared after the export object, so this file is closed before that object's destructor
        // runs.
        QFile t(a.temporario());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("metade");
    }
    // Hidden files are listed too, so a leftover temporary with a leading dot would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.pdf"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antigo");
    f.close();
    {
        ArquivoExportacao a(path);
        QFile t(a.temporario());
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("novo");
        // Closing flushes QFile's buffer; without it conclui() could put an incomplete file in
        // place.
        t.close();
        a.conclui();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.pdf"});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "novo");
}

// Only a final ".pdf" counts: "rel.xlsx" gains a second extension instead of losing its own, and
// "relpdf" has no dot, so it is extended as well.
TEST(ComExtensaoPdf, AppendsUnlessPresentCaseIgnored)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/t/rel", "/t/rel.pdf"},           {"/t/rel.pdf", "/t/rel.pdf"},
        {"/t/REL.PDF", "/t/REL.PDF"},       {"/t/rel.Pdf", "/t/rel.Pdf"},
        {"/t/rel.xlsx", "/t/rel.xlsx.pdf"}, {"/t/relpdf", "/t/relpdf.pdf"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(comExtensaoPdf(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
