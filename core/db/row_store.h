// The rows a dataset has read, kept compact: each row is one run of bytes in
// a page, its cells' end offsets first and then their texts, each ended by a
// NUL so the wire readers can take them as C strings. A PGresult holds a
// pointer and a length per cell besides the text, and one row read alone
// (single-row mode) costs a whole result with its column descriptions; here
// a row costs two bytes a cell plus its text (four when its text passes
// 32 KB), and the column descriptions are the dataset's, once. Pages are
// never moved, so a cell's text stays where it is while more rows come.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kf::db {

class RowStore {
public:
    struct Cell {
        const char* text = nullptr; // nullptr is NULL
        int length = 0;
    };

    // Drops every row; the rows to come have `columns` cells.
    void reset(int columns);
    int columns() const { return columns_; }
    int size() const { return int(rows_.size()); }
    // Copies the rows of a result (all of them, or the one of a single-row result).
    void append(const PGresult* result);
    Cell cell(int row, int column) const;

private:
    static constexpr size_t kPageBytes = 256 * 1024;
    // A row's entry: the address of its run, with kNarrow set when its
    // offsets take two bytes (runs start on multiples of 4: the low bits are free).
    static constexpr uintptr_t kNarrow = 1;
    char* reserve(size_t bytes);
    template <class Offset> static void write(const PGresult* result, int row, int columns, char* run);
    template <class Offset> static Cell read(const char* run, int columns, int column);

    int columns_ = 0;
    std::vector<uintptr_t> rows_;
    std::vector<std::unique_ptr<char[]>> pages_;
    char* free_ = nullptr;
    size_t left_ = 0;
};

} // namespace kf::db
