// FieldByName lookups per second on an open query of 40 columns, the names
// asked in the case the calling code writes them (upper, lower, mixed), as a
// remittance run asks for every field of every item.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "core/db/database.h"
#include "core/db/query.h"
#include "host/host_connection.h"

#include <QStringList>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kColumns = 40;
constexpr int kLookups = 2000000;
constexpr int kRounds = 3;

} // namespace

int main()
{
    kf::host::Conn conn = kf::host::connect("");
    kf::db::Database db;
    db.attachHandle(conn.get());
    QString select = QStringLiteral("select ");
    QStringList asked;
    for (int c = 0; c < kColumns; ++c) {
        const QString name = QStringLiteral("campo_numero_%1").arg(c);
        select += (c ? QStringLiteral(", ") : QString()) + QString::number(c) + QLatin1Char(' ') + name;
        asked << (c % 3 == 0 ? name.toUpper() : c % 3 == 1 ? name : QStringLiteral("Campo_Numero_%1").arg(c));
    }
    kf::db::Query q;
    q.SetSQLText(select + QStringLiteral(" from dual"));
    q.Open();

    double best = 1e9;
    long long check = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
            check += q.FieldByName(asked[i % kColumns]).Index();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("columns %d\n", kColumns);
    std::printf("field_by_name_lookups_per_second %.0f\n", kLookups / best);
    return check > 0 ? 0 : 1;
}
