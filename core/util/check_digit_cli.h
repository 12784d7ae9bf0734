// The host's check-digit sub-commands:
//   kepra-host codigo-barras <44 digits>
//   kepra-host linha-digitavel <47 digits>
// `args` holds the arguments after the sub-command's name. Each prints one
// line on `out` and returns 0 when the digits are right, 1 when not, and 2
// with a message on `err` (nothing on `out`) when the input is malformed: no
// argument, more than one, a wrong length or a character that is not a digit.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf {

int runCodigoBarrasCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int runLinhaDigitavelCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf
