// The fit test that decides which texts the renderer clips. A text it lets
// through unclipped must leave no ink outside its box: checked against the
// shaped text over a range of box widths around each text's own width, and
// against the pixels QPainter really draws.
#include "core/report/report.h"
#include "core/report/text_fit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using kf::report::LineFit;

namespace {

// Texts a listing prints, and the ones that test the table's model: kerning
// pairs, ligatures, accents above capitals and below letters, italic
// overhangs, blanks around the text.
const QString kTexts[] = {
    QStringLiteral("Fornecedor 12345 Comércio de Peças Ltda"),
    QStringLiteral("01/01/2026 08:31:00"),
    QStringLiteral("1.234.567,89"),
    QStringLiteral("AVAVAVAV WAWA To Ty LT"),
    QStringLiteral("fi ffl office affluent"),
    QStringLiteral("ÃÉÍÕÚ Ç çãé jgpqy"),
    QStringLiteral("  recuado"),
    QStringLiteral("com brancos no fim   "),
    QStringLiteral("f"),
    QStringLiteral("W"),
    QStringLiteral("j"),
};

const int kAlignments[] = {
    Qt::AlignLeft | Qt::AlignTop,      Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignBottom, Qt::AlignHCenter | Qt::AlignTop,
};

QFont fontOf(const char* family, int points, bool bold, bool italic)
{
    kf::report::installFontSubstitutions();
    QFont f(QString::fromLatin1(family), points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

const std::tuple<const char*, int, bool, bool> kFonts[] = {
    {"Arial", 8, false, false}, {"Arial", 9, true, false}, {"Verdana", 10, false, true}, {"Arial", 14, false, false}};

// Boxes from a little narrower to comfortably wider than the text, and from
// a little lower to higher than its line.
std::vector<QRectF> boxesAround(const QFontMetricsF& fm, const QString& text)
{
    const double w = fm.horizontalAdvance(text.trimmed()), h = fm.ascent() + fm.descent();
    std::vector<QRectF> boxes;
    for (double dw : {-3.0, -1.0, 0.0, 1.0, 2.0, 4.0, 8.0, 16.0, w * 0.2, w * 0.6})
        for (double dh : {-2.0, 0.0, 1.0, 4.0})
            boxes.emplace_back(37.25, 21.5, std::max(1.0, w + dw), std::max(1.0, h + dh));
    return boxes;
}

TEST(LineFit, NeverLetsThroughWhatTheShapedTextPutsOutside)
{
    const int resolutions[] = {96, 600};
    for (int dpi : resolutions) {
        QImage device(10, 10, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(dpi / 0.0254));
        device.setDotsPerMeterY(int(dpi / 0.0254));
        for (const auto& [family, points, bold, italic] : kFonts) {
            LineFit fit(QFont(fontOf(family, points, bold, italic), &device), &device);
            int fitting = 0, fastFitting = 0;
            for (const QString& text : kTexts)
                for (int flags : kAlignments)
                    for (const QRectF& box : boxesAround(fit.metrics(), text)) {
                        const int f = flags | Qt::TextSingleLine;
                        const bool exact = fit.overflowsExactly(box, f, text);
                        const bool fast = fit.overflows(box, f, text);
                        if (exact) {
                            EXPECT_TRUE(fast) << family << " " << dpi << " dpi: [" << text.toStdString() << "] in "
                                              << box.width() << " x " << box.height() << " flags " << flags;
                        }
                        fitting += !exact;
                        fastFitting += !fast;
                    }
            // Nor does it clip a text that the shaped text keeps inside.
            EXPECT_EQ(fastFitting, fitting) << family << " " << dpi;
        }
    }
}

// Dark pixels drawn outside the box by drawText without a clip.
int inkOutside(const QFont& font, const QRectF& box, int flags, const QString& text)
{
    QImage page(400, 120, QImage::Format_RGB32);
    page.setDotsPerMeterX(int(96 / 0.0254));
    page.setDotsPerMeterY(int(96 / 0.0254));
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(QFont(font, &page));
    p.setPen(Qt::black);
    p.drawText(box, flags, text);
    p.end();
    int outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 160 && !box.intersects(QRectF(x, y, 1, 1)))
                ++outside;
    return outside;
}

TEST(LineFit, WhatItLetsThroughDrawsNoInkOutsideTheBox)
{
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(96 / 0.0254));
    device.setDotsPerMeterY(int(96 / 0.0254));
    int checked = 0;
    for (const auto& [family, points, bold, italic] : kFonts) {
        const QFont font = fontOf(family, points, bold, italic);
        LineFit fit(QFont(font, &device), &device);
        for (const QString& text : kTexts)
            for (int flags : kAlignments)
                for (const QRectF& box : boxesAround(fit.metrics(), text)) {
                    const int f = flags | Qt::TextSingleLine;
                    if (fit.overflows(box, f, text))
                        continue;
                    ++checked;
                    EXPECT_EQ(inkOutside(font, box, f, text), 0)
                        << family << ": [" << text.toStdString() << "] in " << box.width() << " x " << box.height()
                        << " flags " << flags;
                }
    }
    EXPECT_GT(checked, 500);
}

TEST(LineFit, TextsItDoesNotModelAreTakenAsLeaving)
{
    QImage device(10, 10, QImage::Format_RGB32);
    LineFit fit(QFont(fontOf("Arial", 10, false, false), &device), &device);
    const QRectF wide(0, 0, 2000, 100);
    struct Case {
        const char* what;
        QString text;
        bool leaves;
    } cases[] = {
        {"plain text", QStringLiteral("Item 1"), false},
        {"empty", QString(), false},
        {"blanks only", QStringLiteral("    "), false},
        {"line break", QStringLiteral("linha 1\nlinha 2"), true},
        {"tab", QStringLiteral("a\tb"), true},
        {"soft hyphen", QString::fromUtf8("guarda\u00adchuva"), true},
        {"right-to-left script", QString::fromUtf8("שלום"), true},
        {"ends in a no-break space", QString::fromUtf8("valor\u00a0"), true},
        {"outside Latin-1, shaped", QString::fromUtf8("Łódź"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit.overflows(wide, Qt::AlignLeft | Qt::AlignVCenter, c.text), c.leaves) << c.what;
        EXPECT_EQ(fit.overflowsExactly(wide, Qt::AlignLeft | Qt::AlignVCenter, c.text), c.leaves) << c.what;
    }
}

} // namespace
