// The receivable list's boleto action over the selected titles and the
// detail's "Atualizar" in batch mode, which issues the titles without a
// boleto with the options of one dialog.
//
// Decisions a reader might question:
// - Each title's deletes, inconsistencies and boleto are one unit of work.
//   An error its own steps do not turn into an inconsistency (a database
//   error, a private folder that cannot be written, ...) undoes the title's
//   unit and becomes its only inconsistency; the batch goes on with the next
//   title. A failing title never leaves half a boleto.
// - The approval flag of a batch only turns on: once a divergence was met
//   the divergence report is printed after the batch.
// - After a title fails inside the dialog, the next title gets a new dialog
//   filled from the remembered choices; the batch goes on.
// - The choices of the batch's first dialog live on the list
//   (ImprimeVisualiza, ImpressaoBoleto*) and are cleared when the action
//   starts. When the first dialog was closed without a choice, every later
//   title gets the inconsistency "Boleto não gerado." instead of a boleto
//   printed with choices nobody made.
// - The divergence rows of the session are emptied when the action starts,
//   so the report shows this batch's divergences only.
// - The list's dataset does not update its controls while the action walks
//   it; they show it again once the list is reopened.
// - The new titles go through the detail's "Atualizar" handler without the
//   detail's whole showing. The showing puts the current title into edit
//   and runs its field exits, whose refusal would stop the batch and whose
//   edit "Atualizar" would then save.
// - "Atualizar"'s enabling is each title's own: the tab's rule and the
//   supplier restriction run for every title the batch issues, and a title
//   they refuse gets the refusal as its inconsistency (no boleto, not done)
//   instead of the batch following the button of whichever title was
//   current.
// - A failed title's dialog is freed; the launcher its caller set (how the
//   files reach the user) goes on to the next dialog.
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

} // namespace kf::receivables
