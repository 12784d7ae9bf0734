// The text side of switching a query's optional SQL fragments and of replacing
// text in its SQL; the query wrappers read the query's SQL, call these and
// store the result back.
//
// A fragment named N is on as "/*N(I)*/ ... /*N(F)*/" (two comments around
// live SQL) or off as "/*N(R) ... N(R)*/" (one comment), with every parameter
// colon doubled inside it so that the data-access layer binds nothing there.
#pragma once

#include <QString>
#include <QStringList>

namespace kf {

// Switches every fragment of each name, in the order given, on or off.
// Matching is case-sensitive; a fragment already in the wanted state, or a
// name without both markers, is left alone. A close marker is looked for only
// after its open marker, so a stray close marker earlier in the text is kept
// as it is.
QString AlternaTrechosTexto(const QString& sql, const QStringList& names, bool on);

// Each line with every occurrence of old replaced by new (SubstituiTexto).
QStringList SubstituiTextoLinhas(const QStringList& lines, const QString& oldText, const QString& newText);

} // namespace kf
