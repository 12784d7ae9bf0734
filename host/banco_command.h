// kepra-host banco: the bank register in the host's process, on the host's
// session, as the payable modality window opens it.
//   banco [--codigo N]
//       the list, created into F_Banco, shown modally and freed. With
//       KF_BATCH=1 it is closed once shown and "<n> banco(s)" is printed.
//   banco novo --codigo N --nome <text>
//       a new bank saved through the record form; prints its row.
//   banco copia-tipo --tipo <ID_TIPO_CODBAR> --destino <CODIGO_BANCO>
//       the copy dialog's OK; prints the new layout's key and field count.
// Exit 0 done, 1 refused or failed (the message on standard error), 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runBancoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
