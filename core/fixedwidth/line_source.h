// The lines of a bank file as a reader takes them: every return reader and
// collection-file reader goes through this one source. A line ends at CR LF,
// LF or a CR alone (banks and the tools between them and us change endings),
// lines are numbered from 1, and a last line without an end still counts.
// The source only cuts; what a line must hold is the reader's business, and
// so is how long a line may be (see `length()` before slicing).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <cstdint>

namespace kf::fixedwidth {

enum class LineEnd : std::uint8_t { CrLf, Lf, Cr, None };

class LineSource {
public:
    // Over bytes the caller keeps alive while reading.
    explicit LineSource(QByteArrayView bytes) : bytes_(bytes) {}

    // Moves to the next line; false when the input is exhausted.
    bool next();
    // The current line without its end.
    QByteArrayView line() const { return line_; }
    qsizetype length() const { return line_.size(); }
    // 1-based number of the current line (0 before the first next()).
    int number() const { return number_; }
    LineEnd end() const { return end_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

private:
    QByteArrayView bytes_;
    QByteArrayView line_;
    qsizetype pos_ = 0;
    int number_ = 0;
    LineEnd end_ = LineEnd::None;
};

// The whole of a file opened for reading; a read error throws
// std::runtime_error with the device's own text.
QByteArray readAllOrThrow(QIODevice& device);

} // namespace kf::fixedwidth
