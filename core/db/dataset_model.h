// A Qt item model over a dataset, so that a grid (QTableView) shows it and
// edits it: one row per record, one column per field, edits posted to the
// dataset (cached updates apply them later). A failure while the view reads
// or edits goes to the application's error handler, never through Qt's event
// loop (a read failure once per opening of the dataset, since the view reads
// again at every paint); a forward-only dataset shows no rows. A dataset
// reading on demand shows the rows read so far and reads more as the view
// scrolls (canFetchMore / fetchMore).
#pragma once

#include "core/db/dataset.h"

#include <QAbstractTableModel>

#include <exception>
#include <functional>

namespace kf::db {

// Where a failure inside the model goes (the library's error handler).
void setDatasetModelFailureHandler(std::function<void(std::exception_ptr)> handler);

class DatasetModel : public QAbstractTableModel, private DatasetObserver {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    Dataset* dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    void datasetReset() override;
    void rowChanged(int row) override;
    void rowInserted(int row) override;
    void rowRemoved(int row) override;
    void rowsFetched(int first, int count) override;
    void displayFormatChanged(int field) override;
    void datasetDestroyed() override;
    bool usable() const;
    QVariant cellData(const QModelIndex& index, int role) const;

    Dataset* dataset_;
    bool readOnly_ = false;
    // The rows the views were told of (the dataset may hold more, read
    // ahead for another statement, until they are told in fetchMore).
    int shown_ = 0;
    void resetShown();
    // A failure while the view reads a cell was reported since the last open.
    mutable bool readFailureReported_ = false;
};

} // namespace kf::db
