/*
 * Packs query rows into byte runs inside pages and hands cells back as pointers into them. reset
 * fixes the column count and comes before append, which sizes a row, takes its run from reserve
 * and fills it through write; cell finds the text again through read. The low bit of a row's entry
 * in rows_ records the offset width, so append and cell must agree on it.
 */
#include "core/db/row_store.h"

#include <algorithm>
#include <cstring>

namespace kf::db {

// Frees the pages, so a Cell taken earlier dangles afterwards.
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
    // A run that does not fit gives up the rest of the current page; one larger than kPageBytes
    // gets a page of exactly its size.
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

namespace {
// The offset's top bit marks a NULL cell.
template <class Offset> constexpr Offset nullBit() { return Offset(Offset(1) << (sizeof(Offset) * 8 - 1)); }
} // namespace

template <class Offset> void RowStore::write(const PGresult* result, int row, int columns, char* run)
{
    // Each cell's end offset, then the texts, each ended by a NUL.
    auto* ends = reinterpret_cast<Offset*>(run);
    char* out = run + size_t(columns) * sizeof(Offset);
    // Cells "ab", NULL, "c" give ends 3, 3 with the top bit, and 5: a NULL repeats the running end
    // so the next cell can find its start.
    Offset end = 0;
    for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, row, c)) {
            ends[c] = Offset(end | nullBit<Offset>());
            continue;
        }
        const int len = PQgetlength(result, row, c);
        std::memcpy(out + end, PQgetvalue(result, row, c), size_t(len));
        out[end + Offset(len)] = '\0';
        end = Offset(end + Offset(len) + 1);
        ends[c] = end;
    }
}

template <class Offset> RowStore::Cell RowStore::read(const char* run, int columns, int column)
{
    const auto* ends = reinterpret_cast<const Offset*>(run);
    const Offset end = ends[column];
    if (end & nullBit<Offset>())
        return {};
    // The mask matters after a NULL. In the row "ab", NULL, "c", column 2 starts at 3 and ends at
    // 5, less one for the NUL: length 1.
    const Offset start = column == 0 ? Offset(0) : Offset(ends[column - 1] & ~nullBit<Offset>());
    return {run + size_t(columns) * sizeof(Offset) + start, int(end - start) - 1};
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
        // text is also the row's last end offset, so it must stay below the NULL bit: 32767 fits
        // two bytes, 32768 would read as NULL.
        const bool narrow = text < nullBit<uint16_t>();
        const size_t head = size_t(columns_) * (narrow ? sizeof(uint16_t) : sizeof(uint32_t));
        char* run = reserve(head + text);
        if (narrow)
            write<uint16_t>(result, r, columns_, run);
        else
            write<uint32_t>(result, r, columns_, run);
        rows_.push_back(reinterpret_cast<uintptr_t>(run) | (narrow ? kNarrow : 0));
    }
}

RowStore::Cell RowStore::cell(int row, int column) const
{
    const uintptr_t entry = rows_[size_t(row)];
    const char* run = reinterpret_cast<const char*>(entry & ~uintptr_t(3));
    return entry & kNarrow ? read<uint16_t>(run, columns_, column) : read<uint32_t>(run, columns_, column);
}

} // namespace kf::db
