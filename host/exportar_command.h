// kepra-host exportar: exports a query through the library, as a window's
// export would, in batch mode.
//   kepra-host exportar --sql "<select>" (--xlsx <file> [--colunas <n>] | --pdf <path>) [--sobrescrever]
// --xlsx writes the typed spreadsheet (exportar_excel2), with --colunas the
// workbook read by its texts (exportar_excel, n columns, 0 all); --pdf the
// query's listing by the export dialog's PDF road (".pdf" appended unless
// the path ends in it). The command answers the library's questions itself:
// replacing an existing file only with --sobrescrever, and no to opening the
// spreadsheet. The library's texts go to standard error as worded; the path
// written is printed. Exit 0 written, 1 refused or failed, 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runExportarCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
