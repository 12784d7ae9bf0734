// A window the loaded library exports as `void ex_x(void* owner, bool modal)`
// shown as the host shows it: the library loaded and synchronised with the
// host's session, the export called, the library's exit run. In batch mode
// (KF_BATCH=1) nobody closes the window, so the caller's routine does it once
// the window is shown: from inside the window's own event loop when modal
// (closed before that loop starts, a modal dialog would never end).
#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace kf::host {

// Reads the window commands' only option: none, or "--modal".
bool LeOpcaoModal(const QStringList& args, bool& modal);

// Shows the export. `fecha` finds the shown window, closes it and says
// whether it did; it runs until the window is gone. Returns false when the
// library or its session could not be set up (the reason on `err`); an error
// the window raised is written to `err` and ends only the window. `fechada`
// tells whether `fecha` closed the window.
bool MostraJanelaExportada(const char* exportacao, bool modal, const std::function<bool()>& fecha, bool& fechada,
                           QTextStream& err);

} // namespace kf::host
