// kepra-host motivos: the return-reason register in the host's process, on
// the host's session. In batch mode (KF_BATCH=1) the list is shown, its rows
// of each view ("Ativo", then "Inativo") printed one a line
// (code;description;weight loss;confirmation) and the window closed.
// Exit 0 done, 1 failed, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runMotivosCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
