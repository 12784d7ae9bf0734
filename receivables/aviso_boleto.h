// The boleto notice of the detail's boleto tab ("Envia"): the title's newest
// boleto written into the per-user private folder under a sanitised name,
// attached to a notification for the title's client with the title's
// message variables and, when the company sends boleto e-mails, the subject
// and message of its template (only a template of notification process 1).
#pragma once

#include <functional>

namespace kf {
class TF_Notify;
}

namespace kf::receivables {

class AbaBoleto;
class TF_Titulo_Receber_Novo_Detalhe;

// How the notification dialog is shown (modally by default); tests answer it.
std::function<void(TF_Notify&)>& exibicaoAvisoBoleto();

// btnEnviaClick of the boleto tab.
void AvisoBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe, AbaBoleto& aba);

} // namespace kf::receivables
