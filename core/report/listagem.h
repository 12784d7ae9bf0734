// Run-time listings: the printed list of a grid. The grid is described by
// its columns (caption, field, width, visibility, alignments, band caption of
// a banded view) and its dataset; the listing lays the columns out left to
// right, turns the page to landscape when they do not fit in portrait, and
// leaves out the columns that do not fit in landscape either. The columns
// left out are named in a line on the first page, so a reader knows the
// listing is incomplete.
//
// The listing prints the grid's dataset as it is handed over; a forward-only
// one (Dataset::SetUniDirectional) is read record by record as the pages
// fill, so a long listing keeps no rows in memory (see renderer.h).
#pragma once

#include "core/report/relatorio_default.h"

#include <QStringList>

#include <vector>

namespace kf::db {
class Dataset;
}

namespace kf::report {

struct GridColumn {
    QString caption;   // title caption
    QString fieldName; // the dataset field shown
    int width = 64;    // pixels
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft;        // of the column's cells
    Qt::Alignment captionAlignment = Qt::AlignLeft; // of the column's title
    QString bandCaption; // banded views: the band the column sits under
};

enum class GridKind {
    Grid,       // the platform's plain data grid
    TableView,  // a grid table view
    BandedView, // a banded grid table view
};

struct GridDescription {
    GridKind kind = GridKind::Grid;
    std::vector<GridColumn> columns; // in column order
    db::Dataset* dataset = nullptr;
};

// The width of each column of a grid built from a query alone: enough for
// the field name and the texts of the first 500 rows. A forward-only dataset
// is opened (again, from the start, if it was read) and read past those rows;
// printing opens it once more, so the rows are never all in memory.
std::vector<int> defaultColumnWidths(db::Dataset& dataset);
// Every field of a dataset as a visible column (caption = field name); the
// dataset is opened when it is not.
GridDescription gridOfDataset(db::Dataset& dataset, GridKind kind = GridKind::Grid);

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    Band* ColumnHeaderBand1 = nullptr;
    Band* DetailBand1 = nullptr;

    // Builds the listing from a plain grid: its visible columns, the label
    // taking the title's alignment and the data the column's.
    void CriaRelatorio(const GridDescription& grid);

    // Captions of the columns left out for want of width, in column order.
    const QStringList& ColunasOmitidas() const { return omitted_; }

private:
    QStringList omitted_;
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    Band* ColumnHeaderBand1 = nullptr;
    Band* DetailBand1 = nullptr;

    // Plain grid and table view: every column, hidden ones too; banded view:
    // the visible columns. Numeric fields are right-aligned; in the two grid
    // views also text and date-time fields.
    void CriaRelatorio(const GridDescription& grid);

    const QStringList& ColunasOmitidas() const { return omitted_; }

private:
    QStringList omitted_;
};

// The name of the first-page line that lists the columns left out.
inline constexpr const char* kOmittedBandName = "TitleBandColunasOmitidas";
inline constexpr const char* kOmittedLabelName = "QRLabelColunasOmitidas";

} // namespace kf::report
