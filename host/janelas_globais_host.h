// The global dialogs (the lookups and the error dialog) for a command that
// runs library windows in the host's own process: the library's entry makes
// them at its DBSync, which such a command does not go through, so F3 and
// the "…" buttons would find no lookup. Made for the run, released after it.
#pragma once

#include "core/app/application.h"
#include "core/forms/global_dialogs.h"

namespace kf::host {

class JanelasGlobaisDaExecucao {
public:
    JanelasGlobaisDaExecucao()
    {
        InstalaJanelasGlobais();
        if (globalDialogs())
            globalDialogs()->create();
    }
    ~JanelasGlobaisDaExecucao()
    {
        if (globalDialogs())
            globalDialogs()->release();
    }
    JanelasGlobaisDaExecucao(const JanelasGlobaisDaExecucao&) = delete;
    JanelasGlobaisDaExecucao& operator=(const JanelasGlobaisDaExecucao&) = delete;
};

} // namespace kf::host
