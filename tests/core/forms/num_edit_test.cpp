// The numeric edit, offscreen: the four key steps as a table of key events,
// the text-to-value rule, entering and leaving with the range check, and the
// painting while unfocused. Every beep goes through the beep hook and is
// counted.
#include "core/forms/beep.h"
#include "core/forms/num_edit.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace kf::forms;

namespace {

// Puts the numeric edit next to a plain edit, so that focus has somewhere to go. The window is a
// member and parent of both edits and the layout, and deletes them with the fixture.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures the fixture, so the previous one is kept and put back in TearDown,
        // before the fixture is gone.
        previous_ = SetBeepHook([this] { ++beeps_; });
        auto* layout = new QVBoxLayout(&window_);
        num_ = new TNumEdit(&window_);
        other_ = new TEdit(&window_);
        layout->addWidget(num_);
        layout->addWidget(other_);
        window_.show();
        QApplication::setActiveWindow(&window_);
        // Focus moves properly only within an active window. A failure here ends the setup, and
        // the test body is then skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        // Each test starts with the numeric edit unfocused, so its first setFocus is a real entry.
        other_->setFocus();
    }
    void TearDown() override { SetBeepHook(previous_); }

    // Types keys into the edit: each character is one key ('\b' is backspace).
    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            if (*k == '\b')
                QTest::keyClick(num_, Qt::Key_Backspace);
            else
                QTest::keyClick(num_, *k);
        }
    }
    // Asks for the focus to move, but cannot promise it: the range check may bring it back, so
    // callers look at hasFocus afterwards. The second round of events lets work queued during the
    // first finish.
    void leaveToOther()
    {
        other_->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    BeepHook previous_;
    int beeps_ = 0;
    QWidget window_;
    TNumEdit* num_ = nullptr;
    TEdit* other_ = nullptr;
};

// One row gives the state before the keys, the keys, and the state after them. The beeps counted
// are those of the keys alone.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int caret; // -1: the whole text selected
    const char* keys;
    const char* expected;
    int expectedCaret; // -1: not checked
    int beeps;
};

TEST_F(NumEditTest, KeyStepsAsTheTableGivesThem)
{
    // Carets count characters from the left. For "inside full decimals", 5,12 with the caret at 2
    // drops the last digit to 5,1 and inserts 9, giving 5,91 with the caret at 3. For "new DS
    // cuts", 12345 split at 2 keeps 12 and 34 and loses the 5. A sign put in or taken out moves
    // the caret by one along with the digits, as 12,00 at 2 becoming -12,00 at 3.
    const KeyCase cases[] = {
        // typing, with "." as DS
        {"typed from all selected", 2, "0,00", -1, "1234.5", "1234,5", 6, 0},
        {"comma and dot both are DS", 2, "", -1, "1,5", "1,5", 3, 0},
        // filter
        {"a letter is refused", 2, "12", 2, "a", "12", 2, 1},
        {"a blank is refused", 2, "12", 2, " ", "12", 2, 1},
        {"nothing in front of the minus", 2, "-5,00", 0, "7", "-5,00", 0, 1},
        {"backspace in front of the minus", 2, "-5,00", 0, "\b", "-5,00", 0, 1},
        {"no DS without decimals (comma)", 0, "12", 2, ",", "12", 2, 1},
        {"no DS without decimals (dot)", 0, "12", 2, ".", "12", 2, 1},
        // sign
        {"minus makes negative", 2, "12,00", 2, "-", "-12,00", 3, 0},
        {"minus twice is positive again", 2, "12,00", 2, "--", "12,00", 2, 0},
        {"minus at the start of a negative", 2, "-5,00", 0, "-", "5,00", 0, 0},
        {"a zero keeps no sign", 2, "0,00", 1, "-", "0,00", 1, 0},
        {"minus replaces all selected", 2, "12,00", -1, "-", "-", 1, 0},
        // DS
        {"second DS jumps behind the first", 2, "12,34", 1, ",", "12,34", 3, 0},
        {"new DS cuts to the decimals", 2, "12345", 2, ",", "12,34", 3, 0},
        {"new DS with few digits after it", 2, "123", 1, ".", "1,23", 2, 0},
        // full decimals
        {"at the end of full decimals: beep", 2, "5,12", 4, "3", "5,12", 4, 1},
        {"inside full decimals the last one makes room", 2, "5,12", 2, "9", "5,91", 3, 0},
        {"backspace still works at the end", 2, "5,12", 4, "\b", "5,1", 3, 0},
        {"decimals not yet full", 2, "5,1", 3, "7", "5,17", 4, 0},
        {"full decimals, caret before DS", 2, "5,12", 1, "3", "53,12", 2, 0},
    };
    // Focus comes before the loop, because entering the edit rewrites its text and selects all of
    // it, which would undo a row's text and caret.
    num_->setFocus();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The decimals go first: changing them rewrites the text already there, so the row's text
        // has to be set afterwards to stay as written.
        num_->SetDecimals(c.decimals);
        num_->setText(QString::fromUtf8(c.text));
        if (c.caret < 0)
            num_->selectAll();
        else
            num_->setCursorPosition(c.caret);
        // Cleared after the preparation, so that just the keys are counted.
        beeps_ = 0;
        type(c.keys);
        EXPECT_EQ(num_->text().toStdString(), c.expected);
        if (c.expectedCaret >= 0)
            EXPECT_EQ(num_->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(beeps_, c.beeps);
    }
}

// One key would flip the sign and the other would be inserted, so both ways of changing the text
// have to respect read-only.
TEST_F(NumEditTest, ReadOnlyChangesNothing)
{
    num_->setFocus();
    num_->setText(QStringLiteral("12,00"));
    num_->setCursorPosition(2);
    num_->SetReadOnly(true);
    type("-5");
    EXPECT_EQ(num_->text(), "12,00");
}

// The scaled value is the number times ten to the power of the decimals, rounded to a whole:
// 1234,5 with two decimals is 123450, and 12,3 with three is 12300.
struct ValueCase {
    const char* text;
    int decimals;
    double value;
    qint64 scaled;
    const char* shown;       // painted, with separators
    const char* shownPlain;  // painted, without
};

// Dots are dropped as separators and the first comma is the decimal one, later commas being
// ignored, so 1,2,3 reads 1.23. Value keeps digits beyond the decimals, while the scaled and
// painted forms round halves away from zero: 999,995 stays 999.995 as a value but is 100000
// scaled, and -0,005 becomes -1.
TEST_F(NumEditTest, TextToValueAndBack)
{
    const ValueCase cases[] = {
        {"", 2, 0, 0, "0,00", "0,00"},
        {"-", 2, 0, 0, "0,00", "0,00"},
        {"-0,00", 2, 0, 0, "0,00", "0,00"},
        {"1.234,5", 2, 1234.5, 123450, "1.234,50", "1234,50"},
        {"-12,5", 2, -12.5, -1250, "-12,50", "-12,50"},
        {"1,2,3", 2, 1.23, 123, "1,23", "1,23"},
        {"abc", 2, 0, 0, "0,00", "0,00"},
        {"999,995", 2, 999.995, 100000, "1.000,00", "1000,00"},
        {"-0,005", 2, -0.005, -1, "-0,01", "-0,01"},
        {"-1234567", 0, -1234567, -1234567, "-1.234.567", "-1234567"},
        {"0012,3", 3, 12.3, 12300, "12,300", "12,300"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        num_->SetDecimals(c.decimals);
        // Setting the text directly bypasses the key filter, which is how "abc" and a second comma
        // can get in.
        num_->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(num_->Value(), c.value);
        // Negative zero compares equal to zero, so the check above would accept it; the sign bit
        // has to be tested on its own for "-0,00".
        EXPECT_FALSE(std::signbit(num_->Value()) && num_->Value() == 0);
        EXPECT_EQ(num_->ValueScaled(), c.scaled);
        // The separator affects the painted text alone. Both settings are tried on the same
        // content, and the painted text is filled up to the full decimals either way.
        num_->SetShowSeparator(true);
        EXPECT_EQ(num_->DisplayText().toStdString(), c.shown);
        num_->SetShowSeparator(false);
        EXPECT_EQ(num_->DisplayText().toStdString(), c.shownPlain);
    }
}

// The defaults are read first, while the edit is still as constructed. After that each step starts
// from the text the previous one left.
TEST_F(NumEditTest, WritingTheValueAndTheDecimals)
{
    EXPECT_EQ(num_->Decimals(), 2);
    EXPECT_EQ(num_->Alignment(), TAlignment::taRightJustify);
    EXPECT_TRUE(num_->ShowSeparator());
    EXPECT_EQ(num_->MinValue(), 0);
    EXPECT_EQ(num_->MaxValue(), 0);
    num_->SetValue(1234.5);
    EXPECT_EQ(num_->text(), "1234,50");
    // The sign of a negative zero must not reach the text.
    num_->SetValue(-0.0);
    EXPECT_EQ(num_->text(), "0,00");
    num_->SetValueScaled(-123456);
    EXPECT_EQ(num_->text(), "-1234,56");
    // Fewer decimals round the number instead of cutting it: -1234,56 becomes -1234,6 and then
    // -1235.
    num_->SetDecimals(1);
    EXPECT_EQ(num_->text(), "-1234,6");
    num_->SetDecimals(0);
    EXPECT_EQ(num_->text(), "-1235");
    // The control's name is its design-time text and reads 0.
    num_->setObjectName(QStringLiteral("NumEdit1"));
    // The name holds a digit, so a reader that merely picked out digits would answer 1.
    num_->setText(QStringLiteral("NumEdit1"));
    EXPECT_EQ(num_->Value(), 0);
}

// Text has two forms: the plain one for editing and the one with separators for painting. Entering
// rewrites the edit's own text with full decimals and no separators; leaving changes what
// DisplayText answers.
TEST_F(NumEditTest, EnteringRewritesThePlainTextAndSelectsAll)
{
    num_->setText(QStringLiteral("1.234,5"));
    num_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(num_->text(), "1234,50");
    EXPECT_EQ(num_->selectedText(), num_->text());
    // Typed 1234.5 shows 1234,5 while focused and 1.234,50 painted after leaving.
    type("1234.5");
    // While typing, the text stays as typed: it is not padded to two decimals, which would disturb
    // the caret.
    EXPECT_EQ(num_->text(), "1234,5");
    leaveToOther();
    EXPECT_EQ(num_->DisplayText(), "1.234,50");
    // A click into the unfocused edit selects all of it too.
    QTest::mouseClick(num_, Qt::LeftButton, {}, QPoint(5, num_->height() / 2));
    EXPECT_TRUE(num_->hasFocus());
    // A click normally sets the caret and clears the selection, so select-all has to survive both
    // the press and the release.
    EXPECT_EQ(num_->selectedText(), num_->text());
}

// The check runs when the focus goes. A refused value brings the focus back, counts no exit, and
// either beeps or raises the event, but not both.
TEST_F(NumEditTest, LeavingChecksTheRange)
{
    int exits = 0, outOfRange = 0;
    num_->OnExit = [&](QObject*) { ++exits; };
    struct Case {
        const char* name;
        double min, max;
        const char* text;
        bool handler;
        bool leaves;
        int beeps, events;
    };
    const Case cases[] = {
        {"both limits 0: no range", 0, 0, "150", false, true, 0, 0},
        {"inside the range", 0, 100, "50", false, true, 0, 0},
        {"on the upper limit", 0, 100, "100", false, true, 0, 0},
        {"above: a beep", 0, 100, "150", false, false, 1, 0},
        {"below: a beep", 10, 100, "-5", false, false, 1, 0},
        {"above: the event instead", 0, 100, "150", true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        num_->SetMinValue(c.min);
        num_->SetMaxValue(c.max);
        // The edit is shared by all the rows, so a handler from an earlier one has to be taken
        // off, or it would replace the beep expected here.
        num_->OnOutOfRange = nullptr;
        if (c.handler)
            num_->OnOutOfRange = [&](QObject* sender) {
                EXPECT_EQ(sender, num_);
                ++outOfRange;
            };
        num_->setFocus();
        QApplication::processEvents();
        num_->setText(QString::fromUtf8(c.text));
        // Entering and setting the text come first, so the counters hold what the leaving itself
        // causes.
        beeps_ = exits = outOfRange = 0;
        leaveToOther();
        EXPECT_EQ(num_->hasFocus(), !c.leaves);
        EXPECT_EQ(exits, c.leaves ? 1 : 0);
        EXPECT_EQ(beeps_, c.beeps);
        EXPECT_EQ(outOfRange, c.events);
        // The refused text is selected, so the next key typed replaces it.
        if (!c.leaves)
            EXPECT_EQ(num_->selectedText(), num_->text());
        // Back to a value that may leave.
        num_->setText(QStringLiteral("50"));
        leaveToOther();
        ASSERT_FALSE(num_->hasFocus());
    }
}

// The columns of the edit's image holding dark ink (the text), left to right.
std::pair<int, int> inkColumns(const QImage& image, int darkest)
{
    // Both stay at -1 when no pixel is dark enough, which the disabled case relies on.
    int first = -1, last = -1;
    // Three pixels on each side are skipped so that the edit's frame does not count as text.
    for (int x = 3; x < image.width() - 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (qGray(image.pixel(x, y)) <= darkest) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel is enough for a column. As x rises, the latest hit is the
                // rightmost.
                break;
            }
    return {first, last};
}

TEST_F(NumEditTest, PaintedUnfocusedWithTheAlignment)
{
    num_->resize(200, num_->height());
    num_->SetValue(1234.5);
    QApplication::processEvents();
    // A focused edit shows its editing text and caret, so the painting tested here requires the
    // focus to be elsewhere.
    ASSERT_FALSE(num_->hasFocus());
    // The flags say whether the ink begins in the left half and whether it ends in the right half.
    // Text at the right edge gives false and true; centred text crosses the middle and gives true
    // for both.
    struct Case {
        TAlignment alignment;
        bool inLeftHalf, inRightHalf;
    };
    const Case cases[] = {
        {TAlignment::taRightJustify, false, true},
        {TAlignment::taLeftJustify, true, false},
        {TAlignment::taCenter, true, true},
    };
    for (const Case& c : cases) {
        num_->SetAlignment(c.alignment);
        const auto [first, last] = inkColumns(num_->grab().toImage(), 80);
        // Without ink the first column would be -1, which would pass as lying in the left half.
        ASSERT_GE(first, 0);
        EXPECT_EQ(first < num_->width() / 2, c.inLeftHalf);
        EXPECT_EQ(last >= num_->width() / 2, c.inRightHalf);
    }
    // Disabled, the text is grey: no ink as dark as the enabled text.
    num_->setEnabled(false);
    // The same limit of 80 that found the enabled text finds nothing here, so the disabled text
    // has to be lighter.
    EXPECT_EQ(inkColumns(num_->grab().toImage(), 80).first, -1);
}

} // namespace
