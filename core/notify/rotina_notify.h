// The notification rules on the host's command line (kepra-host rotina):
// the address check and the size text, one line each.
#pragma once

#include "core/routines/rotina_cli.h"

#include <vector>

namespace kf::notify {

const std::vector<SubcomandoRotina>& subcomandosRotina();

} // namespace kf::notify
