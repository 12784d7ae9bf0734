// The report model: a page format, bands and the elements printed in them.
// Reports are plain data built in C++ (one table entry per element, as a
// report designer would list them), rendered by renderer.h.
//
// Units: positions and sizes are 96-dpi pixels (1/96 inch), the unit the
// layouts are drawn in; the renderer scales them to the device. Font sizes
// are points. Margins are millimetres, as the page setup gives them.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace kf::db {
class Dataset;
}

namespace kf::report {

enum class Orientation { Portrait, Landscape };

struct PageFormat {
    // A4 unless a report asks for Letter (PageFormat::letter()).
    double widthMm = 210.0;
    double heightMm = 297.0;
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0}; // left, top, right, bottom

    // Paper size as it lies (landscape swaps), in millimetres and pixels.
    double pageWidthMm() const;
    double pageHeightMm() const;
    // The printable area between the margins, in pixels: the width of a band.
    double bandWidth() const;
    double bandAreaHeight() const;

    // US Letter, 8.5 by 11 inches, portrait, with the same margins.
    static PageFormat letter()
    {
        PageFormat f;
        f.widthMm = 215.9;
        f.heightMm = 279.4;
        return f;
    }
};

enum class BandType { Title, PageHeader, ColumnHeader, Detail, GroupHeader, GroupFooter, Summary, PageFooter };

enum class ElementKind {
    Label,    // fixed caption (text)
    DBText,   // the current record's value of `field`
    Memo,     // several lines (lines), word-wrapped when asked
    RichText, // lines of rich text (HTML subset of QTextDocument)
    Shape,    // frame, rectangle or line (shape)
    Image,    // a picture (image)
    SysData,  // date, time, page number ... (sysData), after the prefix `text`
    Barcode,  // bars: filled rectangles from `bars` (else the caller's picture in `image`, never smoothed)
};

enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine, TopAndBottomLines, RightAndLeftLines, Circle };

// PageCount: the report's number of pages (a report showing it is laid out
// once more first, on a device that draws nothing, to count them).
enum class SysDataKind { Date, Time, DateTime, PageNumber, DetailNumber, ReportTitle, PageCount };

// What a hook sees of the run.
struct PrintContext {
    int pageNumber = 0;   // 1-based page being printed
    int recordNumber = 0; // 1-based record of the detail dataset, 0 outside it
    int pageCount = 0;    // the report's pages, when it shows their count
    db::Dataset* dataset = nullptr;
    QDateTime printedAt;  // the report's clock, read once per run
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name; // unique in the report: "QRLabel1", "QRImage1" ...
    double left = 0, top = 0, width = 64, height = 17;

    QString text;       // caption of a label; prefix of system data
    QStringList lines;  // memo and rich-text lines
    QString field;      // data field of a DBText (case ignored)
    QString displayFormat; // DBText numbers: "#,##0.00"-style; dates: a QDateTime format; empty: the field's text
    QFont font = QFont(QStringLiteral("Arial"), 10); // size in points
    QColor color = Qt::black;
    QColor background = Qt::transparent;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool alignToBand = false; // place at the band's left, centre or right edge by the horizontal alignment
    bool autoSize = false;    // a single-line text takes its text's width (grows away from its aligned edge)
    bool wordWrap = false;
    bool visible = true;      // hidden elements are not printed
    bool enabled = true;      // disabled elements are not printed
    int tag = 0;
    int z = 0;                // higher prints later (over lower); equal keeps table order

    // Shapes and lines.
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 1;      // pixels
    Qt::PenStyle penStyle = Qt::SolidLine; // dotted cut lines, for one
    QColor penColor = Qt::black;
    QColor brushColor = Qt::transparent;

    // Images.
    QImage image;
    bool stretch = false; // fill the box (else drawn at its own size from the top left, cut to the box)
    bool keepAspect = false; // with stretch: scale to fit, keeping proportions

    SysDataKind sysData = SysDataKind::DateTime;

    // Bar codes: one character per element, bars and spaces in turn from a
    // bar, "0" narrow (1 unit) and "1" wide (3 units); the whole pattern is
    // scaled to the box's width and drawn as filled rectangles, so the bars
    // keep their ratio at any resolution.
    QString bars;

    // Runs before the element prints; may change the element and the text
    // about to be printed (for a DBText, the field's text).
    std::function<void(Element&, const PrintContext&, QString& text)> onPrint;
};

struct Band {
    BandType type = BandType::Detail;
    QString name; // "QRBand2", "DetailBand1" ...
    double height = 20;
    bool enabled = true;
    QColor color = Qt::transparent;
    QString groupField; // group header/footer: a new group starts when this field's text changes
    std::deque<Element> elements;

    // Runs before each print of the band; printBand = false skips it this time.
    std::function<void(Band&, const PrintContext&, bool& printBand)> beforePrint;

    Element& add(Element element);
    Element* find(const QString& name); // case ignored
    bool remove(const QString& name);
    // Largest right edge (left + width) of the elements; 0 when none.
    double rightmostEdge() const;
};

// A report: page, bands and the dataset the detail band runs over. A report
// is a long-lived object (a "report form"): descendants add bands and hooks
// in their constructors.
class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageFormat page;
    QString title;                   // the report's own title (system data ReportTitle)
    db::Dataset* dataset = nullptr;  // detail records; none prints the detail band once
    bool printIfEmpty = true;        // with an empty dataset: print the pages (true) or nothing at all
    bool firstPageHeader = true;     // print the page header on page 1
    bool lastPageFooter = true;      // print the page footer on the last page
    std::function<QDateTime()> clock; // the printing date and time; default: the local clock

    // Runs once before the pages are produced; print = false prints nothing.
    std::function<void(Report&, bool& print)> beforePrint;

    Band& addBand(BandType type, const QString& name, double height);
    Band* band(const QString& name);          // case ignored
    Element* element(const QString& name);    // in any band, case ignored
    std::deque<Band>& bands() { return bands_; }
    const std::deque<Band>& bands() const { return bands_; }

    void setOrientation(Orientation orientation) { page.orientation = orientation; }

private:
    std::deque<Band> bands_;
};

// Builders for the common elements (the tables of a layout read as one line per element).
Element label(const QString& name, double left, double top, double width, double height, const QString& caption);
Element dbText(const QString& name, double left, double top, double width, double height, const QString& field);
Element memo(const QString& name, double left, double top, double width, double height, const QStringList& lines);
Element richText(const QString& name, double left, double top, double width, double height, const QStringList& lines);
Element shape(const QString& name, double left, double top, double width, double height, ShapeKind kind);
Element image(const QString& name, double left, double top, double width, double height, const QImage& picture = {});
Element sysData(const QString& name, double left, double top, double width, double height, SysDataKind kind,
                const QString& prefix = {});
Element barcode(const QString& name, double left, double top, double width, double height, const QImage& bars);
// A bar code drawn from its narrow/wide pattern (see Element::bars).
Element barcodeBars(const QString& name, double left, double top, double width, double height,
                    const QString& pattern = {});

// The fonts the layouts name, mapped to the fonts the system has: "Arial" to
// "Liberation Sans", "Verdana" and "MS Sans Serif" to "DejaVu Sans". Runs
// once; the renderer calls it.
void installFontSubstitutions();

// Millimetres to 96-dpi pixels.
inline double mmToPx(double mm) { return mm * 96.0 / 25.4; }

} // namespace kf::report
