// The host's sub-commands.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
