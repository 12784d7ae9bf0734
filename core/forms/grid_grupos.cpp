// Grouping of a grid's rows by the value of one column (see the header).
#include "core/forms/grid_grupos.h"

#include <QHash>

namespace kf::forms {

std::vector<GroupedRow> GroupRows(const std::vector<QString>& values)
{
    // Each value's records, the values in order of first appearance.
    std::vector<QString> order;
    QHash<QString, std::vector<int>> records;
    for (int record = 0; record < int(values.size()); ++record) {
        auto it = records.find(values[size_t(record)]);
        if (it == records.end()) {
            order.push_back(values[size_t(record)]);
            it = records.insert(values[size_t(record)], {});
        }
        it->push_back(record);
    }
    std::vector<GroupedRow> rows;
    rows.reserve(values.size() + order.size());
    for (const QString& value : order) {
        rows.push_back({-1, value});
        for (int record : records.value(value))
            rows.push_back({record, {}});
    }
    return rows;
}

int RowOfRecord(const std::vector<GroupedRow>& rows, int record)
{
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].record == record)
            return int(row);
    return -1;
}

} // namespace kf::forms
