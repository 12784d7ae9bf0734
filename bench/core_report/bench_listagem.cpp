// A run-time listing (TF_Listagem) of 10,000 and 100,000 rows written to PDF,
// against plain QPdfWriter drawing of the same pages: the same rows read the
// same way (a forward-only query), the same texts in the same boxes and
// fonts, the same band fills, with none of the report engine around them.
// Prints one figure per line: elapsed and processor seconds (best of a few
// rounds) and their ratios, pages, and the peak resident memory of each.
//
// Each round runs in a child process of its own, so each peak memory figure
// belongs to one run alone; the listing and the plain drawing take turns.
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/report/listagem.h"
#include "core/report/renderer.h"
#include "host/host_connection.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace kf;
using namespace kf::report;

namespace {

constexpr int kMaxRows = 100000;
const int kSizes[] = {10000, 100000};

const char* const kSql = "select codigo, fornecedor, cidade, valor, emissao from kepra.bench_listagem "
                         "where codigo <= :n order by codigo";

const QDateTime kPrintedAt(QDate(2026, 3, 14), QTime(9, 26, 53));

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long peakRssKib()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Processor time of this process (the server's work is not in it), which a
// busy machine disturbs less than the elapsed time.
double cpuSeconds()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The grid a list form would hand over: five columns that fit in portrait.
GridDescription gridOf(db::Dataset& rows)
{
    struct Col {
        const char* caption;
        const char* field;
        int width;
        Qt::Alignment align;
    } cols[] = {
        {"Código", "CODIGO", 60, Qt::AlignRight},      {"Fornecedor", "FORNECEDOR", 230, Qt::AlignLeft},
        {"Cidade", "CIDADE", 140, Qt::AlignLeft},      {"Valor", "VALOR", 100, Qt::AlignRight},
        {"Emissão", "EMISSAO", 130, Qt::AlignLeft},
    };
    GridDescription g;
    g.dataset = &rows;
    for (const Col& c : cols) {
        GridColumn gc;
        gc.caption = QString::fromUtf8(c.caption);
        gc.fieldName = QString::fromLatin1(c.field);
        gc.width = c.width;
        gc.alignment = c.align;
        g.columns.push_back(gc);
    }
    return g;
}

void prepareListing(TF_Listagem& l, db::Query& q)
{
    l.logoProvider = [] { return std::optional<QImage>(); };
    l.clock = [] { return kPrintedAt; };
    l.QRLabel1->text = QStringLiteral("Relação de Fornecedores");
    l.CriaRelatorio(gridOf(q));
}

// The query of the first `rows` rows, read forward-only when opened.
void selectRows(db::Query& q, int rows)
{
    q.Close();
    q.SetSQLText(QString::fromLatin1(kSql));
    q.ParamByName(QStringLiteral("n")).SetAsInteger(rows);
    q.SetUniDirectional(true);
}

int listingRun(db::Query& q, int rows, const QString& file)
{
    selectRows(q, rows);
    TF_Listagem l;
    prepareListing(l, q);
    return renderToPdf(l, file);
}

// One text of the plain drawing: its box on the device, flags and font.
struct Text {
    QRectF box;
    int flags = 0;
    QFont font;
    QString text;               // fixed texts
    db::Field* field = nullptr; // detail cells
};

// The same pages drawn straight with QPainter. The boxes come from the
// listing's own layout, read once.
int plainRun(db::Query& q, int rows, const QString& file)
{
    selectRows(q, rows);
    TF_Listagem l;
    prepareListing(l, q);

    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    writer.setTitle(l.title);
    writer.setCreator(QStringLiteral("Kepra"));
    QPainter p(&writer);
    const double s = 600.0 / 96.0;
    const double ox = mmToPx(l.page.marginsMm.left()), oy = mmToPx(l.page.marginsMm.top());
    const double bandWidth = l.page.bandWidth();
    auto dev = [&](double x, double y, double w, double h) { return QRectF((ox + x) * s, (oy + y) * s, w * s, h * s); };
    auto textOf = [&](const Element& e, double y) {
        Text t;
        t.box = dev(e.left, y + e.top, e.width, e.height);
        t.flags = int(e.alignment) | Qt::TextSingleLine;
        t.font = QFont(e.font, &writer);
        t.text = e.text;
        return t;
    };

    q.Open();
    std::vector<Text> header, columnHeader, detail;
    header.push_back(textOf(*l.QRLabel1, 0));
    header.back().box = dev(0, l.QRLabel1->top, bandWidth, l.QRLabel1->height);
    const double columnHeaderY = l.QRBand2->height;
    for (const Element& e : l.ColumnHeaderBand1->elements)
        columnHeader.push_back(textOf(e, columnHeaderY));
    for (const Element& e : l.DetailBand1->elements) {
        detail.push_back(textOf(e, 0));
        detail.back().field = &q.FieldByName(e.field);
    }
    const double detailTop = columnHeaderY + l.ColumnHeaderBand1->height;
    const double footerY = l.page.bandAreaHeight() - l.QRBand4->height;
    const double detailHeight = l.DetailBand1->height;
    const QFont footerFont(l.QRLabel4->font, &writer);
    const QString emitted = kPrintedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));

    int pages = 0;
    double y = detailTop;
    auto startPage = [&] {
        if (pages > 0)
            writer.newPage();
        ++pages;
        for (const Text& t : header) {
            p.setFont(t.font);
            p.drawText(t.box, t.flags, t.text);
        }
        p.fillRect(dev(0, columnHeaderY, bandWidth, l.ColumnHeaderBand1->height), l.ColumnHeaderBand1->color);
        p.setFont(columnHeader.front().font);
        for (const Text& t : columnHeader)
            p.drawText(t.box, t.flags, t.text);
        p.setFont(detail.front().font);
        y = detailTop;
    };
    auto endPage = [&] {
        p.setFont(footerFont);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        for (const Element* e : {l.QRLabel4, l.QRLabel5, l.QRLabel6})
            p.drawText(dev(e->left, footerY + e->top, e->width, e->height), flags, e->text);
        p.drawText(dev(l.QRSysData1->left, footerY + l.QRSysData1->top, l.QRSysData1->width, l.QRSysData1->height),
                   flags, emitted);
        p.drawText(dev(0, footerY + l.QRSysData2->top, bandWidth, l.QRSysData2->height),
                   Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QString::number(pages));
    };
    startPage();
    for (; !q.Eof(); q.Next()) {
        if (y + detailHeight > footerY) {
            endPage();
            startPage();
        }
        p.fillRect(dev(0, y, bandWidth, detailHeight), l.DetailBand1->color);
        for (const Text& t : detail) {
            p.drawText(t.box.translated(0, y * s), t.flags, t.field->AsString());
        }
        y += detailHeight;
    }
    endPage();
    p.end();
    return pages;
}

// Child: one run of one kind and size; prints "seconds cpu_seconds pages peak_rss_kib".
int child(const char* kind, int rows, int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    host::Conn conn = host::connect("");
    db::Database database;
    database.attachHandle(conn.get());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("listagem.pdf"));
    const bool plain = std::strcmp(kind, "plain") == 0;
    db::Query q;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = cpuSeconds();
    const int pages = plain ? plainRun(q, rows, file) : listingRun(q, rows, file);
    const double cpu = cpuSeconds() - cpu0;
    std::printf("%.4f %.4f %d %ld\n", seconds(t0), cpu, pages, peakRssKib());
    database.attachHandle(nullptr);
    return 0;
}

struct Figures {
    double seconds = 0, cpuSeconds = 0;
    int pages = 0;
    long rssKib = 0;
};

// One round of one kind in a child process of its own.
Figures runChild(const char* self, const char* kind, int rows)
{
    const std::string cmd = std::string("'") + self + "' --child " + kind + " " + std::to_string(rows);
    Figures f;
    FILE* out = popen(cmd.c_str(), "r");
    const bool read = out && std::fscanf(out, "%lf %lf %d %ld", &f.seconds, &f.cpuSeconds, &f.pages, &f.rssKib) == 4;
    if (!out || pclose(out) != 0 || !read) {
        std::fprintf(stderr, "%s failed\n", cmd.c_str());
        std::exit(1);
    }
    return f;
}

// The two kinds take turns, so that a change of load on the machine falls
// on both; each keeps its best time and its largest peak memory.
std::pair<Figures, Figures> runBoth(const char* self, int rows)
{
    const int rounds = rows > 20000 ? 3 : 5;
    Figures best[2];
    best[0].seconds = best[1].seconds = best[0].cpuSeconds = best[1].cpuSeconds = 1e9;
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 2; ++k) {
            const Figures f = runChild(self, k == 0 ? "listing" : "plain", rows);
            best[k].seconds = std::min(best[k].seconds, f.seconds);
            best[k].cpuSeconds = std::min(best[k].cpuSeconds, f.cpuSeconds);
            best[k].pages = f.pages;
            best[k].rssKib = std::max(best[k].rssKib, f.rssKib);
        }
    return {best[0], best[1]};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], std::atoi(argv[3]), argc, argv);

    // The children's GUI needs a runtime folder of its own (0700), else Qt warns on every start.
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    host::Conn conn = host::connect("");
    host::exec(conn.get(), "SET client_min_messages = warning");
    host::exec(conn.get(), "DROP TABLE IF EXISTS kepra.bench_listagem");
    host::exec(conn.get(),
               "CREATE TABLE kepra.bench_listagem AS SELECT g::numeric(10) codigo, "
               "'Fornecedor ' || g || ' Comércio de Peças Ltda' fornecedor, "
               "(array['São Paulo', 'Chapecó', 'Belo Horizonte', 'Joinville'])[g % 4 + 1] cidade, "
               "(g * 1.25)::numeric(15,2) valor, "
               "cast(timestamp '2026-01-01 08:30:00' + g * interval '1 minute' as timestamp(0)) emissao "
               "FROM generate_series(1, " + std::to_string(kMaxRows) + ") g");
    host::exec(conn.get(), "ANALYZE kepra.bench_listagem");
    for (int rows : kSizes) {
        const auto [listing, plain] = runBoth(argv[0], rows);
        std::printf("listagem_%d_rows_s %.3f\n", rows, listing.seconds);
        std::printf("plain_qpdfwriter_%d_rows_s %.3f\n", rows, plain.seconds);
        std::printf("listagem_to_plain_ratio_%d_rows %.2f\n", rows, listing.seconds / plain.seconds);
        std::printf("listagem_%d_rows_cpu_s %.3f\n", rows, listing.cpuSeconds);
        std::printf("plain_qpdfwriter_%d_rows_cpu_s %.3f\n", rows, plain.cpuSeconds);
        std::printf("listagem_to_plain_cpu_ratio_%d_rows %.2f\n", rows, listing.cpuSeconds / plain.cpuSeconds);
        std::printf("listagem_%d_rows_pages %d\n", rows, listing.pages);
        std::printf("plain_qpdfwriter_%d_rows_pages %d\n", rows, plain.pages);
        std::printf("listagem_%d_rows_peak_rss_kib %ld\n", rows, listing.rssKib);
        std::printf("plain_qpdfwriter_%d_rows_peak_rss_kib %ld\n", rows, plain.rssKib);
        std::fflush(stdout);
    }
    host::exec(conn.get(), "DROP TABLE kepra.bench_listagem");
    return 0;
}
