// kepra-host titulo-pagar recibo: the payment receipts of payable titles as
// a user prints them from the list: the titles of --chaves selected in the
// list's grid (the first one current), "&Recibo" pressed, the payment date of
// --data typed into the date dialog (for the layouts that ask for it, OK
// pressed on the proposed date when none is given), and the receipt written
// to the PDF of --pdf, its path on standard error. Exit 0 done, 1 refused or
// failed, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runReciboCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
