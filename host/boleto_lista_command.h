// kepra-host boleto-lista: the receivable list's boleto action in the host's
// process on the host's session, the list hidden:
//   boleto-lista --titulos K1,K2,... (--visualiza | --imprime) [--data dd/mm/aaaa]
//                [--justificativa TEXTO] [--opcao 0|1|2]
// The confirmation is answered yes; the options dialog takes the command's
// values and button in place of the user's (the base date only with --data;
// without it the dialog's own, the server's date). Prints per title its new boleto
// records ("<title> boleto <record> <file>"), a boleto it held already and
// had reprinted ("<title> boleto reimpresso"), its inconsistencies ("<title>
// inconsistencia <text>"), the files handed to the user ("arquivo <path>")
// and, when the run met a layout divergence, the divergence report made as
// a PDF of the private folder ("divergencias <path>"). Exit 0 when every
// selected title got or reprinted its boleto, 1 when any was refused or
// failed, 2 on bad usage.
//
//   boleto-complemento --titulo K (--complementar | --substituir) [--numero N]
// The detail's "Complementar" or "Substituir" on the title, the list hidden;
// the window's "&Gravar" is clicked (with the proposed number, or N). Prints
// "<source> <new title> <number>" for the title made; the refusals go to
// standard error. Exit 0 when a title was made, 1 otherwise, 2 on bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runBoletoListaCommand(const QStringList& args, QTextStream& out, QTextStream& err);
int runBoletoComplementoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
