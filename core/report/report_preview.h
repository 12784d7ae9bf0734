// previewReport: shows a report in the library's viewer and returns when the
// user closes it. The viewer is a window of the layer above the report layer
// (TF_Preview, core/print), so it reaches this layer through a hook,
// installed by an explicit call at start-up and kept in a function-local
// static (no static initialiser of another unit can undo it).
#pragma once

#include "core/report/report.h"

#include <functional>

class QWidget;

namespace kf::report {

using ReportViewer = std::function<void(Report& report, QWidget* parent)>;
// The installed viewer (empty until the window layer installs it).
ReportViewer& reportViewer();

// Shows the report's preview modally. Raises kf::Error when no viewer is
// installed.
void previewReport(Report& report, QWidget* parent = nullptr);

} // namespace kf::report
