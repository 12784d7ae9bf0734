// The payable-title detail's data tabs, mounted in one place (see the header).
#include "payables/detalhe_abas_pagar.h"

#include "payables/ocorrencias_aba.h"
#include "payables/rateio_aba.h"

namespace kf::payables {

void MontaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
{
    // Owned by the window (their QObject parent).
    new AbaDistribuicao(detalhe, lista);
    new AbaOcorrencias(detalhe, lista);
}

} // namespace kf::payables
