// The library's edit for numbers. While focused the user types plain digits
// with the decimal separator; the keys are filtered, the decimals kept, the
// minus key toggles the sign and the range is checked on leaving. Unfocused
// it paints the value itself, with thousands separators, aligned as set.
//
// Decisions a reader may question:
// - The separators are pt-BR's: "," decimal, "." thousands (DS below).
// - The text is the value: it is read and rounded as decimal digits, never
//   through binary floating point, so ValueScaled gives money exactly. Value
//   is the platform's float property, for ranges and callers that want one.
// - Keys that type no character (arrows, Home, End, Delete, Tab, Enter, Esc)
//   are the line edit's own and pass unfiltered, as they do on the platform.
// - Ctrl with a letter other than copy, paste and cut is refused with a beep,
//   as the platform refuses those control characters.
// - A read-only edit changes nothing, the minus key included.
// - Decimals stays within 0..18, so that ValueScaled fits 64 bits.
// - A value out of range on leaving: the focus has already moved in Qt, so
//   it is taken back at once; the control's own OnExit and OnEnter do not
//   run for that round trip, as the focus never left on the platform.
// - The window style's "no automatic scrolling" has no Qt counterpart: a
//   longer text scrolls inside the edit.
#pragma once

#include "core/forms/data_controls.h"

namespace kf::forms {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TNumEdit : public detail::EditBase {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The decimal separator (DS).
    static constexpr QChar DecimalSeparator = u',';
    static constexpr QChar ThousandSeparator = u'.';

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    int Decimals() const { return decimals_; }
    // Rewrites the text from the value with the new number of decimals.
    void SetDecimals(int decimals);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool on);

    // The text read as a number: its digits and first DS, negative when it
    // begins with "-" ("" and "-" read 0); 0 while the text is the control's name.
    double Value() const;
    // The text becomes the value with exactly Decimals decimals, no separators.
    void SetValue(double value);
    // The value times 10^Decimals, rounded half away from zero (cents with 2).
    qint64 ValueScaled() const;
    void SetValueScaled(qint64 scaled);

    // The text painted while unfocused.
    QString DisplayText() const;

    // Runs when leaving with a value out of range (instead of the beep).
    TControlNotifyEvent OnOutOfRange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // One step of the key rules; false drops the key.
    bool filterKey(QChar& key);
    bool toggleSign(QChar key);
    bool decimalSeparator(QChar key);
    bool fullDecimals(QChar key);
    bool allSelected() const;
    bool inRange() const;
    void rewritePlain();

    TAlignment alignment_ = TAlignment::taRightJustify;
    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool clickEntered_ = false;
    bool reclaiming_ = false;
};

// The digits of a number text, as the edit reads it.
struct NumText {
    bool negative = false;
    QString integer;  // at least "0", no leading zeros
    QString fraction; // as typed
    // The text read by the edit's rule.
    static NumText read(const QString& text);
    // Rounded (half away from zero) or padded to decimals, with or without
    // thousands separators.
    QString format(int decimals, bool separators) const;
};

} // namespace kf::forms
