#include "core/db/row_store.h"

#include <algorithm>
#include <cstring>

namespace kf::db {

void RowStore::reset(int columns)
{
    columns_ = columns;
    rows_.clear();
    rows_.shrink_to_fit();
    pages_.clear();
    free_ = nullptr;
    left_ = 0;
}

char* RowStore::reserve(size_t bytes)
{
    // Offsets stay 4-byte aligned: every run starts on a multiple of 4.
    bytes = (bytes + 3) & ~size_t(3);
    if (bytes > left_) {
        const size_t size = bytes > kPageBytes ? bytes : kPageBytes;
        pages_.push_back(std::make_unique<char[]>(size));
        free_ = pages_.back().get();
        left_ = size;
    }
    char* at = free_;
    free_ += bytes;
    left_ -= bytes;
    return at;
}

void RowStore::append(const PGresult* result)
{
    const int n = PQntuples(result);
    // Grown geometrically: a reserve of one more row at a time (single-row
    // results) would copy every row pointer at each row.
    if (rows_.capacity() < rows_.size() + size_t(n))
        rows_.reserve(std::max(rows_.size() + size_t(n), 2 * rows_.capacity()));
    for (int r = 0; r < n; ++r) {
        size_t text = 0;
        for (int c = 0; c < columns_; ++c)
            if (!PQgetisnull(result, r, c))
                text += size_t(PQgetlength(result, r, c)) + 1;
        const size_t head = size_t(columns_) * sizeof(uint32_t);
        char* run = reserve(head + text);
        auto* ends = reinterpret_cast<uint32_t*>(run);
        char* out = run + head;
        uint32_t end = 0;
        for (int c = 0; c < columns_; ++c) {
            if (PQgetisnull(result, r, c)) {
                ends[c] = end | kNull;
                continue;
            }
            const int len = PQgetlength(result, r, c);
            std::memcpy(out + end, PQgetvalue(result, r, c), size_t(len));
            out[end + uint32_t(len)] = '\0';
            end += uint32_t(len) + 1;
            ends[c] = end;
        }
        rows_.push_back(run);
    }
}

RowStore::Cell RowStore::cell(int row, int column) const
{
    const char* run = rows_[size_t(row)];
    const auto* ends = reinterpret_cast<const uint32_t*>(run);
    const uint32_t end = ends[column];
    if (end & kNull)
        return {};
    const uint32_t start = column == 0 ? 0 : ends[column - 1] & ~kNull;
    return {run + size_t(columns_) * sizeof(uint32_t) + start, int(end - start) - 1};
}

} // namespace kf::db
