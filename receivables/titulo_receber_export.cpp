// The export's road (titulo_receber_export.h). The window belongs to the
// application object until the show-form routine frees it (modal, or refused
// by the clock check) or the user closes it (modeless).
#include "receivables/titulo_receber_export.h"

#include "core/forms/form.h"
#include "receivables/titulo_receber_lista.h"

namespace kf::receivables {

void MostraTitulosReceber(bool modal, const FormClocks& clocks)
{
    auto* lista = forms::CreateForm<TF_Titulo_Receber_Novo>();
    MostraFormulario(lista, modal, clocks);
}

} // namespace kf::receivables
