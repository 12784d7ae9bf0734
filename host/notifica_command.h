// kepra-host notifica: prepares and sends notifications through the
// library's notification dialog in batch mode, as a window of the host that
// sends a boleto to its clients would, and prints the ids written.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

// notifica --processo <n> --entidade <id>... --assunto <t> --mensagem <t>
//          [--anexo <file>...] [--tag <name>=<value>...]
// Exit 0 when the notifications were written, 1 when the send was refused
// (nothing written), 2 on bad usage.
int runNotificaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
