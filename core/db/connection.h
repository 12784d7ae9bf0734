// One database session seen through libpq. The session may belong to the
// host (attached, never closed here) or to the library (opened here).
//
// Statement-level rollback: Oracle undoes only a failed statement, while
// PostgreSQL aborts the whole transaction. Inside a transaction every
// statement therefore runs under a savepoint, released on success and rolled
// back to on failure, so a caller that catches an error goes on in the same
// transaction with its earlier work intact.
#pragma once

#include "core/db/dialect.h"
#include "core/db/value.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kf::db {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct BoundValue {
    unsigned int type = 0; // PostgreSQL type id; 0 lets the server infer it
    WireValue text;
};

class Connection {
public:
    // Attaches to an open session; owns == true closes it on destruction.
    Connection(PGconn* handle, bool owns);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a session of the library's own. keywords are libpq's.
    static std::unique_ptr<Connection> open(const std::vector<std::pair<std::string, std::string>>& keywords);

    PGconn* handle() const { return conn_; }
    bool inTransaction() const;

    // Runs one translated statement with its values (in the statement's
    // parameter order). Raises DatabaseError with the server's message.
    Result execute(const dialect::Statement& statement, const std::vector<BoundValue>& values);

    // Runs a statement that takes no parameters and is never prepared
    // (transaction control, session settings).
    void executeCommand(const char* sql);

    // Sets the session settings every connection of the system needs.
    void applySessionDefaults(const QString& timeZone);

private:
    Result run(const dialect::Statement& statement, const std::vector<BoundValue>& values);
    const std::string& preparedName(const dialect::Statement& statement, const std::vector<BoundValue>& values);

    PGconn* conn_;
    bool owns_;
    std::unordered_map<std::string, std::string> prepared_;
};

// Raises DatabaseError for a result that is not a success; returns it otherwise.
Result checked(Result result, PGconn* conn);

} // namespace kf::db
