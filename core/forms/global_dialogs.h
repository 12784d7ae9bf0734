// The global dialogs that live from start-up to LibExit: the lookup dialogs
// (pesquisa_global.h) and the error dialog; here they are created, owned and
// freed in the order the library's life cycle needs.
#pragma once

#include "core/forms/error_dialog.h"
#include "core/forms/pesquisa_global.h"
#include "core/forms/pesquisa_report.h"

namespace kf {

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;

// Makes these dialogs the life cycle's global dialogs (kf::setGlobalDialogs).
// Called at start-up by the library's entry, and by tests that run the life
// cycle in process.
void InstalaJanelasGlobais();

} // namespace kf
