// The inconsistency report rendered to PDF and read back with poppler's
// pdftotext and pdfinfo: page format, heading, company and period, the rows
// with their whole description, the footer, and printing through B_Imprime.
#include "core/app/session.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/inconsistency_window.h"
#include "core/report/renderer.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Janela = kf::TF_ProcessarContabilizacaoInconsistencia;
// A window is released through its own Free and not with delete, so the unique_ptr needs this
// deleter; the tests then free their window on leaving, even when an assertion ends them early.
struct Libera {
    void operator()(Janela* w) const { w->Free(); }
};
// The window as the error dialog makes it (its creation handler run).
std::unique_ptr<Janela, Libera> janela() { return std::unique_ptr<Janela, Libera>(kf::forms::CreateForm<Janela>()); }

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // -1 waits without a time limit. A program that cannot be started gives an empty string, and
    // the expected texts are then reported as not found.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class InconsistencyReportTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Kepra Comercio Ltda')");
        scalar("select kepra.pkg_kepra__set_empresa(3)");
        kf::InstalaJanelasGlobais();
        kf::IniciaBiblioteca();
        kf::DBSyncImpl(conn());
    }
    void TearDown() override
    {
        // The print test installs a hook that refers to its own local variables; left in place it
        // would be called with dead references.
        kf::TF_ProcessarContabilizacaoInconsistencia::ConfiguraImpressora() = nullptr;
        kf::LibExitImpl();
        DatabaseTest::TearDown();
    }
    void row(const std::string& chave, const std::string& data, const std::string& descricao)
    {
        // Rows go straight into the recorded table, past the package functions, for company 3
        // chosen in SetUp. $2 is cast to text in both its uses so that it has one type for the key
        // and for the document, where K1 gives DOC-K1.
        scalar("INSERT INTO kepra_fis.inconsistencia_contabilizacao "
               "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
               "VALUES (3, $1::timestamp, $2::text, 'NF', 'DOC-' || $2::text, $3)",
               {data, chave, descricao});
    }
    QString render(kf::TF_ProcessarContabilizacaoInconsistencia& form, const QString& name)
    {
        auto r = kf::RelatorioInconsistencias(form);
        r->clock = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 11, 12)); };
        const QString path = dir.filePath(name);
        EXPECT_GT(kf::report::renderToPdf(*r, path), 0);
        return path;
    }
    // -layout keeps the columns in their places on the line, and the last - sends the text to
    // standard output, where run reads it.
    static QString text(const QString& pdf) { return run("pdftotext", {"-layout", pdf, "-"}); }
    static QString info(const QString& pdf) { return run("pdfinfo", {pdf}); }

    QTemporaryDir dir;
};

TEST_F(InconsistencyReportTest, OnePageWithHeadingRowsWholeDescriptionAndFooter)
{
    QStringList words;
    // palavra0 to palavra69 and the closing word, joined by blanks, make 704 characters. The
    // closing word is in the PDF only if the description was printed to its end.
    for (int i = 0; i < 70; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    words << "FIMDADESCRICAO";
    row("K2", "2026-03-05", "Conta contábil inexistente");
    row("K1", "2026-03-04", words.join(' ').toStdString());
    auto form = janela();
    const QString pdf = render(*form, "uma.pdf");
    const QString t = text(pdf);
    const QString i = info(pdf);
    EXPECT_TRUE(i.contains("Pages:           1")) << i.toStdString();
    EXPECT_TRUE(i.contains("595 x 842 pts (A4)")) << i.toStdString();
    for (const QString& expected :
         {QString("Relação Inconsistências Contabilização"), QString("Empresa:"), QString("KEPRA COMERCIO LTDA"),
          QString("Período:"), form->PeriodoContabil(), QString("Espécie"), QString("Documento"), QString("Descrição"),
          QString("04/03/2026"), QString("DOC-K1"), QString("Conta contábil inexistente"), QString("palavra0"),
          QString("FIMDADESCRICAO"), QString("Emissão: 19/12/2026 10:11:12"), QString("Pag.: 1")})
        EXPECT_TRUE(t.contains(expected)) << expected.toStdString() << "\n" << t.toStdString();
    // Rows in the query's order (date, then species).
    EXPECT_LT(t.indexOf("DOC-K1"), t.indexOf("DOC-K2"));
    // The long description wraps onto several lines, all of them before the next row.
    EXPECT_LT(t.indexOf("FIMDADESCRICAO"), t.indexOf("DOC-K2"));
}

TEST_F(InconsistencyReportTest, ManyRowsRunOntoFurtherPagesNumberedInTheFooter)
{
    // The number is filled with zeros to three digits, K001 to K090, so no key is the beginning of
    // another.
    for (int n = 1; n <= 90; ++n)
        row(QString("K%1").arg(n, 3, 10, QChar('0')).toStdString(), "2026-03-04", "Histórico ausente");
    auto form = janela();
    const QString pdf = render(*form, "varias.pdf");
    const QString t = text(pdf);
    // The line end belongs to the comparison: without it a count such as 12 would also match.
    EXPECT_FALSE(info(pdf).contains("Pages:           1\n"));
    for (const char* expected : {"DOC-K001", "DOC-K090", "Pag.: 1", "Pag.: 2"})
        EXPECT_TRUE(t.contains(expected)) << expected;
    // The heading repeats on every page.
    EXPECT_GE(t.count("Relação Inconsistências Contabilização"), 2);
}

TEST_F(InconsistencyReportTest, PrintButtonPrintsTheReportOnThePrinter)
{
    row("K1", "2026-03-04", "Conta inexistente");
    const QString pdf = dir.filePath("impressora.pdf");
    // The hook gets the printer before the report is printed and turns the output into a PDF file,
    // so the test needs no real printer.
    kf::TF_ProcessarContabilizacaoInconsistencia::ConfiguraImpressora() = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    auto form = janela();
    QToolButton* button = form->B_Imprime;
    EXPECT_EQ(button->objectName(), "B_Imprime");
    EXPECT_EQ(button->text(), "&Imprime");
    EXPECT_EQ(button->toolTip(), "Imprimir o relatório");
    // The file is read right after the click, so printing has to be finished when click returns.
    button->click();
    const QString t = text(pdf);
    EXPECT_TRUE(t.contains("Relação Inconsistências Contabilização")) << t.toStdString();
    EXPECT_TRUE(t.contains("KEPRA COMERCIO LTDA")) << t.toStdString();
    EXPECT_TRUE(t.contains("Conta inexistente")) << t.toStdString();
}

} // namespace
