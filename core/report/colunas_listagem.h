// The column part of the title lists' printed listings: a table of columns
// (caption, field, kind, left, width) becomes a caption row in the page
// header and a cell row in the detail band, and the amount columns at the
// table's end get a total line. Each listing keeps its own header, footer
// and column table; only how the table is laid out lives here.
//
// The totals are summed in cents as the rows print, never in binary
// floating point.
#pragma once

#include "core/report/report.h"

#include <span>

namespace kf::report {

enum class FormatoColuna { Texto, Data, Valor };

struct ColunaListagem {
    const char* legenda;
    const char* campo;
    FormatoColuna formato;
    double left, width;
};

// Cents in the pt-BR separators, two decimals.
QString CentavosFormatados(qint64 centavos);
// A situation box of the listing's header: "[X] " or "[ ] " and its caption.
QString CaixaMarcada(bool marcada, const char* legenda);

// The captions ("ppLabelColuna<n>", at `top` of `cabecalho`) and the cells
// ("ppDBText<n>", in `detalhe`) of the columns: dates as dd/mm/yyyy, amounts
// right-aligned with two decimals, an empty field as nothing.
void AdicionaColunas(Band& cabecalho, double top, Band& detalhe, std::span<const ColunaListagem> colunas);

// The summary band "ppSummaryBand1": "Total" and, under each of `valores`,
// its sum over the printed rows ("ppTotal<n>"). Sets the detail band's
// before-print step. The column tables are static: the report keeps views
// of them.
void AdicionaTotais(Report& relatorio, Band& detalhe, std::span<const ColunaListagem> valores);

} // namespace kf::report
