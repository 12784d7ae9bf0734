// The library's entry points, called by the host with the C calling
// convention. Each hands its arguments on unchanged; exceptions are not caught
// here, they reach the host.
//
// Start-up runs when the host loads the library. The window layer's global
// dialogs are installed by an explicit call, at load and again at DBSync, into
// function-local statics: no static initialiser of another unit, which may run
// after this load-time block, can undo them.
#include "core/app/session.h"
#include "core/export.h"
#include "core/forms/global_dialogs.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/hsbc.h"
#include "payment_remittance/itau.h"

namespace {
__attribute__((constructor)) void libraryLoaded()
{
    kf::InstalaJanelasGlobais();
    kf::IniciaBiblioteca();
}
__attribute__((destructor)) void libraryUnloaded() { kf::FinalizaBiblioteca(); }
} // namespace

extern "C" {

// The first and third arguments are not read; the second is the host's PGconn*.
KF_EXPORT void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/)
{
    kf::InstalaJanelasGlobais();
    kf::DBSyncImpl(static_cast<PGconn*>(handle));
}

KF_EXPORT void LibExit() { kf::LibExitImpl(); }

// The road by which the host's application-wide exception handling reaches
// the handler DBSync installed in the library's application object
// (TF_Erro.Translate): the host hands over the error's text (UTF-8) and the
// library raises it as its own error into that handler, which shows the error
// dialog, or for an error of the on-line accounting integration ("CTB_ONLINE")
// records, lists and clears the accounting inconsistencies. Before DBSync (or
// after LibExit) no handler is installed and the text goes to standard error.
KF_EXPORT void ex_mostra_erro(const char* mensagem) { kf::MostraErro(mensagem); }

// Remittance: a reference to the host's sending dialog and its password dialog.
KF_EXPORT void ex_gera_pagamento_eletronico_cnab240(TF_Enviar_Pagamento_Banco** formEnvio,
                                                     TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoCNAB240(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_itau(TF_Enviar_Pagamento_Banco** formEnvio,
                                                  TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoItau(formEnvio, formSenha);
}

KF_EXPORT void ex_gera_pagamento_eletronico_hsbc(TF_Enviar_Pagamento_Banco** formEnvio,
                                                  TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoHSBC(formEnvio, formSenha);
}

} // extern "C"
