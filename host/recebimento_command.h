// kepra-host recebimento: the receipt window in the host's process, on the
// host's session, as a user drives it.
//   recebimento [--empresa N] [--local L]
//       shows the window in plain mode (closed once shown with KF_BATCH=1).
//   recebimento baixa --tipo-baixa T (--titulos k1,k2,... | --cliente C [--mes M] | --periodo d1 d2)
//       [--empresa N] [--local L] [--data dd/mm/aaaa] [--conta NUM] [--historico H] [--documento D]
//       [--valores k=bruto:acréscimo:desconto ...]
//       runs "Baixar" on the titles and the kind's window ("B", "D", "F", "N"),
//       confirming as the user would; prints "movimento <key>" or
//       "recebimento <key>".
//   recebimento cancela --de d1 --ate d2 (--documento D | --movimento M [--titulo K]) [--empresa N] [--local L]
//       cancels the receipt (or takes the title out of a bank receipt).
// Exit 0 done, 1 refused (the message on standard error, nothing written), 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runRecebimentoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
