// kepra-host boleto-titulo: the boleto issuing run in the host's process, as
// the receivable windows drive it.
//   kepra-host boleto-titulo --titulos K1,K2,... [--operacao V|I|N] [--opcao 0|1|2]
//     [--data dd/mm/aaaa] [--justificativa TEXTO] [--regerar] [--enviar] [--tela]
// The titles go to key list 10; GerarBoleto("M", ...) runs, in title-screen
// mode with --tela. It installs the boleto output through the same function
// the library's load calls (kf::boleto::saida::InstalaSaidaBoletos), the one
// load-time hook the run needs. Batch mode (KF_BATCH=1, set here): messages
// and the launched files' paths go to standard error, nothing is launched.
// Prints one line per boleto record written (title, record key, file name,
// typeable line), then the merged file. Exit 0 when the run answers true, 1
// when it is refused, fails or answers false, 2 on bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runBoletoTituloCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
