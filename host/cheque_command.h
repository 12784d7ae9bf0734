// kepra-host cheque: the cheque-printing window through the export of the
// loaded library ([--modal]), and `cheque imprime`, which drives the window
// as a user would: chooses the account, lists its cheques and answers the
// print run's questions from its options (--recibo: the receipts of the
// listed cheques first), then prints the numbers given and the files
// written. Exit 0 done, 1 refused or failed, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runChequeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
