// Form and report coordinates are written in 96-dpi pixels (1/96 inch), the
// unit the windows were designed in. These helpers keep that unit in the code
// and map it to a widget's logical pixels at the moment of use, so a window
// laid out in design numbers looks the same on a denser screen.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace kf::forms {

// Logical pixels per 96-dpi pixel on the widget's screen (1.0 when there is
// no widget or no screen, e.g. before the window exists).
double scale96(const QWidget* widget);
// A 96-dpi length in the widget's logical pixels (rounded to nearest).
int px96(int length96, const QWidget* widget);
// A logical-pixel length back in 96-dpi units (for describing a layout).
int to96(int logicalLength, const QWidget* widget);
QSize size96(const QSize& size96, const QWidget* widget);
QRect rect96(const QRect& rect96, const QWidget* widget);

} // namespace kf::forms
