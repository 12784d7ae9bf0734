/*
 * Converts lengths between design units of 96 per inch and a widget's logical pixels, with every
 * conversion drawing its factor from scale96. At 144 dpi the factor is 1.5, so a length of 10
 * becomes 15 and 15 goes back to 10.
 */
#include "core/forms/units96.h"

#include <QWidget>

#include <cmath>

namespace kf::forms {

double scale96(const QWidget* widget)
{
    if (!widget)
        return 1.0;
    const int dpi = widget->logicalDpiX();
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int px96(int length96, const QWidget* widget)
{
    return int(std::lround(length96 * scale96(widget)));
}

int to96(int logicalLength, const QWidget* widget)
{
    return int(std::lround(logicalLength / scale96(widget)));
}

QSize size96(const QSize& s, const QWidget* widget)
{
    return {px96(s.width(), widget), px96(s.height(), widget)};
}

QRect rect96(const QRect& r, const QWidget* widget)
{
    // Edges are scaled, not origin and size separately, so that adjacent
    // rectangles stay adjacent after rounding.
    const int left = px96(r.left(), widget);
    const int top = px96(r.top(), widget);
    // The edge is left + width, since QRect::right() lies one pixel short of it. At factor 1.25,
    // left 1 and width 1 give edges 1 and 3, and a neighbour starting at 2 also starts at 3.
    const int right = px96(r.left() + r.width(), widget);
    const int bottom = px96(r.top() + r.height(), widget);
    return {left, top, right - left, bottom - top};
}

} // namespace kf::forms
