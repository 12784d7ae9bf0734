// Both spreadsheet exports of the print form (exportar_excel2, typed by the
// fields, and exportar_excel, read by the texts) of 10,000 and 100,000 rows of
// 10 columns from a forward-only query, against libxlsxwriter alone writing
// the same cells from the same rows: seconds, cells per second and the peak
// memory of each (a process per run). Goal: 400,000 cells/s or more on one
// core for the exports; peak memory flat in the rows.
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench_child.h"

#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/print/planilha.h"
#include "core/print/print_form.h"
#include "host/host_connection.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstring>

using namespace kf;

namespace {

constexpr int kColumns = 10;
const int kSizes[] = {10000, 100000};
const char* const kKinds[] = {"exportar_excel2", "exportar_excel", "xlsxwriter"};

const char* const kSql = "select codigo, documento, fornecedor, cidade, valor, juros, emissao, vencimento, "
                         "parcela, observacao from kepra.bench_planilha where codigo <= :n order by codigo";

void selectRows(db::Query& q, int rows)
{
    q.SetSQLText(QString::fromLatin1(kSql));
    q.ParamByName(QStringLiteral("n")).SetAsInteger(rows);
    q.SetUniDirectional(true);
}

// libxlsxwriter alone: the same cells, typed as exportar_excel2 types them.
void plain(db::Query& q, const QString& file)
{
    q.Open();
    print::Planilha p(file, QStringLiteral("Relatório"), file);
    for (int i = 0; i < q.FieldCount(); ++i)
        p.texto(0, i, q.Fields(i).FieldName());
    for (int row = 1; !q.Eof(); ++row, q.Next())
        for (int i = 0; i < q.FieldCount(); ++i) {
            const db::Field& f = q.Fields(i);
            switch (f.DataType()) {
            case db::FieldType::Float: p.numero(row, i, f.AsFloat()); break;
            case db::FieldType::Integer:
            case db::FieldType::LargeInt: p.inteiro(row, i, f.AsLargeInt()); break;
            case db::FieldType::DateTime: p.dataHora(row, i, f.AsDateTime(), true); break;
            default: p.texto(row, i, f.AsString()); break;
            }
        }
    p.fecha();
}

int child(const char* kind, int rows, int argc, char** argv)
{
    bench::ChildSession session(argc, argv);
    RecordingMessageService messages;
    messages.answers.assign(4, mrNo); // no to opening the spreadsheet
    setMessageService(&messages);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("planilha.xlsx"));
    double seconds = 0;
    {
        db::Query q;
        selectRows(q, rows);
        std::unique_ptr<print::TF_Print_Form5> form(forms::CreateForm<print::TF_Print_Form5>());
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        if (std::strcmp(kind, "exportar_excel2") == 0)
            ok = form->exportar_excel2(q, file);
        else if (std::strcmp(kind, "exportar_excel") == 0)
            ok = form->exportar_excel(q, file, 0);
        else
            plain(q, file);
        seconds = bench::secondsSince(t0);
        if (!ok)
            return 1;
    }
    setMessageService(nullptr);
    bench::answer({seconds});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], std::atoi(argv[3]), argc, argv);
    const bench::BenchTable table("kepra.bench_planilha", bench::titlesSelect(100000));
    for (int rows : kSizes) {
        const double cells = double(rows) * kColumns;
        for (const char* kind : kKinds) {
            const bench::ChildFigures f = bench::runChildren(argv[0], kind, rows, rows > 20000 ? 2 : 3, 1, {true});
            std::printf("%s_%d_rows_s %.3f\n", kind, rows, f.figures[0]);
            std::printf("%s_%d_rows_cells_per_s %.0f\n", kind, rows, cells / f.figures[0]);
            std::printf("%s_%d_rows_peak_rss_kib %ld\n", kind, rows, f.rssKib);
            std::fflush(stdout);
        }
    }
    return 0;
}
