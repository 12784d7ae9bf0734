// PL/SQL blocks run through Query::ExecSQL, each form on its own: a block of
// calls, a straight block of DML with COMMIT, a procedural block (variables,
// IF, an OUT value) and RETURNING INTO. Prints blocks per second per form.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "core/db/database.h"
#include "core/db/query.h"
#include "bench/core_db/bench_session.h"

#include <cstdio>

namespace {

constexpr int kRuns = 2000;

using kf::bench::seconds;

} // namespace

int main()
{
    kf::host::Conn conn = kf::bench::session();
    kf::host::exec(conn.get(), "DROP TABLE IF EXISTS kepra.bench_bloco");
    kf::host::exec(conn.get(), "CREATE TABLE kepra.bench_bloco (id bigint PRIMARY KEY, nome varchar(40), valor numeric(15,2))");
    kf::db::Database db;
    db.attachHandle(conn.get());
    kf::host::exec(conn.get(), "SET search_path = oracle, pg_catalog, public");

    const struct {
        const char* form;
        const char* sql;
    } forms[] = {
        {"block of calls", "BEGIN KEPRA.PKG_KEPRA.SET_EMPRESA(:v); END;"},
        {"DML and COMMIT", "BEGIN INSERT INTO KEPRA.BENCH_BLOCO (ID, VALOR) VALUES (:id, :v); COMMIT; END;"},
        {"procedural", "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM KEPRA.BENCH_BLOCO WHERE ID = :id; "
                       "IF n = 0 THEN INSERT INTO KEPRA.BENCH_BLOCO (ID, VALOR) VALUES (:id, :v); END IF; "
                       ":saida := n + :v; END;"},
        {"RETURNING INTO", "UPDATE KEPRA.BENCH_BLOCO SET NOME = 'x' WHERE ID = :id RETURNING VALOR INTO :saida"},
    };
    long long id = 0;
    for (const auto& f : forms) {
        kf::db::Query q;
        q.SetSQLText(QString::fromUtf8(f.sql));
        auto t0 = std::chrono::steady_clock::now();
        kf::db::Params& p = q.GetParams();
        for (int i = 0; i < kRuns; ++i) {
            if (kf::db::Param* x = p.FindParam(QStringLiteral("id")))
                x->SetAsInteger(f.sql[0] == 'U' ? 1 + i : ++id);
            if (kf::db::Param* x = p.FindParam(QStringLiteral("v")))
                x->SetAsFloat(1.5);
            if (kf::db::Param* x = p.FindParam(QStringLiteral("saida")))
                x->Clear();
            q.ExecSQL();
        }
        std::printf("%s: %.0f blocks/s\n", f.form, kRuns / seconds(t0));
    }
    kf::host::exec(conn.get(), "DROP TABLE kepra.bench_bloco");
    return 0;
}
