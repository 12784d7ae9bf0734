/*
 * Shows a dataset in a table view and keeps the two in step. A GridModel stands between the view
 * and the dataset's own model: it maps grid columns to field indices and, when a grouping field is
 * found, grid rows to records. Changes to columns, bands or grouping pass through RefreshColumns,
 * which resets the model and then lays out widths, spans and the current row again; resets of the
 * dataset end in the same layout step. In the other direction, a move of the current cell moves
 * the dataset's cursor. Shared style sheets, a header with a row of band captions and ordering a
 * query by its clicked title complete it.
 */
#include "core/forms/grid.h"

#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/forms/grid_grupos.h"
#include "core/forms/units96.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace kf::forms {

// The lowest byte is red and the third is blue: 6956042 is 0x6A240A, which gives red 10, green 36
// and blue 106.
QColor colorFromBGR(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---------------------------------------------------------------- styles

namespace {

QFont verdana(bool bold)
{
    QFont f(QStringLiteral("Verdana"));
    // A size in pixels does not follow the screen's dpi; SetStyles replaces it with a scaled one.
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

constexpr quint32 clWhite = 0xFFFFFF;
constexpr quint32 clGray = 0x808080;

} // namespace

StyleRepository::StyleRepository()
{
    // Sized once, before the sheets take addresses of its elements. Growing it later could move
    // them and leave those pointers dangling.
    styles_.resize(23);
    for (int i = 0; i < 23; ++i) {
        styles_[size_t(i)].name = QStringLiteral("cxStyle%1").arg(i + 1);
        styles_[size_t(i)].font = verdana(false);
    }
    // Numbers count from 1. A colour that is not given stays unset, and the view's palette then
    // decides; styles never passed here carry only the font.
    auto set = [this](int n, std::optional<quint32> color, std::optional<quint32> text) {
        GridStyle& s = styles_[size_t(n - 1)];
        if (color)
            s.color = colorFromBGR(*color);
        if (text)
            s.textColor = colorFromBGR(*text);
    };
    set(1, clWhite, std::nullopt);
    set(2, 15593713, std::nullopt);
    set(3, clWhite, std::nullopt);
    set(4, 13160660, std::nullopt);
    set(5, clGray, 13160660);
    set(6, 10841658, clWhite);
    set(7, 12377822, std::nullopt);
    set(9, 13160660, std::nullopt);
    set(10, clWhite, 6956042);
    set(11, 6956042, clWhite);
    set(12, 13160660, std::nullopt);

    auto sheet = [this](GridStyleSheet& s, const QString& name) {
        s.name = name;
        s.caption = QStringLiteral("Windows Standard");
        s.content = &Style(1);
        s.contentEven = &Style(2);
        s.contentOdd = &Style(3);
        s.footer = &Style(4);
        s.group = &Style(5);
        s.groupByBox = &Style(6);
        s.header = &Style(7);
        s.inactive = &Style(8);
        s.indicator = &Style(9);
        s.preview = &Style(10);
        s.selection = &Style(11);
    };
    // Both sheets point at the same eleven styles; Default2 adds a style for the band captions.
    sheet(default_, QStringLiteral("Default"));
    sheet(default2_, QStringLiteral("Default2"));
    default2_.bandHeader = &Style(12);
}

const StyleRepository& StyleRepository::instance()
{
    // Built at first use and shared by every grid, so the sheet pointers held by grids stay valid
    // while the program runs.
    static const StyleRepository repository;
    return repository;
}

const GridStyle& StyleRepository::Style(int number) const
{
    // Valid numbers are 1 to 23; with any other, at() throws std::out_of_range.
    return styles_.at(size_t(number - 1));
}

// ---------------------------------------------------------------- model

// The grid's columns over the dataset model: column i shows the field its
// grid column names, styled rows, captions from the columns.
class GridModel : public QAbstractTableModel {
public:
    // Without a source (no dataset yet) the columns show with no rows.
    GridModel(DataGrid* grid, db::DatasetModel* source) : QAbstractTableModel(grid), grid_(grid), source_(source)
    {
        // Nothing is mapped yet, so fieldOf_ stays empty and cells give no data.
        if (!source)
            return;
        // The grid's reset encloses the source's: it opens before the records change and closes
        // only when columns and mapping fit the new state.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The order matters: remap walks the columns just rebuilt, both must finish before
            // endResetModel lets the view ask again, and modelWasReset needs a view that has taken
            // in the reset.
            grid_->rebuildDefaultColumns();
            remap();
            endResetModel();
            grid_->modelWasReset();
        });
        // Rows read on demand come at the end, as the view scrolls; in a
        // grouped grid they may join any group, so the rows are laid anew.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    // Remembered until rowsInserted, so the operation begun here is ended by the
                    // matching call.
                    regroupPending_ = Grouped();
                    if (regroupPending_)
                        beginResetModel();
                    else
                        beginInsertRows({}, first, last);
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
            if (!regroupPending_) {
                endInsertRows();
                return;
            }
            regroupPending_ = false;
            // Reading more rows leaves the fields as they were, so only the row list is built
            // again, not the column mapping.
            regroup();
            endResetModel();
            grid_->modelWasReset();
        });
        // An edited value may move its record to another group; the rows are
        // laid anew only then, so a click in progress keeps its row.
        connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
            // Without columns there is no last column to name in the signal.
            if (columnCount() == 0)
                return;
            // Fields and grid columns are numbered differently, so the whole width of the changed
            // rows is reported.
            if (!Grouped()) {
                Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                return;
            }
            // Groups the current values afresh and compares. If the layout is the same, repainting
            // all cells is enough, since the source's row numbers are not the grid's.
            if (groupedRows() == rows_) {
                if (rowCount() > 0)
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                return;
            }
            reset();
            grid_->modelWasReset();
        });
        remap();
    }

    // For changes made on the grid's side. Spans and the current row are put back by
    // modelWasReset, not here.
    void reset()
    {
        beginResetModel();
        remap();
        endResetModel();
    }

    // Whether the rows are grouped (the grouping field is in the dataset).
    bool Grouped() const { return groupField_ >= 0; }
    // The record (0-based) a row shows; -1 for a group row.
    int RecordOf(int row) const
    {
        if (!Grouped())
            return row;
        // If rows_ holds a group row, record 0 and record 1, then row 0 gives -1 and row 2 gives
        // record 1.
        return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].record : -1;
    }
    int RowOf(int record) const { return Grouped() ? kf::forms::RowOfRecord(rows_, record) : record; }
    const std::vector<GroupedRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table has rows under the invalid root index only.
        if (parent.isValid() || !source_)
            return 0;
        return Grouped() ? int(rows_.size()) : source_->rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // Counts the grid's live column list, so whoever changes that list has to follow with a
        // reset, or the view's header and the model disagree.
        return parent.isValid() ? 0 : int(grid_->columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A column added since the last remap has no entry in fieldOf_ yet and shows nothing.
        if (!index.isValid() || !source_ || index.column() >= int(fieldOf_.size()))
            return {};
        const int field = fieldOf_[size_t(index.column())];
        const int record = RecordOf(index.row());
        if (record < 0)
            return groupData(index.row(), role);
        const GridColumn* column = grid_->columns_[index.column()];
        if (column->IsCheckBox() && (role == Qt::DisplayRole || role == Qt::CheckStateRole)) {
            // A check box cell has no text, and without a field it has no box either.
            if (role == Qt::DisplayRole || field < 0)
                return {};
            // Only text equal to ValueChecked is ticked; all other text shows unticked, not just
            // ValueUnchecked.
            const bool ticked = source_->data(source_->index(record, field), Qt::EditRole).toString()
                == column->ValueChecked();
            return int(ticked ? Qt::Checked : Qt::Unchecked);
        }
        switch (role) {
        case Qt::DisplayRole:
            // A column with its own format takes the text straight from the dataset; the others
            // fall through to the source model's display text.
            if (field >= 0 && !grid_->columns_[index.column()]->DisplayFormat().isEmpty() && grid_->dataset_)
                return grid_->dataset_->formattedTextAt(record, field, grid_->columns_[index.column()]->DisplayFormat());
            [[fallthrough]];
        case Qt::EditRole:
            return field < 0 ? QVariant() : source_->data(source_->index(record, field), role);
        case Qt::TextAlignmentRole:
            return int(grid_->columns_[index.column()]->Alignment() | Qt::AlignVCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const GridStyle* style = rowStyle(record);
            if (!style)
                return {};
            const auto& c = role == Qt::BackgroundRole ? style->color : style->textColor;
            // An empty variant leaves the colour to the view's palette.
            return c ? QVariant(*c) : QVariant();
        }
        default:
            return {};
        }
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        // Passed on, so the view asks for more records as it is scrolled to the end; they come
        // back through the row insertion signals above.
        return !parent.isValid() && source_ && source_->canFetchMore({});
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid() && source_)
            source_->fetchMore({});
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical) {
            const int record = RecordOf(section);
            // The numbers are those of records, counted from 1, so a group row is blank and does
            // not disturb the count.
            return record < 0 ? QVariant() : QVariant(record + 1);
        }
        if (section < 0 || section >= columnCount())
            return {};
        return grid_->columns_[section]->Caption();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || !source_ || index.column() >= int(fieldOf_.size()))
            return Qt::NoItemFlags;
        const int field = fieldOf_[size_t(index.column())];
        const int record = RecordOf(index.row());
        // A group row is no record: it takes neither the current row nor a click.
        if (record < 0)
            return Qt::NoItemFlags;
        // A check box toggles through the grid, never through an editor.
        if (grid_->columns_[index.column()]->IsCheckBox())
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A column without a field can be selected but not edited; for the rest the source
        // decides.
        return field < 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : source_->flags(source_->index(record, field));
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || !source_ || index.column() >= int(fieldOf_.size())
            || fieldOf_[size_t(index.column())] < 0 || RecordOf(index.row()) < 0)
            return false;
        // Stays false if posting throws, so the view learns that the value was not taken.
        bool done = false;
        const int record = RecordOf(index.row());
        // Posting may fail (a database rule): the error goes to the error dialog.
        guarded([&] { done = source_->setData(source_->index(record, fieldOf_[size_t(index.column())]), value, role); });
        return done;
    }

private:
    const GridStyle* rowStyle(int row) const
    {
        const GridStyleSheet* sheet = grid_->styles_;
        // The argument is a record number, so group rows in between do not upset the alternation:
        // record 0 takes contentEven, record 1 contentOdd, and a missing one falls back to
        // content.
        if (!sheet)
            return nullptr;
        // Rows are counted from 0: the first row is an even row.
        const GridStyle* s = row % 2 == 0 ? sheet->contentEven : sheet->contentOdd;
        return s ? s : sheet->content;
    }

    // A group row: its caption in every cell (the row is one span), the
    // style sheet's group style.
    QVariant groupData(int row, int role) const
    {
        switch (role) {
        case Qt::DisplayRole:
            return rows_[size_t(row)].caption;
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const GridStyle* style = grid_->styles_ ? grid_->styles_->group : nullptr;
            // A group row carries no enabled flag and would be drawn in the disabled colour, so
            // the normal text colour is given explicitly.
            if (!style)
                return role == Qt::ForegroundRole ? QVariant(grid_->palette().color(QPalette::Text)) : QVariant();
            const auto& c = role == Qt::BackgroundRole ? style->color : style->textColor;
            return c ? QVariant(*c) : QVariant();
        }
        default:
            return {};
        }
    }

    // Must run inside a reset or before a view is attached, because it can change the number of
    // rows.
    void remap()
    {
        fieldOf_.clear();
        db::Dataset* ds = grid_->dataset_;
        for (GridColumn* c : grid_->columns_) {
            db::Field* f = ds && ds->Active() ? ds->FindField(c->FieldName()) : nullptr;
            // One entry per column, in the order of columns_; -1 stands for a field that is
            // missing or a dataset that is closed.
            fieldOf_.push_back(f ? f->Index() : -1);
        }
        // An unknown grouping field, or a closed dataset, leaves the grid ungrouped.
        db::Field* g = ds && ds->Active() && !grid_->groupField_.isEmpty() ? ds->FindField(grid_->groupField_) : nullptr;
        groupField_ = g ? g->Index() : -1;
        regroup();
    }

    // The group rows and record rows from the grouping value of each record.
    void regroup() { rows_ = groupedRows(); }
    std::vector<GroupedRow> groupedRows() const
    {
        if (!Grouped() || !source_)
            return {};
        // One display text per record read so far, in record order, so records group by what the
        // user sees.
        std::vector<QString> values;
        values.reserve(size_t(source_->rowCount()));
        for (int r = 0; r < source_->rowCount(); ++r)
            values.push_back(source_->data(source_->index(r, groupField_), Qt::DisplayRole).toString());
        return GroupRows(values);
    }

    DataGrid* grid_;
    db::DatasetModel* source_;
    // Field index by grid column, written only by remap.
    std::vector<int> fieldOf_;
    int groupField_ = -1;
    // Group rows and record rows in display order; empty while the grid is not grouped.
    std::vector<GroupedRow> rows_;
    bool regroupPending_ = false;
};

// ---------------------------------------------------------------- bands and columns

TcxGridBand::TcxGridBand(DataGrid* grid, const QString& name, const QString& caption)
    : QObject(grid), grid_(grid), caption_(caption)
{
    setObjectName(name);
}

void TcxGridBand::SetCaption(const QString& caption)
{
    caption_ = caption;
    // Bands are no part of the model, so repainting the header is enough.
    grid_->horizontalHeader()->viewport()->update();
}

GridColumn::GridColumn(DataGrid* grid, const QString& name, const QString& fieldName)
    : QObject(grid), grid_(grid), fieldName_(fieldName)
{
    setObjectName(name);
}

// Looked up anew at each call and not kept, since the answer depends on whether the dataset is
// open. Callers must expect nullptr.
db::Field* GridColumn::Field() const
{
    db::Dataset* ds = grid_->DataSet();
    return ds && ds->Active() ? ds->FindField(fieldName_) : nullptr;
}

QString GridColumn::Caption() const
{
    // A caption set by hand wins, then the field's label, then the bare field name. Setting an
    // empty caption brings the field's label back.
    if (!caption_.isEmpty())
        return caption_;
    db::Field* f = Field();
    return f ? f->DisplayLabel() : fieldName_;
}

void GridColumn::SetCaption(const QString& caption)
{
    caption_ = caption;
    grid_->RefreshColumns();
}

void GridColumn::SetWidth(int width96)
{
    // Kept in 96-dpi units; ApplyColumnWidth converts it for the screen.
    width_ = width96;
    grid_->ApplyColumnWidth(this);
}

void GridColumn::SetVisible(bool visible)
{
    visible_ = visible;
    grid_->RefreshColumns();
}

Qt::Alignment GridColumn::Alignment() const
{
    // An explicit alignment wins. Otherwise number fields go right and everything else left, also
    // while the dataset is closed and the type is unknown.
    if (alignment_)
        return *alignment_;
    if (db::Field* f = Field()) {
        const db::FieldType t = f->DataType();
        if (t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float
            || t == db::FieldType::Currency)
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

void GridColumn::SetAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept, as the model adds the vertical centring itself.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    grid_->RefreshColumns();
}

// The index counts bands in the order addBand made them, from 0. One outside that range leaves the
// column without a band caption.
void GridColumn::SetBandIndex(int band)
{
    bandIndex_ = band;
    grid_->RefreshColumns();
}

void GridColumn::SetDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    // The cells are read again as they are painted.
    grid_->viewport()->update();
}

// Both values are compared and written as text: the model ticks by the first, and toggleCheck
// switches between the two.
void GridColumn::SetCheckBox(const QString& valueChecked, const QString& valueUnchecked)
{
    checkBox_ = true;
    valueChecked_ = valueChecked;
    valueUnchecked_ = valueUnchecked;
    grid_->viewport()->update();
}

// ---------------------------------------------------------------- grids

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(px96(18, this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (GridColumn* c = ColumnAt(logical))
            guarded([&] { Q_EMIT TitleClick(c); });
    });
    // A model without a source gives the header its sections, so columns can be created and laid
    // out before there is a dataset.
    model_ = new GridModel(this, nullptr);
    setModel(model_);
    watchHeader();
}

void DataGrid::watchHeader()
{
    // Mouse events reach the header's viewport, not the header. A grid that replaces its header
    // must call this again for the new one.
    horizontalHeader()->viewport()->installEventFilter(this);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == horizontalHeader()->viewport()) {
        auto* e = static_cast<QMouseEvent*>(event);
        // Mapped to the grid, so MouseUp reports the same coordinate system from the header as
        // from the cells.
        const QPoint pos = horizontalHeader()->viewport()->mapTo(this, e->position().toPoint());
        guarded([&] { Q_EMIT MouseUp(e->button(), e->modifiers(), pos); });
    }
    // The event still goes on, so title clicks and column resizing work as usual.
    return QTableView::eventFilter(watched, event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first: a check box toggled by this release has already changed when
    // MouseUp is sent.
    QTableView::mouseReleaseEvent(event);
    const QPoint pos = viewport()->mapTo(this, event->position().toPoint());
    guarded([&] { Q_EMIT MouseUp(event->button(), event->modifiers(), pos); });
}

// Qt comes here for clicks and keys that might open an editor. Check box columns take the ones
// that toggle and leave the rest to the base class, which opens no editor because the model gives
// those cells no editable flag.
bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const GridColumn* column = index.isValid() ? ColumnAt(index.column()) : nullptr;
    if (!column || !column->IsCheckBox() || !event)
        return QTableView::edit(index, trigger, event);
    bool toggles = false;
    // Toggles on release and only inside the cell, so a press that is dragged away changes
    // nothing.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        toggles = e->button() == Qt::LeftButton && visualRect(index).contains(e->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggles = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggles)
        return QTableView::edit(index, trigger, event);
    toggleCheck(index);
    return true;
}

void DataGrid::toggleCheck(const QModelIndex& index)
{
    GridColumn* column = ColumnAt(index.column());
    const int record = model_ ? model_->RecordOf(index.row()) : -1;
    db::Field* field = column ? column->Field() : nullptr;
    // A pending edit of the record (a detail window's) is not the grid's to post.
    if (!field || record < 0 || dataset_->State() != db::DataSetState::Browse)
        return;
    guarded([&] {
        // Edit works on the cursor's record, so the cursor is moved to the clicked one first;
        // record numbers in the dataset start at 1.
        dataset_->SetRecNo(record + 1);
        dataset_->Edit();
        try {
            // Change is sent while the field still has its old value, EditValueChanged once it has
            // the new one, and both come before Post. A handler that throws therefore stops the
            // change from being saved.
            Q_EMIT column->Change(column);
            // A value that is not the checked one becomes checked. With S and N as the values, an
            // empty field turns to S, and the next toggle gives N.
            field->SetValue(field->AsString() == column->ValueChecked() ? column->ValueUnchecked()
                                                                        : column->ValueChecked());
            Q_EMIT column->EditValueChanged(column);
            dataset_->Post();
        } catch (...) {
            // Takes the record out of edit mode before the error moves on to guarded.
            dataset_->Cancel();
            throw;
        }
    });
}

DataGrid::~DataGrid()
{
    // The item models observe the dataset: detach them while it still lives.
    setModel(nullptr);
    // The grid model reads the source model, so it is deleted first.
    delete model_;
    delete source_;
}

void DataGrid::SetDataSet(db::Dataset* dataset)
{
    // Taken down from the outside in: the view lets go of the model, then the model goes, then its
    // source. The dataset is only pointed to and not deleted here; nullptr detaches the grid.
    setModel(nullptr);
    delete model_;
    delete source_;
    // Cleared because the other methods test model_ before using it.
    model_ = nullptr;
    source_ = nullptr;
    dataset_ = dataset;
    if (dataset_) {
        source_ = new db::DatasetModel(dataset_);
        source_->setParent(this);
    }
    // Comes before the new model, whose constructor maps the columns it finds.
    rebuildDefaultColumns();
    model_ = new GridModel(this, source_);
    setModel(model_);
    RefreshColumns();
}

GridColumn* DataGrid::CreateColumn(const QString& name, const QString& fieldName, const QString& caption, int width96)
{
    // The first column created by hand removes the automatic ones and switches them off, so
    // rebuildDefaultColumns does nothing from then on.
    if (defaultColumns_) {
        for (GridColumn* c : std::as_const(columns_))
            c->deleteLater();
        columns_.clear();
        defaultColumns_ = false;
    }
    auto* c = new GridColumn(this, name, fieldName);
    c->SetCaption(caption);
    // Has to be in the list before SetWidth. A third column has index 2 while the header still
    // counts 2 sections, so ApplyColumnWidth chooses the full refresh that makes the section.
    columns_.append(c);
    c->SetWidth(width96); // the new column is laid out with the others
    return c;
}

void DataGrid::ApplyColumnWidth(GridColumn* column)
{
    const int index = columns_.indexOf(column);
    // A column the header does not hold yet comes with a new layout.
    if (index < 0 || !model_ || index >= horizontalHeader()->count()) {
        RefreshColumns();
        return;
    }
    setColumnWidth(index, px96(column->Width(), this));
}

GridColumn* DataGrid::ColumnByFieldName(const QString& fieldName) const
{
    // The first column with the name wins, whatever its case; two columns may show the same field.
    for (GridColumn* c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

GridColumn* DataGrid::ColumnAt(int index) const
{
    // Returns nullptr outside the range, so callers can pass a header section number unchecked.
    return index >= 0 && index < columns_.size() ? columns_[index] : nullptr;
}

TcxGridBand* DataGrid::addBand(const QString& name, const QString& caption)
{
    auto* b = new TcxGridBand(this, name, caption);
    // The position in this list is the number that SetBandIndex takes.
    bands_.append(b);
    RefreshColumns();
    return b;
}

void DataGrid::SetStyles(const GridStyleSheet* sheet)
{
    // Only the pointer is kept, so the sheet must outlive the grid, as the repository's do.
    styles_ = sheet;
    QPalette pal = palette();
    QString header;
    if (sheet) {
        // Set for the active window only; a selection in an inactive window keeps the colours the
        // palette had.
        if (sheet->selection && sheet->selection->color)
            pal.setColor(QPalette::Active, QPalette::Highlight, *sheet->selection->color);
        if (sheet->selection && sheet->selection->textColor)
            pal.setColor(QPalette::Active, QPalette::HighlightedText, *sheet->selection->textColor);
        if (sheet->content && sheet->content->color)
            pal.setColor(QPalette::Base, *sheet->content->color);
        QFont f = sheet->content ? sheet->content->font : font();
        // The style's fixed 11 pixels are scaled for the screen the grid is on.
        f.setPixelSize(px96(11, this));
        setFont(f);
        if (sheet->header && sheet->header->color)
            header = QStringLiteral("QHeaderView::section:horizontal { background-color: %1; border: 1px solid #808080;"
                                    " padding: 1px; }")
                         .arg(sheet->header->color->name());
    }
    setPalette(pal);
    horizontalHeader()->setStyleSheet(header);
    // The model reads row colours from styles_, so the view has to ask for them again.
    if (model_)
        model_->reset();
}

// Builds one column per field, in the dataset's order. It sends no refresh itself, so callers run
// it inside a reset or follow it with one.
void DataGrid::rebuildDefaultColumns()
{
    if (!defaultColumns_)
        return;
    for (GridColumn* c : std::as_const(columns_))
        c->deleteLater();
    columns_.clear();
    // A closed dataset has no fields to show, so the grid is left without columns.
    if (!dataset_ || !dataset_->Active())
        return;
    for (const QString& name : dataset_->FieldNames())
        columns_.append(new GridColumn(this, name, name));
}

// The one way to apply a change of columns or grouping: first the mapping, then the layout that
// depends on it.
void DataGrid::RefreshColumns()
{
    if (model_)
        model_->reset();
    modelWasReset();
}

void DataGrid::modelWasReset()
{
    if (!model_)
        return;
    // Hidden state and width live in the column objects and are put back on the header here, with
    // widths converted from 96-dpi units.
    for (int i = 0; i < columns_.size(); ++i) {
        setColumnHidden(i, !columns_[i]->Visible());
        setColumnWidth(i, px96(columns_[i]->Width(), this));
    }
    // Old spans belong to the previous rows and would cover records now.
    clearSpans();
    // With a single column there is nothing to join.
    if (model_->Grouped() && model_->columnCount() > 1) {
        const auto& rows = model_->Rows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].IsGroup())
                setSpan(int(row), 0, 1, model_->columnCount());
    }
    if (dataset_ && dataset_->Active() && dataset_->RecNo() > 0 && model_->columnCount() > 0) {
        const QModelIndex cur = currentIndex();
        // Keeps the column the user was in where the current cell is still valid, and otherwise
        // starts at the first.
        const int column = cur.isValid() ? cur.column() : 0;
        // RecNo counts from 1 and records from 0: RecNo 3 is record 2, which RowOf turns into a
        // grid row. The currentChanged this sets off finds the cursor already in place and does
        // not move it.
        setCurrentIndex(model_->index(model_->RowOf(dataset_->RecNo() - 1), column));
    }
}

void DataGrid::SetGroupByField(const QString& fieldName)
{
    // An empty name ends the grouping.
    groupField_ = fieldName;
    RefreshColumns();
}

// Gives -1 for a group row. Code that uses the dataset should translate through here, since grid
// rows and records differ once the grid is grouped.
int DataGrid::RecordOfRow(int row) const
{
    return model_ ? model_->RecordOf(row) : -1;
}

int DataGrid::RowOfRecord(int record) const
{
    return model_ ? model_->RowOf(record) : -1;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The dataset's cursor follows the grid's current row (a group row is none).
    const int record = current.isValid() && model_ ? model_->RecordOf(current.row()) : -1;
    // Acts only while browsing, because moving the cursor would disturb a pending edit. The
    // comparison of numbers stops grid and dataset from answering each other's moves.
    if (record >= 0 && dataset_ && dataset_->State() == db::DataSetState::Browse && dataset_->RecNo() != record + 1)
        guarded([&] { dataset_->SetRecNo(record + 1); });
}

std::vector<GridColumnInfo> DataGrid::ColumnInfo() const
{
    std::vector<GridColumnInfo> out;
    const QHeaderView* header = horizontalHeader();
    // Walks the header from left to right, so columns the user has dragged come out in the order
    // shown.
    for (int visual = 0; visual < columns_.size(); ++visual) {
        const int logical = model_ ? header->logicalIndex(visual) : visual;
        // Falls back to the list order when the header has no section at this position.
        const GridColumn* c = columns_.value(logical < 0 ? visual : logical);
        GridColumnInfo info;
        info.caption = c->Caption();
        info.fieldName = c->FieldName();
        info.width = c->Width();
        // A width the user dragged counts, in design units.
        if (model_ && c->Visible() && header->sectionSize(logical) > 0)
            info.width = to96(header->sectionSize(logical), this);
        info.visible = c->Visible();
        info.alignment = c->Alignment();
        // A band index outside the list leaves the band caption empty.
        if (c->BandIndex() >= 0 && c->BandIndex() < bands_.size())
            info.bandCaption = bands_[c->BandIndex()]->Caption();
        out.push_back(info);
    }
    return out;
}

TDBGrid::TDBGrid(QWidget* parent) : DataGrid(parent) {}

// Counts as SetSelectedIndex does, which lets the Enter key navigation compare the two.
int TDBGrid::FieldCount() const
{
    int n = 0;
    for (const GridColumn* c : Columns())
        n += c->Visible() ? 1 : 0;
    return n;
}

int TDBGrid::SelectedIndex() const
{
    return selectedIndex_;
}

void TDBGrid::SetSelectedIndex(int index)
{
    // Indices count the visible columns, as the platform's grid does.
    int visibleSeen = -1;
    int logical = -1;
    for (int i = 0; i < Columns().size(); ++i) {
        if (!Columns()[i]->Visible())
            continue;
        // With the first and third columns visible and the second hidden, index 1 stops at
        // position 2.
        if (++visibleSeen == index) {
            logical = i;
            break;
        }
    }
    // An index below 0 or past the last visible column changes nothing.
    if (logical < 0)
        return;
    // Stored even when there are no rows, so stepping through the columns also works on an empty
    // grid.
    selectedIndex_ = index;
    if (model() && model()->rowCount() > 0) {
        const int row = currentIndex().isValid() ? currentIndex().row() : 0;
        setCurrentIndex(model()->index(row, logical));
    }
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    DataGrid::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // The reverse of SetSelectedIndex: the visible columns left of the current one are counted, so
    // column 2 with one hidden before it is index 1.
    int index = 0;
    for (int i = 0; i < current.column() && i < Columns().size(); ++i)
        index += Columns()[i]->Visible() ? 1 : 0;
    selectedIndex_ = index;
}

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent) : DataGrid(parent)
{
    SetStyles(&Main_StyleRepository().Default());
}

void TcxGridDBTableView::SetOrderByTitleClick(bool on)
{
    // Drops an earlier connection first, so switching the option on twice does not order twice. It
    // removes all the grid's connections to itself for this signal; other receivers keep theirs.
    disconnect(this, &DataGrid::TitleClick, this, nullptr);
    if (on)
        connect(this, &DataGrid::TitleClick, this, [](GridColumn* c) { OrdenaGridPorTitulo(c); });
}

QString TcxGridDBTableView::NoDataText()
{
    return GridText(QStringLiteral("scxGridNoDataInfoText"), QStringLiteral("<No data to display>"));
}

void TcxGridDBTableView::paintEvent(QPaintEvent* event)
{
    DataGrid::paintEvent(event);
    // The hint is drawn over the empty cell area, after the base class has painted it.
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, px96(8, this), 0, 0), Qt::AlignHCenter | Qt::AlignTop, NoDataText());
}

TcxGridDBBandedTableView::TcxGridDBBandedTableView(QWidget* parent) : TcxGridDBTableView(parent)
{
    // The view deletes its old header, and with it the filter and the connection made by the base
    // constructor, so the steps below set them up again.
    setHorizontalHeader(new BandedHeader(this));
    watchHeader();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (GridColumn* c = ColumnAt(logical))
            guarded([&] { Q_EMIT TitleClick(c); });
    });
    // Replaces the sheet chosen by the base constructor with the one that has a band header style.
    SetStyles(&Main_StyleRepository().Default2());
}

// ---------------------------------------------------------------- banded header

BandedHeader::BandedHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

int BandedHeader::bandHeight() const
{
    // Asks the base class for the height of a single row; this class's own sizeHint is doubled and
    // would call back here.
    return QHeaderView::sizeHint().height();
}

QSize BandedHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Room for two rows, bands above and column titles below: a base height of 20 becomes 40.
    s.setHeight(s.height() * 2);
    return s;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const int top = bandHeight();
    // The usual section painting is squeezed into the lower row: with a height of 40 and a band
    // row of 20 it starts at 20 and is 20 high.
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + top, rect.width(), rect.height() - top),
                              logicalIndex);
}

void BandedHeader::paintEvent(QPaintEvent* event)
{
    // Column titles are painted first, then the bands on the free strip above them.
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    const GridStyleSheet* sheet = grid_->Styles();
    const QColor fill = sheet && sheet->bandHeader && sheet->bandHeader->color ? *sheet->bandHeader->color
                                                                               : palette().color(QPalette::Button);
    const int h = bandHeight();
    // Runs of adjacent visible columns of one band share one band caption.
    int visual = 0;
    while (visual < count()) {
        // Runs follow the order on screen, so columns of one band get separate captions once
        // another band's column is dragged between them.
        const int logical = logicalIndex(visual);
        GridColumn* c = grid_->ColumnAt(logical);
        if (isSectionHidden(logical) || !c) {
            ++visual;
            continue;
        }
        const int band = c->BandIndex();
        const int x = sectionViewportPosition(logical);
        int width = sectionSize(logical);
        int next = visual + 1;
        for (; next < count(); ++next) {
            const int l = logicalIndex(next);
            // A hidden column does not break the run, it is simply passed over.
            if (isSectionHidden(l))
                continue;
            GridColumn* n = grid_->ColumnAt(l);
            if (!n || n->BandIndex() != band)
                break;
            // Measured from the start of the run to the right edge of this section: start 100,
            // section at 180 and 60 wide gives 140.
            width = sectionViewportPosition(l) + sectionSize(l) - x;
        }
        const QRect r(x, 0, width, h);
        p.fillRect(r, fill);
        p.setPen(QColor(0x80, 0x80, 0x80));
        // drawRect draws one pixel beyond the size given, so the frame is made smaller to stay
        // inside the run.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // Columns outside any band still get the filled box, but no text.
        if (band >= 0 && band < grid_->Bands().size()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, grid_->Bands()[band]->Caption());
        }
        // Continues at the column that ended the run, or at the end of the header.
        visual = next;
    }
}

// ---------------------------------------------------------------- ordering

QString quotedFieldName(const QString& fieldName)
{
    QString inner = fieldName;
    // Inside a quoted SQL name a quote is written twice, so a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Replaces the order clause in place, working on whole lines. A two-line query grows to five
// lines: the WHERE marker, the ORDER BY marker and the clause. The next call finds the marker at
// index 3, cuts from there and adds two lines, so it stays at five. Whatever stands after the last
// marker is lost, so the order clause must come last.
void OrdenaSQLPorCampo(QStringList& sql, const QString& fieldName)
{
    static const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");
    int last = 0;
    for (int i = 0; i < sql.size(); ++i)
        if (sql[i].contains(orderMarker))
            last = i;
    // Index 0 doubles as "not found": a marker on the first line is kept.
    if (last != 0)
        sql.erase(sql.begin() + last, sql.end());
    else
        sql.append(QStringLiteral("/* Clausula WHERE */"));
    sql.append(orderMarker);
    sql.append(QStringLiteral("ORDER BY ") + quotedFieldName(fieldName));
}

SqlWaitCursor::SqlWaitCursor()
{
    // Qt stacks these cursors, so each must be matched by one restore; the destructor does it even
    // when the query throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

SqlWaitCursor::~SqlWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

db::Query* queryOfColumn(const GridColumn* column)
{
    // Only a Query has SQL text to order; any other dataset, or no column, gives nullptr.
    return column ? dynamic_cast<db::Query*>(column->Grid()->DataSet()) : nullptr;
}

QString datasetFieldName(const GridColumn* column)
{
    const db::Field* field = column->Field();
    // Prefers the field's own spelling, because SQL compares quoted names by case.
    return field ? field->FieldName() : column->FieldName();
}

void OrdenaGridPorTitulo(GridColumn* column)
{
    db::Query* query = queryOfColumn(column);
    if (!query)
        return;
    SqlWaitCursor wait;
    // Done while the query is still open: once closed, the column finds no field and would fall
    // back to the name it was given.
    OrdenaSQLPorCampo(query->SQL(), datasetFieldName(column));
    // The new text takes effect only when the query is run again, and the reset that follows lays
    // out the grid. An error in Open reaches the caller, which for a title click is guarded.
    query->Close();
    query->Open();
}

} // namespace kf::forms
