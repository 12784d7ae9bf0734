// Run-time listings on a real session, rendered to PDF and read back with
// poppler's tools: orientation by width, dropped columns named, hidden
// columns by family, alignments, empty datasets, the logo read once per
// report, per-record hooks, and the host's listing sub-command.
#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/report/listagem.h"
#include "core/report/listagem_command.h"
#include "core/report/renderer.h"
#include "db_fixture.h"
#include "pdf_tools.h"
#include "qt_print.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::report;
using kf::test::pdfInfo;
using kf::test::pdfText;

namespace {

// 150 rows: three pages of TF_Listagem in portrait.
const char* const kSql =
    "select g as codigo, 'Item ' || g as descricao, g * 1.5 as valor, "
    "cast(timestamp '2026-01-01 08:30:00' + g * interval '1 day' as timestamp(0)) as emissao "
    "from generate_series(1, :n) g order by g";

// Visibility and alignments stay at GridColumn's own defaults, so a test that depends on them sets
// them afterwards.
GridColumn column(const QString& caption, const QString& field, int width)
{
    GridColumn c;
    c.caption = caption;
    c.fieldName = field;
    c.width = width;
    return c;
}

// Fixture for the listings. Each test gets its own session wrapper and a temporary directory that
// goes away with the fixture, so the PDFs written through pdf() need no clean-up.
class ListagemTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        // The wrapper works on the connection of the base fixture, so DatabaseTest::SetUp has to
        // run first.
        database_->attachHandle(conn());
    }
    void TearDown() override
    {
        // Torn down in the reverse order of use: the query before the database it reads from, and
        // both before the base fixture ends the session underneath them.
        query_.reset();
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Opens kSql with n rows; n = 0 gives an open query without records. The query is owned by
    // query_, so a further call destroys the previous one, and a reference or a grid taken from it
    // must not be used after that.
    db::Query& rows(int n)
    {
        query_ = std::make_unique<db::Query>();
        query_->SetSQLText(kSql);
        query_->ParamByName("n").SetAsInteger(n);
        query_->Open();
        return *query_;
    }
    // Columns of the given widths over the query's four fields, in turn.
    GridDescription grid(db::Query& q, std::initializer_list<int> widths, GridKind kind = GridKind::Grid)
    {
        static const char* fields[] = {"CODIGO", "DESCRICAO", "VALOR", "EMISSAO"};
        GridDescription g;
        g.kind = kind;
        g.dataset = &q;
        int i = 0;
        for (int w : widths) {
            GridColumn c;
            // The field is picked before the next line increments i: the first width gets CODIGO
            // as Coluna1, the fourth EMISSAO as Coluna4, and a fifth would start again with CODIGO
            // as Coluna5.
            c.fieldName = fields[i % 4];
            c.caption = QString("Coluna%1").arg(++i);
            c.width = w;
            g.columns.push_back(c);
        }
        return g;
    }
    QString pdf(const QString& name) { return dir_.filePath(name); }

    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> query_;
    QTemporaryDir dir_;
};

// Portrait bands are 718.1 pixels wide, landscape ones 1046.9; columns sit
// 10 apart, the first at 1.
TEST_F(ListagemTest, ColumnsTurnThePageAndThenDropOut)
{
    // Each left is the previous left plus its width plus 10. With 300, 300, 97 the lefts are 1,
    // 311 and 621, and the right edge, 718, fits within 718.1; with 98 it is 719 and the page
    // turns. With 500, 500, 100, 20 the third column would end at 1121, past 1046.9, so it is
    // dropped and the fourth starts at the same 1021 and ends at 1041.
    struct Case {
        const char* what;
        std::vector<int> widths;
        bool landscape;
        QStringList omitted;
        double lastLeft; // left of the last column listed
    } cases[] = {
        {"fits in portrait", {300, 300, 97}, false, {}, 621},        // right edge 718
        {"one pixel more turns the page", {300, 300, 98}, true, {}, 621},
        {"beyond landscape drops, the next takes its place", {500, 500, 100, 20}, true, {"Coluna3"}, 1021},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& q = rows(5);
        GridDescription g;
        g.dataset = &q;
        for (size_t i = 0; i < c.widths.size(); ++i)
            g.columns.push_back(column(QString("Coluna%1").arg(i + 1), "DESCRICAO", c.widths[i]));
        TF_Listagem l;
        // An empty optional means no logo. Without a provider the report takes the logo from the
        // database, as TheCompanyLogoComesFromTheDatabase shows.
        l.logoProvider = [] { return std::optional<QImage>(); };
        l.QRLabel1->text = "Listagem de Itens";
        l.CriaRelatorio(g);
        EXPECT_EQ(l.page.orientation == Orientation::Landscape, c.landscape);
        EXPECT_EQ(l.ColunasOmitidas(), c.omitted);
        ASSERT_FALSE(l.ColumnHeaderBand1->elements.empty());
        // Headings and details are checked separately, since a column that moves in one band only
        // would print its values under the wrong caption.
        EXPECT_EQ(l.ColumnHeaderBand1->elements.back().left, c.lastLeft);
        EXPECT_EQ(l.DetailBand1->elements.back().left, c.lastLeft);
        // The footer's emission and page items follow the wider page.
        EXPECT_EQ(l.QRLabel5->left, c.landscape ? 372 + 328 : 372);
        // The bands differ by 1046.9 - 718.1 = 328.8 pixels, and the footer items move right by
        // the whole part of that, 328.
        EXPECT_EQ(l.QRLabel6->left, c.landscape ? 600 + 328 : 600);

        const QString file = pdf("listagem.pdf");
        ASSERT_EQ(renderToPdf(l, file), 1);
        const auto info = pdfInfo(file);
        EXPECT_EQ(info.sizeName, "A4");
        // Read from the file itself, so the turn is proved in the PDF and not just in the report's
        // page settings.
        EXPECT_EQ(info.widthPt > info.heightPt, c.landscape);
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains("Listagem de Itens")) << text.toStdString();
        EXPECT_TRUE(text.contains("Emissão:"));
        EXPECT_TRUE(text.contains("Página:"));
        EXPECT_TRUE(text.contains("Coluna1"));
        EXPECT_TRUE(text.contains("Item 5"));
        if (c.omitted.isEmpty()) {
            EXPECT_FALSE(text.contains("Colunas não listadas"));
        } else {
            EXPECT_TRUE(text.contains("Colunas não listadas por falta de espaço na página: Coluna3"))
                << text.toStdString();
            // The column after the dropped one is still printed: running out of room skips a
            // column and does not end the list.
            EXPECT_TRUE(text.contains("Coluna4"));
        }
    }
}

TEST_F(ListagemTest, HiddenColumnsByFamilyAndGridKind)
{
    // Only the second family lists hidden columns, and there only for the plain grid and the table
    // view; the banded view leaves them out as the first family does.
    struct Case {
        const char* what;
        bool family5;
        GridKind kind;
        bool hiddenListed;
    } cases[] = {
        {"plain grid, first family", false, GridKind::Grid, false},
        {"plain grid, second family", true, GridKind::Grid, true},
        {"table view", true, GridKind::TableView, true},
        {"banded view", true, GridKind::BandedView, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& q = rows(3);
        GridDescription g = grid(q, {80, 120, 80}, c.kind);
        // The hidden column is the one over DESCRICAO, the only source of the "Item n" texts, so
        // both its caption and its values can be looked for in the page.
        g.columns[1].visible = false;
        g.columns[1].caption = "ColunaOculta";
        const QString file = pdf("oculta.pdf");
        int pages;
        if (c.family5) {
            TF_Listagem5 l;
            l.logoProvider = [] { return std::optional<QImage>(); };
            l.CriaRelatorio(g);
            pages = renderToPdf(l, file);
        } else {
            TF_Listagem l;
            l.logoProvider = [] { return std::optional<QImage>(); };
            l.CriaRelatorio(g);
            pages = renderToPdf(l, file);
        }
        ASSERT_EQ(pages, 1);
        const QString text = pdfText(file);
        EXPECT_EQ(text.contains("ColunaOculta"), c.hiddenListed);
        // The values are checked apart from the caption, because a heading printed over an empty
        // column would satisfy the line above.
        EXPECT_EQ(text.contains("Item 2"), c.hiddenListed);
        // The column after the hidden one is printed in every case, so hiding takes away that
        // column alone.
        EXPECT_TRUE(text.contains("Coluna3"));
    }
}

TEST_F(ListagemTest, AlignmentsOfBothFamilies)
{
    db::Query& q = rows(2);
    // Fields: CODIGO integer, DESCRICAO text, VALOR numeric, EMISSAO date-time.
    GridDescription g = grid(q, {60, 60, 60, 60});
    // These settings differ on purpose from what the field types would suggest: the integer CODIGO
    // is set to the left and captions are centred. That way the first family, which follows the
    // grid, can be told from the second, which does not.
    for (auto& c : g.columns) {
        c.captionAlignment = Qt::AlignHCenter;
        c.alignment = Qt::AlignLeft;
    }
    g.columns[2].alignment = Qt::AlignRight;
    {
        TF_Listagem l;
        // Nothing is rendered here: the elements that CriaRelatorio builds already carry their
        // alignment and font.
        l.CriaRelatorio(g);
        for (int i = 0; i < 4; ++i) {
            // The mask strips vertical flags, which would otherwise make the comparison fail.
            EXPECT_EQ(l.ColumnHeaderBand1->elements[size_t(i)].alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            EXPECT_EQ(l.DetailBand1->elements[size_t(i)].alignment & Qt::AlignHorizontal_Mask,
                      i == 2 ? Qt::AlignRight : Qt::AlignLeft);
            EXPECT_TRUE(l.ColumnHeaderBand1->elements[size_t(i)].font.bold());
        }
    }
    // The second family gives caption and value the same side. In a plain grid the field type
    // decides: numbers go right, text and date-times left. In the table and banded views all four
    // columns go right.
    struct Case {
        GridKind kind;
        Qt::Alignment expected[4];
    } cases[] = {
        {GridKind::Grid, {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft}},
        {GridKind::TableView, {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}},
        {GridKind::BandedView, {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}},
    };
    // The grid is reused with only its kind changed, so the centred captions and the left-aligned
    // CODIGO are still requested and the results show that they are ignored.
    for (const auto& c : cases) {
        g.kind = c.kind;
        TF_Listagem5 l;
        l.CriaRelatorio(g);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l.ColumnHeaderBand1->elements[size_t(i)].alignment & Qt::AlignHorizontal_Mask, c.expected[i])
                << int(c.kind) << " column " << i;
            EXPECT_EQ(l.DetailBand1->elements[size_t(i)].alignment & Qt::AlignHorizontal_Mask, c.expected[i]);
        }
    }
}

// With no records the first family returns 0 pages and creates no file, so a caller has to check
// the count before using the path. The second family still prints one page with its headings.
TEST_F(ListagemTest, EmptyDatasetPrintsNothingInTheFirstFamilyOnly)
{
    db::Query& q = rows(0);
    GridDescription g = grid(q, {80, 80});
    TF_Listagem first;
    first.CriaRelatorio(g);
    EXPECT_EQ(renderToPdf(first, pdf("vazio1.pdf")), 0);
    EXPECT_FALSE(QFile::exists(pdf("vazio1.pdf")));
    TF_Listagem5 second;
    second.CriaRelatorio(g);
    ASSERT_EQ(renderToPdf(second, pdf("vazio5.pdf")), 1);
    EXPECT_TRUE(pdfText(pdf("vazio5.pdf")).contains("Coluna2"));
}

TEST_F(ListagemTest, WithoutADatasetNothingIsBuilt)
{
    TF_Listagem l;
    // The description does have a column, so the empty header band can only come from the null
    // dataset.
    l.CriaRelatorio(GridDescription{GridKind::Grid, {column("A", "A", 80)}, nullptr});
    EXPECT_TRUE(l.ColumnHeaderBand1->elements.empty());
    EXPECT_EQ(l.dataset, nullptr);
}

// A drawn image of a known size, 146 by 47, with a coloured block inside a white margin of 10
// pixels; the size is checked again once the picture has been through the database.
QImage logo()
{
    QImage img(146, 47, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 10, 126, 27, QColor(0x1f, 0x4e, 0x79));
    return img;
}

TEST_F(ListagemTest, TheLogoIsReadOncePerReport)
{
    // The field reads is the number of provider calls over two prints of the same report. A
    // disabled image is not read for, and neither is one whose tag is already something other than
    // 0.
    struct Case {
        const char* what;
        bool family5;
        bool enabled;
        int tag;
        int reads;
    } cases[] = {
        {"first family", false, true, 0, 1},
        {"second family (report and header hooks)", true, true, 0, 1},
        {"image disabled", false, false, 0, 0},
        {"tag set by a descendant", true, true, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& q = rows(150);
        GridDescription g = grid(q, {60, 150, 80, 120});
        // Declared inside the loop so that each case counts from zero; the provider holds it by
        // reference, and the reports that keep the provider are destroyed before it.
        int reads = 0;
        auto provider = [&reads] {
            ++reads;
            return std::optional<QImage>(logo());
        };
        const QString file = pdf("logo.pdf");
        int pages;
        if (c.family5) {
            TF_Listagem5 l;
            l.logoProvider = provider;
            // Set before CriaRelatorio and printing, so that the report's hooks meet them whenever
            // they decide on reading the logo.
            l.QRImage1->enabled = c.enabled;
            l.QRImage1->tag = c.tag;
            l.CriaRelatorio(g);
            pages = renderToPdf(l, file);
            EXPECT_EQ(renderToPdf(l, pdf("logo2.pdf")), pages); // the same report printed again
        } else {
            TF_Listagem l;
            l.logoProvider = provider;
            l.QRImage1->enabled = c.enabled;
            l.QRImage1->tag = c.tag;
            l.CriaRelatorio(g);
            pages = renderToPdf(l, file);
            EXPECT_EQ(renderToPdf(l, pdf("logo2.pdf")), pages);
        }
        // The logo has to appear on several pages, otherwise reading it once per report could not
        // be told from reading it once per page.
        EXPECT_GE(pages, 3);
        EXPECT_EQ(reads, c.reads);
        // A picture is stored once in the file, however many pages show it.
        QStringList objects = kf::test::pdfImageObjects(file);
        // The list has one entry for each page that shows the picture. With 3 pages it holds the
        // same object number three times, so removeDuplicates takes away 2. The size is checked
        // first because removeDuplicates changes the list.
        EXPECT_EQ(objects.size(), c.reads ? pages : 0);
        EXPECT_EQ(objects.removeDuplicates(), c.reads ? pages - 1 : 0);
    }
}

TEST_F(ListagemTest, ALogoThatFailsDoesNotStopTheReport)
{
    db::Query& q = rows(3);
    TF_Listagem l;
    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and would not convert to the provider's type. The exception is a plain std::runtime_error,
    // not kf::Error, and it must still be absorbed.
    l.logoProvider = []() -> std::optional<QImage> { throw std::runtime_error("sem conexão"); };
    l.CriaRelatorio(grid(q, {80}));
    EXPECT_EQ(renderToPdf(l, pdf("falha.pdf")), 1);
    EXPECT_TRUE(l.QRImage1->image.isNull());
}

// Takes the whole path of a stored logo: encoded as PNG, inserted as bytes, read back by the
// report with no provider set, and drawn on each of the three pages.
TEST_F(ListagemTest, TheCompanyLogoComesFromTheDatabase)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo().save(&buffer, "PNG");
    // The bytes travel as hexadecimal digits, which can stand inside a quoted SQL literal as they
    // are; decode turns them back into the binary column.
    exec("insert into kepra_fis.empresa (codigo_empresa, razao_social, ramo_atividade, logotipo) values "
         "(3, 'Frigorífico Modelo', 'Abate', decode('" + png.toHex().toStdString() + "', 'hex'))");
    // The code is that of the row just inserted; the call comes before the report is built and
    // printed, when the logo is looked up.
    scalar("select kepra.pkg_kepra__set_empresa(3)");
    db::Query& q = rows(150);
    TF_Listagem l;
    l.QRLabel1->text = "Relação de Itens";
    l.CriaRelatorio(grid(q, {60, 150, 80, 120}));
    const QString file = pdf("empresa.pdf");
    const int pages = renderToPdf(l, file);
    EXPECT_EQ(pages, 3);
    ASSERT_FALSE(l.QRImage1->image.isNull());
    EXPECT_EQ(l.QRImage1->image.size(), QSize(146, 47));
    // The tag ends at 1 after the read. Together with the case of tag 7 above, which reads
    // nothing, this is how a second print knows that the logo has been dealt with.
    EXPECT_EQ(l.QRImage1->tag, 1);
    EXPECT_EQ(kf::test::pdfImageObjects(file).size(), 3);

    // The page a reader would look at; kept for inspection under the build
    // tree only when KF_TEST_KEEP_REPORTS asks for it.
    const QImage page = renderPageImage(l, 1, 110);
    ASSERT_FALSE(page.isNull());
    // Saved first into the temporary directory, which is deleted with the fixture; the copy below
    // is what survives.
    EXPECT_TRUE(page.save(pdf("listagem-pagina1.png")));
    if (qEnvironmentVariableIsSet("KF_TEST_KEEP_REPORTS")) {
        const QString kept = QStringLiteral(KF_TEST_OUTPUT_DIR);
        ASSERT_TRUE(QDir().mkpath(kept));
        for (const QString& name : {QStringLiteral("listagem-pagina1.png"), QStringLiteral("empresa.pdf")}) {
            // QFile::copy does not overwrite, so the file kept by an earlier run has to go first.
            QFile::remove(kept + "/" + name);
            EXPECT_TRUE(QFile::copy(pdf(name), kept + "/" + name));
        }
    }
}

TEST_F(ListagemTest, HooksRunPerRecordAndPage)
{
    db::Query& q = rows(150);
    TF_Listagem l;
    l.logoProvider = [] { return std::optional<QImage>(); };
    l.CriaRelatorio(grid(q, {60, 150}));
    int details = 0;
    // Hooks are set after CriaRelatorio, which creates the detail elements that the next hook is
    // attached to. Print is an output: false skips the band for that record, but the hook is still
    // called for the following ones.
    l.DetailBand1->beforePrint = [&](Band&, const PrintContext& c, bool& print) {
        ++details;
        print = c.recordNumber % 2 == 1; // odd records only
    };
    // Element 1 is the DESCRICAO column. The text arrives already taken from the field and the
    // hook changes it in place, so record 1 prints "Item 1 registro 1".
    l.DetailBand1->elements[1].onPrint = [](Element&, const PrintContext& c, QString& text) {
        text += QString(" registro %1").arg(c.recordNumber);
    };
    std::vector<int> pageNumbers;
    l.QRBand4->beforePrint = [&](Band&, const PrintContext& c, bool&) { pageNumbers.push_back(c.pageNumber); };
    const QString file = pdf("hooks.pdf");
    const int pages = renderToPdf(l, file);
    // All 150 records reach the hook although half of them are not printed.
    EXPECT_EQ(details, 150);
    EXPECT_EQ(pages, 2); // 75 records printed
    EXPECT_EQ(pageNumbers, (std::vector<int>{1, 2}));
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("Item 149 registro 149"));
    EXPECT_FALSE(text.contains("Item 150"));
    // The trailing blank matters: "Item 2" alone would also match "Item 21". Had record 2 been
    // printed, the hook would have made it "Item 2 registro 2".
    EXPECT_FALSE(text.contains("Item 2 "));
}

// The lines of text of a PDF, blanks collapsed.
QStringList printedLines(const QString& file)
{
    QStringList lines;
    for (const QString& l : pdfText(file).split('\n'))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

// A report over `rows` with a group header on GRUPO ("Grupo X"), the detail
// field `detail` and a group footer ("Fim X") keyed by `footerKey` (empty:
// it ends only with the last record). Returns the detail element.
Element& groupedReport(Report& r, db::Dataset& rows, const QString& detail, const QString& footerKey)
{
    r.dataset = &rows;
    Band& gh = r.addBand(BandType::GroupHeader, "QRGroup1", 16);
    gh.groupField = "GRUPO";
    gh.add(dbText("QRDBText1", 0, 0, 100, 16, "GRUPO")).onPrint = [](Element&, const PrintContext&, QString& t) {
        t = "Grupo " + t;
    };
    // The reference is returned after one more band is added, so this relies on the elements of a
    // band staying where they are when addBand is called again.
    Element& d = r.addBand(BandType::Detail, "DetailBand1", 16).add(dbText("QRDBText2", 20, 0, 200, 16, detail));
    Band& gf = r.addBand(BandType::GroupFooter, "QRBand5", 16);
    gf.groupField = footerKey;
    gf.add(dbText("QRDBText3", 0, 0, 200, 16, "GRUPO")).onPrint = [](Element&, const PrintContext&, QString& t) {
        t = "Fim " + t;
    };
    return d;
}

TEST_F(ListagemTest, GroupsAndFormattedNumbers)
{
    db::Query q;
    q.SetSQLText("select grupo, valor from (values ('A', 1234567.5), ('A', -0.25), ('B', 12.005)) t(grupo, valor) "
                 "order by grupo");
    q.Open();
    Report r;
    // The pattern is written with a comma for thousands and a point for decimals, while the output
    // uses the Brazilian separators: 1234567.5 gives 1.234.567,50. Two decimals are always shown,
    // and 12.005 comes out as 12,01.
    groupedReport(r, q, "VALOR", "GRUPO").displayFormat = "#,##0.00";
    ASSERT_EQ(renderToPdf(r, pdf("grupos.pdf")), 1);
    EXPECT_EQ(printedLines(pdf("grupos.pdf")),
              (QStringList{"Grupo A", "1.234.567,50", "-0,25", "Fim A", "Grupo B", "12,01", "Fim B"}));
}

// A forward-only dataset is read once, record by record, and gives the same
// pages as one that keeps its rows; printed again, it is read again.
TEST_F(ListagemTest, AForwardOnlyDatasetPrintsTheSamePages)
{
    // The footer prints the time of emission, so a fixed clock is needed for two runs to give
    // equal texts.
    const QDateTime printedAt(QDate(2026, 3, 14), QTime(9, 26, 53));
    auto print = [&](bool forwardOnly, const QString& name) {
        // Built by hand instead of through rows(), which would open the query before
        // SetUniDirectional is called. It is left closed here, and the report opens it.
        query_ = std::make_unique<db::Query>();
        query_->SetSQLText(kSql);
        query_->ParamByName("n").SetAsInteger(150);
        query_->SetUniDirectional(forwardOnly);
        TF_Listagem l;
        l.logoProvider = [] { return std::optional<QImage>(); };
        l.clock = [&] { return printedAt; };
        l.CriaRelatorio(grid(*query_, {60, 150, 80, 120}));
        EXPECT_EQ(renderToPdf(l, pdf(name)), 3);
        if (forwardOnly) {
            // Checked before the second print: 150 means that the pages were laid out in one pass
            // over the rows.
            EXPECT_EQ(query_->RecordCount(), 150); // rows read, one at a time
            EXPECT_EQ(renderToPdf(l, pdf("again-" + name)), 3);
            EXPECT_EQ(pdfText(pdf("again-" + name)), pdfText(pdf(name)));
        }
        return pdfText(pdf(name));
    };
    const QString kept = print(false, "bidirecional.pdf");
    const QString streamed = print(true, "unidirecional.pdf");
    // Without this, two texts cut short at the same place would still compare equal.
    EXPECT_TRUE(streamed.contains("Item 150"));
    EXPECT_EQ(streamed, kept);
}

// A grid built from a query alone sizes its columns by the first 500 rows,
// whether the query keeps its rows or is read forward only; read forward
// only, it is then printed from its first row, giving the same pages.
TEST_F(ListagemTest, ColumnWidthsComeFromTheFirstRowsReadEitherWay)
{
    // Rows 500 and 501 sit on the two sides of the sample's limit: a long text in the first widens
    // the column, in the second it does not. The case without long text must stay first, since it
    // sets the width the others are compared with.
    struct Case {
        const char* what;
        int longRow; // the row whose description is long (0: none)
        bool wider;
    } cases[] = {
        {"no long text", 0, false},
        {"long text in the 500th row", 500, true},
        {"long text in the 501st row", 501, false},
    };
    const QDateTime printedAt(QDate(2026, 3, 14), QTime(9, 26, 53));
    int plainWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> widths[2];
        QString text[2];
        for (int forwardOnly = 0; forwardOnly < 2; ++forwardOnly) {
            db::Query q;
            // The long description is padded to 60 characters. With longa = 0 no row matches,
            // because the series starts at 1.
            q.SetSQLText("select g as codigo, case when g = :longa then rpad('Item', 60, 'x') else 'Item ' || g "
                         "end as descricao from generate_series(1, 600) g order by g");
            q.ParamByName("longa").SetAsInteger(c.longRow);
            q.SetUniDirectional(forwardOnly == 1);
            TF_Listagem l;
            l.logoProvider = [] { return std::optional<QImage>(); };
            l.clock = [&] { return printedAt; };
            // Sizing the columns already reads rows from the query. For a forward-only one these
            // cannot be stepped back to, yet the print that follows must still begin with the
            // first.
            const GridDescription g = gridOfDataset(q);
            for (const GridColumn& col : g.columns)
                widths[forwardOnly].push_back(col.width);
            l.CriaRelatorio(g);
            const QString file = pdf(QString("larguras-%1.pdf").arg(forwardOnly));
            ASSERT_GT(renderToPdf(l, file), 1);
            text[forwardOnly] = pdfText(file);
            EXPECT_EQ(q.RecordCount(), 600);
        }
        EXPECT_EQ(widths[1], widths[0]);
        EXPECT_EQ(text[1], text[0]);
        // The line break keeps "Item 10" from passing for "Item 1"; it works because the
        // description is the last column of the line.
        EXPECT_TRUE(text[1].contains("Item 1\n")) << text[1].left(400).toStdString();
        EXPECT_TRUE(text[1].contains("Item 600"));
        ASSERT_EQ(widths[0].size(), 2u);
        if (c.longRow == 0)
            plainWidth = widths[0][1];
        EXPECT_EQ(widths[0][1] > plainWidth, c.wider) << widths[0][1] << " against " << plainWidth;
    }
}

// Group headers compare a record's key with the previous one's; a group
// footer with a key must see the next record, which a forward-only dataset
// cannot show: such a report is refused before anything is written.
TEST_F(ListagemTest, GroupsOverAForwardOnlyDataset)
{
    // The rows come as A, A, B. Without a key the footer prints once, after the last record, hence
    // "Fim B" and no "Fim A"; with a key the report must be refused.
    struct Case {
        const char* what;
        bool keyedFooter;
        QStringList lines; // empty: refused
    } cases[] = {
        {"headers, and a footer at the end", false, {"Grupo A", "1", "2", "Grupo B", "3", "Fim B"}},
        {"a footer per group", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query q;
        q.SetSQLText("select grupo, n from (values ('A', 1), ('A', 2), ('B', 3)) t(grupo, n) order by n");
        q.SetUniDirectional(true);
        Report r;
        groupedReport(r, q, "N", c.keyedFooter ? "GRUPO" : "");
        const QString file = pdf("grupos.pdf");
        // Both cases use the same name, and the PDF of the first would make the refused case look
        // as if it had written one.
        QFile::remove(file);
        if (c.lines.isEmpty()) {
            // Caught by hand rather than with EXPECT_THROW because the message, which names the
            // offending band, is checked as well.
            try {
                renderToPdf(r, file);
                ADD_FAILURE() << "not refused";
            } catch (const kf::Error& e) {
                EXPECT_EQ(e.message(), "O rodapé de grupo QRBand5 precisa ver o registro seguinte e não pode ser "
                                       "impresso de um conjunto de registros unidirecional");
            }
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_FALSE(q.Active()); // refused before it was opened
            continue;
        }
        ASSERT_EQ(renderToPdf(r, file), 1);
        EXPECT_EQ(printedLines(file), c.lines);
    }
}

// An element's font and field are resolved once, at its first print; a hook
// that changes them is followed from then on.
TEST_F(ListagemTest, AHookThatChangesAFontOrAFieldIsFollowed)
{
    db::Query& q = rows(3);
    Report r;
    r.dataset = &q;
    Band& d = r.addBand(BandType::Detail, "DetailBand1", 20);
    d.add(dbText("QRDBText1", 0, 0, 300, 18, "DESCRICAO")).onPrint = [](Element& e, const PrintContext& c,
                                                                       QString&) {
        // The hook runs when the text of record 2 has already been taken but its font has not yet
        // been applied. So "Item 2" is printed in the new font with the old field, and record 3
        // prints its CODIGO, 3. Both changes stay on the element.
        if (c.recordNumber == 2) {
            e.font = QFont("Liberation Mono", 10); // this record on
            e.field = "CODIGO";                   // the next record on
        }
    };
    const QString file = pdf("troca.pdf");
    ASSERT_EQ(renderToPdf(r, file), 1);
    EXPECT_EQ(printedLines(file), (QStringList{"Item 1", "Item 2", "3"}));
    const QStringList fonts = kf::test::pdfFonts(file);
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.join(' ').toStdString();
    EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts.join(' ').toStdString();
}

TEST_F(ListagemTest, AFailureMidwayLeavesNoFile)
{
    db::Query& q = rows(150);
    TF_Listagem l;
    l.logoProvider = [] { return std::optional<QImage>(); };
    l.CriaRelatorio(grid(q, {60, 150}));
    // Record 100 falls after the first page is complete, since 150 records take three pages, so
    // the failure comes with output already produced. The hook's exception must reach the caller
    // and leave no partial file behind.
    l.DetailBand1->beforePrint = [](Band&, const PrintContext& c, bool&) {
        if (c.recordNumber == 100)
            throw kf::Error("Falha no registro 100");
    };
    EXPECT_THROW(renderToPdf(l, pdf("falha.pdf")), kf::Error);
    EXPECT_FALSE(QFile::exists(pdf("falha.pdf")));
}

TEST_F(ListagemTest, PageImagesAreStreamedOneAtATime)
{
    db::Query& q = rows(150);
    TF_Listagem l;
    l.logoProvider = [] { return std::optional<QImage>(); };
    l.CriaRelatorio(grid(q, {60, 150}));
    std::vector<int> seen;
    const uchar* buffer = nullptr;
    bool sameBuffer = true;
    // The pages are handed over in one reused image, so a sink that wants to keep a page has to
    // copy it. The size is A4 at 96 dpi: 210 mm gives 793.7 and 297 mm 1122.5, rounded to 794 by
    // 1123.
    const int pages = renderToImages(l, 96, [&](int n, const QImage& page) {
        if (buffer && page.constBits() != buffer)
            sameBuffer = false;
        buffer = page.constBits();
        seen.push_back(n);
        EXPECT_EQ(page.size(), QSize(794, 1123));
        return true;
    });
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(sameBuffer);
    // A sink that stops ends the run there.
    EXPECT_EQ(renderToImages(l, 96, [](int n, const QImage&) { return n < 2; }), 2);
}

// The host's sub-command on the fresh database of the test.
class ListagemCommandTest : public ListagemTest {
protected:
    void SetUp() override
    {
        ListagemTest::SetUp();
        saved_ = qgetenv("PGDATABASE");
        qputenv("PGDATABASE", QByteArray::fromStdString(db_->name()));
    }
    void TearDown() override
    {
        // Restored before the base fixture is torn down, so that the variable no longer names the
        // test's database by then.
        qputenv("PGDATABASE", saved_);
        ListagemTest::TearDown();
    }
    int run(const QStringList& args)
    {
        // Cleared for each call: a message left by an earlier case could satisfy the check of the
        // next.
        out_.clear();
        err_.clear();
        QTextStream out(&out_), err(&err_);
        const int rc = runListagemCommand(args, out, err);
        out.flush();
        err.flush();
        return rc;
    }
    QByteArray saved_;
    QString out_, err_;
};

TEST_F(ListagemCommandTest, WritesTheListingOfAQuery)
{
    const QString file = pdf("cmd.pdf");
    ASSERT_EQ(run({"--sql", "select g as codigo, 'Item ' || g as descricao from generate_series(1, 10) g", "--titulo",
                   "Itens", "--pdf", file}),
              0)
        << err_.toStdString();
    // Standard output carries just the path of the file written, so that a caller can use it
    // directly.
    EXPECT_EQ(out_.trimmed(), file);
    EXPECT_EQ(pdfInfo(file).pages, 1);
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("Itens"));
    EXPECT_TRUE(text.contains("codigo"));
    EXPECT_TRUE(text.contains("descricao"));
    EXPECT_TRUE(text.contains("Item 10"));
}

TEST_F(ListagemCommandTest, ExitCodes)
{
    const QString file = pdf("cmd.pdf");
    // A series from 1 to 0 has no rows, so the query is valid but empty.
    const QString empty = "select 1 as n from generate_series(1, 0)";
    // The codes are 2 for wrong arguments, answered with the usage text, 1 for a query that fails
    // or a first-family listing without records, and 0 when a PDF was written. Columns that do not
    // fit the page are not an error.
    struct Case {
        const char* what;
        QStringList args;
        int rc;
        const char* errorText;
    } cases[] = {
        {"no arguments", {}, 2, "usage:"},
        {"no pdf", {"--sql", "select 1 from dual"}, 2, "usage:"},
        {"unknown option", {"--sql", "select 1 from dual", "--pdf", file, "--x", "1"}, 2, "usage:"},
        {"bad family", {"--sql", "select 1 from dual", "--familia", "3", "--pdf", file}, 2, "usage:"},
        {"bad query", {"--sql", "select nada from tabela_inexistente", "--pdf", file}, 1, "tabela_inexistente"},
        {"empty, first family", {"--sql", empty, "--pdf", file}, 1, "Nenhum registro"},
        {"empty, second family", {"--sql", empty, "--familia", "5", "--pdf", file}, 0, ""},
        {"too wide", {"--sql", "select " + QString("rpad('x', 40) as coluna_larga_%1, ").repeated(5).arg(1).chopped(2) +
                       " from dual", "--pdf", file}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        EXPECT_EQ(run(c.args), c.rc) << err_.toStdString();
        EXPECT_TRUE(err_.contains(c.errorText)) << err_.toStdString();
        // The file has to exist exactly when the code is 0, which also covers failures that might
        // leave a partial PDF.
        EXPECT_EQ(QFile::exists(file), c.rc == 0);
    }
}

} // namespace
