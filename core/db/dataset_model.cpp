#include "core/db/dataset_model.h"

namespace kf::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    dataset_->addObserver(this);
}

DatasetModel::~DatasetModel() { dataset_->removeObserver(this); }

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataset_->Active() ? 0 : dataset_->RecordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataset_->Active() ? 0 : dataset_->FieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return dataset_->displayTextAt(index.row(), index.column());
    if (role == Qt::EditRole)
        return dataset_->valueAt(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        FieldType t = dataset_->Fields(index.column()).DataType();
        bool number = t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float || t == FieldType::Currency;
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
    if (role != Qt::EditRole || readOnly_ || !index.isValid())
        return false;
    dataset_->SetRecNo(index.row() + 1);
    dataset_->Edit();
    dataset_->Fields(index.column()).SetValue(value);
    dataset_->Post();
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!readOnly_ && (dataset_->CachedUpdates() || dataset_->UpdateObject()))
        f |= Qt::ItemIsEditable;
    return f;
}

void DatasetModel::datasetReset()
{
    beginResetModel();
    endResetModel();
}

void DatasetModel::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetModel::rowInserted(int row)
{
    // The dataset already holds the row: a reset keeps the views consistent.
    Q_UNUSED(row);
    beginResetModel();
    endResetModel();
}

void DatasetModel::rowRemoved(int row)
{
    Q_UNUSED(row);
    beginResetModel();
    endResetModel();
}

} // namespace kf::db
