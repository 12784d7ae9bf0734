// previewReport and its viewer hook (see the header).
#include "core/report/report_preview.h"

#include "core/app/errors.h"

namespace kf::report {

ReportViewer& reportViewer()
{
    static ReportViewer viewer;
    return viewer;
}

void previewReport(Report& report, QWidget* parent)
{
    const ReportViewer& viewer = reportViewer();
    if (!viewer)
        throw Error(QStringLiteral("Nenhum visualizador de relatórios foi instalado"));
    viewer(report, parent);
}

} // namespace kf::report
