// kepra-host instrucoes: the bulk instruction window in plain mode, in the
// host's process on the host's session.
//   instrucoes
//       shows the window (its title list read) and closes it; prints
//       "<n> título(s)", the titles it lists.
//   instrucoes confirmar --instrucao C (--titulos k1,k2,... | --pesquisa "<campo>" <op> <texto>)
//       [--complemento X] [--observacao T] [--especie E --local L [--conta N]]
//       selects the titles, adds them, fills the detail dialog, confirms and
//       prints the keys of the instructions written, one a line.
//   instrucoes titulo --chave N (--instrucao C [--complemento X] [--observacao T] | --exclui SEQ)
//       one instruction added to (printing its key) or deleted from the title
//       through the receivable detail's instruction tab.
// Exit 0 done, 1 refused (the message on standard error, nothing written),
// 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runInstrucoesCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
