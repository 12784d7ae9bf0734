// Command-line front of the boleto engine: `kepra-host boleto [Name=value ...]
// [--pdf <file>]`. Builds a title from property paths of the model (for
// example Cedente.ContaBancaria.Banco.Codigo=237) and prints one JSON object
// with the bank, the nosso número, the free field, the factor, the bar code
// and the typeable line.
//
// Exit codes: 0 success; 1 the engine refused (its message on err); 2 a path
// or value is wrong, or an option is not available in this build.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::boleto {

int runBoletoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::boleto
