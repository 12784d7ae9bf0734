// The host's listing sub-command: the listing of a grid over a query, written
// to a PDF file without a window.
//   kepra-host listagem --sql "<select>" [--familia 5] [--titulo T] [--empresa N] --pdf <file>
// `args` holds the arguments after the sub-command's name. The session comes
// from libpq's environment (PGHOST, PGDATABASE ...); --empresa makes N the
// session's company (whose logo the header shows). Every column of the query
// is listed with its field name as caption. Prints the PDF's path on `out`
// and returns 0; 1 with the message on `err` when the query or the file
// fails or nothing prints (an empty result of the first family); 2 with the
// usage on `err` for bad arguments.
//
// The query is read forward only, so the listing's memory is flat in its row
// count: it runs twice, once read as far as its 500th row for the column
// widths (the rest of that result is read and dropped) and once for the
// pages. A statement whose rows change between the two runs may get widths
// from other rows than it prints; the widths only size the columns.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::report {

int runListagemCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::report
