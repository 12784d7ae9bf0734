// Command-line front of the collection files:
//   kepra-host cobranca remessa --arquivo <path> [--layout 240|400]
//       [--numero <n>] [--data "dd/mm/yyyy hh:mm:ss"] [--teste] <title file>...
//   kepra-host cobranca retorno <path>
// A title file holds one `Path=value` a line (as `kepra-host boleto` takes
// them; empty lines and lines starting with "#" are passed over). Both print
// the container's report.
//
// Exit codes: 0 written or read; 1 the engine refused (its message on err)
// or the operation gave False; 2 bad usage, naming the path or value.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::boleto {

int runCobrancaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::boleto
