// The library's entry points, called by the host with the C calling
// convention. Each hands its arguments on unchanged; exceptions are not caught
// here, they reach the host.
#include "core/app/session.h"
#include "core/export.h"
#include "core/forms/form.h"
#include "core/forms/inconsistency_window.h"
#include "payment_remittance/cnab240.h"

namespace {
// The start-up block runs when the host loads the library, the finalisation
// when it unloads it.
__attribute__((constructor)) void libraryLoaded()
{
    kf::forms::InstalaLiberacaoDeFormularios();
    kf::InstalaJanelaInconsistencias();
    kf::IniciaBiblioteca();
}
__attribute__((destructor)) void libraryUnloaded() { kf::FinalizaBiblioteca(); }
} // namespace

extern "C" {

// The first and third arguments are not read; the second is the host's PGconn*.
KF_EXPORT void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/)
{
    kf::DBSyncImpl(static_cast<PGconn*>(handle));
}

KF_EXPORT void LibExit() { kf::LibExitImpl(); }

// Remittance: a reference to the host's sending dialog and its password dialog.
KF_EXPORT void ex_gera_pagamento_eletronico_cnab240(TF_Enviar_Pagamento_Banco** formEnvio,
                                                     TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    kf::remittance::GeraPagamentoEletronicoCNAB240(formEnvio, formSenha);
}

} // extern "C"
