// See text_fit.h. The placement follows QPainter's single-line layout: the
// line is as high as the font's ascent plus descent, aligned in the box, and
// as wide as its text without trailing blanks (drawText aligns by that width).
#include "core/report/text_fit.h"

#include <QPaintDevice>

#include <algorithm>
#include <limits>

namespace kf::report {

namespace {

// Characters from here on may be laid out right to left or need shaping
// beyond what a plain line placement models: such texts are clipped.
constexpr char16_t kFirstComplexScript = 0x0590;

// Control characters (line and tab breaks), the soft hyphen (shown only at
// a break) and complex scripts: the text is taken as leaving its box.
bool unmodelled(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad || c >= kFirstComplexScript;
}

// The text's length without its trailing spaces; -1 when it ends in a blank
// other than the plain space, whose treatment the placement does not model.
qsizetype lengthWithoutTrailingSpaces(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    if (n > 0 && text.at(n - 1).isSpace())
        return -1;
    return n;
}

// Glyph ink is measured in whole device pixels, rounded outwards, and the
// table adds up fractional advances: its glyphs are taken as up to this much
// further out than it places them.
constexpr double kRounding = 1.0;

// Ink within 1/300 inch (0.08 mm) of the box counts as inside: at the PDF's
// 600 dpi that covers the outward rounding of the glyph measures (a glyph's
// outline ends inside what they say), and no device shows it.
constexpr double kTolerancePerDpi = 1.0 / 300.0;

double startX(const QRectF& box, int flags, double advance)
{
    if (flags & Qt::AlignRight)
        return box.right() - advance;
    if (flags & Qt::AlignHCenter)
        return box.left() + (box.width() - advance) / 2;
    return box.left();
}

} // namespace

LineFit::LineFit(const QFont& font, const QPaintDevice* device)
    : font_(font), metrics_(font, device), em_(metrics_.ascent() + metrics_.descent()),
      tolerance_(kTolerancePerDpi * (device ? device->logicalDpiX() : 96))
{
}

const LineFit::CharInk& LineFit::ink(char16_t c)
{
    CharInk& g = latin_[c];
    if (!g.known) {
        const QChar ch(c);
        g.advance = metrics_.horizontalAdvance(ch);
        const QRectF r = metrics_.boundingRect(ch);
        if (r.width() > 0 && r.height() > 0) {
            g.left = r.left();
            g.right = r.right();
            g.top = r.top();
            g.bottom = r.bottom();
        }
        g.known = true;
    }
    return g;
}

QRectF LineFit::tolerated(const QRectF& box) const
{
    return box.adjusted(-tolerance_, -tolerance_, tolerance_, tolerance_);
}

double LineFit::lineTop(const QRectF& box, int flags) const
{
    const double height = metrics_.ascent() + metrics_.descent();
    if (flags & Qt::AlignBottom)
        return box.bottom() - height;
    if (flags & Qt::AlignVCenter)
        return box.top() + (box.height() - height) / 2;
    return box.top();
}

// The table's answer: false when the text is beyond it (a character outside
// Latin-1); else `ink` is where the line's ink may lie, widened by how far
// kerning and ligatures may move a glyph (empty when there is none).
bool LineFit::modelledInk(const QRectF& box, int flags, const QString& text, qsizetype length, QRectF& out)
{
    double pen = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= latin_.size())
            return false;
        pen += ink(c).advance;
    }
    // Kerning and ligatures move a glyph from where the table puts it by a
    // small part of the way it has come from the aligned end; the margin is
    // many times that. The glyph at the aligned end does not move (the first
    // one left-aligned, the last one right-aligned); a centred line moves
    // by half its change of width.
    const bool right = flags & Qt::AlignRight, centred = !right && (flags & Qt::AlignHCenter);
    auto drift = [this](double way) { return 0.1 * em_ + 0.05 * way; };
    constexpr double inf = std::numeric_limits<double>::infinity();
    double x = 0, left = inf, rightmost = -inf, top = inf, bottom = -inf;
    for (qsizetype i = 0; i < length; ++i) {
        const CharInk& g = latin_[text.at(i).unicode()];
        if (g.right > g.left) {
            const double fromStart = i == 0 ? 0 : drift(x);
            const double moves = kRounding + (right ? (i == length - 1 ? 0 : drift(pen - x))
                                                    : centred ? fromStart + drift(pen) / 2 : fromStart);
            left = std::min(left, x + g.left - moves);
            rightmost = std::max(rightmost, x + g.right + moves);
            top = std::min(top, g.top);
            bottom = std::max(bottom, g.bottom);
        }
        x += g.advance;
    }
    if (rightmost < left) {
        out = QRectF(); // no ink
        return true;
    }
    // The glyphs' heights do not depend on their neighbours: the vertical extent is exact.
    const double start = startX(box, flags, pen);
    const double baseline = lineTop(box, flags) + metrics_.ascent();
    out = QRectF(QPointF(start + left, baseline + top), QPointF(start + rightmost, baseline + bottom));
    return true;
}

bool LineFit::overflows(const QRectF& box, int flags, const QString& text)
{
    const qsizetype length = lengthWithoutTrailingSpaces(text);
    if (length < 0)
        return true;
    if (length == 0)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (unmodelled(text.at(i).unicode()))
            return true;
    QRectF ink;
    if (!modelledInk(box, flags, text, length, ink))
        return overflowsExactly(box, flags, text);
    if (ink.isNull())
        return false;
    const QRectF within = tolerated(box);
    if (ink.top() < within.top() || ink.bottom() > within.bottom())
        return true;
    if (ink.left() >= within.left() && ink.right() <= within.right())
        return false;
    return overflowsExactly(box, flags, text);
}

QRectF LineFit::inkWithin(const QRectF& box, int flags, const QString& text)
{
    const qsizetype length = lengthWithoutTrailingSpaces(text);
    QRectF ink;
    if (length > 0 && modelledInk(box, flags, text, length, ink))
        return ink.isNull() ? ink : ink.intersected(tolerated(box));
    return tolerated(box);
}

bool LineFit::overflowsExactly(const QRectF& box, int flags, const QString& text) const
{
    const qsizetype length = lengthWithoutTrailingSpaces(text);
    if (length < 0)
        return true;
    if (length == 0)
        return false;
    for (QChar c : text)
        if (unmodelled(c.unicode()))
            return true;
    // The shaped ink box counts leading blanks as ink: measured from the first letter.
    const QString line = text.left(length);
    qsizetype blanks = 0;
    while (line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    const QRectF shaped = metrics_.tightBoundingRect(line.mid(blanks));
    if (shaped.width() <= 0 || shaped.height() <= 0)
        return false; // no ink
    const double x = startX(box, flags, metrics_.horizontalAdvance(line)) +
        (blanks ? metrics_.horizontalAdvance(line.left(blanks)) : 0);
    return !tolerated(box).contains(shaped.translated(x, lineTop(box, flags) + metrics_.ascent()));
}

} // namespace kf::report
