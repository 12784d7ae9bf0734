// kepra-host filtro: runs a list form's filter road in the library, the
// filter dialog hidden, as a user would click it:
//   filtro --sql "<list select>" [--param NAME=value ...] [--criterio <text>]
//          [--operador <caption> [--campo <field>] [--valor <v> ...] ...]
//          [--ordem "<comma text>"] [--extra <condition>]
// Each --operador is one button, clicked in turn on its --campo with its
// --valor answers ("Período" takes two). Prints the built SQL, then the
// reopened list's row count; the library's messages go to standard error as
// worded. Exit 0 done, 1 refused, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runFiltroCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
