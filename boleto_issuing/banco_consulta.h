// Small bound reads the bank register's windows share: a count or one value
// of a statement whose values are always bound by name, never written into
// the text.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace kf::boleto_issuing {

using Parametros = std::initializer_list<std::pair<const char*, QVariant>>;

// The first column of the first row (null when no row).
QVariant valorDe(const QString& sql, Parametros parametros);
// The first column of the first row as a whole number; no row counts as 0.
qint64 contagemDe(const QString& sql, Parametros parametros);
// Runs a writing statement; answers the rows it touched.
int executa(const QString& sql, Parametros parametros);

} // namespace kf::boleto_issuing
