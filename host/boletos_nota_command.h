// kepra-host boletos-nota and kepra-host duplicata: the host's invoice
// printing, through the real library.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::boleto_issuing {

// boletos-nota banco-do-brasil|bradesco|credinosp|real|morvani --primeiro N
//   --nota <SEQUENCIAL_NOTA_SAIDA> [--pdf <file>]
// Prints each title's key, NUMERO_TITULO_BANCO and SITUACAO, tab-separated.
// Exit 0 printed, 1 refused or failed (the message on standard error), 2 bad usage.
int runBoletosNotaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// duplicata crestfield --notas k,... | belvarina --titulos k,... [--condicoes <text>]
//   [--pdf <file>]
// Runs the job in a transaction committed when it returned normally; prints
// the keys of the titles it set to "I". Exit codes as above.
int runDuplicataCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::boleto_issuing
