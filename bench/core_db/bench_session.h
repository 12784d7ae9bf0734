// What the data layer's benchmarks share: a session on the benchmark database
// (PGDATABASE) set up as the host sets it, quiet about notices, and the time
// since a moment in seconds.
#pragma once

#include "host/host_connection.h"

#include <QFile>

#include <chrono>

namespace kf::bench {

inline kf::host::Conn session()
{
    kf::host::Conn conn = kf::host::connect("");
    kf::host::exec(conn.get(), "SET client_min_messages = warning");
    return conn;
}

inline double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's resident memory in KiB (0 when /proc is not there).
inline long rssKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace kf::bench
