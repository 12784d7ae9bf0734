// The report viewer on a three-page report: one rendering on the page box's
// first focus, the page box's keys across pages, the page buttons, the
// shortcuts, the nine zoom items, page numbers clamped; and its slots with a
// failing printer and a failing page rendering: the failure reaches the
// application's error handler once and the viewer stays usable; nothing
// crosses Qt's event loop.
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/print/preview.h"
#include "core/report/report_preview.h"
#include "qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;

namespace {

// Each test gets a fresh report, a count of its renderings, a switch that makes a rendering fail
// and the texts of the exceptions that reached the application's handler.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three detail bands, each taller than half a page: one page each.
        for (const char* name : {"DetailBand1", "DetailBand2", "DetailBand3"})
            report.addBand(report::BandType::Detail, name, 800)
                .add(report::label(QStringLiteral("L_%1").arg(name), 10, 10, 200, 20, name));
        // Called when a rendering starts, so runs counts renderings, the failing ones included,
        // because the count goes up before the throw.
        report.beforePrint = [this](report::Report&, bool&) {
            ++runs;
            if (failRendering)
                throw Error("Falha ao montar a página");
        };
        // The handler is application-wide and captures this fixture, so TearDown has to remove it
        // before the fixture is destroyed.
        Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { failures.push_back(exceptionText(e)); });
    }
    void TearDown() override { Application::instance().setExceptionHandler(nullptr); }

    // The viewer shown and active, so that its page box has the focus.
    void open(print::TF_Preview& preview)
    {
        // The report is set before the window is shown, because showing it gives the page box its
        // first focus, and that starts the rendering.
        preview.SetReport(report);
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }

    report::Report report;
    int runs = 0;
    bool failRendering = false;
    std::vector<QString> failures;
};

// Setting the report and showing the window must together cost one rendering, which also fills in
// the page count, the status text and the page box.
TEST_F(PreviewTest, TheFirstFocusOfThePageBoxRendersOnce)
{
    print::TF_Preview preview;
    open(preview);
    EXPECT_EQ(preview.focusWidget(), preview.NumEdit1);
    EXPECT_TRUE(preview.Executed);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.NumEdit1->text(), "1");
    EXPECT_EQ(preview.L_Status->text(), "Página 1 de 3");
    EXPECT_EQ(preview.AdrockComboBox1->currentText(), "Largura da Página");
    // Focus leaving and coming back renders nothing again.
    preview.AdrockComboBox1->setFocus();
    preview.NumEdit1->setFocus();
    // Pending events are delivered before the second count, so a rendering queued by the focus
    // change would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// The rows share one viewer, but each sets its own page and scroll position first, so none depends
// on where the row before it ended.
TEST_F(PreviewTest, PageBoxKeysMoveAcrossPagesAndScroll)
{
    // Middle means strictly between the two ends and serves only as an expected result; the
    // starting positions are Top and Bottom.
    enum Scroll { Top, Bottom, Middle };
    struct Case {
        const char* what;
        int page;
        Scroll from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expectedPage;
        Scroll expectedScroll;
    };
    const Case cases[] = {
        {"Page Down at the bottom of page 2 shows page 3 from its top", 2, Bottom, Qt::Key_PageDown, Qt::NoModifier, 3, Top},
        {"Page Down inside a page scrolls", 2, Top, Qt::Key_PageDown, Qt::NoModifier, 2, Middle},
        {"Page Up at the top of page 2 shows page 1 at its bottom", 2, Top, Qt::Key_PageUp, Qt::NoModifier, 1, Bottom},
        {"Page Down at the bottom of the last page stays", 3, Bottom, Qt::Key_PageDown, Qt::NoModifier, 3, Bottom},
        {"Ctrl+End shows the last page", 1, Top, Qt::Key_End, Qt::ControlModifier, 3, Top},
        {"Ctrl+Home shows the first page", 3, Top, Qt::Key_Home, Qt::ControlModifier, 1, Top},
        {"End scrolls to the bottom of the page", 2, Top, Qt::Key_End, Qt::NoModifier, 2, Bottom},
        {"Home scrolls to the top of the page", 2, Bottom, Qt::Key_Home, Qt::NoModifier, 2, Top},
        {"Down scrolls by one increment", 2, Top, Qt::Key_Down, Qt::NoModifier, 2, Middle},
    };
    print::TF_Preview preview;
    open(preview);
    // A fixed zoom keeps the page taller than the view. With the whole page fitted there would be
    // nothing to scroll.
    preview.AdrockComboBox1->setCurrentText("100%");
    QScrollBar* bar = preview.ppViewer1->verticalScrollBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preview.NumEdit1->setFocus();
        preview.GotoPage(c.page);
        // Lets the layout settle after the page change, so that the bar's range is current when
        // its ends are used.
        QCoreApplication::processEvents();
        // With an empty range top and bottom would be the same value, and the scroll checks could
        // not tell them apart.
        ASSERT_GT(bar->maximum(), 0) << "the page is taller than the view";
        bar->setValue(c.from == Top ? bar->minimum() : bar->maximum());
        QTest::keyClick(preview.NumEdit1, c.key, c.modifiers);
        EXPECT_EQ(preview.CurrentPage(), c.expectedPage);
        EXPECT_EQ(preview.NumEdit1->text(), QString::number(c.expectedPage));
        switch (c.expectedScroll) {
        case Top: EXPECT_EQ(bar->value(), bar->minimum()); break;
        case Bottom: EXPECT_EQ(bar->value(), bar->maximum()); break;
        case Middle:
            EXPECT_GT(bar->value(), bar->minimum());
            EXPECT_LT(bar->value(), bar->maximum());
            break;
        }
    }
}

// The order of the values matters, since each starts from the page before it: "0" and the empty
// text both arrive while page 3 is shown, so the expected page 1 can't be a leftover. "9" is above
// the range and gives page 3.
TEST_F(PreviewTest, EnterGoesToTheTypedPageClampedToThePagesThereAre)
{
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"9", 3}, {"0", 1}, {"3", 3}, {"", 1}};
    print::TF_Preview preview;
    open(preview);
    for (const auto& [typed, page] : cases) {
        SCOPED_TRACE(typed);
        preview.NumEdit1->setText(QString::fromLatin1(typed));
        QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(preview.CurrentPage(), page);
        EXPECT_EQ(preview.NumEdit1->text(), QString::number(page));
        EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página %1 de 3").arg(page));
    }
}

TEST_F(PreviewTest, PageButtonsAndShortcuts)
{
    print::TF_Preview preview;
    open(preview);
    // Clicked in this order from page 1: last (3), previous (2), first (1), next (2), next (3),
    // and next once more, which has to stay on page 3.
    const std::pair<QToolButton*, int> buttons[] = {
        {preview.SpeedButton6, 3}, {preview.SpeedButton4, 2}, {preview.SpeedButton3, 1},
        {preview.SpeedButton5, 2}, {preview.SpeedButton5, 3}, {preview.SpeedButton5, 3},
    };
    for (const auto& [b, page] : buttons) {
        b->click();
        EXPECT_EQ(preview.CurrentPage(), page) << b->objectName().toStdString();
    }
    int printed = 0;
    // The hook takes the place of choosing a printer. It counts the requests and answers false, so
    // the test sees that the shortcut and the button both ask without a printer being chosen.
    preview.choosePrinter = [&](QPrinter&) {
        ++printed;
        return false;
    };
    QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
    preview.B_Imprime->click();
    EXPECT_EQ(printed, 2);
    // QLineEdit has its own use for Ctrl+Z, undo, so the viewer's shortcut has to win over the
    // focused page box. Ctrl+G is then sent from the zoom box, to show that it works from there
    // too.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(preview.focusWidget(), preview.AdrockComboBox1);
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(preview.focusWidget(), preview.NumEdit1);
    // Comes last because Escape hides the window that the earlier steps need.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(failures.empty());
}

TEST_F(PreviewTest, TheNineZoomItems)
{
    struct Case {
        const char* item;
        double dpi; // 0: fitted to the view
    };
    // A percentage is taken of 96 dpi: 150% gives 96 * 1.5 = 144, and "Tamanho Normal" equals
    // 100%. The two fitted items depend on the size of the view, so they have no fixed value.
    const Case cases[] = {
        {"Tamanho Normal", 96}, {"10%", 9.6}, {"25%", 24}, {"50%", 48}, {"75%", 72},
        {"100%", 96},           {"150%", 144}, {"Largura da Página", 0}, {"Página Inteira", 0},
    };
    print::TF_Preview preview;
    open(preview);
    ASSERT_EQ(preview.AdrockComboBox1->count(), 9);
    // Page 2 rather than 1, so that a zoom change falling back to the first page would be caught.
    preview.GotoPage(2);
    const QSize view = preview.ppViewer1->viewport()->size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The focus starts on the zoom box, so finding it on the page box afterwards proves that
        // choosing an item moved it.
        preview.AdrockComboBox1->setFocus();
        preview.AdrockComboBox1->setCurrentText(QString::fromUtf8(c.item));
        // On a list that can't be edited, setCurrentText ignores a text it does not hold; this
        // stops a misspelt item from testing the previous zoom again.
        ASSERT_EQ(preview.AdrockComboBox1->currentText(), QString::fromUtf8(c.item));
        EXPECT_EQ(preview.CurrentPage(), 2);
        EXPECT_EQ(preview.focusWidget(), preview.NumEdit1);
        const QSize page = preview.PageImage().size();
        if (c.dpi > 0) {
            EXPECT_DOUBLE_EQ(preview.Dpi(), c.dpi);
            // 794 is the page's width in pixels at 96 dpi, so 150% should give 794 * 144 / 96 =
            // 1191, within 2 pixels for rounding.
            EXPECT_NEAR(page.width(), 794 * c.dpi / 96, 2);
        } else if (QString::fromUtf8(c.item) == "Largura da Página") {
            // The fitted page leaves 60 pixels of the view's width free.
            EXPECT_NEAR(page.width(), view.width() - 60, 2);
        } else {
            // For the whole page the height is what fills the view, less 60 pixels; the width only
            // has to fit, with one pixel allowed for rounding.
            EXPECT_LE(page.width(), view.width() - 60 + 1);
            EXPECT_NEAR(page.height(), view.height() - 60, 2);
        }
    }
    EXPECT_TRUE(failures.empty());
}

// The window is not shown here, so no first focus occurs and GotoPage(1) brings up the page
// instead.
TEST_F(PreviewTest, AFailingPrinterReachesTheErrorHandler)
{
    QTemporaryDir dir;
    print::TF_Preview preview;
    preview.SetReport(report);
    preview.GotoPage(1);
    // A printer that cannot be opened: a PDF file in a folder that does not exist.
    preview.choosePrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("sem-pasta/saida.pdf"));
        return true;
    };
    // Qt does not support exceptions passing from a slot through its signal code, so the failure
    // must be caught inside the slot and handed to the handler. The click runs the slot before it
    // returns, so the result can be checked at once.
    EXPECT_NO_THROW(preview.B_Imprime->click());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].startsWith("Não foi possível imprimir")) << failures[0].toStdString();
    EXPECT_EQ(preview.PageCount(), 3);
}

// A zoom change renders again. When that fails, the page, its image, the resolution and the item
// shown in the zoom box must all be those from before.
TEST_F(PreviewTest, AFailingZoomKeepsThePageAndTheZoom)
{
    print::TF_Preview preview;
    preview.SetReport(report);
    preview.AdrockComboBox1->setCurrentText("100%");
    preview.GotoPage(2);
    // QImage shares its pixels until one side changes, so this copy keeps the old picture even if
    // the viewer replaces its own.
    const QImage before = preview.PageImage();
    failRendering = true;
    EXPECT_NO_THROW(preview.AdrockComboBox1->setCurrentText("150%"));
    // Exactly one failure, although rendering would still fail: putting the zoom box back to
    // "100%" must not start another reported attempt.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Falha ao montar a página");
    EXPECT_EQ(preview.AdrockComboBox1->currentText(), "100%");
    EXPECT_DOUBLE_EQ(preview.Dpi(), 96);
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(preview.PageImage(), before);
}

TEST_F(PreviewTest, PreviewReportOpensTheViewerOnceInstalled)
{
    // The hook is shared by the whole process, so it is cleared first; otherwise a viewer
    // installed earlier would make the next call succeed.
    report::reportViewer() = nullptr;
    EXPECT_THROW(report::previewReport(report), Error);
    print::InstalaVisualizador();
    int shown = 0;
    // Queued before previewReport because that call blocks in the modal window's event loop; the
    // zero timer fires inside that loop and acts as the user.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<print::TF_Preview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        preview->GotoPage(3);
        shown = preview->CurrentPage();
        // Closing the window is what lets previewReport return, and so what lets the test end.
        preview->B_Sair->click();
    });
    report::previewReport(report);
    EXPECT_EQ(shown, 3);
}

} // namespace
