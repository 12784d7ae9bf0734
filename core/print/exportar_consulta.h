// The export of a query without a window, for the host's automation
// (ex_exportar_consulta): the same exports and messages as the export dialog
// and the print form, answered by the message service in use (the host's
// batch mode sets the answers).
//
// The query is read forward only, so memory stays flat in its row count;
// the PDF listing reads it twice (its column widths, then its pages).
#pragma once

#include <QString>

namespace kf::print {

enum class FormatoExportacao { Xlsx, Pdf };

// xlsx: exportar_excel2, or exportar_excel with `colunas` (>= 0, 0 all) when
// colunas >= 0; pdf: the query's listing (TF_Listagem5 of all its columns)
// by the export dialog's PDF road. True when a file was written.
bool ExportaConsulta(const QString& sql, FormatoExportacao formato, const QString& caminho, int colunas);

} // namespace kf::print
