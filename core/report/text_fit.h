// Whether a line of text stays inside its box, so that the renderer clips
// only the texts that would leave it (a clip with its save and restore for
// every element costs a fifth of a listing's time).
//
// "Inside" means the glyphs' ink, placed as QPainter::drawText(box, flags,
// text) places a single line, within 1/300 inch of the box. The exact answer shapes the text, as costly as
// drawing it; so the common case is decided from a table of each character's
// advance and ink, built once per font: a text far enough from the box's
// edges fits whatever kerning and ligatures do to its width (they change it
// by far less than the margin kept), and only a text near an edge is shaped.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <array>

class QPaintDevice;

namespace kf::report {

class LineFit {
public:
    // `font` as resolved for `device`, on which the text will be drawn.
    LineFit(const QFont& font, const QPaintDevice* device);

    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return metrics_; }

    // True when the text may put ink outside `box` (device units); `flags`
    // are drawText's alignment flags. A text with control characters is
    // taken as leaving its box.
    bool overflows(const QRectF& box, int flags, const QString& text);
    // The same answer from the shaped text, without the table.
    bool overflowsExactly(const QRectF& box, int flags, const QString& text) const;
    // Where the ink of a text that does not overflow `box` lies at most: the
    // line's modelled ink, else the box within the tolerance. Empty when the
    // text has no ink.
    QRectF inkWithin(const QRectF& box, int flags, const QString& text);

private:
    struct CharInk {
        bool known = false;
        double advance = 0;
        double left = 0, right = 0, top = 0, bottom = 0; // ink relative to the pen on the baseline
    };
    const CharInk& ink(char16_t c);
    bool modelledInk(const QRectF& box, int flags, const QString& text, qsizetype length, QRectF& out);
    double lineTop(const QRectF& box, int flags) const;
    QRectF tolerated(const QRectF& box) const;

    QFont font_;
    QFontMetricsF metrics_;
    double em_;
    double tolerance_; // device pixels
    std::array<CharInk, 256> latin_{};
};

} // namespace kf::report
