// kepra-host retorno: reads bank return files through the library's return
// readers, as the host's return window does, in batch mode.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::payment_return {

// retorno <bank> <file>|--demo [<bank> <file>|--demo ...]
// Exit 0 when every run completed, 1 when one was refused or stopped, 2 on
// bad usage.
int runRetornoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::payment_return
