// Makes gtest print Qt values readably in failure messages.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ostream>

// gtest finds PrintTo by argument-dependent lookup, so these overloads must be in the namespace of
// the Qt types, which Qt can be built with.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    // Null prints without its type; an int 5 prints as int(5).
    if (v.isNull())
        *os << "Null";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
QT_END_NAMESPACE
