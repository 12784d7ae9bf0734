// The road of the export ex_titulo_receber: the receivable-title list made
// and handed to the show-form routine with the host's modal flag.
#pragma once

#include "core/routines/show_form.h"

namespace kf::receivables {

void MostraTitulosReceber(bool modal, const FormClocks& clocks = defaultFormClocks());

} // namespace kf::receivables
