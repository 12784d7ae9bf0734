// kepra-host titulo-pagar: the payable-title list in the host's process, on
// the host's session, driven as a user would.
//   titulo-pagar [--empresa N]
//       shows the list; with KF_BATCH=1 it is closed once shown and
//       "<n> título(s)" (the grid's rows) is printed.
//   titulo-pagar novo --fornecedor F --numero N --valor V --vencimento dd/mm/aaaa
//       [--especie E] [--origem O] [--favorecido C] [--empresa N]
//       "&Novo", the fields and their exits, "&Grava"; prints key and number,
//       then the title's cost lines as stored after the save,
//       "<commitment>:<cost object>:<amount>" (an entry invoice's title gets
//       the invoice's).
// The session's current company is --empresa (1 by default), as the host's
// session sets it.
//   titulo-pagar altera --chave K [CAMPO=valor ...]
//       "&Altera" on the title, the values by field name, "&Grava"; prints
//       as novo does.
//   titulo-pagar exclui --chave K
//       "&Exclui" on the title.
// Exit 0 done, 1 refused (the message on standard error, nothing written),
// 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runTituloPagarCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
