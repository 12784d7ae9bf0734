// Grouping of a grid's rows by the value of one column.
//
// A grouped grid shows one group row per value (the value as its caption)
// followed by the records holding that value. Groups come in the order their
// value first appears in the dataset and records keep their dataset order
// inside a group, so a query ordered by the grouping column shows its groups
// in that order. Groups are always shown expanded: nothing here hides rows.
#pragma once

#include <QString>

#include <vector>

namespace kf::forms {

// One row of a grouped grid: a group row (record < 0, its caption the value)
// or a record row (the dataset's 0-based record number).
struct GroupedRow {
    int record = -1;
    QString caption;
    bool IsGroup() const { return record < 0; }
    bool operator==(const GroupedRow&) const = default;
};

// The rows of a grouped grid, given each record's grouping value in order.
std::vector<GroupedRow> GroupRows(const std::vector<QString>& values);

// The grid row of a record (0-based); -1 when the record is not among them.
int RowOfRecord(const std::vector<GroupedRow>& rows, int record);

} // namespace kf::forms
