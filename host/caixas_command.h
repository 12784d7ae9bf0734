// kepra-host caixas: moves shipped boxes from one order to another as the
// box window's buttons do, in the host's process on the host's session:
// --origem P --destino Q [--produto C] (--todas | --caixas n1,n2) [--volta].
// --produto chooses the item of that product code on both sides; --caixas
// names box numbers of the source side; --volta moves from the destination
// back to the origin ("<", "<<"). Prints each box moved and the control rows
// of the boxes named or listed. Exit 0 done, 1 refused or failed, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runCaixasCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
