// The host commands' readings of option texts: a date "dd/mm/aaaa" and an
// amount "123,45" (or "123.45") in cents. A text that is neither is refused
// with kf::Error, in the words the commands print.
#pragma once

#include <QDate>
#include <QString>

namespace kf::host {

QDate DataDaOpcao(const QString& texto);
// Not negative, at most two decimals.
qint64 CentavosDaOpcao(const QString& texto);

} // namespace kf::host
