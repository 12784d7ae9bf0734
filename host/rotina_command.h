// kepra-host rotina: runs one of the library's routines through the entry
// ex_rotina of the real libkeprafin.so and prints its one line.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runRotinaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
