// kepra-host aprovacao-financeiro [--titulo K]: the host's payables-approval
// window "Aprovação Financeiro" in the host's process, on the host's session.
// Shown modally; in batch mode (KF_BATCH=1) it lists its titles
// (key;company;number, one a line) and closes, or, with --titulo, presses
// "Detalhes" on title K and prints the details view (header, each tab's
// rows, the three sums).
// Exit 0 done, 1 refused or failed (a title the window does not list), 2 bad
// usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runAprovacaoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
