// One database session seen through libpq. The session may belong to the
// host (attached, never closed here) or to the library (opened here).
//
// Statement-level rollback: Oracle undoes only a failed statement, while
// PostgreSQL aborts the whole transaction. Inside a transaction every
// statement therefore runs under a savepoint, released on success and rolled
// back to on failure, so a caller that catches an error goes on in the same
// transaction with its earlier work intact. A statement already prepared
// is sent together with its savepoint and release in one pipeline, so the
// savepoint costs no round trip of its own.
//
// Binding: a value goes with the type its parameter declares (a NULL too);
// a text goes untyped, so that the server converts it to what the statement
// needs, as Oracle converts a text compared with a number or a date. Where the
// server finds no type for an untyped parameter (an ambiguous or polymorphic
// function such as NVL(:t, 'x'), or :x IS NULL) the statement is prepared
// once more with those parameters as text, and should that fail too, with
// their NULLs as numbers (NVL(:x, 0) given an empty text). Integers go as
// int8 and other numbers as numeric; where no function takes them
// (SUBSTR(t, :i), a varchar key = :n) integers are tried as int4, then the
// numbers untyped. The types the server gave are kept
// with the prepared statement, and an untyped text for a number or a date is
// written as the server reads it whatever the session's settings ("1,5",
// "05/03/2024").
#pragma once

#include "core/db/block_runner.h"
#include "core/db/dialect.h"
#include "core/db/errors.h"
#include "core/db/value.h"

#include <libpq-fe.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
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

class RowStream;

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

    // Runs a query row by row (libpq's single-row mode), so that the client
    // holds one row at a time. `first` receives the first row (or, for an
    // empty result, the end with the column descriptions); the stream gives
    // the others. Returns null when there is nothing more to read, and inside
    // a transaction, where the statement runs under its savepoint as
    // execute() runs it and `first` holds the whole result. Any other
    // statement sent on this connection while a stream is open first reads
    // the stream's remaining rows into its buffer, so nothing breaks; it only
    // costs the memory saved. A statement sent on the same session by code
    // that does not know the stream (the host's own copy of this layer) makes
    // libpq drop the rows still to come: the stream then raises, never ends.
    //
    // With withinTransaction, a read inside a transaction streams too: the
    // query runs under the savepoint kf_read, released when its last row has
    // come and rolled back to when it fails or is cancelled, so a failure
    // midway leaves the transaction as it was. Another statement, a commit or
    // a rollback through this connection first reads the remaining rows, so
    // the reader keeps them all.
    std::unique_ptr<RowStream> stream(const dialect::Statement& statement, const std::vector<BoundValue>& values,
                                      Result& first, bool withinTransaction = false);

    // Commits; raises when the server rolled the transaction back instead.
    void commit();
    void rollback();

    // A transaction the library itself begins (Database::startTransaction):
    // a block's COMMIT ends only such a transaction (block_runner.h).
    void beginLibraryTransaction();
    // Whether the open transaction is the one the library began.
    bool libraryTransaction() const;
    // Units of work open on this session (unit_of_work.h); while any is, a
    // block runs without its COMMIT.
    int openUnits() const { return units_; }
    void unitOpened() { ++units_; }
    void unitClosed() { --units_; }

    // Runs a statement that takes no parameters and is never prepared
    // (transaction control, session settings).
    void executeCommand(const char* sql);

    // Sets the session settings every connection of the system needs
    // (search path, date style, time zone, no JIT compilation: it makes the
    // short queries of the system slower as soon as their tables are analysed).
    void applySessionDefaults(const QString& timeZone);

private:
    friend class RowStream;
    friend class BlockRunner;  // runs a block's statements as one, under its own savepoint
    friend class BlockSession;
    void freeForStatement(); // buffers the rows of an open stream
    // Undoes the work since the savepoint and drops it, on the way out of a
    // failure: a failure of its own would add nothing to the one raised.
    void abandonSavepoint(const std::string& name);
    Result run(const dialect::Statement& statement, const std::vector<BoundValue>& values);
    struct Prepared;
    // SAVEPOINT kf_statement, the prepared statement and its RELEASE sent at
    // once (libpq's pipeline) and read back in order: one round trip.
    Result runUnderSavepoint(const Prepared& p, const std::vector<BoundValue>& values);
    // A statement prepared on the server, with the type the server gave each
    // parameter (those sent untyped included).
    struct Prepared {
        std::string name;
        std::vector<unsigned int> serverTypes;
    };
    const Prepared& prepared(const dialect::Statement& statement, const std::vector<BoundValue>& values);
    // Null on success, else the failed result; with retried, a failure leaves
    // the transaction as it was.
    Result tryPrepare(const std::string& name, const std::string& text, const std::vector<unsigned int>& types,
                      bool retried);
    static std::string cacheKey(const dialect::Statement& statement, const std::vector<BoundValue>& values);
    void forget(const dialect::Statement& statement, const std::vector<BoundValue>& values);

    PGconn* conn_;
    bool owns_;
    std::unordered_map<std::string, Prepared> prepared_;
    RowStream* active_ = nullptr;
    bool libraryTransaction_ = false;
    int units_ = 0;
    // Stored routines met in blocks, as the catalogue describes them.
    std::unordered_map<std::string, Routine> routines_;
    // Temporary functions of procedural blocks: made (true) or refused (false).
    std::unordered_map<std::string, bool> blockFunctions_;
};

// The rows still to come of a query run by Connection::stream.
class RowStream {
public:
    // Reads and drops the rows not read; with cancelOnClose, asks the server
    // to stop the query first, so closing early costs no more rows.
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // The next row as a one-row result; null at the end. Raises
    // DatabaseError when the server fails the query midway.
    Result next();

    // Rows read ahead because the connection was needed by another
    // statement go to the sink (their reader's own storage) instead of being
    // held here, one result each.
    void setSink(std::function<void(Result)> sink) { sink_ = std::move(sink); }
    void setCancelOnClose(bool on) { cancelOnClose_ = on; }
    // Whether the query is still running on the connection.
    bool reading() const { return conn_ != nullptr; }

private:
    friend class Connection;
    explicit RowStream(Connection& connection) : conn_(&connection) {}
    Result fetch(); // from the connection; null at the end
    void buffer();  // reads every remaining row into pending_ (or the sink)
    void cancel();  // asks the server to stop the query

    Connection* conn_;
    std::deque<Result> pending_;
    std::optional<DatabaseError> failure_; // met while buffering, raised after pending_
    std::function<void(Result)> sink_;
    bool underSavepoint_ = false; // runs under kf_read inside a transaction
    bool cancelOnClose_ = false;
};

// The texts sent for a statement's values, fitted to the types the server
// gave the parameters: a text sent untyped for a number or a date is written
// as the server reads it whatever the session's settings (decimal comma,
// day/month/year), as Oracle converts it under the Brazilian session.
class WireTexts {
public:
    WireTexts(const std::vector<BoundValue>& values, const std::vector<unsigned int>& serverTypes);
    const char* const* texts() const { return texts_.data(); }
    const int* lengths() const { return lengths_.data(); }

private:
    std::vector<QByteArray> fitted_;
    std::vector<const char*> texts_;
    std::vector<int> lengths_;
};

// Raises DatabaseError for a result that is not a success; returns it
// otherwise. The message is the server's, without the values it quotes.
Result checked(Result result, PGconn* conn);

} // namespace kf::db
