// kepra-host titulo-receber: the receivable-title list.
//   titulo-receber [--modal]
//       calls ex_titulo_receber in the loaded library on the host's session;
//       with KF_BATCH=1 the window is closed once shown and "<n> título(s)"
//       (the grid's rows) is printed. Exit 1 when no window was shown.
//   titulo-receber pesquisa [--empresa N] [--abertos] [--liquidados] [--vencidos]
//       [--campo "<entry>" --operador <op> --texto T] [--caixa maiusculas|minusculas|identico]
//       [--periodo d1 d2]
//       drives the same window in the host's process, offscreen, as the user
//       would: prints key, number, due date, value and GERADO of each row.
//   titulo-receber novo CAMPO=valor ...      (the wizard's road: a new title)
//   titulo-receber altera --chave N CAMPO=valor ...
//       the list's B_Novo or B_Altera opens the detail window; each value is
//       typed into the control bound to the field, which is then left (its
//       exit handler runs), and "&Grava" saves through the record rules;
//       prints the key. A field without an editable control, or a refusal,
//       ends with exit 1 and nothing written.
//   titulo-receber novo --exportacao CAMPO=valor ...
//       the same through ex_titulo_receber in the loaded library: the list's
//       "Novo", the values typed, the window closed; the close question takes
//       its answer from KF_BATCH_ANSWERS ("yes" saves). Exit 1 when nothing
//       was stored.
//   titulo-receber consulta --chave N
//       the payables approval's road: the one title, whatever its situation.
// Exit 0 done, 1 refused (the message on standard error), 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runTituloReceberCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
