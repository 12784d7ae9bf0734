/*
 * Presents an open dataset to Qt's table views, reading cells by row and column without moving the
 * dataset's cursor; only an edit through setData moves it. The dataset reports changes through its
 * observer calls, which are turned into Qt's model signals. shown_ holds how many rows the views
 * have been told of and may lag behind the rows the dataset holds, so a change to it belongs
 * between a begin and end call. Exceptions from reading cells, editing and fetching go to one
 * handler shared by all models.
 */
#include "core/db/dataset_model.h"

#include "core/db/errors.h"

#include <algorithm>
#include <exception>
#include <functional>

namespace kf::db {

namespace {

// The view calls these from its event handling: no exception may leave them.
// A failure is handed to the handler the library installs (its error dialog).
std::function<void(std::exception_ptr)>& failureHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

template <class F, class R> R shielded(F&& f, R onFailure)
{
    try {
        return f();
    } catch (...) {
        // With no handler installed the failure is dropped, and the caller learns of it only
        // through onFailure.
        if (failureHandler())
            failureHandler()(std::current_exception());
        return onFailure;
    }
}

} // namespace

void setDatasetModelFailureHandler(std::function<void(std::exception_ptr)> handler)
{
    failureHandler() = std::move(handler);
}

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    dataset_->addObserver(this);
    // A dataset opened before the model was made shows its rows at once, since no reset will
    // announce them.
    shown_ = usable() ? dataset_->FetchedCount() : 0;
}

DatasetModel::~DatasetModel()
{
    if (dataset_)
        dataset_->removeObserver(this);
}

bool DatasetModel::usable() const { return dataset_ && dataset_->Active() && !dataset_->UniDirectional(); }

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // The smaller count keeps views off rows the dataset no longer holds until a reset brings
    // shown_ down.
    return parent.isValid() || !usable() ? 0 : std::min(shown_, dataset_->FetchedCount());
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !usable() ? 0 : dataset_->FieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    try {
        return cellData(index, role);
    } catch (...) {
        // The view asks again at every paint: the failure is reported once
        // per opening of the dataset, and the cell stays empty.
        if (!readFailureReported_) {
            // Set before the handler runs: an error dialog can cause repaints that come back here,
            // and they must not report again.
            readFailureReported_ = true;
            if (failureHandler())
                failureHandler()(std::current_exception());
        }
        return {};
    }
}

QVariant DatasetModel::cellData(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole)
        return dataset_->formattedTextAt(index.row(), index.column());
    // The editor gets the stored value, not the formatted text, because what it returns goes to
    // SetValue.
    if (role == Qt::EditRole)
        return dataset_->valueAt(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        FieldType t = dataset_->Fields(index.column()).DataType();
        bool number = t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float
            || t == FieldType::Currency;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section < columnCount())
        return dataset_->Fields(section).DisplayLabel();
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || readOnly_ || !index.isValid() || !usable())
        return false;
    return shielded(
        [&] {
            // Model rows count from 0 and RecNo from 1, so row 4 is record 5. The cursor stays on
            // the edited row afterwards.
            dataset_->SetRecNo(index.row() + 1);
            dataset_->Edit();
            try {
                dataset_->Fields(index.column()).SetValue(value);
                dataset_->Post();
            } catch (...) {
                // Leaves edit state before the failure goes on to shielded, which reports it and
                // makes setData return false.
                dataset_->Cancel();
                throw;
            }
            return true;
        },
        false);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!readOnly_ && usable() && (dataset_->CachedUpdates() || dataset_->UpdateObject()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // Rows already held but not yet announced count as more to fetch, even when the server has
    // none left.
    return !parent.isValid() && usable() && (dataset_->CanFetchMore() || shown_ < dataset_->FetchedCount());
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !usable())
        return;
    shielded(
        [&] {
            dataset_->FetchMore();
            // Rows read ahead without a word (another statement needed the connection).
            if (shown_ < dataset_->FetchedCount())
                rowsFetched(shown_, dataset_->FetchedCount() - shown_);
            return true;
        },
        false);
}

void DatasetModel::rowsFetched(int first, int count)
{
    // Rows can only be announced directly after the last one shown. A batch starting at 250 while
    // shown_ is 100 would leave a gap, so the views reload everything.
    if (!usable() || first != shown_) {
        resetShown();
        return;
    }
    beginInsertRows({}, first, first + count - 1);
    shown_ = first + count;
    endInsertRows();
}

void DatasetModel::resetShown()
{
    beginResetModel();
    shown_ = usable() ? dataset_->FetchedCount() : 0;
    endResetModel();
}

void DatasetModel::datasetReset()
{
    readFailureReported_ = false;
    resetShown();
}

void DatasetModel::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetModel::displayFormatChanged(int field)
{
    // Without rows the last index would be row -1, which is invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, field), index(rowCount() - 1, field), {Qt::DisplayRole});
}

void DatasetModel::rowInserted(int row)
{
    // The dataset already holds the row: a reset keeps the views consistent.
    Q_UNUSED(row);
    resetShown();
}

void DatasetModel::rowRemoved(int row)
{
    Q_UNUSED(row);
    resetShown();
}

void DatasetModel::datasetDestroyed()
{
    beginResetModel();
    // From here usable() is false, so the model reads as empty and its destructor leaves the
    // dataset alone.
    dataset_ = nullptr;
    shown_ = 0;
    endResetModel();
}

} // namespace kf::db
