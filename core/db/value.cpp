/*
 * Converts values between Qt's types and the text PostgreSQL exchanges. toWire turns a QVariant
 * into parameter text, with nullopt for NULL, and the wireTo functions parse the server's text
 * back; wireToVariant and wireToString choose among those by FieldType. pgTypeOf and fieldTypeOfPg
 * link field types to the server's type identifiers. Date-times carry a wall-clock reading
 * labelled UTC, with no zone conversion on either way. Number and date texts that cannot be parsed
 * end in badValue, which throws DatabaseError.
 */
#include "core/db/value.h"

#include "core/db/errors.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstring>

namespace kf::db {

namespace {
// PostgreSQL type identifiers (pg_type.oid).
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
                   kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
                   kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kUnknown = 0;

// The message names the kind and the field, never the value: it may be data
// the user of an error dialog must not see.
[[noreturn]] void badValue(const QString& fieldName, const char* kind)
{
    QString msg = QStringLiteral("O texto não é um valor %1 válido").arg(QString::fromUtf8(kind));
    if (!fieldName.isEmpty())
        msg += QStringLiteral(" para o campo '%1'").arg(fieldName);
    throw DatabaseError(msg);
}

// "dd/mm/yyyy[ hh:mi[:ss]]", the way the system writes a date, as ISO text,
// which the server reads alike under every DateStyle; nullopt for any other text.
std::optional<QByteArray> isoFromDayMonthYear(const QByteArray& text)
{
    static const QRegularExpression dmy(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = dmy.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Groups missing from the text capture as empty and convert to 0, so a date alone means
    // midnight. "5/3/2024 14:30" comes out as "2024-03-05 14:30:00".
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks the shape alone; 31/02/2024 matches it and is turned down here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}
} // namespace

// nullopt means no rewrite applies and the text can stand as it is. For a number "1,5" gives
// "1.5", while "1.234,5" gives nullopt; for a date "05/03/2024" gives "2024-03-05 00:00:00".
std::optional<QByteArray> fitUntypedText(const QByteArray& text, FieldType target)
{
    switch (target) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        // The Brazilian session's decimal comma ("1,5"); a text that also has
        // a point is left for the server to judge.
        if (text.contains(',') && !text.contains('.'))
            return QByteArray(text).replace(',', '.').trimmed();
        return std::nullopt;
    case FieldType::Date:
    case FieldType::DateTime: return isoFromDayMonthYear(text);
    default: return std::nullopt;
    }
}

// UTC serves as a label for a time without a zone: it has no daylight-saving gaps, so no hour of
// the day is invalid or shifted.
QDateTime naiveDateTime(QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); }

// Copies the date and time fields and drops the zone without converting: 10:00 at UTC-3 becomes
// 10:00, not 13:00.
QDateTime toNaive(const QDateTime& any)
{
    if (!any.isValid())
        return {};
    return QDateTime(any.date(), any.time(), Qt::UTC);
}

QDateTime nowNaive() { return toNaive(QDateTime::currentDateTime()); }

// Each group is sent as its widest type: integers as int8, decimals as numeric, dates as
// timestamp. As a parameter type, 0 leaves the server to infer the type from the statement, which
// suits texts.
unsigned int pgTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt: return kInt8;
    case FieldType::Float:
    case FieldType::Currency: return kNumeric;
    case FieldType::Boolean: return kBool;
    case FieldType::Date:
    case FieldType::DateTime: return kTimestamp;
    case FieldType::Blob: return kBytea;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: return kUnknown;
    }
    return kUnknown;
}

// Not the inverse of pgTypeOf: int4 reads as Integer, which is sent as int8, and float8 reads as
// Float, which is sent as numeric. Types not listed, text among them, read as String.
FieldType fieldTypeOfPg(unsigned int oid)
{
    switch (oid) {
    case kInt2:
    case kInt4:
    case kOid: return FieldType::Integer;
    case kInt8: return FieldType::LargeInt;
    case kFloat4:
    case kFloat8:
    case kNumeric: return FieldType::Float;
    case kBool: return FieldType::Boolean;
    case kDate: return FieldType::Date;
    case kTimestamp:
    case kTimestampTz: return FieldType::DateTime;
    case kBytea: return FieldType::Blob;
    case kBpchar:
    case kVarchar:
    default: return FieldType::String;
    }
}

// to_chars writes the shortest digits that read back to the same double, so 0.1 gives "0.1", and
// it ignores the locale, so the point stays a point. It adds no NUL; the length comes from
// res.ptr.
QByteArray doubleToWire(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, int(res.ptr - buf));
}

// Picks a field type from the variant's own type; whatever is not listed, QString included, is
// handled as String.
FieldType fieldTypeOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}

namespace {
// Digits with an optional minus and one decimal point between digits.
bool isPlainDecimal(const QString& t)
{
    qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        // The bound of 128 keeps out other scripts' digits, which isDigit accepts and toLatin1 in
        // toWire could not carry.
        if (t[i].isDigit() && t[i].unicode() < 128)
            digits = true;
        else if (t[i] == QLatin1Char('.') && digits && !point && i + 1 < t.size())
            point = true;
        else
            return false;
    }
    return digits;
}
} // namespace

// The variant's own type and the field type both matter: type picks the branch, and the branch
// then looks at what the variant holds. A text that is no number throws for the numeric types,
// without a field name since none is known here.
WireValue toWire(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // An empty text, and a date that is no date, are NULL, as Oracle takes them.
    const int id = value.typeId();
    if ((id == QMetaType::QDate && !value.toDate().isValid())
        || (id == QMetaType::QDateTime && !value.toDateTime().isValid()))
        return std::nullopt;
    const bool text = id == QMetaType::QString || id == QMetaType::QByteArray;
    // Blank text is NULL for numbers, booleans and dates. In a text field " " is kept and sent, as
    // only an empty text becomes NULL there.
    if (text && type != FieldType::String && type != FieldType::Memo && type != FieldType::Unknown
        && type != FieldType::Blob && value.toString().trimmed().isEmpty())
        return std::nullopt;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        // llround takes halves away from zero: 2.5 is sent as 3 and -2.5 as -3.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QByteArray::number(qint64(std::llround(value.toDouble())));
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            bool ok = false;
            // Stricter than for a double: the text "2.5" is refused, not rounded. Valid text is
            // written anew from the number, so " 007 " is sent as "7".
            qint64 v = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                badValue({}, "inteiro");
            return QByteArray::number(v);
        }
        return QByteArray::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            // A text given for a number: accept the decimal comma of the user's locale.
            QString t = value.toString().trimmed();
            // A plain decimal is kept as written: exact, whatever its digits.
            if (isPlainDecimal(t))
                return t.toLatin1();
            // "1,5" becomes "1.5" and parses; "1.234,5" becomes "1.234.5" and is refused, so
            // thousands separators are not accepted.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            double d = t.toDouble(&ok);
            if (!ok)
                badValue({}, "numérico");
            // This path passes through a double and has its precision, unlike the plain decimals
            // returned above.
            return doubleToWire(d);
        }
        // Whole numbers skip the double, which holds integers exactly up to 2^53: 9007199254740993
        // would lose its last digit.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return QByteArray::number(value.toLongLong());
        return doubleToWire(value.toDouble());
    case FieldType::Boolean: return QByteArray(value.toBool() ? "t" : "f");
    case FieldType::Date:
    case FieldType::DateTime: {
        // Midnight is written out because pgTypeOf declares dates as timestamps.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        if (value.typeId() == QMetaType::QDateTime) {
            QDateTime dt = toNaive(value.toDateTime());
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        // A text in the system's dd/mm/yyyy is sent as ISO text, read alike
        // under every DateStyle; any other is handed on for the server to read.
        QByteArray t = value.toString().toUtf8();
        if (t.isEmpty())
            return std::nullopt;
        if (std::optional<QByteArray> iso = isoFromDayMonthYear(t))
            return iso;
        return t;
    }
    case FieldType::Blob: {
        QByteArray bytes = value.toByteArray();
        // PostgreSQL's hex form of bytea: bytes 01 FF give \x01ff. An empty array gives \x alone,
        // which is an empty value and not NULL.
        return QByteArray("\\x") + bytes.toHex();
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: {
        // In a text field a date-time keeps whole seconds, where the DateTime branch above also
        // sends milliseconds, and a QDate gets no time part.
        QByteArray t;
        // Dates as ISO text: the server reads it alike under every DateStyle.
        if (value.typeId() == QMetaType::QDateTime)
            t = toNaive(value.toDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        else if (value.typeId() == QMetaType::QDate)
            t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        else if (value.typeId() == QMetaType::Double)
            t = doubleToWire(value.toDouble());
        else
            t = value.toString().toUtf8();
        // Oracle stores an empty text as NULL.
        if (t.isEmpty())
            return std::nullopt;
        return t;
    }
    }
    return std::nullopt;
}

// Needs a NUL-ended text. from_chars ignores the locale, and the whole text must be used up:
// "12abc" stops at the a and is refused.
double wireToDouble(const char* text, const QString& fieldName)
{
    double v = 0;
    const char* end = text + std::strlen(text);
    auto res = std::from_chars(text, end, v);
    if (res.ec != std::errc() || res.ptr != end) {
        // NaN is a legal numeric value in PostgreSQL, so it is returned instead of refused.
        if (std::strcmp(text, "NaN") == 0)
            return std::nan("");
        badValue(fieldName, "numérico");
    }
    return v;
}

qint64 wireToInt64(const char* text, FieldType type, const QString& fieldName)
{
    // The text counts as well as the type: a point or an exponent sends it through the double even
    // for an integer field. With the default rounding mode 12.5 gives 12 and 13.5 gives 14.
    if (type == FieldType::Float || type == FieldType::Currency || std::strchr(text, '.') || std::strchr(text, 'e')) {
        // Oracle NUMBER read as an integer: rounded to the nearest, halves to even.
        return qint64(std::nearbyint(wireToDouble(text, fieldName)));
    }
    if (type == FieldType::Boolean)
        return wireToBool(text) ? 1 : 0;
    qint64 v = 0;
    const char* end = text + std::strlen(text);
    auto res = std::from_chars(text, end, v);
    // Overflow is reported in res.ec, so 9223372036854775808, one past the largest qint64, is
    // refused instead of wrapping.
    if (res.ec != std::errc() || res.ptr != end)
        badValue(fieldName, "inteiro");
    return v;
}

qint64 wireToCents(const char* text, const QString& fieldName)
{
    // Exact: digits of the decimal text, rounded half away from zero at the cent.
    const char* p = text;
    // The sign is put aside and applied at the end, so rounding works on the magnitude: -0.005
    // gives -1 cent as 0.005 gives 1.
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    qint64 whole = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        whole = whole * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    qint64 cents = whole * 100;
    if (*p == '.') {
        ++p;
        // Missing digits stay 0: "12.5" gives 1200 + 50 = 1250. "12.345" gives 1200 + 34, plus 1
        // for the third digit, 1235.
        int d1 = 0, d2 = 0, d3 = 0;
        if (*p >= '0' && *p <= '9') d1 = *p++ - '0';
        if (*p >= '0' && *p <= '9') d2 = *p++ - '0';
        if (*p >= '0' && *p <= '9') d3 = *p++ - '0';
        // Later digits cannot change the result, since the third one alone decides the rounding:
        // 0.00499 gives 0.
        while (*p >= '0' && *p <= '9')
            ++p;
        cents += d1 * 10 + d2 + (d3 >= 5 ? 1 : 0);
        digits += 1;
    }
    // Anything left over, such as an exponent or the letters of NaN, is refused.
    if (*p != '\0' || digits == 0)
        badValue(fieldName, "numérico");
    return negative ? -cents : cents;
}

QDateTime wireToDateTime(const char* text, const QString& fieldName)
{
    // "yyyy-mm-dd[ hh:mm:ss[.ffffff]][+zz]" as PostgreSQL writes with DateStyle ISO.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    const char* p = text;
    // Reads exactly width digits. The closing NUL is no digit, so a short text fails here instead
    // of running past its end.
    auto num = [&p](int width, int& out) {
        out = 0;
        for (int i = 0; i < width; ++i) {
            if (*p < '0' || *p > '9')
                return false;
            out = out * 10 + (*p++ - '0');
        }
        return true;
    };
    // The chain stops at the first mismatch, which matters because p++ may by then have stepped
    // over the NUL; ok is false and p is not read again.
    bool ok = num(4, y) && *p++ == '-' && num(2, mo) && *p++ == '-' && num(2, d);
    if (ok && *p == ' ') {
        ++p;
        ok = num(2, h) && *p++ == ':' && num(2, mi) && *p++ == ':' && num(2, s);
        if (ok && *p == '.') {
            ++p;
            // The scale falls 100, 10, 1, 0, so digits past the third add nothing: ".5" gives 500
            // ms and ".123456" gives 123.
            int scale = 100;
            while (*p >= '0' && *p <= '9') {
                ms += (*p - '0') * scale;
                scale /= 10;
                ++p;
            }
        }
    }
    // A zone after the seconds is left unread: "2024-03-05 14:30:00+00" gives 14:30 as the server
    // wrote it.
    QDateTime dt = naiveDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    if (!ok || !dt.isValid())
        badValue(fieldName, "de data");
    return dt;
}

// The first character decides; any other, or an empty text, is false.
bool wireToBool(const char* text) { return text[0] == 't' || text[0] == 'T' || text[0] == '1'; }

QByteArray wireToBytes(const char* text)
{
    // The raw array borrows text without copying, which is enough because fromHex builds a new
    // array before the expression ends. Text without the \x prefix is copied as it stands.
    if (text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, int(std::strlen(text + 2))));
    return QByteArray(text);
}

QString wireToString(const char* text, int length, FieldType type)
{
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime dt = wireToDateTime(text, {});
        // Midnight is shown as a date alone, for DateTime fields too.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Float:
    case FieldType::Currency: {
        // As the platform writes a number: no trailing zeros, decimal comma.
        QByteArray t(text, length);
        // The point test protects whole numbers: "12.500" becomes "12,5" and "3.00" becomes "3",
        // but "100" keeps its zeros. Text with an exponent is left as it came.
        if (t.contains('.') && !t.contains('e') && !t.contains('E')) {
            while (t.endsWith('0'))
                t.chop(1);
            if (t.endsWith('.'))
                t.chop(1);
            t.replace('.', ',');
        }
        return QString::fromLatin1(t);
    }
    case FieldType::Boolean: return wireToBool(text) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QString::fromLatin1(wireToBytes(text));
    default: return QString::fromUtf8(text, length);
    }
}

// A NULL cell must be dealt with before the call, since the parsers read through text. length
// serves plain texts alone; the other types rely on the closing NUL. Currency comes back as a
// double here, while wireToCents gives whole cents.
QVariant wireToVariant(const char* text, int length, FieldType type, const QString& fieldName)
{
    switch (type) {
    case FieldType::Integer: return QVariant(int(wireToInt64(text, type, fieldName)));
    case FieldType::LargeInt: return QVariant(wireToInt64(text, type, fieldName));
    case FieldType::Float:
    case FieldType::Currency: return QVariant(wireToDouble(text, fieldName));
    case FieldType::Boolean: return QVariant(wireToBool(text));
    case FieldType::Date:
    case FieldType::DateTime: return QVariant(wireToDateTime(text, fieldName));
    case FieldType::Blob: return QVariant(wireToBytes(text));
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

} // namespace kf::db
