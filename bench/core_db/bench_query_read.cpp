// Reading 100,000 rows through Query against a plain libpq loop over the same
// rows, read whole at the open and read on demand (the first batch alone,
// then every row). Prints one figure per line; the goal is a ratio within 2.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "core/db/database.h"
#include "core/db/query.h"
#include "bench/core_db/bench_session.h"

#include <cstdio>

namespace {

// The row count is also written out in the generate_series call below; the two have to change
// together, or the printed count no longer describes the table.
constexpr int kRows = 100000;
constexpr int kRounds = 5;

using kf::bench::seconds;

} // namespace

int main()
{
    kf::host::Conn conn = kf::bench::session();
    kf::host::exec(conn.get(), "DROP TABLE IF EXISTS kepra.bench_rows");
    // The columns cover an integer-like number, a text, a two-place decimal and a timestamp. Row 3
    // holds 3, 'nome 3', 3.75 and 2024-01-01 00:03.
    kf::host::exec(conn.get(),
                   "CREATE TABLE kepra.bench_rows AS SELECT g::numeric(10) id, 'nome ' || g nome, "
                   "(g * 1.25)::numeric(15,2) valor, timestamp '2024-01-01' + g * interval '1 minute' quando "
                   "FROM generate_series(1, 100000) g");
    const char* sql = "select id, nome, valor, quando from kepra.bench_rows";

    double best_libpq = 1e9, best_query = 1e9, best_first = 1e9, best_on_demand = 1e9;
    long long check1 = 0, check2 = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        // PQexec holds the whole result in client memory before the loop starts. The baseline
        // therefore covers execution, transfer, reading and the release by PQclear.
        PGresult* r = PQexec(conn.get(), sql);
        int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            // Each value feeds a sum that decides the exit code, so the compiler cannot drop the
            // reads. Decimals are counted in hundredths, 1.25 as 125, the unit AsCents gives in
            // the loops below.
            check1 += std::atoll(PQgetvalue(r, i, 0));
            check1 += PQgetlength(r, i, 1);
            check1 += (long long)(std::atof(PQgetvalue(r, i, 2)) * 100);
            check1 += PQgetlength(r, i, 3);
        }
        PQclear(r);
        best_libpq = std::min(best_libpq, seconds(t0));

        kf::db::Database db;
        db.attachHandle(conn.get());
        auto t1 = std::chrono::steady_clock::now();
        kf::db::Query q;
        q.SetSQLText(QString::fromLatin1(sql));
        q.Open();
        // The fields are looked up once and the references reused for every row, which keeps name
        // lookups out of the per-row cost.
        kf::db::Field& id = q.FieldByName("id");
        kf::db::Field& nome = q.FieldByName("nome");
        kf::db::Field& valor = q.FieldByName("valor");
        kf::db::Field& quando = q.FieldByName("quando");
        for (; !q.Eof(); q.Next()) {
            check2 += id.AsLargeInt();
            check2 += nome.AsString().size();
            check2 += valor.AsCents();
            check2 += quando.AsDateTime().isValid() ? 19 : 0;
        }
        best_query = std::min(best_query, seconds(t1));
        q.Close();

        auto t2 = std::chrono::steady_clock::now();
        kf::db::Query onDemand;
        onDemand.SetSQLText(QString::fromLatin1(sql));
        // Has to be set before Open, which is where the choice between reading everything and
        // reading the first batch takes effect.
        onDemand.SetFetchOnDemand(true);
        onDemand.Open();
        // The clock t2 is read twice: here for the first batch, and after the loop for all rows.
        // The on-demand total therefore includes the first batch and compares directly with the
        // other two.
        best_first = std::min(best_first, seconds(t2));
        kf::db::Field& id2 = onDemand.FieldByName("id");
        kf::db::Field& nome2 = onDemand.FieldByName("nome");
        kf::db::Field& valor2 = onDemand.FieldByName("valor");
        kf::db::Field& quando2 = onDemand.FieldByName("quando");
        for (; !onDemand.Eof(); onDemand.Next()) {
            check2 += id2.AsLargeInt();
            check2 += nome2.AsString().size();
            check2 += valor2.AsCents();
            check2 += quando2.AsDateTime().isValid() ? 19 : 0;
        }
        best_on_demand = std::min(best_on_demand, seconds(t2));
    }
    kf::host::exec(conn.get(), "DROP TABLE kepra.bench_rows");
    std::printf("rows %d\n", kRows);
    std::printf("libpq_seconds %.4f\n", best_libpq);
    std::printf("query_seconds %.4f\n", best_query);
    // Best round against best round: 0.06 s for Query and 0.04 s for libpq would print 1.50.
    std::printf("query_to_libpq_ratio %.2f\n", best_query / best_libpq);
    std::printf("on_demand_first_batch_seconds %.4f\n", best_first);
    std::printf("on_demand_seconds %.4f\n", best_on_demand);
    std::printf("on_demand_to_libpq_ratio %.2f\n", best_on_demand / best_libpq);
    // The sums are not compared with each other, since check2 adds up two loops per round. A sum
    // that is not positive, as from an empty table, makes the exit code 1.
    return check1 > 0 && check2 > 0 ? 0 : 1;
}
