// The data grids of the windows, over the data layer's item model.
//
// TDBGrid is the platform's plain data grid (the class the Enter-key rule of
// the base forms tests for); TcxGridDBTableView is the component pack's table
// view (styled by the style sheet "Default", title clicks reported for
// ordering) and TcxGridDBBandedTableView its banded variant (columns grouped
// under band headers, style sheet "Default2"). A grid shows either the columns
// created for it, or, when none were, one column per dataset field.
//
// Widths are kept in 96-dpi pixels, the unit the windows are designed in, and
// scaled to the screen when applied. Colours of the style repository are the
// Windows colour values of the design (0x00BBGGRR), converted once here.
#pragma once

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <optional>
#include <vector>

namespace kf::db {
class Dataset;
class DatasetModel;
class Field;
class Query;
} // namespace kf::db

namespace kf::forms {

// A Windows colour value: blue, green and red bytes from high to low.
QColor colorFromBGR(quint32 value);

// One style of the repository (cxStyle1 ... cxStyle23).
struct GridStyle {
    QString name;
    std::optional<QColor> color;     // background
    std::optional<QColor> textColor; // font colour
    QFont font;                      // Verdana, character height 11 (96-dpi pixels)
};

// A style sheet: which style each part of a view takes.
struct GridStyleSheet {
    QString name;
    QString caption;
    const GridStyle* content = nullptr;
    const GridStyle* contentEven = nullptr;
    const GridStyle* contentOdd = nullptr;
    const GridStyle* inactive = nullptr;
    const GridStyle* selection = nullptr;
    const GridStyle* footer = nullptr;
    const GridStyle* group = nullptr;
    const GridStyle* groupByBox = nullptr;
    const GridStyle* header = nullptr;
    const GridStyle* indicator = nullptr;
    const GridStyle* preview = nullptr;
    const GridStyle* bandHeader = nullptr; // banded sheet only
};

// Main_StyleRepository of the data module: 23 styles and the two sheets,
// "Default" for table views and "Default2" for banded table views.
class StyleRepository {
public:
    static const StyleRepository& instance();
    const GridStyle& Style(int number) const; // 1..23
    const GridStyleSheet& Default() const { return default_; }
    const GridStyleSheet& Default2() const { return default2_; }

private:
    StyleRepository();
    std::vector<GridStyle> styles_;
    GridStyleSheet default_, default2_;
};
inline const StyleRepository& Main_StyleRepository() { return StyleRepository::instance(); }

// How a grid column is laid out, for building a printed listing from a grid.
struct GridColumnInfo {
    QString caption;
    QString fieldName;
    int width = 0; // 96-dpi pixels
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString bandCaption; // empty outside banded views
};

class DataGrid;
class GridModel;

// A band of a banded view (a header above a group of columns).
class TcxGridBand : public QObject {
    Q_OBJECT
public:
    TcxGridBand(DataGrid* grid, const QString& name, const QString& caption);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

private:
    DataGrid* grid_;
    QString caption_;
};

// A column of a grid, bound to a dataset field by name (ignoring case).
class GridColumn : public QObject {
    Q_OBJECT
public:
    GridColumn(DataGrid* grid, const QString& name, const QString& fieldName);

    DataGrid* Grid() const { return grid_; }
    const QString& FieldName() const { return fieldName_; }
    // The bound field of the open dataset; nullptr when closed or missing.
    db::Field* Field() const;

    // The caption; the field's display label when none was set.
    QString Caption() const;
    void SetCaption(const QString& caption);
    int Width() const { return width_; } // 96-dpi pixels
    void SetWidth(int width96);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // The alignment; numbers to the right and text to the left unless set.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    int BandIndex() const { return bandIndex_; }
    void SetBandIndex(int band);
    // The column's own number format (formato_exibicao.h), over the field's;
    // empty: the field's display text.
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);

    // Makes the column an editable check box, editable even in a read-only
    // grid: ticked while the field's text is `valueChecked`. A click on the
    // cell or Space toggles it (to `valueUnchecked` when ticked, else to
    // `valueChecked`) on a browsing dataset: the record is put in edit,
    // Change is reported, the field takes the value, EditValueChanged is
    // reported and the record is posted. A failure cancels the edit.
    void SetCheckBox(const QString& valueChecked = QStringLiteral("1"),
                     const QString& valueUnchecked = QStringLiteral("0"));
    bool IsCheckBox() const { return checkBox_; }
    const QString& ValueChecked() const { return valueChecked_; }
    const QString& ValueUnchecked() const { return valueUnchecked_; }

Q_SIGNALS:
    // A check box's value is about to change, and has changed; the record is
    // still in edit for both.
    void Change(kf::forms::GridColumn* column);
    void EditValueChanged(kf::forms::GridColumn* column);

private:
    DataGrid* grid_;
    QString fieldName_;
    QString caption_;
    int width_ = 64;
    bool visible_ = true;
    std::optional<Qt::Alignment> alignment_;
    int bandIndex_ = -1;
    QString displayFormat_;
    bool checkBox_ = false;
    QString valueChecked_, valueUnchecked_;
};

// Common ground of the grids: the dataset, the columns, the styles.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The dataset shown (the data source's dataset); the grid does not own it.
    void SetDataSet(db::Dataset* dataset);
    db::Dataset* DataSet() const { return dataset_; }

    // Creates a column (the first created replaces the default columns).
    GridColumn* CreateColumn(const QString& name, const QString& fieldName, const QString& caption = {},
                             int width96 = 64);
    const QList<GridColumn*>& Columns() const { return columns_; }
    GridColumn* ColumnByFieldName(const QString& fieldName) const;
    GridColumn* ColumnAt(int index) const;

    const QList<TcxGridBand*>& Bands() const { return bands_; }

    // The style sheet applied (nullptr: the platform's plain look).
    void SetStyles(const GridStyleSheet* sheet);
    const GridStyleSheet* Styles() const { return styles_; }

    // Every column in display order, hidden ones included.
    std::vector<GridColumnInfo> ColumnInfo() const;

    // Reapplies captions, widths, visibility (after columns change).
    void RefreshColumns();

    // Sets the width of one column on screen without laying the rows out
    // again (the selection and the current cell stay).
    void ApplyColumnWidth(GridColumn* column);

    // Groups the rows by a dataset field (empty: no grouping): a group row
    // per value, the value as its caption, its records beneath, always
    // expanded. A group row is no record: clicking it moves no record.
    void SetGroupByField(const QString& fieldName);
    const QString& GroupByField() const { return groupField_; }
    // The record (0-based) a grid row shows, -1 for a group row; and back.
    int RecordOfRow(int row) const;
    int RowOfRecord(int record) const;
Q_SIGNALS:
    // A click on a column title.
    void TitleClick(kf::forms::GridColumn* column);
    // A mouse button released over the grid's cells or its column titles
    // (also at the end of dragging a title's border), at `pos` in the grid's
    // coordinates: a cell's after the grid handled it, a title's before the
    // title's click is reported.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    TcxGridBand* addBand(const QString& name, const QString& caption);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A check box's cell toggles on a left click or Space; no cell of a
    // check column opens a text editor.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The column titles' releases reach MouseUp (called again when a view
    // replaces its header).
    void watchHeader();

private:
    friend class GridModel;
    void rebuildDefaultColumns();
    void modelWasReset();
    void toggleCheck(const QModelIndex& index);

    db::Dataset* dataset_ = nullptr;
    db::DatasetModel* source_ = nullptr;
    GridModel* model_ = nullptr;
    QList<GridColumn*> columns_;
    QList<TcxGridBand*> bands_;
    bool defaultColumns_ = true;
    const GridStyleSheet* styles_ = nullptr;
    QString groupField_;
};

// The platform's plain data grid. SelectedIndex is the current column among
// the grid's columns; FieldCount the number of its field columns.
class TDBGrid : public DataGrid {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    int FieldCount() const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int selectedIndex_ = 0;
};

// The component pack's table view, styled by "Default".
class TcxGridDBTableView : public DataGrid {
    Q_OBJECT
public:
    explicit TcxGridDBTableView(QWidget* parent = nullptr);
    // When set, a title click orders the view's query by that column
    // (OrdenaGridPorTitulo); off by default: windows bind their own handler.
    void SetOrderByTitleClick(bool on);

    // The text the view shows while it has no rows: the grid localizer's
    // scxGridNoDataInfoText, else the grid library's own.
    static QString NoDataText();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The banded table view: columns under band headers, styled by "Default2".
class TcxGridDBBandedTableView : public TcxGridDBTableView {
    Q_OBJECT
public:
    explicit TcxGridDBBandedTableView(QWidget* parent = nullptr);
    TcxGridBand* CreateBand(const QString& name, const QString& caption) { return addBand(name, caption); }
};

// The header of a banded view: band captions above the column captions.
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(DataGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int bandHeight() const;
    DataGrid* grid_;
};

// The SQL-wait cursor while a statement runs, restored however the scope ends.
struct SqlWaitCursor {
    SqlWaitCursor();
    ~SqlWaitCursor();
    SqlWaitCursor(const SqlWaitCursor&) = delete;
    SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;
};

// Title-click ordering of a query's SQL lines: the last line holding
// "/* Clausula ORDER BY */" and every line after it are replaced (a marker on
// the very first line counts as not found, and then "/* Clausula WHERE */" is
// appended first), followed by the marker and "ORDER BY" + the quoted field.
void OrdenaSQLPorCampo(QStringList& sql, const QString& fieldName);
// Orders the query behind a grid column by it and reopens it, with the wait
// cursor meanwhile. A dataset that is not a query is left alone.
void OrdenaGridPorTitulo(GridColumn* column);
// The field name in double quotes, inner double quotes doubled.
QString quotedFieldName(const QString& fieldName);
// The query behind a grid column; nullptr without a column or a query.
db::Query* queryOfColumn(const GridColumn* column);
// The column's field as the dataset spells it (the database knows it so);
// the column's own field name while the dataset is closed.
QString datasetFieldName(const GridColumn* column);

} // namespace kf::forms
