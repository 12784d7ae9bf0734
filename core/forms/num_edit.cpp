// The numeric edit: the four key steps, entering and leaving, the painting
// while unfocused, and the decimal text rules behind Value.
#include "core/forms/num_edit.h"

#include "core/app/errors.h"
#include "core/forms/beep.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace kf::forms {

// ---------------------------------------------------------------- the text as a number

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Adds one to a string of digits ("199" -> "200", "99" -> "100").
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return QStringLiteral("1") + digits;
}

QString grouped(const QString& integer)
{
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += TNumEdit::ThousandSeparator;
        out += integer[i];
    }
    return out;
}

} // namespace

NumText NumText::read(const QString& text)
{
    // "0", then every digit and the first DS; anything else is skipped.
    NumText n;
    QString integer = QStringLiteral("0");
    bool separator = false;
    for (QChar c : text) {
        if (isDigit(c))
            (separator ? n.fraction : integer) += c;
        else if (c == TNumEdit::DecimalSeparator && !separator)
            separator = true;
    }
    const qsizetype firstSignificant = integer.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    n.integer = firstSignificant < 0 ? QStringLiteral("0") : integer.mid(firstSignificant);
    const bool zero = firstSignificant < 0 && !n.fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    n.negative = !zero && text.startsWith(u'-');
    return n;
}

QString NumText::format(int decimals, bool separators) const
{
    QString integer = this->integer;
    QString fraction = this->fraction.left(decimals);
    fraction += QString(decimals - fraction.size(), u'0');
    // Half away from zero, on the digits.
    if (this->fraction.size() > decimals && this->fraction[decimals] >= u'5') {
        const QString digits = incremented(integer + fraction);
        integer = digits.left(digits.size() - decimals);
        fraction = digits.right(decimals);
    }
    const bool zero = !(integer + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = negative && !zero ? QStringLiteral("-") : QString();
    out += separators ? grouped(integer) : integer;
    if (decimals > 0)
        out += TNumEdit::DecimalSeparator + fraction;
    return out;
}

// ---------------------------------------------------------------- properties

TNumEdit::TNumEdit(QWidget* parent) : detail::EditBase(parent)
{
    SetAlignment(TAlignment::taRightJustify);
}

void TNumEdit::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == TAlignment::taLeftJustify ? Qt::AlignLeft
        : alignment == TAlignment::taCenter                                 ? Qt::AlignHCenter
                                                                            : Qt::AlignRight;
    setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetDecimals(int decimals)
{
    const NumText value = NumText::read(text() == objectName() ? QString() : text());
    decimals_ = std::clamp(decimals, 0, 18);
    setText(value.format(decimals_, false));
}

void TNumEdit::SetShowSeparator(bool on)
{
    if (on == showSeparator_)
        return;
    showSeparator_ = on;
    update();
}

double TNumEdit::Value() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    const NumText n = NumText::read(text());
    QString plain = (n.negative ? QStringLiteral("-") : QString()) + n.integer;
    if (!n.fraction.isEmpty())
        plain += u'.' + n.fraction;
    return plain.toDouble();
}

void TNumEdit::SetValue(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    QString plain = QString::number(value, 'f', decimals_);
    plain.replace(u'.', DecimalSeparator);
    setText(plain);
    if (hasFocus())
        selectAll();
    update();
}

qint64 TNumEdit::ValueScaled() const
{
    QString digits = NumText::read(text()).format(decimals_, false);
    digits.remove(DecimalSeparator);
    bool ok = false;
    const qint64 scaled = digits.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("O valor %1 é grande demais para o campo numérico").arg(text()));
    return scaled;
}

void TNumEdit::SetValueScaled(qint64 scaled)
{
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? 0 - quint64(scaled) : quint64(scaled);
    QString digits = QString::number(magnitude).rightJustified(decimals_ + 1, u'0');
    if (decimals_ > 0)
        digits.insert(digits.size() - decimals_, DecimalSeparator);
    setText((negative ? QStringLiteral("-") : QString()) + digits);
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::DisplayText() const
{
    return NumText::read(text() == objectName() ? QString() : text()).format(decimals_, showSeparator_);
}

// ---------------------------------------------------------------- keys

bool TNumEdit::allSelected() const { return selectedText().size() == text().size(); }

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly() || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut)) {
        detail::EditBase::keyPressEvent(event);
        return;
    }
    QChar key;
    if (event->key() == Qt::Key_Backspace)
        key = u'\b';
    else {
        const QString typed = event->text();
        // Keys that type nothing are the edit's own.
        if (typed.isEmpty() || !typed.front().isPrint()) {
            detail::EditBase::keyPressEvent(event);
            return;
        }
        // A control character other than copy, paste and cut is refused.
        key = event->modifiers() & Qt::ControlModifier ? QChar(u'\x01') : typed.front();
    }
    event->accept();
    if (!filterKey(key) || !toggleSign(key) || !decimalSeparator(key) || !fullDecimals(key))
        return;
    if (key == u'\b')
        backspace();
    else
        insert(QString(key));
}

// Step 1: only digits, the sign, DS (for "," and ".") and backspace; nothing
// in front of a minus sign; no DS without decimals. A refused key beeps.
bool TNumEdit::filterKey(QChar& key)
{
    if (key == u',' || key == u'.')
        key = DecimalSeparator;
    bool allowed = isDigit(key) || key == u'-' || key == DecimalSeparator || key == u'\b';
    if (allowed && Value() < 0 && cursorPosition() == 0 && !hasSelectedText())
        allowed = key == u'-';
    if (allowed && key == DecimalSeparator && decimals_ == 0)
        allowed = false;
    if (!allowed)
        Beep();
    return allowed;
}

// Step 2: the minus key toggles the sign, unless all is selected (it then
// replaces the text as any key would).
bool TNumEdit::toggleSign(QChar key)
{
    if (key != u'-' || allSelected())
        return true;
    const double value = Value();
    const int caret = cursorPosition();
    if (value > 0) {
        setText(QStringLiteral("-") + text());
        setCursorPosition(caret + 1);
    } else if (value < 0) {
        setText(text().mid(1));
        setCursorPosition(std::max(0, caret - 1));
    }
    return false;
}

// Step 3: a second DS moves the caret behind the first; a new DS cuts what
// would not fit the decimals behind it.
bool TNumEdit::decimalSeparator(QChar key)
{
    if (key != DecimalSeparator)
        return true;
    const qsizetype existing = text().indexOf(DecimalSeparator);
    if (existing >= 0 && !allSelected()) {
        setCursorPosition(int(existing) + 1);
        return false;
    }
    const int caret = cursorPosition();
    if (!allSelected() && text().size() - caret > decimals_) {
        setText(text().left(caret + decimals_));
        setCursorPosition(caret);
    }
    return true;
}

// Step 4: with the decimals complete, a key inside them drops the last
// character to make room; at the end it beeps.
bool TNumEdit::fullDecimals(QChar key)
{
    if (key == u'\b' || hasSelectedText())
        return true;
    const qsizetype separator = text().indexOf(DecimalSeparator);
    const int caret = cursorPosition();
    if (separator < 0 || caret <= separator || text().size() - (separator + 1) < decimals_)
        return true;
    if (caret < text().size()) {
        QString shorter = text();
        shorter.chop(1);
        setText(shorter);
        setCursorPosition(caret);
        return true;
    }
    Beep();
    return false;
}

// ---------------------------------------------------------------- focus and mouse

void TNumEdit::rewritePlain() { setText(NumText::read(text() == objectName() ? QString() : text()).format(decimals_, false)); }

bool TNumEdit::inRange() const
{
    if (maxValue_ == 0 && minValue_ == 0)
        return true;
    const double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    const bool entering = betweenControls(event->reason()) && !reclaiming_;
    if (entering)
        rewritePlain();
    if (reclaiming_) {
        // The focus comes back after a refused exit: it never left, for the window.
        reclaiming_ = false;
        QLineEdit::focusInEvent(event);
    } else
        detail::EditBase::focusInEvent(event);
    if (betweenControls(event->reason())) {
        selectAll();
        clickEntered_ = event->reason() == Qt::MouseFocusReason;
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    if (!betweenControls(event->reason()) || inRange()) {
        detail::EditBase::focusOutEvent(event);
        update();
        return;
    }
    // Out of range: the event or a beep, all selected, and the focus taken back.
    QLineEdit::focusOutEvent(event);
    if (OnOutOfRange)
        guarded([&] { OnOutOfRange(this); });
    else
        Beep();
    selectAll();
    reclaiming_ = true;
    QPointer<TNumEdit> self = this;
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (self->isVisible() && self->isEnabled())
                self->setFocus(Qt::OtherFocusReason);
            // Whether or not the focus came back (an inactive window), the
            // next entry is a real one.
            self->reclaiming_ = false;
        },
        Qt::QueuedConnection);
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool entered = clickEntered_;
    clickEntered_ = false;
    detail::EditBase::mousePressEvent(event);
    if (entered)
        selectAll();
}

// ---------------------------------------------------------------- painting

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        detail::EditBase::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // Background in the control's colour, and the frame when it has one.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    Qt::Alignment horizontal = Qt::AlignRight;
    if (alignment_ == TAlignment::taLeftJustify)
        horizontal = Qt::AlignLeft;
    else if (alignment_ == TAlignment::taCenter) {
        horizontal = Qt::AlignHCenter;
        area = QRect(0, area.top(), width(), area.height());
    } else
        area.adjust(0, 0, -1, 0);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(horizontal | Qt::AlignVCenter), DisplayText());
}

} // namespace kf::forms
