// The band engine without a database: text kept inside its box, hooks, page
// formats, nothing printed when the report says so, the font fallbacks.
#include "core/report/renderer.h"
#include "pdf_tools.h"
#include "qt_print.h"

#include "core/app/errors.h"
#include "core/app/session.h"

#include <QFile>
#include <QPrinter>
#include <QFontInfo>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace kf::report;

namespace {

// Dark pixels of an image inside / outside a rectangle (96-dpi pixels).
struct Ink {
    // Both counts start at zero, so a blank page gives 0 inside and 0 outside.
    int inside = 0, outside = 0;
};

// Visits the page pixel by pixel and adds each dark one to exactly one of the two counts. White is
// 255, so a threshold of 160 passes over the pale greys that antialiasing leaves along edges.
// QRect::contains takes in the border: for QRect(100, 100, 80, 20) the columns 100 to 179 and the
// rows 100 to 119 are inside.
Ink inkAround(const QImage& page, const QRect& box)
{
    Ink ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                (box.contains(x, y) ? ink.inside : ink.outside)++;
    return ink;
}

// Changes the caller's report in place and returns the same reference. With the margins at zero,
// an element's coordinates are also page pixels at 96 dpi, which lets a test look for a box placed
// at 100, 100 at that very spot of the image. The band is 400 high so that such a box lies well
// within it.
Report& oneBand(Report& r, Element e)
{
    r.page.marginsMm = QMarginsF(0, 0, 0, 0);
    r.addBand(BandType::Detail, "DetailBand1", 400).add(std::move(e));
    return r;
}

// Holds its element by value, so one built above can be adjusted first and then copied into the
// table.
struct CutCase {
    const char* what;
    Element element;
    bool grows; // auto-size: the text keeps its whole width
};

TEST(ReportRender, TextThatDoesNotFitIsCutToItsBox)
{
    const QString longText = "Fornecedor com razão social muito comprida que não cabe na coluna";
    Element single = label("QRLabel1", 100, 100, 80, 20, longText);
    Element wrapped = memo("QRMemo1", 100, 100, 80, 20, {longText, longText, longText});
    Element data = sysData("QRSysData1", 100, 100, 30, 20, SysDataKind::DateTime, "Emissão: ");
    Element sized = label("QRLabel2", 100, 100, 80, 20, longText);
    // The control case: its text may run past the box, which shows that inkAround would notice ink
    // outside if the other cases left any.
    sized.autoSize = true;
    const CutCase cases[] = {
        {"single line", single, false},
        {"word-wrapped lines", wrapped, false},
        {"system data", data, false},
        {"auto-size", sized, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        // A fixed clock gives the system data the same text, and so the same width, on every run.
        r.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
        oneBand(r, c.element);
        const QImage page = renderPageImage(r, 1, 96);
        ASSERT_FALSE(page.isNull());
        // The position matches the page only because oneBand removed the margins and the image was
        // asked for at 96 dpi.
        const Ink ink = inkAround(page, QRect(100, 100, 80, 20));
        // Asked of each case, because a page without any text would also have no ink outside.
        EXPECT_GT(ink.inside, 50);
        if (c.grows)
            EXPECT_GT(ink.outside, 50);
        else
            EXPECT_EQ(ink.outside, 0);
    }
}

// What leaves its box is drawn under a clip, and only that: each case is a
// band of elements that fit plus the elements named, printed once.
TEST(ReportRender, OnlyWhatWouldLeaveItsBoxIsClipped)
{
    // Builds a new list on each call, all of it above y = 60, where the extra elements start, so
    // the two groups do not overlap. The settings below go by position in the list: an element
    // inserted before the end would shift the indices 1, 2 and 4.
    auto fitting = [] {
        std::vector<Element> e{label("QRLabel1", 0, 0, 200, 20, "Cabe com folga"),
                               label("QRLabel2", 210, 0, 200, 20, "À direita"),
                               label("QRLabel3", 420, 0, 200, 20, "Ao centro"),
                               shape("QRShape1", 0, 24, 600, 4, ShapeKind::HorizontalLine),
                               image("QRImage1", 0, 30, 40, 20, QImage(20, 10, QImage::Format_RGB32))};
        e[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
        e[2].alignment = Qt::AlignHCenter | Qt::AlignBottom;
        e[4].stretch = true;
        return e;
    };
    Element tooLong = label("QRLabel9", 0, 60, 40, 20, "Texto comprido demais para a caixa");
    // At 200 wide the short text has room sideways; it is the height of 6 that the line exceeds.
    Element tooLow = label("QRLabel9", 0, 60, 200, 6, "Caixa baixa");
    // A right-aligned line that is too long leaves its box on the left, the opposite side from the
    // left-aligned case.
    Element rightOut = label("QRLabel9", 0, 60, 40, 20, "Número comprido à direita");
    rightOut.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Two lines that count as one clip in the table: the clip belongs to the element, not to each
    // line.
    Element lines = memo("QRMemo9", 0, 60, 200, 40, {"Linhas de um memo", "sempre recortadas"});
    // A pen of 6 cannot stay within a height of 2 wherever the line is placed, though the line's
    // own length fits.
    Element thickPen = shape("QRShape9", 0, 60, 200, 2, ShapeKind::HorizontalLine);
    thickPen.penWidth = 6;
    // The picture is 40 x 40 in a box of 20 x 10 and is not stretched, unlike the one in the
    // fitting list.
    Element bigPicture = image("QRImage9", 0, 60, 20, 10, QImage(40, 40, QImage::Format_RGB32));
    // The first case adds nothing and expects no clip, which proves that the fitting elements
    // contribute none. The counts of the other cases therefore come from their extra elements
    // alone.
    struct Case {
        const char* what;
        std::vector<Element> extra;
        int clips;
    } cases[] = {
        {"everything fits", {}, 0},
        {"a line longer than its box", {tooLong}, 1},
        {"a box lower than its line", {tooLow}, 1},
        {"right-aligned and longer", {rightOut}, 1},
        {"a memo", {lines}, 1},
        {"a pen wider than its box", {thickPen}, 1},
        {"a picture larger than its box", {bigPicture}, 1},
        {"two that leave", {tooLong, lines}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the clips counted cannot come from the file of the case
        // before.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("clip.pdf");
        Report r;
        Band& band = r.addBand(BandType::Detail, "DetailBand1", 120);
        for (Element e : fitting())
            band.add(e);
        for (const Element& e : c.extra)
            band.add(e);
        // One page means each element is drawn once; a second page could change the number of
        // clips.
        ASSERT_EQ(renderToPdf(r, pdf), 1);
        EXPECT_EQ(kf::test::pdfClipCount(pdf), c.clips);
        // Guards the zero case: a page on which nothing was drawn would have no clips either.
        EXPECT_TRUE(kf::test::pdfText(pdf).contains("Cabe com folga"));
    }
}

// A box's white background is left out where the paper is blank, so it
// must still hide whatever was printed under it: a text, the descenders of
// the caption above, a rule, a picture, the band's colour.
TEST(ReportRender, WhiteBoxesHideWhatLiesUnderThem)
{
    Element caption = label("QRLabel1", 0, 0, 200, 20, "gjpqy gjpqy gjpqy");
    Element rule = shape("QRShape1", 0, 24, 200, 4, ShapeKind::HorizontalLine);
    // A new QImage has undefined contents, so it must be filled before its colour can be relied
    // on.
    QImage black(20, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    Element picture = image("QRImage1", 0, 20, 200, 20, black);
    // Without stretching, the 20 x 10 picture would not be sure to reach the white box, which
    // starts at x = 50, and the case could pass with nothing beneath it.
    picture.stretch = true;
    // The white box and the ink that must survive are given in 96-dpi pixels and scaled later. The
    // band colour has a default, so four of the cases leave it out and get a transparent band.
    struct Case {
        const char* what;
        std::vector<Element> under;
        QRect box;      // the white box
        QRect stillInk; // ink left outside the box; empty: none expected
        QColor band = Qt::transparent;
    } cases[] = {
        {"a whole text", {caption}, QRect(0, 0, 200, 20), QRect()},
        {"the descenders of the caption above", {caption}, QRect(0, 13, 200, 10), QRect(0, 0, 200, 12)},
        {"a rule", {rule}, QRect(0, 20, 200, 12), QRect()},
        {"a picture", {picture}, QRect(50, 20, 100, 20), QRect(0, 20, 40, 20)},
        {"the band's colour", {}, QRect(50, 0, 100, 40), QRect(0, 0, 40, 40), Qt::black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        r.page.marginsMm = QMarginsF(0, 0, 0, 0);
        Band& band = r.addBand(BandType::Detail, "DetailBand1", 60);
        band.color = c.band;
        for (const Element& e : c.under)
            band.add(e);
        // The text is empty, so any dark pixel found within the box belongs to something under it.
        Element box = label("QRLabel9", c.box.x(), c.box.y(), c.box.width(), c.box.height(), "");
        box.background = Qt::white;
        // Added after the elements it has to cover; put in first, it would lie beneath them.
        band.add(box);
        // At 300 dpi the factor is 3.125 and the edges fall between pixels. The box at y = 13 with
        // height 10 becomes y = 40 (from 40.625) and height 31 (from 31.25), so both resolutions
        // are checked for a strip left uncovered by rounding.
        for (double dpi : {96.0, 300.0}) {
            const QImage page = renderPageImage(r, 1, dpi);
            const double s = dpi / 96;
            auto scaled = [s](const QRect& q) {
                return QRect(int(q.x() * s), int(q.y() * s), int(q.width() * s), int(q.height() * s));
            };
            // A pixel in from the box's edges, where antialiasing blends.
            EXPECT_EQ(inkAround(page, scaled(c.box).adjusted(1, 1, -1, -1)).inside, 0) << dpi;
            // A default QRect is null and skips this check. Where ink is expected, it shows that
            // the box hides its own area and not the whole element.
            if (!c.stillInk.isNull())
                EXPECT_GT(inkAround(page, scaled(c.stillInk)).inside, 20) << dpi;
        }
    }
}

TEST(ReportRender, HooksChangeTextsAndSkipBands)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("hooks.pdf");
    Report r;
    Band& title = r.addBand(BandType::Title, "QRBand1", 30);
    title.add(label("QRLabel1", 0, 0, 400, 20, "Titulo original"));
    // The hook gets the text by reference and what it leaves there is printed, while the label
    // keeps its own caption. It is set through back(), so this must come before another element is
    // added to the band.
    title.elements.back().onPrint = [](Element&, const PrintContext& c, QString& text) {
        text = QString("Titulo trocado na pagina %1").arg(c.pageNumber);
    };
    Band& skipped = r.addBand(BandType::Summary, "QRBand3", 30);
    skipped.add(label("QRLabel3", 0, 0, 400, 20, "Resumo escondido"));
    // The flag is an output: setting it to false drops the whole band with its label.
    skipped.beforePrint = [](Band&, const PrintContext&, bool& print) { print = false; };
    Band& hidden = r.addBand(BandType::Detail, "DetailBand1", 50);
    hidden.add(label("QRLabel2", 0, 0, 400, 20, "Rotulo invisivel"));
    // Has to stand before the next add, after which back() would be the visible label.
    hidden.elements.back().visible = false;
    hidden.add(label("QRLabel4", 0, 0, 400, 20, "Rotulo visivel"));
    hidden.add(richText("QRRichText1", 0, 25, 400, 20, {"<b>Negrito</b> e <i>italico</i>"}));

    ASSERT_EQ(renderToPdf(r, pdf), 1);
    const QString text = kf::test::pdfText(pdf);
    // The texts that must appear also show that the PDF's text can be read, which gives the checks
    // for missing texts their meaning.
    EXPECT_TRUE(text.contains("Titulo trocado na pagina 1")) << text.toStdString();
    EXPECT_FALSE(text.contains("Titulo original"));
    EXPECT_FALSE(text.contains("Resumo escondido"));
    EXPECT_FALSE(text.contains("Rotulo invisivel"));
    EXPECT_TRUE(text.contains("Rotulo visivel"));
    EXPECT_TRUE(text.contains("Negrito e italico"));
    // The tags must have been taken as formatting, not printed as characters.
    EXPECT_FALSE(text.contains("<b>"));
}

// The printing date and time in the short date format (day/month/year): a
// minute of 26 shows where the month belongs.
TEST(ReportRender, SystemDataPrintsTheShortDateFormat)
{
    const struct {
        SysDataKind kind;
        const char* printed;
    } cases[] = {
        {SysDataKind::Date, "Emissão: 14/03/2026"},
        {SysDataKind::Time, "Emissão: 09:26:53"},
        {SysDataKind::DateTime, "Emissão: 14/03/2026 09:26:53"},
    };
    // In Qt's formats MM is the month and mm the minute, so with the clock below a lower-case
    // pattern would give 14/26/2026.
    EXPECT_EQ(kf::ShortDateFormat(), "dd/MM/yyyy");
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        Report r;
        r.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
        oneBand(r, sysData("QRSysData1", 0, 0, 300, 20, c.kind, "Emissão: "));
        const QString pdf = dir.filePath("data.pdf");
        ASSERT_EQ(renderToPdf(r, pdf), 1);
        // Compares the whole text of the page, so anything printed besides the prefix and the
        // value fails too.
        EXPECT_EQ(kf::test::pdfText(pdf).trimmed(), QString::fromUtf8(c.printed));
    }
}

TEST(ReportRender, PrinterAndUnwritableFile)
{
    QTemporaryDir dir;
    Report r;
    r.page.orientation = Orientation::Landscape;
    r.addBand(BandType::Detail, "DetailBand1", 20).add(label("QRLabel1", 0, 0, 200, 17, "Impresso"));
    // With PDF output the printer object writes to a file, so the test needs no real device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printer.pdf"));
    ASSERT_EQ(renderToPrinter(r, printer), 1);
    const auto info = kf::test::pdfInfo(dir.filePath("printer.pdf"));
    // Nothing sets the printer's orientation here, so a page wider than high shows that the
    // report's own was applied.
    EXPECT_GT(info.widthPt, info.heightPt);
    EXPECT_TRUE(kf::test::pdfText(dir.filePath("printer.pdf")).contains("Impresso"));

    // The folders do not exist. A file that cannot be written must throw, not return 0, which
    // stands for a report that printed nothing.
    EXPECT_THROW(renderToPdf(r, dir.filePath("no/such/folder/x.pdf")), kf::Error);
}

TEST(ReportRender, NothingPrintedLeavesNoFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("none.pdf");
    Report r;
    r.addBand(BandType::Detail, "DetailBand1", 20).add(label("QRLabel1", 0, 0, 100, 17, "x"));
    // The label would fill a page if this hook did not refuse the report, so the 0 below is due to
    // the hook.
    r.beforePrint = [](Report&, bool& print) { print = false; };
    EXPECT_EQ(renderToPdf(r, pdf), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportRender, PageFormatOfTheFile)
{
    // Page sizes are in points and the band width in 96-dpi pixels. A4 is 210 x 297 mm, or 595 x
    // 842 points. The band is 20 mm narrower than the paper: 190 mm / 25.4 * 96 = 718.1 upright,
    // and 277 mm gives 1046.9 in landscape.
    struct Case {
        Orientation orientation;
        double width, height, bandWidth;
    } cases[] = {{Orientation::Portrait, 595, 842, 718.1}, {Orientation::Landscape, 842, 595, 1046.9}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("page.pdf");
        Report r;
        r.page.orientation = c.orientation;
        EXPECT_NEAR(r.page.bandWidth(), c.bandWidth, 0.1);
        r.addBand(BandType::Detail, "DetailBand1", 20).add(label("QRLabel1", 0, 0, 100, 17, "x"));
        ASSERT_EQ(renderToPdf(r, pdf), 1);
        const auto info = kf::test::pdfInfo(pdf);
        EXPECT_EQ(info.sizeName, "A4");
        EXPECT_NEAR(info.widthPt, c.width, 1);
        EXPECT_NEAR(info.heightPt, c.height, 1);
    }
}

TEST(ReportRender, LayoutFontsFallBackToTheInstalledOnes)
{
    // Must run before the fonts are looked up. QFontInfo tells the family really used, not the one
    // asked for, so the test also needs the Liberation and DejaVu fonts on the machine.
    installFontSubstitutions();
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"}, {"Verdana", "DejaVu Sans"}, {"MS Sans Serif", "DejaVu Sans"}};
    for (const auto& [named, installed] : cases)
        EXPECT_EQ(QFontInfo(QFont(named, 10)).family(), installed) << named;
}

} // namespace

namespace {

// Bars are filled rectangles scaled to the box: "1010" is 3+1+3+1 units, so
// in an 80-px box the bars cover 0-30 and 40-70.
TEST(BarCodeElement, PatternScaledToTheBox)
{
    kf::report::Report r;
    r.page.marginsMm = QMarginsF(0, 0, 0, 0);
    r.addBand(kf::report::BandType::Detail, QStringLiteral("b"), 40)
        .add(kf::report::barcodeBars(QStringLiteral("bars"), 0, 0, 80, 40, QStringLiteral("1010")));
    const QImage page = kf::report::renderPageImage(r, 1, 96);
    struct Coluna {
        int x;
        bool escura;
    };
    // The pattern has 8 units, so one is 10 px wide. The samples lie close to both sides of each
    // edge: 28 and 33 around 30, 38 and 42 around 40, 68 and 73 around 70. Column 90 is past the
    // box and must stay blank.
    for (const Coluna& c : {Coluna{2, true}, Coluna{28, true}, Coluna{33, false}, Coluna{38, false}, Coluna{42, true},
                            Coluna{68, true}, Coluna{73, false}, Coluna{90, false}})
        EXPECT_EQ(qGray(page.pixel(c.x, 20)) < 128, c.escura) << c.x;
}

// Several reports into one file: their pages in turn, a picture they share
// stored once, and nothing written when none prints.
TEST(SeveralReports, OneFileStreamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // Owns the reports; the callback below hands out plain pointers, so this list must outlive the
    // rendering.
    std::vector<std::unique_ptr<kf::report::Report>> reports;
    for (int i = 1; i <= 3; ++i) {
        auto r = std::make_unique<kf::report::Report>();
        kf::report::Band& b = r->addBand(kf::report::BandType::Detail, QStringLiteral("b"), 100);
        b.add(kf::report::label(QStringLiteral("t"), 0, 0, 300, 20, QStringLiteral("Relatório número %1").arg(i)));
        b.add(kf::report::image(QStringLiteral("logo"), 0, 30, 40, 20, logo));
        reports.push_back(std::move(r));
    }
    size_t next = 0;
    const QString file = dir.filePath(QStringLiteral("varios.pdf"));
    // The callback is asked for one report after another, and a null pointer ends the file. The
    // index moves on with each call, so each report is given once.
    const int pages = kf::report::renderReportsToPdf(file, [&]() -> kf::report::Report* {
        return next < reports.size() ? reports[next++].get() : nullptr;
    });
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(kf::test::pdfInfo(file).pages, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(kf::test::pdfText(file, i).contains(QStringLiteral("Relatório número %1").arg(i)));
    const QStringList drawn = kf::test::pdfImageObjects(file);
    // One entry for each time the picture is drawn, three in all, but just one distinct object
    // behind them.
    EXPECT_EQ(drawn.size(), 3);
    EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()).size(), 1);

    const QString none = dir.filePath(QStringLiteral("nada.pdf"));
    // A null pointer on the first call means no report at all: the result is 0 pages and no file.
    EXPECT_EQ(kf::report::renderReportsToPdf(none, [] { return static_cast<kf::report::Report*>(nullptr); }), 0);
    EXPECT_FALSE(QFile::exists(none));
}

} // namespace

// A Letter page and a footer with the page number and the page count: each
// of three pages says which it is of how many.
TEST(ReportRender, LetterPagesShowTheirNumberOfTheCount)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("paginas.pdf");
    Report r;
    r.page = PageFormat::letter();
    // Letter paper is 11 inches high, 1056 px at 96 dpi. Two bands of 900 cannot share a page, so
    // the three detail bands give three pages.
    Band& detail = r.addBand(BandType::Detail, "DetailBand1", 900);
    detail.add(label("QRLabel1", 0, 0, 400, 20, "Uma página inteira"));
    Band& detail2 = r.addBand(BandType::Detail, "DetailBand2", 900);
    detail2.add(label("QRLabel2", 0, 0, 400, 20, "Outra"));
    Band& detail3 = r.addBand(BandType::Detail, "DetailBand3", 900);
    detail3.add(label("QRLabel3", 0, 0, 400, 20, "Mais uma"));
    Band& footer = r.addBand(BandType::PageFooter, "QRBand9", 20);
    footer.add(sysData("QRSysData1", 0, 0, 100, 17, SysDataKind::PageNumber, "Página "));
    // Page 1 must already say 3, so the total cannot be a count of the pages printed so far.
    footer.add(sysData("QRSysData2", 100, 0, 100, 17, SysDataKind::PageCount, "de "));
    ASSERT_EQ(renderToPdf(r, pdf), 3);
    const kf::test::PdfInfo info = kf::test::pdfInfo(pdf);
    // 8.5 x 11 inches at 72 points to the inch.
    EXPECT_NEAR(info.widthPt, 612, 0.5);
    EXPECT_NEAR(info.heightPt, 792, 0.5);
    for (int p = 1; p <= 3; ++p) {
        // The footer's two elements are read with a gap of unknown width between them;
        // simplified() makes it a single blank, so the phrase can be matched whole.
        const QString text = kf::test::pdfText(pdf, p).simplified();
        EXPECT_TRUE(text.contains(QString("Página %1 de 3").arg(p))) << text.toStdString();
    }
}
