// The export dialog without a database: the empty-path message with the
// focus back on the path, and the save dialog's extension following the
// format (a name chosen without one takes the format's, switching the format
// swaps it, so no "rel.xlsx.pdf").
#include "core/app/messages.h"
#include "core/print/relatorio_exportar.h"
#include "qt_print.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kf;
using namespace kf::print;

namespace {

// The dialog runs against a recording message service, which keeps the messages shown and answers
// file requests from a list, so no real window waits for a user.
class RelatorioExportarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the dialog is created, so that even a message from its construction would be
        // recorded.
        setMessageService(&messages_);
        dialogo_.reset(forms::CreateForm<TF_RelatorioExportar>());
    }
    void TearDown() override
    {
        // The dialog goes first, while the service it may still use is in place.
        dialogo_.reset();
        setMessageService(nullptr);
    }
    RecordingMessageService messages_;
    std::unique_ptr<TF_RelatorioExportar> dialogo_;
};

// The window has to be active, because the test is about where the keyboard focus ends.
TEST_F(RelatorioExportarTest, AnEmptyPathIsRefusedAndTheFocusGoesToIt)
{
    dialogo_->show();
    dialogo_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogo_.get()));
    EXPECT_EQ(dialogo_->cxComboFormaExportar->currentText(), "Excel");
    EXPECT_EQ(dialogo_->B_Localiza->text(), "&Salvar");
    // The focus is put on another control first, so that finding it on the path proves that the
    // refusal moved it.
    dialogo_->cxComboFormaExportar->setFocus();
    dialogo_->B_Localiza->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
    EXPECT_EQ(messages_.shown[0].type, MsgType::Information);
    EXPECT_EQ(dialogo_->focusWidget(), dialogo_->caminho);
    EXPECT_TRUE(dialogo_->isVisible()) << "the dialog stays open";
}

// The answer of the save dialog gets the format's extension only when it lacks it. "/t/rel.PDF"
// keeps its capitals, and in "/t/dados.csv.xlsx" only the last extension counts.
TEST_F(RelatorioExportarTest, TheSaveDialogsExtensionFollowsTheFormat)
{
    struct Case {
        const char* format;
        const char* chosen; // what the save dialog answers
        const char* path;   // caminho afterwards
        const char* filterHas;
    };
    const Case cases[] = {
        {"Excel", "/t/rel", "/t/rel.xlsx", "*.xlsx"},
        {"PDF", "/t/rel", "/t/rel.pdf", "*.pdf"},
        {"PDF", "/t/rel.PDF", "/t/rel.PDF", "*.pdf"},
        {"Excel", "/t/dados.csv.xlsx", "/t/dados.csv.xlsx", "*.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.chosen);
        dialogo_->cxComboFormaExportar->setCurrentText(QString::fromUtf8(c.format));
        messages_.files = {QString::fromUtf8(c.chosen)};
        // The dialog is shared by the rows, so the old requests are dropped to let the count of 1
        // speak for this click alone.
        messages_.fileRequests.clear();
        dialogo_->b_arquivo->click();
        EXPECT_EQ(dialogo_->caminho->text(), QString::fromUtf8(c.path));
        ASSERT_EQ(messages_.fileRequests.size(), 1u);
        EXPECT_TRUE(messages_.fileRequests[0].save);
        EXPECT_TRUE(messages_.fileRequests[0].filter.contains(QString::fromUtf8(c.filterHas)));
    }
    // A cancelled dialog keeps the path.
    messages_.files = {std::nullopt};
    // The empty answer stands for a cancelled dialog; the path must still be the one left by the
    // last row.
    dialogo_->b_arquivo->click();
    EXPECT_EQ(dialogo_->caminho->text(), "/t/dados.csv.xlsx");
}

// Only the extension of the other format is swapped, whatever its case: "/t/rel.XLSX" becomes
// "/t/rel.pdf". A path with no extension, or with a foreign one such as ".txt", stays as typed.
TEST_F(RelatorioExportarTest, SwitchingTheFormatSwapsTheExtensionAtTheEnd)
{
    const struct {
        const char* typed;
        const char* format;
        const char* after;
    } cases[] = {
        {"/t/rel.xlsx", "PDF", "/t/rel.pdf"},
        {"/t/rel.pdf", "Excel", "/t/rel.xlsx"},
        {"/t/rel.XLSX", "PDF", "/t/rel.pdf"},
        {"/t/rel", "PDF", "/t/rel"},
        {"/t/rel.txt", "PDF", "/t/rel.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The opposite format is selected first, because choosing the item already current would
        // be no change and so no swap. The path is typed after this step, so that this first
        // switch does not alter it.
        dialogo_->cxComboFormaExportar->setCurrentText(QString::fromUtf8(c.format) == "PDF" ? "Excel" : "PDF");
        dialogo_->caminho->setText(QString::fromUtf8(c.typed));
        dialogo_->cxComboFormaExportar->setCurrentText(QString::fromUtf8(c.format));
        EXPECT_EQ(dialogo_->caminho->text(), QString::fromUtf8(c.after));
    }
}

} // namespace
