// Field types and the conversions between the database's text form of a
// value (what libpq returns and what is sent for a parameter) and C++ values.
//
// Date-times are wall-clock values with no zone, as Oracle's DATE is. They
// travel as QDateTime in Qt::UTC so that no local daylight-saving rule can
// shift or invalidate one (in Brazil midnight did not exist on some days).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace kf::db {

enum class FieldType { Unknown, String, Integer, LargeInt, Float, Currency, Boolean, Date, DateTime, Blob, Memo };

// A value in the database's text form; nullopt is SQL NULL.
using WireValue = std::optional<QByteArray>;

// Wall-clock date-times.
QDateTime naiveDateTime(QDate date, QTime time = QTime(0, 0));
QDateTime toNaive(const QDateTime& any);
QDateTime nowNaive();

// The PostgreSQL type identifier a field of this type is read from or bound as.
// Texts are sent untyped, so that the server converts them to the type the
// statement needs (as Oracle converts a text compared with a number).
unsigned int pgTypeOf(FieldType type);
FieldType fieldTypeOfPg(unsigned int oid);

// A text sent untyped, written as the server reads it for the type it gave
// the parameter (a decimal comma for a number, dd/mm/yyyy for a date); nullopt
// when it is to go as it is.
std::optional<QByteArray> fitUntypedText(const QByteArray& text, FieldType target);

// QVariant <-> text form.
WireValue toWire(const QVariant& value, FieldType type);
FieldType fieldTypeOfVariant(const QVariant& value);

// Readers of the text form. Each raises DatabaseError for a text that is not
// of the asked kind (the message names the value's field when given, never
// the value).
QString wireToString(const char* text, int length, FieldType type);
double wireToDouble(const char* text, const QString& fieldName);
qint64 wireToInt64(const char* text, FieldType type, const QString& fieldName);
qint64 wireToCents(const char* text, const QString& fieldName);
QDateTime wireToDateTime(const char* text, const QString& fieldName);
bool wireToBool(const char* text);
QByteArray wireToBytes(const char* text);
QVariant wireToVariant(const char* text, int length, FieldType type, const QString& fieldName);

// Shortest text that reads back as the same double ("0.1", "1e+20").
QByteArray doubleToWire(double value);

} // namespace kf::db
