// Mounts the payable-title detail's data tabs (cost lines, occurrences,
// attachments, history) into the window's named containers. The detail's
// constructor calls it once; each tab adds its own show and page steps.
#pragma once

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe;

void MontaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);

} // namespace kf::payables
