// What the data layer's benchmarks share: a session on the benchmark database
// (PGDATABASE) set up as the host sets it, quiet about notices, the time
// since a moment in seconds and the process's resident memory.
#pragma once

#include "host/host_connection.h"

#include <chrono>
#include <fstream>
#include <string>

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

// Resident memory now, in KiB (VmRSS of /proc/self/status; 0 where unreadable).
inline long rssKib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace kf::bench
