// How the reference host opens its database session: libpq, with the session
// settings the host's connection carries (search path with the Oracle
// compatibility schema first, the date style, the time zone from settings).
#pragma once

#include <libpq-fe.h>

#include <QString>

#include <memory>
#include <string>

namespace kf::host {

struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnDeleter>;

// dsn: a libpq connection string; empty takes libpq's environment (PGHOST ...).
// Raises std::runtime_error with libpq's message.
Conn connect(const std::string& dsn);
// Runs SQL that takes no parameters; raises with the server's message.
void exec(PGconn* conn, const std::string& sql);
// Runs a statement with text parameters; returns the first column of the first row.
std::string scalar(PGconn* conn, const std::string& sql, std::initializer_list<std::string> params = {});
// The session settings of every connection of the host.
void applySessionSettings(PGconn* conn);

} // namespace kf::host
