// The report viewer's buttons with a failing printer and a failing page
// rendering: the failure reaches the application's error handler once and the
// viewer stays usable; nothing crosses Qt's event loop.
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/report/report_preview.h"
#include "qt_print.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;

namespace {

class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        report.addBand(report::BandType::Detail, "DetailBand1", 100)
            .add(report::label("QRLabel1", 10, 10, 200, 20, "Relatório de teste"));
        report.beforePrint = [this](report::Report&, bool&) {
            if (failRendering)
                throw Error("Falha ao montar a página");
        };
        Application::instance().setExceptionHandler(
            [this](std::exception_ptr e) { failures.push_back(exceptionText(e)); });
    }
    void TearDown() override { Application::instance().setExceptionHandler(nullptr); }

    report::Report report;
    bool failRendering = false;
    std::vector<QString> failures;
};

TEST_F(ReportPreviewTest, AFailingPrinterReachesTheErrorHandler)
{
    QTemporaryDir dir;
    report::ReportPreview preview(report);
    // A printer that cannot be opened: a PDF file in a folder that does not exist.
    preview.choosePrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("sem-pasta/saida.pdf"));
        return true;
    };
    auto* imprimir = preview.findChild<QPushButton*>("Imprimir");
    ASSERT_NE(imprimir, nullptr);
    EXPECT_NO_THROW(imprimir->click());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].startsWith("Não foi possível imprimir")) << failures[0].toStdString();
    EXPECT_EQ(preview.pageCount(), 1);
}

TEST_F(ReportPreviewTest, AFailingZoomReachesTheErrorHandler)
{
    report::ReportPreview preview(report);
    auto* zoom = preview.findChild<QComboBox*>("Zoom");
    ASSERT_NE(zoom, nullptr);
    failRendering = true;
    EXPECT_NO_THROW(zoom->setCurrentIndex(zoom->findData(150)));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Falha ao montar a página");
    // The viewer keeps the pages and the zoom it had.
    EXPECT_EQ(preview.zoom(), 100);
    EXPECT_EQ(zoom->currentData().toInt(), 100);
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_FALSE(preview.pageImage().isNull());
}

} // namespace
