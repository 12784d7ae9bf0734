// kepra-host titulo-receber: the list's actions and the detail window's
// pieces, in the host's process on the host's session (questions answered
// yes, the library's messages on standard error as worded):
//   parcelas --chave N --quantidade Q (--prazo D | --fixo)
//       the title's instalments; prints the new keys, one a line.
//   aprovacao --chave N [--retornar]
//       sends the title for approval (or, with --retornar, returns it to
//       editing) through the detail's button; prints the new state.
//   csv --arquivo F [--empresa N]   the CSV export of the company's titles (0: all)
//   listagem --pdf F [--empresa N]  the listing of the same titles as a PDF
//   relatorio --chave N --pdf F     the one-title report as a PDF
// Exit 0 done, 1 refused (the message on standard error, nothing written),
// 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace kf::host {

// The sub-command's exit code; nullopt when `sub` is not one of these.
std::optional<int> runAcoesTituloReceber(const QString& sub, const QStringList& args, QTextStream& out,
                                         QTextStream& err);

// The usage lines of these sub-commands.
extern const char* const kUsoAcoesTituloReceber;

} // namespace kf::host
