// kepra-host boleto-lista: the receivable list's boleto action in the host's
// process on the host's session, the list hidden:
//   boleto-lista --titulos K1,K2,... (--visualiza | --imprime) [--data dd/mm/aaaa]
//                [--justificativa TEXTO] [--opcao 0|1|2]
// The confirmation is answered yes; the options dialog takes the command's
// values and button in place of the user's. Prints per title its new boleto
// records ("<title> boleto <record> <file>") and inconsistencies ("<title>
// inconsistencia <text>"). Exit 0 when every selected title got its boleto,
// 1 when any was refused or failed, 2 on bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runBoletoListaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
