// The tests' own clock runs in the sessions' time zone (KF_TIMEZONE, else the
// library's default), so the day a test expects is the server's day at any
// hour of the machine's; processes a test starts inherit it.
#pragma once

#include <cstdlib>
#include <ctime>

namespace kf::test {

inline void RelogioNoFusoDaSessao()
{
    const char* fuso = std::getenv("KF_TIMEZONE");
    setenv("TZ", fuso && *fuso ? fuso : "America/Sao_Paulo", 1);
    tzset();
}

} // namespace kf::test
