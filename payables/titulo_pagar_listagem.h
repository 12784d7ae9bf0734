// The payable-title list's printed listing ("Listagem de Títulos a Pagar"):
// the titles the list shows, in its order, with the four situation boxes,
// the chosen company and a total line of the four amounts.
//
// Decisions a reader might question:
// - The totals are summed in cents as the rows print, never in binary
//   floating point.
// - The listing takes the list's state as plain values (FiltroListagemPagar)
//   so that it can be built and checked without the window.
#pragma once

#include "core/report/report.h"

#include <QString>

#include <memory>

namespace kf::db {
class Dataset;
} // namespace kf::db

namespace kf::payables {

class TF_Titulo_Pagar;

struct FiltroListagemPagar {
    bool abertos = false, liquidados = false, vencidos = false, pagFor = false;
    QString empresa; // RAZAO_SOCIAL of the company box's current row
    QString usuario; // the database user, trimmed
};

// The listing over the rows of `titulos` (first to last).
std::unique_ptr<report::Report> ListagemTitulosPagar(db::Dataset& titulos, const FiltroListagemPagar& filtro);

// The list's print button: the listing of what the list shows, previewed.
void ImprimeListagem(TF_Titulo_Pagar& lista);

} // namespace kf::payables
