// Fixed-width records of the bank files (payment remittance, payment return,
// collection files). A record layout is a declarative table of fields, with
// 1-based start and length as the bank's manual prints them; a layout is
// checked (at compile time through static_assert, and again in tests) to
// cover its width exactly, field after field.
//
// Writing: every value names the field it fills (the table's source name),
// and the writer refuses a name that is not the next field's, so two values
// handed over in the wrong order fail the first test that writes the record
// instead of landing in each other's columns. Constants and blank fields
// fill themselves. Numeric fields are zero-filled on the left, text fields
// blank-filled on the right, dates written in the field's form (DDMMYYYY,
// YYYYMMDD, DDMMYY or YYMMDD; all "0" when empty; a year outside 1 to 9999
// does not fit and is an error naming the field),
// amounts in cents. A value longer than its field is cut only when
// the table says so (Fit::Cut, "first n" in the manuals); otherwise it is
// written whole and the line grows, so that the file check rejects it.
//
// Text goes to the file in Windows-1252. A character with no byte there, and
// any control character (a CR or LF inside a value among them), is replaced
// by one character, so a line's length never depends on what a value holds.
// Every line ends with CR LF.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace kf::fixedwidth {

enum class Kind : std::uint8_t {
    Numeric,  // "9": right-aligned, zero-filled
    Alpha,    // "X": left-aligned, blank-filled
    Date,     // "D": DDMMYYYY; empty date "00000000"
    DateYMD,  // YYYYMMDD
    DateDMY6, // DDMMYY (the year's last two digits)
    DateYMD6, // YYMMDD
    Amount,   // "V": cents, zero-filled; a negative amount carries its minus sign in front
    Constant, // "K": the field's constant text
    Blank,    // "B": blanks
};

// Whether a longer value is cut to the field or written whole.
enum class Fit : std::uint8_t { Keep, Cut };

struct Field {
    int start = 0;           // 1-based, as printed in the manual
    int length = 0;
    Kind kind = Kind::Blank;
    std::string_view source; // what fills it (column or rule), for readers and messages
    std::string_view constant = {};
    Fit fit = Fit::Keep;
};

struct Layout {
    std::string_view name;
    int width;
    std::span<const Field> fields;
};

// The one length of a date field of that kind (0: not a date).
constexpr int dateLength(Kind k)
{
    return k == Kind::Date || k == Kind::DateYMD ? 8 : k == Kind::DateDMY6 || k == Kind::DateYMD6 ? 6 : 0;
}

// True when the fields follow each other from column 1 without gap or
// overlap, end exactly at the width, constants have the field's length and
// dates their form's.
constexpr bool coversExactly(std::span<const Field> fields, int width)
{
    int next = 1;
    for (const Field& f : fields) {
        if (f.start != next || f.length <= 0)
            return false;
        if (f.kind == Kind::Constant && int(f.constant.size()) != f.length)
            return false;
        if (dateLength(f.kind) && f.length != dateLength(f.kind))
            return false;
        next += f.length;
    }
    return next == width + 1;
}

// A table made of two parts (a common prefix and a variant), for layouts
// that share their first fields.
template <size_t A, size_t B>
constexpr std::array<Field, A + B> join(const std::array<Field, A>& a, const std::array<Field, B>& b)
{
    std::array<Field, A + B> r{};
    for (size_t i = 0; i < A; ++i)
        r[i] = a[i];
    for (size_t i = 0; i < B; ++i)
        r[A + i] = b[i];
    return r;
}

// The first fault of a layout as text (empty when it covers its width).
QString layoutFault(const Layout& layout);

// Windows-1252 byte of a Unicode code point; '?' for one with no byte there,
// a blank for a control character.
char toWindows1252(char32_t codePoint);
// Encodes text one byte per code point (see toWindows1252).
QByteArray encodeWindows1252(QStringView text);
QString decodeWindows1252(QByteArrayView bytes);

// A value the field cannot hold (a date whose year has more than four
// digits or is not positive); the message names the field and the record.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Writes one record into a line buffer, field by field in table order. The
// record's room is taken from the buffer once (its width and the line end)
// and the fields are written straight into it; a value longer than its field
// that is kept whole widens the room. A record left unfinished (an error
// while writing it) leaves the fields written so far in the buffer.
class RecordWriter {
public:
    // The buffer is appended to; it may hold earlier lines.
    RecordWriter(const Layout& layout, QByteArray& out);
    ~RecordWriter();
    RecordWriter(RecordWriter&& other) noexcept;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    RecordWriter& operator=(RecordWriter&&) = delete;

    // Each value names its field: the next value field of the table must have
    // that source name (std::logic_error otherwise).
    RecordWriter& text(std::string_view field, QStringView value);   // Alpha (a Numeric field takes it too)
    RecordWriter& text(std::string_view field, std::string_view ascii);
    RecordWriter& number(std::string_view field, QStringView digits); // Numeric, from text
    RecordWriter& number(std::string_view field, qint64 value);       // Numeric
    RecordWriter& date(std::string_view field, const QDate& value);   // any date kind; FieldError when it cannot be held
    RecordWriter& amount(std::string_view field, qint64 cents);       // Amount
    // Ends the record with CR LF; every field must have had its value.
    void end();

    const Layout& layout() const { return layout_; }

private:
    const Field& next(Kind expected, std::string_view name);
    void skipFilled();
    void putSigned(qint64 value, const Field& f);
    void putAscii(std::string_view bytes, const Field& f, bool leftFill, char fill);
    // Room for n more bytes at the cursor (and the rest of the record after them).
    char* room(qsizetype n);

    const Layout& layout_;
    QByteArray* out_;
    size_t index_ = 0;
    qsizetype pos_ = 0;   // the cursor in out_
    qsizetype limit_ = 0; // out_'s size while the record is written
    char* base_ = nullptr;
};

// Slices a line by a layout (positions of the table; a shorter line gives
// empty or partial fields). Values are decoded from Windows-1252.
class LineReader {
public:
    LineReader(const Layout& layout, QByteArrayView line) : layout_(layout), line_(line) {}
    // The field at that table index, untrimmed.
    QString field(size_t index) const;
    // The first field whose source is that name; throws std::out_of_range when none.
    QString field(std::string_view source) const;
    QByteArrayView raw(size_t index) const;

private:
    const Layout& layout_;
    QByteArrayView line_;
};

// Text of the field in a raw line at 1-based columns (used by checks that
// name columns, not fields). Missing columns give a shorter result.
QByteArrayView columns(QByteArrayView line, int first, int last);

} // namespace kf::fixedwidth
