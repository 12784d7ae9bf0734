// The report viewer (TF_Preview) moving to the last page of a run-time
// listing of about 500 and 1,000 pages, against writing the same listing to
// PDF: the viewer's first rendering (which counts the pages and paints the
// first), its move to the last page, the PDF, pages, and the peak memory of
// each (a process per run). Goal: the move no slower than the PDF, the
// viewer's memory flat in the pages.
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench_child.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/print/preview.h"
#include "core/report/listagem.h"
#include "core/report/renderer.h"
#include "host/host_connection.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstring>

using namespace kf;

namespace {

// About 67 rows fill a portrait page of the listing.
const int kSizes[] = {33500, 67000};

const char* const kSql = "select codigo, fornecedor, cidade, valor, emissao from kepra.bench_preview "
                         "where codigo <= :n order by codigo";

int child(const char* kind, int rows, int argc, char** argv)
{
    bench::ChildSession session(argc, argv);
    QTemporaryDir dir;
    std::vector<double> figures;
    {
        db::Query q;
        q.SetSQLText(QString::fromLatin1(kSql));
        q.ParamByName(QStringLiteral("n")).SetAsInteger(rows);
        q.SetUniDirectional(true);
        report::TF_Listagem listing;
        listing.logoProvider = [] { return std::optional<QImage>(); };
        listing.CriaRelatorio(report::gridOfDataset(q));
        const auto t0 = std::chrono::steady_clock::now();
        if (std::strcmp(kind, "pdf") == 0) {
            const int pages = report::renderToPdf(listing, dir.filePath(QStringLiteral("l.pdf")));
            figures = {bench::secondsSince(t0), double(pages)};
        } else {
            print::TF_Preview preview;
            preview.SetReport(listing);
            preview.AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
            preview.GotoPage(1);
            const double first = bench::secondsSince(t0);
            const auto t1 = std::chrono::steady_clock::now();
            preview.GotoPage(preview.PageCount());
            const double last = bench::secondsSince(t1);
            if (preview.CurrentPage() != preview.PageCount())
                return 1;
            figures = {first, last, double(preview.PageCount())};
        }
    }
    bench::answer(figures);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], std::atoi(argv[3]), argc, argv);
    const bench::BenchTable table("kepra.bench_preview", bench::titlesSelect(67000));
    for (int rows : kSizes) {
        const bench::ChildFigures pdf = bench::runChildren(argv[0], "pdf", rows, 3, 2, {true, false});
        const bench::ChildFigures viewer = bench::runChildren(argv[0], "viewer", rows, 3, 3, {true, true, false});
        const int pages = int(viewer.figures[2]);
        std::printf("pdf_%d_pages_s %.3f\n", pages, pdf.figures[0]);
        std::printf("viewer_first_rendering_%d_pages_s %.3f\n", pages, viewer.figures[0]);
        std::printf("viewer_to_last_page_%d_pages_s %.3f\n", pages, viewer.figures[1]);
        std::printf("viewer_to_last_page_to_pdf_ratio_%d_pages %.2f\n", pages, viewer.figures[1] / pdf.figures[0]);
        std::printf("pdf_%d_pages_peak_rss_kib %ld\n", pages, pdf.rssKib);
        std::printf("viewer_%d_pages_peak_rss_kib %ld\n", pages, viewer.rssKib);
        std::printf("pdf_pages_%d_rows %d\n", rows, int(pdf.figures[1]));
        std::fflush(stdout);
    }
    return 0;
}
