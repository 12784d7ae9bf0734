// Fixed-width record writer and line reader (see the header).
#include "core/fixedwidth/fixed_width.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kf::fixedwidth {

namespace {

// Windows-1252 bytes 0x80..0x9F and the code points they stand for (0 = no character).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The letters match the bank manuals' codes noted beside Kind in the header; they are used for the
// text of the error raised by next(). The switch has no default, so a compiler that warns about
// unhandled enumerators points at a kind added without a name here.
const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Numeric: return "9";
    case Kind::Alpha: return "X";
    case Kind::Date: return "D";
    case Kind::DateYMD: return "D AAAAMMDD";
    case Kind::DateDMY6: return "D DDMMAA";
    case Kind::DateYMD6: return "D AAMMDD";
    case Kind::Amount: return "V";
    case Kind::Constant: return "K";
    case Kind::Blank: return "B";
    }
    return "?";
}

// Walks the code points of a text (a lone surrogate counts as one).
template <class F> void forEachCodePoint(QStringView text, F f)
{
    const QChar* p = text.data();
    const QChar* e = p + text.size();
    while (p < e) {
        char32_t c = p->unicode();
        // The bound test comes before the look at the second half, so a high surrogate in the last
        // position is not paired with memory beyond the text.
        if (p->isHighSurrogate() && p + 1 < e && (p + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*p, *(p + 1));
            p += 2;
        } else {
            ++p;
        }
        // The callback ends the walk by returning false; text() uses this to stop at a field's
        // cut.
        if (!f(c))
            return;
    }
}

// Counts the bytes the text will take in the file, which is one per code point: a letter followed
// by an emoji is three QChars but two code points.
qsizetype codePoints(QStringView text)
{
    qsizetype n = 0;
    forEachCodePoint(text, [&](char32_t) {
        ++n;
        return true;
    });
    return n;
}

} // namespace

char toWindows1252(char32_t c)
{
    if (c < 0x20 || c == 0x7F)
        return ' ';
    if (c < 0x80)
        return char(c);
    if (c >= 0xA0 && c <= 0xFF)
        return char(c);
    // What is left is either a character placed in 0x80..0x9F or one with no byte. The position in
    // the table gives the byte: U+2013 stands at index 22, so it becomes 0x80 + 22 = 0x96.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray out;
    // An upper bound: a surrogate pair takes two QChars and gives one byte.
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        out.append(toWindows1252(c));
        return true;
    });
    return out;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast the bytes from 0x80 up could be negative and
        // fail the range test below.
        auto b = static_cast<unsigned char>(ch);
        // A byte with a 0 entry, such as 0x81, falls to the other branch and becomes the code
        // point of the same number. Encoding that code point again gives '?', so such bytes do not
        // survive a round trip.
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            s.append(QChar(kHigh[b - 0x80]));
        else
            s.append(QChar(char16_t(b)));
    }
    return s;
}

FieldError::FieldError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// Makes the same tests as coversExactly, in the same order, but says which field failed and why. A
// change to one must be made in the other.
QString layoutFault(const Layout& layout)
{
    int next = 1;
    for (const Field& f : layout.fields) {
        QString where = QStringLiteral("%1: campo %2-%3 (%4)")
                            .arg(QString::fromUtf8(layout.name.data(), qsizetype(layout.name.size())))
                            .arg(f.start)
                            .arg(f.start + f.length - 1)
                            .arg(QString::fromUtf8(f.source.data(), qsizetype(f.source.size())));
        if (f.start != next)
            return where + QStringLiteral(" começa em %1, esperado %2").arg(f.start).arg(next);
        if (f.length <= 0)
            return where + QStringLiteral(" sem tamanho");
        if (f.kind == Kind::Constant && int(f.constant.size()) != f.length)
            return where + QStringLiteral(" constante de %1 caracteres").arg(f.constant.size());
        if (dateLength(f.kind) && f.length != dateLength(f.kind))
            return where + QStringLiteral(" data de %1 caracteres").arg(f.length);
        next += f.length;
    }
    // After the last field, next is the column following it: fields 1-3 and 4-10 leave 11, which
    // fits a width of 10.
    if (next != layout.width + 1)
        return QStringLiteral("%1: os campos cobrem %2 colunas, o registro tem %3")
            .arg(QString::fromUtf8(layout.name.data(), qsizetype(layout.name.size())))
            .arg(next - 1)
            .arg(layout.width);
    return {};
}

// Keeps references to both the layout and the buffer, so both must outlive the writer, and nothing
// else may resize the buffer until the record is finished, because base_ points into it. With 484
// bytes already there and a width of 240, pos_ is 484 and limit_ is 726, the last two bytes being
// for CR LF.
RecordWriter::RecordWriter(const Layout& layout, QByteArray& out) : layout_(layout), out_(&out)
{
    pos_ = out.size();
    limit_ = pos_ + layout.width + 2;
    out.resize(limit_);
    base_ = out.data();
    skipFilled();
}

RecordWriter::RecordWriter(RecordWriter&& o) noexcept
    : layout_(o.layout_), out_(o.out_), index_(o.index_), pos_(o.pos_), limit_(o.limit_), base_(o.base_)
{
    // A null out_ marks a writer with nothing left to trim, so the moved-from object's destructor
    // does not shorten the buffer under the new owner.
    o.out_ = nullptr;
}

RecordWriter::~RecordWriter()
{
    // Unfinished: keep what was written, drop the unused room.
    if (out_)
        out_->resize(pos_);
}

// Returns the cursor's address without moving it; the caller adds to pos_ what it wrote. An
// overlong value first uses up the room of the fields after it, so the widening may come only at a
// later field. Resizing can move the buffer, so a pointer from an earlier call must not be used
// after another one.
char* RecordWriter::room(qsizetype n)
{
    // Only a value kept whole beyond its field widens the record's room.
    if (pos_ + n > limit_) {
        limit_ = pos_ + n + layout_.width + 2;
        out_->resize(limit_);
        base_ = out_->data();
    }
    return base_ + pos_;
}

// Runs in the constructor and after each value, so between calls index_ stands on a field that
// needs a value or past the last one. next() and end() rely on that.
void RecordWriter::skipFilled()
{
    while (index_ < layout_.fields.size()) {
        const Field& f = layout_.fields[index_];
        if (f.kind == Kind::Constant) {
            // Copies the constant's own size but advances by the field's length; the two agree
            // only because a checked layout requires it.
            std::memcpy(room(f.length), f.constant.data(), f.constant.size());
            pos_ += f.length;
        } else if (f.kind == Kind::Blank) {
            std::memset(room(f.length), ' ', size_t(f.length));
            pos_ += f.length;
        } else {
            return;
        }
        ++index_;
    }
}

// Checks that the coming field has this name and a compatible kind, then steps past it. The caller
// must still write the field's bytes and call skipFilled().
const Field& RecordWriter::next(Kind expected, std::string_view name)
{
    if (index_ >= layout_.fields.size())
        throw std::logic_error(std::string(layout_.name) + ": valor a mais para o registro (" + std::string(name) + ")");
    const Field& f = layout_.fields[index_];
    // The same literal in the table and the call is usually one string:
    // compare the text only when the addresses differ.
    if (f.source.data() != name.data() && f.source != name)
        throw std::logic_error(std::string(layout_.name) + ": o campo " + std::to_string(f.start) + " é " +
                               std::string(f.source) + ", não " + std::string(name));
    // Text may fill a numeric field, and a date call takes whichever of the four date forms the
    // table holds; otherwise the kinds must be equal.
    bool ok = f.kind == expected || (expected == Kind::Alpha && f.kind == Kind::Numeric) ||
              (expected == Kind::Date && dateLength(f.kind));
    if (!ok)
        throw std::logic_error(std::string(layout_.name) + ": campo " + std::to_string(f.start) + " (" +
                               std::string(f.source) + ") é do tipo " + kindName(f.kind) + ", não " +
                               kindName(expected));
    // Reached only when every check passed, so a refused call leaves the writer on the same field.
    ++index_;
    return f;
}

// Copies the bytes unconverted, so they must already be in the file's encoding. With left fill,
// "42" in a field of 5 gives "00042". A longer value keeps its first bytes under Fit::Cut, and
// otherwise goes whole with no padding.
void RecordWriter::putAscii(std::string_view bytes, const Field& f, bool leftFill, char fill)
{
    qsizetype n = qsizetype(bytes.size());
    if (f.fit == Fit::Cut && n > f.length)
        n = f.length;
    const qsizetype pad = f.length > n ? f.length - n : 0;
    char* p = room(n + pad);
    if (leftFill) {
        std::memset(p, fill, size_t(pad));
        std::memcpy(p + pad, bytes.data(), size_t(n));
    } else {
        std::memcpy(p, bytes.data(), size_t(n));
        std::memset(p + n, fill, size_t(pad));
    }
    pos_ += n + pad;
}

RecordWriter& RecordWriter::text(std::string_view field, QStringView value)
{
    const Field& f = next(Kind::Alpha, field);
    const bool numeric = f.kind == Kind::Numeric;
    const QChar* c = value.data();
    const qsizetype size = value.size();
    // Fast path: no surrogates, so one QChar is one character.
    bool simple = true;
    for (qsizetype k = 0; k < size; ++k)
        if (c[k].isSurrogate()) {
            simple = false;
            break;
        }
    // The length is measured in output bytes, not QChars, so that the cut and the padding come out
    // right for text with surrogate pairs.
    qsizetype n = simple ? size : codePoints(value);
    if (f.fit == Fit::Cut && n > f.length)
        n = f.length;
    const qsizetype pad = f.length > n ? f.length - n : 0;
    char* p = room(n + pad);
    if (numeric) {
        // Zeros go first and p moves past them, so both copy loops below start at the value's
        // first byte. An empty value gives a field of zeros.
        std::memset(p, '0', size_t(pad));
        p += pad;
    }
    if (simple) {
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t u = c[k].unicode();
            p[k] = (u >= 0x20 && u < 0x7F) ? char(u) : toWindows1252(u);
        }
    } else {
        qsizetype left = n;
        char* q = p;
        forEachCodePoint(value, [&](char32_t cp) {
            // Stops after n characters; going on would write past the room asked for when the
            // value is cut.
            if (left-- <= 0)
                return false;
            *q++ = toWindows1252(cp);
            return true;
        });
    }
    if (!numeric)
        std::memset(p + n, ' ', size_t(pad));
    pos_ += n + pad;
    skipFilled();
    return *this;
}

RecordWriter& RecordWriter::text(std::string_view field, std::string_view ascii)
{
    const Field& f = next(Kind::Alpha, field);
    if (f.kind == Kind::Numeric)
        putAscii(ascii, f, true, '0');
    else
        putAscii(ascii, f, false, ' ');
    skipFilled();
    return *this;
}

RecordWriter& RecordWriter::number(std::string_view field, QStringView digits)
{
    // text() would also accept an Alpha field, so the stricter kind is enforced here first. The
    // characters themselves are not examined: the caller answers for their being digits.
    if (index_ < layout_.fields.size() && layout_.fields[index_].kind != Kind::Numeric)
        next(Kind::Numeric, field); // raises: the field is of another kind (or another field)
    return text(field, digits);
}

RecordWriter& RecordWriter::number(std::string_view field, qint64 value)
{
    putSigned(value, next(Kind::Numeric, field));
    skipFilled();
    return *this;
}

void RecordWriter::putSigned(qint64 value, const Field& f)
{
    char digits[24];
    int len = 0;
    const bool negative = value < 0;
    // The magnitude is taken in unsigned arithmetic because negating the smallest qint64 would
    // overflow.
    quint64 v = negative ? quint64(0) - quint64(value) : quint64(value);
    do {
        // Digits are laid from the end of the buffer backwards; 24 places are enough for the 20
        // digits of the largest quint64. The loop runs at least once, so zero gives "0".
        digits[23 - len++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    // The minus is written before the padded digits and outside the field's length: -150 in a
    // field of 5 comes out as "-00150".
    if (negative) {
        *room(1) = '-';
        ++pos_;
    }
    putAscii(std::string_view(digits + 24 - len, size_t(len)), f, true, '0');
}

RecordWriter& RecordWriter::date(std::string_view field, const QDate& value)
{
    const Field& f = next(Kind::Date, field);
    int y = 0, m = 0, d = 0;
    // An invalid QDate, which includes a null one, skips the year check and is written as zeros
    // below.
    if (value.isValid()) {
        value.getDate(&y, &m, &d);
        // Four digits of year: a later or non-positive year would come out as
        // another date (or as signs), never as itself.
        if (y < 1 || y > 9999)
            throw FieldError(QStringLiteral("O campo %1 (colunas %2-%3 do registro %4) não comporta a data %5/%6/%7!")
                                 .arg(QString::fromUtf8(f.source.data(), qsizetype(f.source.size())))
                                 .arg(f.start)
                                 .arg(f.start + f.length - 1)
                                 .arg(QString::fromUtf8(layout_.name.data(), qsizetype(layout_.name.size())))
                                 .arg(d, 2, 10, QLatin1Char('0'))
                                 .arg(m, 2, 10, QLatin1Char('0'))
                                 .arg(y));
    }
    // The width comes from the kind, not from f.length; a checked layout makes them equal.
    const int n = dateLength(f.kind);
    char* p = room(n);
    if (!value.isValid()) {
        std::memset(p, '0', size_t(n));
    } else {
        const char dd[2] = {char('0' + d / 10), char('0' + d % 10)};
        const char mm[2] = {char('0' + m / 10), char('0' + m % 10)};
        const char yyyy[4] = {char('0' + (y / 1000) % 10), char('0' + (y / 100) % 10), char('0' + (y / 10) % 10),
                              char('0' + y % 10)};
        // The parts in the field's order; a two-digit year is the last two.
        char* q = p;
        auto put = [&q](const char* text, int len) {
            std::memcpy(q, text, size_t(len));
            q += len;
        };
        // For 5 March 2024 the four forms are 20240305, 050324, 240305 and, by default, 05032024.
        // The default can only be Kind::Date, since next() let no other kind through.
        switch (f.kind) {
        case Kind::DateYMD: put(yyyy, 4); put(mm, 2); put(dd, 2); break;
        case Kind::DateDMY6: put(dd, 2); put(mm, 2); put(yyyy + 2, 2); break;
        case Kind::DateYMD6: put(yyyy + 2, 2); put(mm, 2); put(dd, 2); break;
        default: put(dd, 2); put(mm, 2); put(yyyy, 4); break;
        }
    }
    pos_ += n;
    skipFilled();
    return *this;
}

RecordWriter& RecordWriter::amount(std::string_view field, qint64 cents)
{
    putSigned(cents, next(Kind::Amount, field));
    skipFilled();
    return *this;
}

void RecordWriter::end()
{
    // Trailing constants and blanks were already written by skipFilled(), so a field still pending
    // here is one whose value was not given.
    if (index_ != layout_.fields.size()) {
        const Field& f = layout_.fields[index_];
        throw std::logic_error(std::string(layout_.name) + ": campo " + std::to_string(f.start) + " (" +
                               std::string(f.source) + ") sem valor");
    }
    char* p = room(2);
    p[0] = '\r';
    p[1] = '\n';
    pos_ += 2;
    // Drops the spare room that a widened record may have left after its line end.
    out_->resize(pos_);
    out_ = nullptr;
}

// The result is a view into the line, so the line must outlive it. Columns 8 to 12 of a 10-byte
// line give its last three bytes; a first column past the end gives an empty view.
QByteArrayView columns(QByteArrayView line, int first, int last)
{
    if (first < 1 || first > line.size() || last < first)
        return {};
    qsizetype end = qMin<qsizetype>(last, line.size());
    return line.sliced(first - 1, end - first + 1);
}

// The index is not checked and must be below the number of fields in the layout.
QByteArrayView LineReader::raw(size_t index) const
{
    const Field& f = layout_.fields[index];
    return columns(line_, f.start, f.start + f.length - 1);
}

QString LineReader::field(size_t index) const
{
    return decodeWindows1252(raw(index));
}

// A name missing from the layout throws, while a line too short to reach the field gives an empty
// string. Where several fields share a source, the later ones can be read only by index.
QString LineReader::field(std::string_view source) const
{
    for (size_t i = 0; i < layout_.fields.size(); ++i)
        if (layout_.fields[i].source == source)
            return field(i);
    throw std::out_of_range(std::string(layout_.name) + ": sem campo " + std::string(source));
}

} // namespace kf::fixedwidth
