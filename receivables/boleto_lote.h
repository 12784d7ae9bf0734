// The receivable list's boleto action over the selected titles and the
// detail's "Atualizar" in batch mode, which issues the titles without a
// boleto with the options of one dialog.
//
// Decisions a reader might question:
// - Each title's deletes, inconsistencies and boleto are one unit of work:
//   a failing title leaves only its new inconsistency, never half a boleto.
// - The approval flag of a batch only turns on: once a divergence was met
//   the divergence report is printed after the batch.
// - After a title fails inside the dialog, the next title gets a new dialog
//   filled from the remembered choices; the batch goes on.
// - The divergence rows of the session are emptied when the action starts,
//   so the report shows this batch's divergences only.
#pragma once

#include <functional>

namespace kf::boleto_issuing {
class TF_Titulo_Receber_Novo_Detalhe_Boleto;
}

namespace kf::receivables {

class TF_Titulo_Receber_Novo;
class TF_Titulo_Receber_Novo_Detalhe;

// How the first dialog of a batch is shown to the user (modally by
// default); the host's batch command and tests answer it.
using ExibeDialogoBoleto = std::function<void(boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto&)>;
ExibeDialogoBoleto& exibicaoDialogoBoleto();

// How the divergence report is printed after a batch (the report's own
// printing by default).
std::function<void()>& impressaoDivergencias();

// The detail's "Atualizar" in batch mode over the list's selected titles.
void NovoBoletoLote(TF_Titulo_Receber_Novo_Detalhe& detalhe);

// The list's boleto action (b_BoletoClick).
void BoletoLista(TF_Titulo_Receber_Novo& lista);

// The number of selected titles without a boleto counted by the last action.
int BoletosNovos();

} // namespace kf::receivables
