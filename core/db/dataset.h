// A dataset: the rows of a result, a cursor over them, typed field access and
// editing with cached updates. Rows are kept in a compact store of their own
// (row_store.h) until edited; an edited row keeps its new values beside the old ones
// until the cached updates are applied through an update object and
// committed, or cancelled.
#pragma once

#include "core/db/connection.h"
#include "core/db/row_store.h"
#include "core/db/value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kf::db {

class Database;
class Dataset;
class UpdateSQL;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class Field {
public:
    Field(Dataset* dataset, int index) : dataset_(dataset), index_(index) {}

    const QString& FieldName() const;
    FieldType DataType() const;
    int Index() const { return index_; }
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString& label);
    // The number format the field is shown with (see formato_exibicao.h);
    // empty shows the value's text. Kept by Refresh (Close drops the fields
    // with their formats, as the windows set them after opening); views over
    // an open dataset show the new format at once.
    QString DisplayFormat() const;
    void SetDisplayFormat(const QString& format);
    // The value as the windows show it: laid into the display format when
    // the field is a number and has one, else the same as AsString.
    QString DisplayText() const;

    bool IsNull() const;
    QString AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    // Exact amount in cents (half away from zero), for money.
    qint64 AsCents() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QVariant Value() const;
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }
    // Set in the current edit or insert.
    bool Modified() const;

    // Only in edit or insert state.
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

private:
    Dataset* dataset_;
    int index_;
};

// Notified of changes, so that views over a dataset follow it.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void datasetReset() = 0;
    virtual void rowChanged(int row) = 0;
    virtual void rowInserted(int row) = 0;
    virtual void rowRemoved(int row) = 0;
    // Rows [first, first + count) were read from the server and added at the
    // end (a dataset reading on demand).
    virtual void rowsFetched(int first, int count) { (void)first; (void)count; }
    // The dataset is being destroyed: drop every pointer to it.
    virtual void datasetDestroyed() = 0;
    // The current record changed: moved to, edit or insert begun, cancelled or
    // posted (field -1), or one field of the edit set (its index). Controls
    // bound to fields show it again.
    virtual void recordChanged(int field) { (void)field; }
    // Post is about to store the edit: controls bound to fields write the text
    // still pending in them first, as the platform's data links do.
    virtual void updateRecord() {}
    // A field's display format changed: what shows it is shown again.
    virtual void displayFormatChanged(int field) { (void)field; }
};

class Dataset {
public:
    explicit Dataset(QString databaseName);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    // Runs the statement again and comes back to the current record: the
    // first row holding exactly its values, else the same position (the last
    // row when fewer remain). A pending edit is posted first. The fields keep
    // their objects while the columns stay the same; the open hooks do not run.
    // Refused on a forward-only dataset and while cached updates are pending
    // (the new rows would drop them).
    void Refresh();
    DataSetState State() const { return state_; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    // Every row of the result: a dataset reading on demand reads the rest first.
    int RecordCount() const;
    int RecNo() const; // 1-based; 0 when empty
    void SetRecNo(int recNo);
    bool Locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});

    // Fields.
    int FieldCount() const { return int(fields_.size()); }
    Field& Fields(int index);
    // By name, ignoring case. A name the result repeats (a.*, b.*) finds its
    // first column; the later ones are named <name>_1, <name>_2 ...
    Field& FieldByName(const QString& name); // raises when missing
    Field& FieldByName(QLatin1String name);
    Field* FindField(const QString& name);   // nullptr when missing
    Field* FindField(QLatin1String name);
    QStringList FieldNames() const;

    // Forward-only reading: the next Open reads the rows one at a time from
    // the server (outside a transaction), so memory does not grow with the
    // result; Next is the only move (First only before it), RecordCount and
    // RecNo count the rows read so far, and the rows cannot be edited or
    // located. Inside a transaction the dataset opens as usual.
    bool UniDirectional() const { return uniDirectional_; }
    void SetUniDirectional(bool on) { uniDirectional_ = on; }

    // Reading on demand (the grid mode of a list): the next Open reads only
    // the first batch of rows, and the others as they are asked for (moving
    // past the last row read, SetRecNo, Locate, Last, RecordCount, or a grid
    // scrolling through FetchMore). The rows read are kept and behave as any
    // other: edits, cached updates, refresh. The query keeps its connection
    // busy until its last row is read; another statement on the connection
    // (a commit or rollback too) first reads the rest into this dataset, so
    // nothing is lost. Closing the dataset early stops the query on the
    // server. A failure of the server while reading later rows is raised by
    // the call that asked for them, with the server's message; the rows read
    // before it stay.
    bool FetchOnDemand() const { return fetchOnDemand_; }
    void SetFetchOnDemand(bool on) { fetchOnDemand_ = on; }
    // Rows read by one FetchMore (and by Open).
    int FetchBatch() const { return fetchBatch_; }
    void SetFetchBatch(int rows) { fetchBatch_ = rows < 1 ? 1 : rows; }
    // Rows read so far (all of them unless reading on demand).
    int FetchedCount() const { return int(rows_.size()); }
    // Whether rows remain to be read.
    bool CanFetchMore() const;
    // Reads up to `rows` more rows (a batch when 0); returns how many came.
    int FetchMore(int rows = 0);
    // Reads every remaining row.
    void FetchAll();

    // Editing.
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool on) { cachedUpdates_ = on; }
    UpdateSQL* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(UpdateSQL* object) { updateObject_ = object; }
    // Fields whose values are the window's own and never stored (a grid's
    // selection column), by name, kept over closing and opening. A post that
    // changes only such fields makes no pending update and writes nothing:
    // the values join the row as loaded (and its pending change, if any).
    void SetLocalFields(const QStringList& names) { localFields_ = names; }
    const QStringList& LocalFields() const { return localFields_; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit or insert
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;
    UpdateStatus RecordUpdateStatus() const;
    // The current row takes the values of source's current record, field by
    // field by name, as the state it has in the database: its own change not
    // yet applied (and a pending edit) is dropped, the other rows keep theirs,
    // and nothing is written.
    void StoreCurrentRecord(Dataset& source);

    // Hooks.
    std::function<void(Dataset&)> BeforeOpen, AfterOpen, AfterScroll, BeforePost, AfterPost, OnNewRecord;
    // After Edit has put the current record into edit state.
    std::function<void(Dataset&)> AfterEdit;

    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);
    // While controls are disabled (calls counted) no view or bound control is
    // told of moves or changes, so a walk over the rows does not drag them
    // along; the last EnableControls has them show the dataset again.
    void DisableControls() { ++controlesDesligados_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlesDesligados_ > 0; }

    // Row access for views, without moving the cursor.
    QVariant valueAt(int row, int column) const;
    QString displayTextAt(int row, int column) const;
    // The cell as the windows show it: through its field's display format.
    QString formattedTextAt(int row, int column) const;
    // The cell through the given format (a grid column's own).
    QString formattedTextAt(int row, int column, const QString& format) const;

protected:
    struct FieldDef {
        QString name;
        FieldType type = FieldType::Unknown;
        QString displayLabel;
        QString displayFormat;
    };
    // Runs the dataset's statement; fills result and field definitions.
    virtual void doOpen(Result& result, std::vector<FieldDef>& fields) = 0;
    // For doOpen of a forward-only dataset or one reading on demand: the rows
    // after the first.
    void setStream(std::unique_ptr<RowStream> stream) { stream_ = std::move(stream); }

private:
    friend class Field;
    friend class UpdateSQL;
    using RowBuf = std::vector<WireValue>;
    struct Row {
        int source = -1;                     // row of the result, -1 for an inserted one
        std::shared_ptr<const RowBuf> base;  // values after the last commit (else the result's)
        std::shared_ptr<const RowBuf> cur;   // values posted since then
        UpdateStatus status = UpdateStatus::Unmodified;
        int position = 0;                    // where a deleted row stood
    };
    using Cell = RowStore::Cell;

    Cell cell(int column) const;
    Cell cellOf(const Row& row, int column, bool old) const;
    Cell wireCell(const WireValue& v) const;
    Cell cellAt(int row, int column) const;
    // The text of a cell through a display format.
    QString formatted(Cell c, int column, const QString& format) const;
    void checkActive() const;
    void checkCurrent() const;
    void checkEditing() const;
    void checkBidirectional() const;
    // Runs the statement: result, field definitions and rows (no cursor, no hooks).
    void readResult();
    RowBuf materialize(const Row& row, bool old = false) const;
    // The edit changed fields, all of them local ones.
    bool onlyLocalChanges() const;
    // Post of such an edit: the row keeps its update status.
    void postLocal(Row& row, std::shared_ptr<const RowBuf> values);
    void setCell(int column, WireValue value);
    void applyRow(UpdateKind kind, const Row& row);
    void scrolled();
    // Reading on demand: reads rows from the stream until `rows` rows are
    // held (or the end), telling the observers.
    void fetchUntil(int rows, bool tell = true);
    void adoptStored(); // rows the stream's sink stored become rows
    // The first row from `from` on (reading more as needed) that pred
    // accepts; -1 when none.
    template <class Pred> int findRow(int from, Pred pred);
    void indexFields(); // names repeated names apart and fills fieldSlots_
    template <class View> int slotOf(View name) const;
    template <class View> Field* findField(View name);
    template <class View> Field& fieldByName(View name);
    template <class F> void notify(F f);

    QString databaseName_;
    Database* registeredWith_ = nullptr;
    Result result_;
    std::vector<FieldDef> fieldDefs_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<int> fieldSlots_; // hash table of field positions by name, ignoring case; -1 is free
    RowStore store_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    int current_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    RowBuf editBuf_;
    std::vector<bool> editModified_;
    int insertAt_ = 0;
    bool cachedUpdates_ = false;
    UpdateSQL* updateObject_ = nullptr;
    QStringList localFields_;
    std::vector<DatasetObserver*> observers_;
    int controlesDesligados_ = 0;
    bool uniDirectional_ = false;
    bool forwardOnly_ = false; // opened forward-only
    std::unique_ptr<RowStream> stream_;
    int read_ = 0;             // rows read, forward-only
    bool fetchOnDemand_ = false;
    int fetchBatch_ = 100;
    int adopted_ = 0;  // rows of store_ turned into rows_ entries
};

// The statements that write a dataset's changes: ModifySQL, InsertSQL and
// DeleteSQL, whose parameters name the dataset's fields (new values) or
// "OLD_" + a field (the value before the change).
class UpdateSQL {
public:
    QStringList ModifySQL, InsertSQL, DeleteSQL;
    void Apply(UpdateKind kind, Dataset& dataset);

private:
    friend class Dataset;
    void applyRow(UpdateKind kind, Dataset& dataset, const Dataset::Row& row);
};

} // namespace kf::db
