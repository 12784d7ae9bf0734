/*
 * Holds a query result as a scrollable, editable list of rows with a current position, or as a
 * single moving row when it is read forward only. Rows arrive in batches from a stream into
 * store_, and rows_ refers to them by index; changed values are kept beside that reference as
 * pending (cur) or loaded (base) values. Edit and Insert work on a separate buffer that Post turns
 * into a row, sent at once through the update object or kept until ApplyUpdates. CommitUpdates or
 * CancelUpdates then settles the kept changes. Observers are told of each step unless controls are
 * disabled.
 */
#include "core/db/dataset.h"

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/errors.h"
#include "core/db/formato_exibicao.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <limits>

namespace kf::db {

namespace {
// These texts have accented letters in UTF-8, so they are turned into QString with fromUtf8 where
// they are thrown.
const char* const kNotActive = "Operação não permitida em um conjunto de dados fechado";
const char* const kNotEditing = "O conjunto de dados não está em modo de edição ou inserção";
const char* const kEmpty = "Operação não permitida em um conjunto de dados vazio";
const char* const kReadOnly = "Não é possível modificar um conjunto de dados somente leitura";
} // namespace

// ---- Field -------------------------------------------------------------

const QString& Field::FieldName() const { return dataset_->fieldDefs_[index_].name; }
// A Field stores no data of its own: it is an index into the dataset's column definitions, and its
// value is read from the current record at each call.
FieldType Field::DataType() const { return dataset_->fieldDefs_[index_].type; }

QString Field::DisplayLabel() const
{
    const auto& def = dataset_->fieldDefs_[index_];
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

void Field::SetDisplayLabel(const QString& label) { dataset_->fieldDefs_[index_].displayLabel = label; }

QString Field::DisplayFormat() const { return dataset_->fieldDefs_[index_].displayFormat; }

void Field::SetDisplayFormat(const QString& format)
{
    auto& def = dataset_->fieldDefs_[index_];
    if (def.displayFormat == format)
        return;
    def.displayFormat = format;
    // Views show the column again; controls bound to the field show it again.
    const int field = index_;
    // While controls are disabled both calls are dropped; the reset sent by EnableControls makes
    // up for them.
    dataset_->notify([field](DatasetObserver* o) {
        o->displayFormatChanged(field);
        o->recordChanged(field);
    });
}

QString Field::DisplayText() const { return dataset_->formatted(dataset_->cell(index_), index_, DisplayFormat()); }

// Null is a missing text pointer, not a length of zero, so an empty string is not null.
bool Field::IsNull() const { return dataset_->cell(index_).text == nullptr; }

QString Field::AsString() const
{
    auto c = dataset_->cell(index_);
    return c.text ? wireToString(c.text, c.length, DataType()) : QString();
}

double Field::AsFloat() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return 0;
    if (DataType() == FieldType::Integer || DataType() == FieldType::LargeInt)
        return double(wireToInt64(c.text, DataType(), FieldName()));
    // Text columns may hold a number typed with a decimal comma: " 12,5" is trimmed and becomes
    // "12.5" before conversion.
    if (DataType() == FieldType::String || DataType() == FieldType::Memo) {
        QString t = QString::fromUtf8(c.text, c.length).trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return wireToDouble(t.toUtf8().constData(), FieldName());
    }
    return wireToDouble(c.text, FieldName());
}

int Field::AsInteger() const { return int(AsLargeInt()); }

qint64 Field::AsLargeInt() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return 0;
    return wireToInt64(c.text, DataType(), FieldName());
}

qint64 Field::AsCents() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return 0;
    // The database's decimal text is passed on directly, not the double of AsFloat, so no binary
    // rounding comes in before the conversion to cents.
    return wireToCents(c.text, FieldName());
}

QDateTime Field::AsDateTime() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return {};
    if (DataType() == FieldType::String || DataType() == FieldType::Memo) {
        QString t = QString::fromUtf8(c.text, c.length);
        // A pattern must match the whole text, so "31/12/2024 08:15" fails the first and matches
        // the second, while a bare date matches the third and gets midnight. Text that fits none
        // of them falls through to the database's own format below.
        for (const char* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
            QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
            if (dt.isValid())
                return toNaive(dt);
        }
    }
    return wireToDateTime(c.text, FieldName());
}

QDate Field::AsDate() const { return AsDateTime().date(); }

bool Field::AsBoolean() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return false;
    if (DataType() == FieldType::Boolean)
        return wireToBool(c.text);
    // A column that is not boolean counts as true when its integer value is not zero.
    return AsLargeInt() != 0;
}

QByteArray Field::AsBytes() const
{
    auto c = dataset_->cell(index_);
    if (!c.text)
        return {};
    if (DataType() == FieldType::Blob)
        return wireToBytes(c.text);
    return QByteArray(c.text, c.length);
}

QVariant Field::Value() const
{
    auto c = dataset_->cell(index_);
    return c.text ? wireToVariant(c.text, c.length, DataType(), FieldName()) : QVariant();
}

QVariant Field::OldValue() const
{
    dataset_->checkCurrent();
    const auto& row = dataset_->rows_[dataset_->current_];
    // Passing true skips the pending values. After a cached Post that changed 5 to 7, Value gives
    // 7 and OldValue still gives 5.
    auto c = dataset_->cellOf(row, index_, true);
    return c.text ? wireToVariant(c.text, c.length, DataType(), FieldName()) : QVariant();
}

bool Field::Modified() const
{
    // The state is tested first because Post and Cancel leave editModified_ as it was; outside an
    // edit its flags belong to the previous one.
    return (dataset_->state_ == DataSetState::Edit || dataset_->state_ == DataSetState::Insert)
        && dataset_->editModified_[index_];
}

void Field::SetValue(const QVariant& value)
{
    // Assigning a value does not start an edit by itself: Edit or Insert must have been called
    // before.
    dataset_->checkEditing();
    dataset_->setCell(index_, toWire(value, DataType()));
}

// ---- Dataset -----------------------------------------------------------

Dataset::Dataset(QString databaseName) : databaseName_(std::move(databaseName)) {}

Dataset::~Dataset()
{
    // Uses the remembered object instead of a lookup by name, so the pointer is removed from the
    // very list it was put in.
    if (registeredWith_)
        registeredWith_->unregisterDataset(this);
    // Walks a copy, since an observer may remove itself in the call. The loop bypasses notify
    // because observers must drop their pointer even while controls are disabled.
    std::vector<DatasetObserver*> observers = observers_;
    for (DatasetObserver* o : observers)
        o->datasetDestroyed();
}

void Dataset::SetDatabaseName(const QString& name)
{
    Close();
    databaseName_ = name;
}

template <class F> void Dataset::notify(F f)
{
    // Notices raised while controls are disabled are lost, not queued.
    if (controlesDesligados_ > 0)
        return;
    for (DatasetObserver* o : observers_)
        f(o);
}

void Dataset::EnableControls()
{
    // Disabling nests: with the counter at 2 the first call leaves 1 and returns, and the second
    // reaches 0 and resets the observers. A call with the counter already at 0 does nothing.
    if (controlesDesligados_ == 0 || --controlesDesligados_ > 0)
        return;
    notify([](DatasetObserver* o) { o->datasetReset(); });
}

void Dataset::addObserver(DatasetObserver* observer) { observers_.push_back(observer); }

void Dataset::removeObserver(DatasetObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Dataset::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    readResult();
    current_ = 0;
    bof_ = true;
    // Both marks set together mean an empty dataset.
    eof_ = rows_.empty();
    state_ = DataSetState::Browse;
    // Registered with the database object it opened on, which may belong to
    // another copy of this code (the host's) than the one that closes it.
    registeredWith_ = &Database::require(databaseName_);
    registeredWith_->registerDataset(this);
    notify([](DatasetObserver* o) { o->datasetReset(); });
    if (AfterOpen)
        AfterOpen(*this);
    // Comes after AfterOpen, so that handler runs before the first AfterScroll.
    scrolled();
}

// Runs the query and rebuilds columns and rows from it, for both Open and Refresh. It leaves
// current_, the marks and the state to its caller, and tells observers nothing, because both
// callers send a reset afterwards.
void Dataset::readResult()
{
    Result result;
    std::vector<FieldDef> defs;
    // The old stream ends before doOpen, which may set a new one; afterwards a null stream_ means
    // that the whole result came at once.
    stream_.reset();
    doOpen(result, defs);
    // Only a streamed result can be forward only. A result that came whole stays scrollable even
    // if uniDirectional_ is set.
    forwardOnly_ = stream_ != nullptr && (uniDirectional_ || !fetchOnDemand_);
    // The same columns keep their Field objects (a refresh keeps them valid).
    const bool sameColumns = defs.size() == fieldDefs_.size() && fields_.size() == defs.size()
        && std::equal(defs.begin(), defs.end(), fieldDefs_.begin(),
                      [](const FieldDef& a, const FieldDef& b) { return a.name == b.name && a.type == b.type; });
    // The new definitions replace the old ones, so the labels and formats set by callers are
    // carried over first.
    if (sameColumns) {
        for (size_t i = 0; i < defs.size(); ++i) {
            defs[i].displayLabel = fieldDefs_[i].displayLabel;
            defs[i].displayFormat = fieldDefs_[i].displayFormat;
        }
        fieldDefs_ = std::move(defs);
    } else {
        fieldDefs_ = std::move(defs);
        fields_.clear();
        for (int i = 0; i < int(fieldDefs_.size()); ++i)
            fields_.push_back(std::make_unique<Field>(this, i));
    }
    // Needed in both branches, because the definitions, and with them the names, have just been
    // replaced.
    indexFields();
    deleted_.clear();
    rows_.clear();
    // Goes back to zero together with rows_, since the store is about to be emptied and its row
    // numbers start again.
    adopted_ = 0;
    if (forwardOnly_) {
        // One row at a time, read straight from its result.
        result_ = std::move(result);
        rows_.assign(1, Row{});
        rows_[0].source = 0;
        read_ = 1;
        return;
    }
    result_.reset();
    store_.reset(int(fieldDefs_.size()));
    if (result)
        store_.append(result.get());
    result.reset();
    if (stream_) {
        // Rows read ahead for another statement go straight to the store.
        stream_->setSink([this](Result r) { store_.append(r.get()); });
        stream_->setCancelOnClose(true);
    }
    adoptStored();
    // The first batch comes with the open: the observers see it in the reset.
    fetchUntil(fetchBatch_, false);
    read_ = int(rows_.size());
}

void Dataset::adoptStored()
{
    // adopted_ counts the store rows that already have a Row, and cannot be replaced by
    // rows_.size(): after 50 adopted rows and one deletion rows_ holds 49, yet the next store row
    // to adopt is 50.
    for (; adopted_ < store_.size(); ++adopted_) {
        Row row;
        row.source = adopted_;
        rows_.push_back(std::move(row));
    }
}

// Reads until rows_ holds at least this many rows in total, or the query ends. Whole batches are
// added, so there may be more than asked for. With tell set, observers get one notice covering all
// the rows gained.
void Dataset::fetchUntil(int rows, bool tell)
{
    if (forwardOnly_)
        return;
    const int before = int(rows_.size());
    auto told = [this, before, tell] {
        const int count = int(rows_.size()) - before;
        if (tell && count > 0)
            notify([before, count](DatasetObserver* o) { o->rowsFetched(before, count); });
    };
    // Rows that the sink has already stored count towards the target before the stream is asked
    // for more.
    adoptStored();
    try {
        while (stream_ && int(rows_.size()) < rows) {
            Result r = stream_->next();
            if (!r) {
                // Dropping the stream marks the end of the query, so later calls do not ask it
                // again.
                stream_.reset();
                break;
            }
            store_.append(r.get());
            adoptStored();
        }
    } catch (...) {
        // The query failed midway: the rows before the failure stay, no more come.
        stream_.reset();
        // Observers still hear of the rows gained before the failure; otherwise their row count
        // would differ from rows_.
        told();
        throw;
    }
    told();
}

// True means that there may be more: the end of a stream is noticed only when a read returns
// nothing, so FetchMore can still return 0 after this.
bool Dataset::CanFetchMore() const { return !forwardOnly_ && (stream_ != nullptr || adopted_ < store_.size()); }

int Dataset::FetchMore(int rows)
{
    checkActive();
    const int before = int(rows_.size());
    // Zero or a negative number asks for one standard batch. The result can exceed the request
    // because batches are not split.
    fetchUntil(before + (rows > 0 ? rows : fetchBatch_));
    return int(rows_.size()) - before;
}

void Dataset::FetchAll()
{
    if (Active())
        fetchUntil(std::numeric_limits<int>::max());
}

int Dataset::RecordCount() const
{
    // A forward-only dataset cannot know its total, so it gives the rows read so far. Otherwise
    // the rest of the query is read first, which can take time, notify observers or throw.
    if (forwardOnly_)
        return read_;
    // Reading the rest changes no row already held.
    const_cast<Dataset*>(this)->FetchAll();
    return int(rows_.size());
}

// Searches from the given index and reads further batches only when the held rows run out, so an
// early match leaves the rest unread. Gives -1 once the query has ended without a match.
template <class Pred> int Dataset::findRow(int from, Pred pred)
{
    for (int r = from;; ++r) {
        if (r >= int(rows_.size()))
            fetchUntil(r + fetchBatch_);
        if (r >= int(rows_.size()))
            return -1;
        // The row is looked up by index at each step, because a fetch can move the vector's
        // contents.
        if (pred(rows_[size_t(r)], r))
            return r;
    }
}

void Dataset::Refresh()
{
    checkActive();
    checkBidirectional();
    // Comes before the pending test: with cached updates, an open edit posted here normally
    // becomes a pending change itself and stops the refresh.
    CheckBrowseMode();
    if (UpdatesPending())
        throw DatabaseError(QStringLiteral("Há alterações pendentes: aplique-as antes de atualizar os registros"));
    // The record to come back to, cell by cell as the server wrote it.
    const int position = current_;
    // Copied byte by byte because readResult empties the store that the cells point into. An
    // absent entry stands for null, which keeps it distinct from an empty string.
    std::vector<std::optional<QByteArray>> record;
    if (!rows_.empty())
        for (int c = 0; c < FieldCount(); ++c) {
            const Cell cell = cellOf(rows_[size_t(current_)], c, false);
            record.push_back(cell.text ? std::optional<QByteArray>(QByteArray(cell.text, cell.length)) : std::nullopt);
        }
    readResult();
    auto isRecord = [&](const Row& row) {
        for (int c = 0; c < int(record.size()); ++c) {
            const Cell cell = cellOf(row, c, false);
            const bool same = cell.text ? record[size_t(c)] && QByteArrayView(cell.text, cell.length) == *record[size_t(c)]
                                        : !record[size_t(c)];
            if (!same)
                return false;
        }
        return true;
    };
    // Searches only if there was a current record and the column count is unchanged. The whole
    // record is compared, so the first of several identical rows is taken, and a record changed on
    // the server is not found.
    int found = record.size() == size_t(FieldCount()) && !record.empty()
        ? findRow(0, [&](const Row& row, int) { return isRecord(row); })
        : -1;
    if (found < 0) {
        // Falls back to the old position, limited to the rows there are: from position 9 with 4
        // rows left it lands on 3, and with none on 0.
        fetchUntil(position + 1);
        found = std::clamp(position, 0, std::max(0, int(rows_.size()) - 1));
    }
    current_ = found;
    bof_ = eof_ = rows_.empty();
    notify([](DatasetObserver* o) { o->datasetReset(); });
    scrolled();
}

// Drops an open edit and all pending updates without posting them. The Field objects are destroyed
// too, so pointers to them must not be kept across a close, unlike a refresh with the same
// columns.
void Dataset::Close()
{
    if (!Active())
        return;
    // The stream goes before the store, because its sink writes into store_.
    stream_.reset();
    forwardOnly_ = false;
    read_ = 0;
    result_.reset();
    store_.reset(0);
    adopted_ = 0;
    rows_.clear();
    deleted_.clear();
    fields_.clear();
    fieldDefs_.clear();
    fieldSlots_.clear();
    editBuf_.clear();
    state_ = DataSetState::Inactive;
    bof_ = eof_ = true;
    current_ = 0;
    if (Database* db = registeredWith_) {
        // Cleared before the call, so that the destructor does not unregister a second time.
        registeredWith_ = nullptr;
        db->unregisterDataset(this);
    }
    notify([](DatasetObserver* o) { o->datasetReset(); });
}

void Dataset::checkActive() const
{
    if (!Active())
        throw DatabaseError(QString::fromUtf8(kNotActive));
}

void Dataset::checkCurrent() const
{
    checkActive();
    if (rows_.empty())
        throw DatabaseError(QString::fromUtf8(kEmpty));
}

void Dataset::checkEditing() const
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(QString::fromUtf8(kNotEditing));
}

void Dataset::checkBidirectional() const
{
    if (forwardOnly_)
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de registros unidirecional"));
}

void Dataset::scrolled()
{
    // The column -1 stands for the whole record. AfterScroll below does not go through notify, so
    // it runs even while controls are disabled.
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::First()
{
    checkActive();
    // A forward-only dataset accepts First only as long as Next has not been called. bof_ is
    // needed as well as the count: on a one-row result read_ stays 1 after Next, but bof_ is
    // already false.
    if (forwardOnly_ && read_ <= 1 && bof_)
        return; // still on the first row
    checkBidirectional();
    CheckBrowseMode();
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    scrolled();
}

void Dataset::Last()
{
    checkActive();
    checkBidirectional();
    CheckBrowseMode();
    // The last row is known only once the query has been read to its end.
    FetchAll();
    current_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    scrolled();
}

void Dataset::Next()
{
    checkActive();
    CheckBrowseMode();
    bof_ = false;
    if (forwardOnly_ && stream_) {
        if (Result r = stream_->next()) {
            // The new result replaces the old one, so text pointers taken from the previous row
            // are no longer valid.
            result_ = std::move(r);
            rows_[0] = Row{};
            rows_[0].source = 0;
            ++read_;
            eof_ = false;
            scrolled();
        } else {
            // The position stays on the last row read. With the stream gone, further calls take
            // the path below, which finds a single row and sets eof_ again.
            stream_.reset();
            eof_ = true;
        }
        return;
    }
    if (current_ + 1 >= int(rows_.size()))
        fetchUntil(current_ + 1 + fetchBatch_);
    // eof_ is set by trying to pass the last row, not by reaching it: with 3 rows, Next from index
    // 2 keeps current_ at 2, sets eof_ and reports no scroll.
    if (current_ + 1 < int(rows_.size())) {
        ++current_;
        eof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void Dataset::Prior()
{
    checkActive();
    checkBidirectional();
    CheckBrowseMode();
    eof_ = false;
    // Mirrors Next: bof_ is set only by a call made on the first row, which does not move.
    if (current_ > 0) {
        --current_;
        bof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

int Dataset::RecNo() const { return rows_.empty() ? 0 : forwardOnly_ ? read_ : current_ + 1; }

// Record numbers start at 1. A number outside the rows is ignored without an error, though an open
// edit has been posted by then.
void Dataset::SetRecNo(int recNo)
{
    checkActive();
    checkBidirectional();
    CheckBrowseMode();
    if (recNo > int(rows_.size()))
        fetchUntil(recNo);
    if (recNo < 1 || recNo > int(rows_.size()))
        return;
    current_ = recNo - 1;
    bof_ = eof_ = false;
    scrolled();
}

Field& Dataset::Fields(int index)
{
    checkActive();
    if (index < 0 || index >= int(fields_.size()))
        throw DatabaseError(QStringLiteral("Índice de campo fora dos limites: %1").arg(index));
    return *fields_[size_t(index)];
}

namespace {
char16_t folded(QChar c)
{
    // ASCII letters are folded by arithmetic ('A' is 65, plus 32 gives 'a'); other characters take
    // the slower Unicode folding.
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
}

// A hash of the name that ignores case, so that a lookup needs no lowered copy.
template <class View> size_t foldedHash(View name)
{
    size_t h = 1469598103934665603ull;
    // Hashes the same folded units that sameName compares. Both must keep using folded(), or names
    // that are equal would start probing at different slots and not be found.
    for (qsizetype i = 0; i < name.size(); ++i)
        h = (h ^ folded(QChar(name.at(i)))) * 1099511628211ull;
    return h;
}

template <class View> bool sameName(QStringView a, View b)
{
    // Folding works unit by unit, so names of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != QChar(b.at(i)) && folded(a.at(i)) != folded(QChar(b.at(i))))
            return false;
    return true;
}
} // namespace

template <class View> int Dataset::slotOf(View name) const
{
    // Open addressing: the slot of the name, or the free slot where it would go.
    const size_t mask = fieldSlots_.size() - 1;
    // The mask works because the slot count is a power of two: with 8 slots, the step after slot 7
    // is 8 & 7 = 0. The loop ends because indexFields leaves at least half of the slots free. The
    // table must not be empty.
    for (size_t s = foldedHash(name) & mask;; s = (s + 1) & mask) {
        const int at = fieldSlots_[s];
        if (at < 0 || sameName(QStringView(fieldDefs_[size_t(at)].name), name))
            return int(s);
    }
}

void Dataset::indexFields()
{
    // Resolved once per open: at least twice as many slots as fields.
    size_t slots = 8;
    // Five fields need 10 slots, so 8 is doubled to 16.
    while (slots < 2 * fieldDefs_.size())
        slots *= 2;
    fieldSlots_.assign(slots, -1);
    for (int i = 0; i < int(fieldDefs_.size()); ++i) {
        QString& name = fieldDefs_[size_t(i)].name;
        int s = slotOf(QStringView(name));
        // The platform keeps the first column of a repeated name and names the
        // later ones <name>_1, <name>_2 ... (the first of those still free).
        const QString base = name;
        // An occupied slot means that the name is taken. Three columns named ID become ID, ID_1
        // and ID_2; each candidate is looked up in turn, so a real column ID_1 met earlier is
        // stepped over.
        for (int n = 1; fieldSlots_[size_t(s)] >= 0; ++n) {
            name = base + QLatin1Char('_') + QString::number(n);
            s = slotOf(QStringView(name));
        }
        fieldSlots_[size_t(s)] = i;
    }
}

template <class View> Field* Dataset::findField(View name)
{
    // The table is empty while the dataset is closed, and slotOf cannot run on an empty one.
    if (fieldSlots_.empty())
        return nullptr;
    const int at = fieldSlots_[size_t(slotOf(name))];
    return at < 0 ? nullptr : fields_[size_t(at)].get();
}

Field* Dataset::FindField(const QString& name) { return findField(QStringView(name)); }
Field* Dataset::FindField(QLatin1String name) { return findField(name); }

template <class View> Field& Dataset::fieldByName(View name)
{
    checkActive();
    Field* f = findField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return *f;
}

Field& Dataset::FieldByName(const QString& name) { return fieldByName(QStringView(name)); }
Field& Dataset::FieldByName(QLatin1String name) { return fieldByName(name); }

QStringList Dataset::FieldNames() const
{
    QStringList names;
    for (const auto& d : fieldDefs_)
        names << d.name;
    return names;
}

// The cell borrows the bytes of v and is valid only while v lives unchanged.
Dataset::Cell Dataset::wireCell(const WireValue& v) const
{
    if (!v)
        return {};
    return {v->constData(), int(v->size())};
}

Dataset::Cell Dataset::cellOf(const Row& row, int column, bool old) const
{
    // Looks in order at the pending values, the loaded values held in memory, and the database
    // row. With old set the pending ones are skipped, which is how the OLD_ parameters get their
    // values.
    if (!old && row.cur)
        return wireCell((*row.cur)[size_t(column)]);
    if (row.base)
        return wireCell((*row.base)[size_t(column)]);
    // A row inserted here has no database row behind it, so its old values are null.
    if (row.source < 0)
        return {};
    if (!forwardOnly_)
        return store_.cell(row.source, column);
    if (PQgetisnull(result_.get(), row.source, column))
        return {};
    return {PQgetvalue(result_.get(), row.source, column), PQgetlength(result_.get(), row.source, column)};
}

Dataset::Cell Dataset::cell(int column) const
{
    // Tested before rows_ is found empty, because the first insert into an empty dataset has a
    // buffer but no row yet.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return wireCell(editBuf_[size_t(column)]);
    if (rows_.empty() || state_ == DataSetState::Inactive)
        return {};
    return cellOf(rows_[size_t(current_)], column, false);
}

// Copies the cells into memory of its own, so the result does not depend on the store or on the
// row. Null cells stay unset.
Dataset::RowBuf Dataset::materialize(const Row& row, bool old) const
{
    RowBuf buf(fieldDefs_.size());
    for (size_t c = 0; c < buf.size(); ++c) {
        Cell cl = cellOf(row, int(c), old);
        if (cl.text)
            buf[c] = QByteArray(cl.text, cl.length);
    }
    return buf;
}

void Dataset::setCell(int column, WireValue value)
{
    editBuf_[size_t(column)] = std::move(value);
    // Marked as modified even if the new value equals the old one.
    editModified_[size_t(column)] = true;
    notify([column](DatasetObserver* o) { o->recordChanged(column); });
}

void Dataset::Edit()
{
    checkActive();
    checkBidirectional();
    // Calling it again during an edit keeps the values entered so far.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Changes need somewhere to go: either the cache of pending updates or an update object that
    // writes them at once.
    if (!cachedUpdates_ && !updateObject_)
        throw DatabaseError(QString::fromUtf8(kReadOnly));
    if (rows_.empty()) {
        // Editing an empty dataset starts a new record, so OnNewRecord runs here and AfterEdit
        // does not.
        Insert();
        return;
    }
    // The edit works on a copy and the row stays untouched until Post, so Cancel only has to drop
    // the buffer.
    editBuf_ = materialize(rows_[size_t(current_)]);
    editModified_.assign(fieldDefs_.size(), false);
    state_ = DataSetState::Edit;
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
    if (AfterEdit)
        AfterEdit(*this);
}

void Dataset::Insert()
{
    checkActive();
    checkBidirectional();
    CheckBrowseMode();
    if (!cachedUpdates_ && !updateObject_)
        throw DatabaseError(QString::fromUtf8(kReadOnly));
    editBuf_.assign(fieldDefs_.size(), std::nullopt);
    editModified_.assign(fieldDefs_.size(), false);
    // The new record goes before the current one, but enters rows_ only at Post.
    insertAt_ = rows_.empty() ? 0 : current_;
    state_ = DataSetState::Insert;
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
    // Called once the state is Insert, so the handler can already assign default values to fields.
    if (OnNewRecord)
        OnNewRecord(*this);
}

void Dataset::Append()
{
    // At the end of every row, not only of those read so far.
    if (Active())
        FetchAll();
    Insert();
    // Read after Insert, which may first have posted another new record and so made rows_ longer.
    insertAt_ = int(rows_.size());
}

void Dataset::CheckBrowseMode()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        Post();
}

void Dataset::Post()
{
    checkEditing();
    // Lets bound controls write what was typed into the fields. This and BeforePost must come
    // before the copy of the buffer below, or their changes would be lost.
    notify([](DatasetObserver* o) { o->updateRecord(); });
    if (BeforePost)
        BeforePost(*this);
    auto values = std::make_shared<const RowBuf>(editBuf_);
    if (state_ == DataSetState::Insert) {
        Row row;
        row.cur = values;
        row.status = UpdateStatus::Inserted;
        if (!cachedUpdates_) {
            // Sent before rows_ changes: if the database refuses the row, the dataset is still in
            // Insert with its buffer intact.
            applyRow(UpdateKind::Insert, row);
            row.base = row.cur;
            row.cur.reset();
            row.status = UpdateStatus::Unmodified;
        }
        rows_.insert(rows_.begin() + insertAt_, std::move(row));
        current_ = insertAt_;
        // Must precede the notice: until the state is Browse, reads of the current row come from
        // the buffer.
        state_ = DataSetState::Browse;
        bof_ = eof_ = false;
        notify([this](DatasetObserver* o) { o->rowInserted(current_); });
    } else if (onlyLocalChanges()) {
        postLocal(rows_[size_t(current_)], values);
        state_ = DataSetState::Browse;
        notify([this](DatasetObserver* o) { o->rowChanged(current_); });
    } else {
        Row& row = rows_[size_t(current_)];
        // Works on a copy, so that a failing update leaves the stored row as it was.
        Row updated = row;
        updated.cur = values;
        // A row not yet in the database stays Inserted when edited again, so ApplyUpdates sends
        // one insert with its latest values.
        if (updated.status != UpdateStatus::Inserted)
            updated.status = UpdateStatus::Modified;
        if (!cachedUpdates_) {
            applyRow(UpdateKind::Modify, updated);
            updated.base = updated.cur;
            updated.cur.reset();
            updated.status = UpdateStatus::Unmodified;
        }
        row = std::move(updated);
        state_ = DataSetState::Browse;
        notify([this](DatasetObserver* o) { o->rowChanged(current_); });
    }
    editBuf_.clear();
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
    if (AfterPost)
        AfterPost(*this);
}

// True when at least one field was changed and all changed fields are in localFields_. Such a post
// sends nothing to the database and leaves the row's update status alone.
bool Dataset::onlyLocalChanges() const
{
    if (localFields_.isEmpty())
        return false;
    bool changed = false;
    for (size_t c = 0; c < editModified_.size(); ++c) {
        if (!editModified_[c])
            continue;
        if (!localFields_.contains(fieldDefs_[c].name, Qt::CaseInsensitive))
            return false;
        changed = true;
    }
    // An edit that changed nothing gives false and is posted like any other.
    return changed;
}

void Dataset::postLocal(Row& row, std::shared_ptr<const RowBuf> values)
{
    // The loaded values take the local ones too, so that cancelling the
    // row's pending change (or a later edit's old values) keeps them.
    RowBuf base = materialize(row, true);
    for (size_t c = 0; c < editModified_.size(); ++c)
        if (editModified_[c])
            base[c] = editBuf_[c];
    row.base = std::make_shared<const RowBuf>(std::move(base));
    // Without pending values the row is read from base, so nothing more is needed.
    if (row.cur)
        row.cur = std::move(values);
}

void Dataset::Cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    editBuf_.clear();
    state_ = DataSetState::Browse;
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
}

void Dataset::Delete()
{
    checkActive();
    checkBidirectional();
    // A new record is not in rows_ yet, so deleting it only abandons the insert and the current
    // row stays.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    // An open edit is thrown away, not posted, since its row is about to go.
    Cancel();
    checkCurrent();
    if (!cachedUpdates_ && !updateObject_)
        throw DatabaseError(QString::fromUtf8(kReadOnly));
    Row row = rows_[size_t(current_)];
    // The database goes first: if it refuses, the row stays in the list.
    if (!cachedUpdates_)
        applyRow(UpdateKind::Delete, row);
    else if (row.status != UpdateStatus::Inserted) {
        row.status = UpdateStatus::Deleted;
        row.position = current_;
        deleted_.push_back(row);
    }
    int removed = current_;
    rows_.erase(rows_.begin() + current_);
    // After the last row is removed, the position moves to the new last one, or to 0 when none is
    // left.
    if (current_ >= int(rows_.size()))
        current_ = std::max(0, int(rows_.size()) - 1);
    eof_ = rows_.empty();
    bof_ = rows_.empty();
    notify([removed](DatasetObserver* o) { o->rowRemoved(removed); });
    scrolled();
}

void Dataset::applyRow(UpdateKind kind, const Row& row)
{
    if (!updateObject_)
        throw DatabaseError(QStringLiteral("Nenhum objeto de atualização definido para o conjunto de dados"));
    updateObject_->applyRow(kind, *this, row);
}

void Dataset::ApplyUpdates()
{
    checkActive();
    CheckBrowseMode();
    // Deletions go first, so a new or changed row can reuse the key of a deleted one. The update
    // status is not touched here: until CommitUpdates or CancelUpdates is called, a second call
    // sends the same changes again.
    for (const Row& row : deleted_)
        applyRow(UpdateKind::Delete, row);
    for (const Row& row : rows_) {
        if (row.status == UpdateStatus::Modified)
            applyRow(UpdateKind::Modify, row);
        else if (row.status == UpdateStatus::Inserted)
            applyRow(UpdateKind::Insert, row);
    }
}

// Makes the pending values the loaded ones without contacting the database, so it belongs after a
// successful ApplyUpdates. The visible values stay the same, and observers are not told.
void Dataset::CommitUpdates()
{
    for (Row& row : rows_) {
        if (row.cur) {
            row.base = row.cur;
            row.cur.reset();
        }
        row.status = UpdateStatus::Unmodified;
    }
    deleted_.clear();
}

void Dataset::CancelUpdates()
{
    Cancel();
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    for (Row& row : rows_) {
        if (row.status == UpdateStatus::Inserted)
            continue;
        row.cur.reset();
        row.status = UpdateStatus::Unmodified;
        kept.push_back(std::move(row));
    }
    // Deleted rows go back where they stood, the latest deletion last.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row row = *it;
        row.status = UpdateStatus::Unmodified;
        row.cur.reset();
        // Inserted rows have been dropped by now, so a recorded index can lie past the end and is
        // limited to it.
        size_t at = std::min(size_t(row.position), kept.size());
        kept.insert(kept.begin() + long(at), std::move(row));
    }
    deleted_.clear();
    rows_ = std::move(kept);
    current_ = std::min(current_, std::max(0, int(rows_.size()) - 1));
    eof_ = bof_ = rows_.empty();
    notify([](DatasetObserver* o) { o->datasetReset(); });
}

// Looks only at posted changes; values still in the edit buffer do not count.
bool Dataset::UpdatesPending() const
{
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

// Overwrites the current row with the source's current record as if it had just been loaded,
// leaving nothing pending. Fields are matched by name; one missing in the source throws before the
// row is touched, though an open edit has already been cancelled.
void Dataset::StoreCurrentRecord(Dataset& source)
{
    Cancel();
    checkCurrent();
    source.checkCurrent();
    RowBuf values(fieldDefs_.size());
    for (size_t c = 0; c < values.size(); ++c) {
        const Field& from = source.FieldByName(fieldDefs_[c].name);
        const Cell cl = source.cell(from.Index());
        if (cl.text)
            values[c] = QByteArray(cl.text, cl.length);
    }
    Row& row = rows_[size_t(current_)];
    row.base = std::make_shared<const RowBuf>(std::move(values));
    row.cur.reset();
    row.status = UpdateStatus::Unmodified;
    notify([this](DatasetObserver* o) { o->rowChanged(current_); });
    notify([](DatasetObserver* o) { o->recordChanged(-1); });
}

UpdateStatus Dataset::RecordUpdateStatus() const
{
    if (rows_.empty() || !Active())
        return UpdateStatus::Unmodified;
    return rows_[size_t(current_)].status;
}

namespace {
bool sameValue(const QVariant& a, const QString& aText, const QVariant& b, LocateOptions options)
{
    // Null matches only null, not zero or an empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    int ta = a.typeId(), tb = b.typeId();
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt
            || t == QMetaType::ULongLong;
    };
    if (numeric(ta) && numeric(tb))
        return a.toDouble() == b.toDouble();
    if (ta == QMetaType::QDateTime && (tb == QMetaType::QDateTime || tb == QMetaType::QDate))
        return tb == QMetaType::QDate ? a.toDateTime().date() == b.toDate() && a.toDateTime().time() == QTime(0, 0)
                                      : a.toDateTime() == toNaive(b.toDateTime());
    QString bt = b.toString();
    Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A partial key compares the start of the text, so "Sil" finds "Silva". Numbers and dates
    // handled above ignore both options.
    return options.partialKey ? aText.startsWith(bt, cs) : aText.compare(bt, cs) == 0;
}
} // namespace

bool Dataset::Locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    checkActive();
    checkBidirectional();
    CheckBrowseMode();
    QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DatabaseError(QStringLiteral("Número de valores diferente do número de campos em Locate"));
    std::vector<int> cols;
    // Columns are resolved before the search, so an unknown name raises an error even when there
    // are no rows.
    for (const QString& n : names)
        cols.push_back(FieldByName(n.trimmed()).Index());
    // The search starts at the first row, whatever the current one is, and all the key fields must
    // match. If it fails, the position stays as it was.
    const int r = findRow(0, [&](const Row&, int at) {
        for (size_t k = 0; k < cols.size(); ++k)
            if (!sameValue(valueAt(at, cols[k]), displayTextAt(at, cols[k]), values[int(k)], options))
                return false;
        return true;
    });
    if (r < 0)
        return false;
    current_ = r;
    bof_ = eof_ = false;
    scrolled();
    return true;
}

QVariant Dataset::valueAt(int row, int column) const
{
    // The row being edited is read from the buffer, so callers see the values not yet posted. The
    // row must already be held: nothing is fetched and the index is not checked.
    if (row == current_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert)) {
        Cell c = wireCell(editBuf_[size_t(column)]);
        return c.text ? wireToVariant(c.text, c.length, fieldDefs_[size_t(column)].type, fieldDefs_[size_t(column)].name)
                      : QVariant();
    }
    Cell c = cellOf(rows_[size_t(row)], column, false);
    return c.text ? wireToVariant(c.text, c.length, fieldDefs_[size_t(column)].type, fieldDefs_[size_t(column)].name)
                  : QVariant();
}

Dataset::Cell Dataset::cellAt(int row, int column) const
{
    return (row == current_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        ? wireCell(editBuf_[size_t(column)])
        : cellOf(rows_[size_t(row)], column, false);
}

QString Dataset::displayTextAt(int row, int column) const
{
    Cell c = cellAt(row, column);
    return c.text ? wireToString(c.text, c.length, fieldDefs_[size_t(column)].type) : QString();
}

QString Dataset::formattedTextAt(int row, int column) const
{
    return formattedTextAt(row, column, fieldDefs_[size_t(column)].displayFormat);
}

// Takes the format from the caller and leaves the one stored for the column unchanged.
QString Dataset::formattedTextAt(int row, int column, const QString& format) const
{
    return formatted(cellAt(row, column), column, format);
}

QString Dataset::formatted(Cell c, int column, const QString& format) const
{
    if (!c.text)
        return QString();
    const FieldType type = fieldDefs_[size_t(column)].type;
    const bool number = type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float
        || type == FieldType::Currency;
    // Formats apply to numeric columns only; other types keep their plain text even when a format
    // is set.
    if (format.isEmpty() || !number)
        return wireToString(c.text, c.length, type);
    // The exact decimal text: the database's, or one typed with the decimal comma.
    QString exact = QString::fromLatin1(c.text, c.length);
    exact.replace(QLatin1Char(','), QLatin1Char('.'));
    return FormataNumero(format, exact);
}

// ---- UpdateSQL ---------------------------------------------------------

void UpdateSQL::Apply(UpdateKind kind, Dataset& dataset)
{
    dataset.checkCurrent();
    // Uses the row as posted; values still in the edit buffer are not sent.
    applyRow(kind, dataset, dataset.rows_[size_t(dataset.current_)]);
}

void UpdateSQL::applyRow(UpdateKind kind, Dataset& dataset, const Dataset::Row& row)
{
    const QStringList& lines = kind == UpdateKind::Modify ? ModifySQL : kind == UpdateKind::Insert ? InsertSQL : DeleteSQL;
    if (lines.isEmpty())
        throw DatabaseError(QStringLiteral("Nenhum comando de atualização definido"));
    Connection& conn = Database::require(dataset.databaseName_).connection();
    // The text may hold several statements. They run in order with the same row, each with its own
    // parameters.
    for (const auto& statement : dialect::translate(lines.join(QLatin1Char('\n')))) {
        std::vector<BoundValue> values;
        for (const QString& p : statement.parameters) {
            // OLD_ID gives the field name ID and its loaded value. If ID was changed from 5 to 7,
            // OLD_ID binds 5 and ID binds 7, so a condition can still find the row under its old
            // key.
            bool old = p.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            QString fieldName = old ? p.mid(4) : p;
            Field* f = dataset.FindField(fieldName);
            if (!f)
                throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(fieldName));
            Dataset::Cell c = dataset.cellOf(row, f->Index(), old);
            BoundValue v;
            v.type = pgTypeOf(f->DataType());
            // A null cell leaves the text unset while the type is still given.
            if (c.text)
                v.text = QByteArray(c.text, c.length);
            values.push_back(std::move(v));
        }
        Result r = conn.execute(statement, values);
        const char* affected = PQcmdTuples(r.get());
        // The count is empty for commands that report none, and the test is then skipped.
        // Otherwise exactly one row must be affected: 0 usually means that the condition no longer
        // matches. The statement has already run by then, so undoing it rests on the transaction
        // around it.
        if (affected && *affected && std::atoll(affected) != 1)
            throw DatabaseError(QStringLiteral("Falha na atualização"));
    }
}

} // namespace kf::db
