// Run-time listings of both report families.
#include "core/report/listagem.h"

#include "core/db/dataset.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace kf::report {

namespace {

// Band heights and element boxes of one family.
struct Metrics {
    // Positions inside the two bands addBands makes, so they must fit the heights each constructor
    // passes: in kListagem a caption ends at 1 + 16 = 17 in a band of 18, in kListagem5 at 2 + 16
    // = 18 in a band of 20.
    double headerTop, headerHeight, detailTop, detailHeight;
    int fontSize;
};

constexpr Metrics kListagem{1, 16, 0, 14, 8};
constexpr Metrics kListagem5{2, 16, 1, 15, 9};

// The rows whose texts size a column of a grid built from a query alone.
constexpr int kRowsForWidths = 500;

void addBands(Report& r, Band*& columnHeader, Band*& detail, double headerHeight, double detailHeight)
{
    columnHeader = &r.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), headerHeight);
    columnHeader->color = QColor(0xC0, 0xC0, 0xC0); // silver
    detail = &r.addBand(BandType::Detail, QStringLiteral("DetailBand1"), detailHeight);
    detail->color = Qt::white;
}

// Lays the columns out; `alignments` gives a column's title and cell alignment.
template <class Align, class Landscape>
void addColumns(Report& r, Band& header, Band& detail, const Metrics& m, const std::vector<const GridColumn*>& columns,
                Align alignments, Landscape turnLandscape, QStringList& omitted)
{
    // Counts the columns left out too, so names stay unique and may have gaps; the removal below
    // goes by name.
    int n = 0;
    for (const GridColumn* c : columns) {
        ++n;
        // A new printable goes right of the band's others, 10 apart, or at 1.
        const double left = header.elements.empty() ? 1 : header.rightmostEdge() + 10;
        const auto [captionAlign, cellAlign] = alignments(*c);
        Element l = label(QStringLiteral("QRLabelColuna%1").arg(n), left, m.headerTop, c->width, m.headerHeight,
                          c->caption);
        l.font = QFont(QStringLiteral("Arial"), m.fontSize);
        l.font.setBold(true);
        l.alignment = captionAlign | Qt::AlignVCenter;
        header.add(l);
        Element d = dbText(QStringLiteral("QRDBTextColuna%1").arg(n), left, m.detailTop, c->width, m.detailHeight,
                           c->fieldName);
        d.font = QFont(QStringLiteral("Arial"), m.fontSize);
        d.alignment = cellAlign | Qt::AlignVCenter;
        detail.add(d);
        const double right = left + c->width;
        // The page turns at the first column that overflows in portrait, and the columns already
        // placed keep their positions. The width is asked for again below because the turn changes
        // it.
        if (r.page.bandWidth() < right && r.page.orientation == Orientation::Portrait)
            turnLandscape();
        if (r.page.bandWidth() < right) {
            // Taking both elements out moves the header's right edge back, so a narrower column
            // later in the list can still take the place. Widths 64 and 100 sit at 1 to 65 and 75
            // to 175; if the second is removed, the next one starts at 75 again.
            header.remove(l.name);
            detail.remove(d.name);
            omitted << c->caption;
        }
    }
    if (!omitted.isEmpty()) {
        // Made after the loop, when the orientation is settled, so the line can span the final
        // page width.
        Band& notice = r.addBand(BandType::Title, QString::fromLatin1(kOmittedBandName), 18);
        // Title bands print before the column headers whatever their place in the list.
        Element e = label(QString::fromLatin1(kOmittedLabelName), 1, 1, r.page.bandWidth() - 2, 16,
                          QStringLiteral("Colunas não listadas por falta de espaço na página: ") +
                              omitted.join(QStringLiteral(", ")));
        e.font = QFont(QStringLiteral("Arial"), m.fontSize);
        e.font.setItalic(true);
        e.wordWrap = true;
        // Enough lines for the whole list.
        const int lines = 1 + int(e.text.size()) / 160;
        e.height = 14.0 * lines + 2;
        notice.height = e.height + 2;
        notice.add(e);
    }
}

bool isNumeric(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Currency: return true;
    default: return false;
    }
}

db::FieldType typeOf(db::Dataset* ds, const QString& field)
{
    // A closed or absent dataset and a field it lacks all come out as Unknown, which isNumeric
    // rejects, so such a column is laid out left-aligned instead of failing.
    if (!ds || !ds->Active())
        return db::FieldType::Unknown;
    db::Field* f = ds->FindField(field);
    return f ? f->DataType() : db::FieldType::Unknown;
}

} // namespace

std::vector<int> defaultColumnWidths(db::Dataset& dataset)
{
    // As wide as the field name and the widest of the first rows' texts, in
    // the listings' larger font, within bounds that keep a few columns on a page.
    installFontSubstitutions();
    const QFontMetricsF fm(QFont(QStringLiteral("Arial"), kListagem5.fontSize));
    // A forward-only read cannot go back, so one that has left its first row is closed here and
    // opened again below. A dataset that can be read at random is left as it is.
    if (dataset.UniDirectional() && dataset.Active() && !dataset.Bof())
        dataset.Close();
    if (!dataset.Active())
        dataset.Open();
    std::vector<double> widest(size_t(dataset.FieldCount()));
    // Starting from the field name keeps the caption readable and gives an empty result usable
    // widths.
    for (int i = 0; i < dataset.FieldCount(); ++i)
        widest[size_t(i)] = fm.horizontalAdvance(dataset.Fields(i).FieldName());
    auto measure = [&](auto textOf) {
        for (int i = 0; i < dataset.FieldCount(); ++i)
            widest[size_t(i)] = std::max(widest[size_t(i)], fm.horizontalAdvance(textOf(i)));
    };
    if (dataset.UniDirectional()) {
        // Read from the start and left past the rows measured; the renderer
        // opens it again (its statement runs again) to print from the start,
        // so not even these rows stay in memory.
        for (int row = 0; row < kRowsForWidths && !dataset.Eof(); ++row, dataset.Next())
            measure([&](int i) { return dataset.Fields(i).AsString(); });
    } else {
        // Reads texts by row index, so the dataset's current row is not moved; with 1200 records
        // only the first 500 are measured.
        const int rows = std::min(dataset.RecordCount(), kRowsForWidths);
        for (int row = 0; row < rows; ++row)
            measure([&](int i) { return dataset.displayTextAt(row, i); });
    }
    std::vector<int> widths;
    for (double w : widest)
        widths.push_back(std::clamp(int(std::ceil(w)) + 6, 24, 320));
    return widths;
}

GridDescription gridOfDataset(db::Dataset& dataset, GridKind kind)
{
    GridDescription g;
    g.kind = kind;
    g.dataset = &dataset;
    // Comes before the loop because it opens a closed dataset, and the loop needs its fields. The
    // widths are in field order, so the same index serves both.
    const std::vector<int> widths = defaultColumnWidths(dataset);
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        GridColumn c;
        c.fieldName = dataset.Fields(i).FieldName();
        c.caption = c.fieldName;
        c.width = widths[size_t(i)];
        // Only the cells turn right; the caption keeps its left default, which TF_Listagem prints
        // as given. TF_Listagem5 ignores both and works the alignment out from the field type.
        if (isNumeric(dataset.Fields(i).DataType()))
            c.alignment = Qt::AlignRight;
        g.columns.push_back(c);
    }
    return g;
}

TF_Listagem::TF_Listagem()
{
    // Leaves room for the picture, which starts at 4 and now ends at 45.
    QRBand2->height = 49;
    QRImage1->height = 41;
    QRShape1->enabled = false;
    QRShape2->enabled = false;
    addBands(*this, ColumnHeaderBand1, DetailBand1, 18, 14);
}

void TF_Listagem::CriaRelatorio(const GridDescription& grid)
{
    // The listing borrows the dataset, which must live until printing ends. With none, the two
    // bands stay without columns.
    dataset = grid.dataset;
    if (!dataset)
        return;
    // Points into the caller's grid, so it is used only during this call.
    std::vector<const GridColumn*> columns;
    for (const auto& c : grid.columns)
        if (c.visible)
            columns.push_back(&c);
    addColumns(
        *this, *ColumnHeaderBand1, *DetailBand1, kListagem, columns,
        [](const GridColumn& c) { return std::pair{c.captionAlignment, c.alignment}; }, [this] { turnLandscape(); },
        omitted_);
}

TF_Listagem5::TF_Listagem5()
{
    // The picture ends at 4 + 61 = 65 and the title, moved down to 40, at 63, both inside the
    // band.
    QRBand2->height = 66;
    QRImage1->height = 61;
    QRLabel1->top = 40;
    QRShape2->enabled = false;
    ShapeRodape->enabled = false;
    addBands(*this, ColumnHeaderBand1, DetailBand1, 20, 17);
}

void TF_Listagem5::CriaRelatorio(const GridDescription& grid)
{
    dataset = grid.dataset;
    if (!dataset)
        return;
    std::vector<const GridColumn*> columns;
    for (const auto& c : grid.columns)
        if (grid.kind != GridKind::BandedView || c.visible)
            columns.push_back(&c);
    const bool view = grid.kind != GridKind::Grid;
    db::Dataset* ds = dataset;
    addColumns(
        *this, *ColumnHeaderBand1, *DetailBand1, kListagem5, columns,
        [ds, view](const GridColumn& c) {
            // Types are looked up now, so the dataset should already be open: while it is closed
            // every column falls to the left.
            const db::FieldType t = typeOf(ds, c.fieldName);
            const bool right =
                isNumeric(t) || (view && (t == db::FieldType::String || t == db::FieldType::DateTime));
            const Qt::Alignment a = right ? Qt::AlignRight : Qt::AlignLeft;
            return std::pair{a, a};
        },
        [this] { turnLandscape(); }, omitted_);
}

} // namespace kf::report
