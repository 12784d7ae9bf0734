/*
 * Opens libpq sessions and runs statements on them, turning failures into std::runtime_error.
 * connect passes the new session through applySessionSettings, which itself uses exec and scalar,
 * so a caller gets either a configured connection or an exception. Both statement helpers free
 * their PGresult on success and on a server error.
 */
#include "host/host_connection.h"

#include <QtGlobal>

#include <stdexcept>
#include <vector>

namespace kf::host {

namespace {
std::string serverError(PGresult* r, PGconn* conn)
{
    // libpq may return a null result, for instance when memory runs out; the connection then holds
    // the only message.
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return primary ? std::string(primary) : std::string(PQerrorMessage(conn));
}
} // namespace

Conn connect(const std::string& dsn)
{
    Conn conn(PQconnectdb(dsn.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(conn ? PQerrorMessage(conn.get()) : "memória insuficiente para a conexão");
    applySessionSettings(conn.get());
    return conn;
}

void exec(PGconn* conn, const std::string& sql)
{
    PGresult* r = PQexec(conn, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // Copied before PQclear, which frees the result that holds the text.
        std::string msg = serverError(r, conn);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    PQclear(r);
}

std::string scalar(PGconn* conn, const std::string& sql, std::initializer_list<std::string> params)
{
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
    PGresult* r = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string msg = serverError(r, conn);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    std::string out;
    // No row and a NULL value both come back as an empty string.
    if (st == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        out = PQgetvalue(r, 0, 0);
    PQclear(r);
    return out;
}

void applySessionSettings(PGconn* conn)
{
    exec(conn, "SET search_path = oracle, pg_catalog, public");
    exec(conn, "SET DateStyle = 'ISO, DMY'");
    // JIT compilation makes the system's short queries slower once their tables are analysed.
    exec(conn, "SET jit = off");
    QString tz = qEnvironmentVariable("KF_TIMEZONE");
    if (tz.isEmpty())
        tz = QStringLiteral("America/Sao_Paulo");
    // SET accepts no bind parameters, set_config does; false makes the zone last for the session,
    // not just the transaction.
    scalar(conn, "SELECT pg_catalog.set_config('TimeZone', $1, false)", {tz.toStdString()});
}

} // namespace kf::host
