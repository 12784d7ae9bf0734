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

// An error the host met (UTF-8 text), handled as the library handles its own:
// the error dialog, or the accounting road for an error of the on-line
// accounting integration.
KF_EXPORT void ex_mostra_erro(const char* mensagem) { kf::MostraErro(mensagem); }

// Remittance: a reference to the host's sending dialog and its password dialog.
KF_EXPORT void ex_gera_pagamento_eletronico_cnab240(TF_Enviar_Pagamento_Banco** formEnvio,
                                                     TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoCNAB240(formEnvio, formSenha);
}

} // extern "C"
