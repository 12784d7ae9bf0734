// Reading rendered PDFs back through poppler's command-line tools.
#pragma once

#include <QString>
#include <QStringList>

namespace kf::test {

struct PdfInfo {
    int pages = 0;
    double widthPt = 0, heightPt = 0;
    QString sizeName; // "A4" when poppler recognises it
};

PdfInfo pdfInfo(const QString& file);
// Text of one page (1-based), or of all pages with page 0, in layout mode.
QString pdfText(const QString& file, int page = 0);
// Object numbers of the images drawn, one entry per drawing (pdfimages -list).
QStringList pdfImageObjects(const QString& file);
// Names of the fonts the file uses (pdffonts), without their subset prefix.
QStringList pdfFonts(const QString& file);
// How many distinct clip paths the pages' drawing sets (the paths before the
// "W n" / "W* n" operators of the decompressed content streams; the writer
// sets one path again at each change of state while it is in force).
int pdfClipCount(const QString& file);

} // namespace kf::test
