// What the printing benchmarks share: each measured run goes in a child
// process of its own (so each peak memory figure belongs to one run alone),
// started by the parent with "--child <kind> <size>" and answering one line
// of numbers; the parent keeps each kind's best time and largest peak.
#pragma once

#include "core/db/database.h"
#include "host/host_connection.h"

#include <QApplication>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace kf::bench {

inline double secondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline long peakRssKib()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The child's answer: its figures, the last one its peak memory.
inline void answer(const std::vector<double>& figures)
{
    for (double f : figures)
        std::printf("%.6f ", f);
    std::printf("%ld\n", peakRssKib());
}

struct ChildFigures {
    std::vector<double> figures; // as answered; seconds are minimised
    long rssKib = 0;             // maximised
};

// Runs `rounds` children of one kind and size; figures flagged in `minimise`
// keep their smallest value, the others their last.
inline ChildFigures runChildren(const char* self, const char* kind, long size, int rounds, int count,
                                const std::vector<bool>& minimise)
{
    ChildFigures best;
    best.figures.assign(size_t(count), 1e300);
    for (int r = 0; r < rounds; ++r) {
        const std::string cmd = std::string("'") + self + "' --child " + kind + " " + std::to_string(size);
        FILE* out = popen(cmd.c_str(), "r");
        std::vector<double> got(static_cast<size_t>(count), 0.0);
        long rss = 0;
        bool ok = out != nullptr;
        for (int i = 0; ok && i < count; ++i)
            ok = std::fscanf(out, "%lf", &got[size_t(i)]) == 1;
        ok = ok && std::fscanf(out, "%ld", &rss) == 1;
        if (!out || pclose(out) != 0 || !ok) {
            std::fprintf(stderr, "%s failed\n", cmd.c_str());
            std::exit(1);
        }
        for (int i = 0; i < count; ++i)
            best.figures[size_t(i)] = minimise[size_t(i)] ? std::min(best.figures[size_t(i)], got[size_t(i)]) : got[size_t(i)];
        best.rssKib = std::max(best.rssKib, rss);
    }
    return best;
}

// Rows of payable titles, ten columns of the usual kinds (integer, text with
// leading zeros, texts, money, rates, date-times), `rows` of them.
inline std::string titlesSelect(int rows)
{
    return "SELECT g::integer codigo, lpad(g::text, 14, '0') documento, "
           "'Fornecedor ' || g || ' Comércio de Peças Ltda' fornecedor, "
           "(array['São Paulo', 'Chapecó', 'Belo Horizonte', 'Joinville'])[g % 4 + 1] cidade, "
           "(g * 1.25)::numeric(15,2) valor, (g % 97 * 0.01)::numeric(15,4) juros, "
           "cast(timestamp '2026-01-01 08:30:00' + g * interval '1 minute' as timestamp(0)) emissao, "
           "cast(timestamp '2026-02-01' + (g % 60) * interval '1 day' as timestamp(0)) vencimento, "
           "(g % 12 + 1)::integer parcela, 'Parcela ' || (g % 12 + 1) || ' de 12' observacao "
           "FROM generate_series(1, " + std::to_string(rows) + ") g";
}

// A child's set-up: the GUI application (offscreen unless told otherwise)
// and the library's database on a session of its own.
inline int& offscreen(int& argc)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

struct ChildSession {
    ChildSession(int& argc, char** argv) : app(offscreen(argc), argv), conn(host::connect(""))
    {
        database.attachHandle(conn.get());
    }
    ~ChildSession() { database.attachHandle(nullptr); }
    QApplication app;
    host::Conn conn;
    db::Database database;
};

// The parent's set-up: a runtime folder for the children's GUI (else Qt
// warns at every start) and the table of generated rows they read, dropped
// at the end.
class BenchTable {
public:
    BenchTable(const std::string& table, const std::string& select) : table_(table)
    {
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        conn_ = host::connect("");
        host::exec(conn_.get(), "SET client_min_messages = warning");
        host::exec(conn_.get(), "DROP TABLE IF EXISTS " + table_);
        host::exec(conn_.get(), "CREATE TABLE " + table_ + " AS " + select);
        host::exec(conn_.get(), "ANALYZE " + table_);
    }
    ~BenchTable() { host::exec(conn_.get(), "DROP TABLE " + table_); }
    BenchTable(const BenchTable&) = delete;
    BenchTable& operator=(const BenchTable&) = delete;

private:
    QTemporaryDir runtime_;
    std::string table_;
    host::Conn conn_;
};

} // namespace kf::bench
