#include "core/db/connection.h"

#include "core/db/errors.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kf::db {

namespace {
std::atomic<unsigned long> statementSerial{0};

// Statements that manage the transaction itself cannot run under a savepoint.
bool isTransactionControl(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
        ++j;
    std::string word = text.substr(i, j - i);
    for (auto& c : word)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return word == "BEGIN" || word == "START" || word == "COMMIT" || word == "END" || word == "ROLLBACK"
        || word == "SAVEPOINT" || word == "RELEASE" || word == "ABORT";
}

QString serverMessage(const PGresult* r, PGconn* conn)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary)
        return QString::fromUtf8(primary);
    QString m = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return m.isEmpty() ? QStringLiteral("Erro de comunicação com o banco de dados") : m;
}
} // namespace

Result checked(Result result, PGconn* conn)
{
    ExecStatusType st = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY || st == PGRES_SINGLE_TUPLE)
        return result;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(serverMessage(result.get(), conn), state ? QString::fromLatin1(state) : QString());
}

Connection::Connection(PGconn* handle, bool owns) : conn_(handle), owns_(owns) {}

Connection::~Connection()
{
    if (active_)
        active_->conn_ = nullptr;
    if (owns_ && conn_) {
        PQfinish(conn_);
        return;
    }
    // The host's session goes on: leave no statement of ours prepared in it,
    // nor a function of our blocks.
    if (conn_ && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        for (const auto& [key, name] : prepared_)
            PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
        for (const auto& [name, made] : blockFunctions_)
            if (made)
                PQclear(PQexec(conn_, ("DROP FUNCTION IF EXISTS pg_temp." + name + "()").c_str()));
    }
}

std::unique_ptr<Connection> Connection::open(const std::vector<std::pair<std::string, std::string>>& keywords)
{
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : keywords) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names host and user, never the password.
        QString msg = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("sem memória");
        if (conn)
            PQfinish(conn);
        throw DatabaseError(msg);
    }
    return std::make_unique<Connection>(conn, true);
}

bool Connection::inTransaction() const
{
    // A forward-only read runs only outside a transaction; while it is open
    // libpq reports the query as active.
    if (active_)
        return false;
    PGTransactionStatusType st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

void Connection::commit()
{
    freeForStatement();
    libraryTransaction_ = false;
    Result r = checked(Result(PQexec(conn_, "COMMIT")), conn_);
    // A transaction in which a statement failed is rolled back by COMMIT.
    if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
        throw DatabaseError(QStringLiteral("A transação foi desfeita porque um de seus comandos falhou"));
}

void Connection::rollback()
{
    libraryTransaction_ = false;
    executeCommand("ROLLBACK");
}

void Connection::beginLibraryTransaction()
{
    executeCommand("BEGIN");
    libraryTransaction_ = true;
}

bool Connection::libraryTransaction() const
{
    // Ended behind the library's back (a COMMIT sent as a statement): not the library's any more.
    return libraryTransaction_ && inTransaction();
}

void Connection::executeCommand(const char* sql)
{
    freeForStatement();
    checked(Result(PQexec(conn_, sql)), conn_);
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE)
        libraryTransaction_ = false;
}

void Connection::applySessionDefaults(const QString& timeZone)
{
    freeForStatement();
    executeCommand("SET search_path = oracle, pg_catalog, public");
    executeCommand("SET DateStyle = 'ISO, DMY'");
    std::string tz = timeZone.toStdString();
    const char* values[1] = {tz.c_str()};
    checked(Result(PQexecParams(conn_, "SELECT pg_catalog.set_config('TimeZone', $1, false)", 1, nullptr, values,
                                nullptr, nullptr, 0)),
            conn_);
}

std::string Connection::cacheKey(const dialect::Statement& statement, const std::vector<BoundValue>& values)
{
    std::string key = statement.text;
    key.push_back('\0');
    for (const auto& v : values) {
        key += std::to_string(v.type);
        key.push_back(',');
    }
    return key;
}

const std::string& Connection::preparedName(const dialect::Statement& statement, const std::vector<BoundValue>& values)
{
    std::string key = cacheKey(statement, values);
    auto it = prepared_.find(key);
    if (it != prepared_.end())
        return it->second;
    if (prepared_.size() >= 512) {
        // A session that runs ever new statements: forget the old ones.
        for (const auto& [k, name] : prepared_) {
            std::string sql = "DEALLOCATE " + name;
            PQclear(PQexec(conn_, sql.c_str()));
        }
        prepared_.clear();
    }
    // The host and the library each carry this code and may share one
    // session: the address of this copy's counter keeps their names apart.
    static const std::string prefix = [] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "kf_%llx_", static_cast<unsigned long long>(
                                                        reinterpret_cast<std::uintptr_t>(&statementSerial)));
        return std::string(buf);
    }();
    std::string name = prefix + std::to_string(++statementSerial);
    std::vector<Oid> types;
    types.reserve(values.size());
    for (const auto& v : values)
        types.push_back(v.type);
    checked(Result(PQprepare(conn_, name.c_str(), statement.text.c_str(), int(types.size()), types.data())), conn_);
    return prepared_.emplace(std::move(key), std::move(name)).first->second;
}

Result Connection::run(const dialect::Statement& statement, const std::vector<BoundValue>& values)
{
    freeForStatement();
    if (isTransactionControl(statement.text)) {
        if (!values.empty())
            throw DatabaseError(QStringLiteral("Comando de transação não aceita parâmetros"));
        Result r = checked(Result(PQexec(conn_, statement.text.c_str())), conn_);
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE)
            libraryTransaction_ = false;
        return r;
    }
    std::vector<const char*> texts;
    std::vector<int> lengths;
    texts.reserve(values.size());
    lengths.reserve(values.size());
    for (const auto& v : values) {
        texts.push_back(v.text ? v.text->constData() : nullptr);
        lengths.push_back(v.text ? int(v.text->size()) : 0);
    }
    const std::string& name = preparedName(statement, values);
    return checked(Result(PQexecPrepared(conn_, name.c_str(), int(values.size()), texts.data(), lengths.data(),
                                         nullptr, 0)),
                   conn_);
}

void Connection::forget(const dialect::Statement& statement, const std::vector<BoundValue>& values)
{
    prepared_.erase(cacheKey(statement, values));
}

Result Connection::execute(const dialect::Statement& statement, const std::vector<BoundValue>& values)
{
    freeForStatement();
    const bool control = isTransactionControl(statement.text);
    const bool underSavepoint = !control && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    for (int attempt = 0;; ++attempt) {
        if (underSavepoint)
            executeCommand("SAVEPOINT kf_statement");
        try {
            Result r = run(statement, values);
            if (underSavepoint)
                executeCommand("RELEASE SAVEPOINT kf_statement");
            return r;
        } catch (const DatabaseError& e) {
            if (underSavepoint) {
                PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT kf_statement"));
                PQclear(PQexec(conn_, "RELEASE SAVEPOINT kf_statement"));
            }
            // The host discarded the session's prepared statements (DISCARD
            // ALL): prepare again, once.
            if (e.sqlState() == QLatin1String("26000") && attempt == 0 && !control) {
                forget(statement, values);
                continue;
            }
            throw;
        }
    }
}

void Connection::freeForStatement()
{
    if (active_)
        active_->buffer();
}

std::unique_ptr<RowStream> Connection::stream(const dialect::Statement& statement, const std::vector<BoundValue>& values,
                                              Result& first)
{
    if (inTransaction() || isTransactionControl(statement.text)) {
        first = execute(statement, values);
        return nullptr;
    }
    freeForStatement();
    std::vector<const char*> texts;
    std::vector<int> lengths;
    for (const auto& v : values) {
        texts.push_back(v.text ? v.text->constData() : nullptr);
        lengths.push_back(v.text ? int(v.text->size()) : 0);
    }
    for (int attempt = 0;; ++attempt) {
        const std::string name = preparedName(statement, values);
        if (!PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), texts.data(), lengths.data(), nullptr, 0))
            throw DatabaseError(serverMessage(nullptr, conn_));
        PQsetSingleRowMode(conn_);
        std::unique_ptr<RowStream> s(new RowStream(*this));
        active_ = s.get();
        try {
            first = s->fetch();
            if (!first)
                throw DatabaseError(serverMessage(nullptr, conn_));
            if (PQresultStatus(first.get()) != PGRES_SINGLE_TUPLE)
                return nullptr; // an empty result: the stream has ended
            return s;
        } catch (const DatabaseError& e) {
            s.reset();
            // The host discarded the session's prepared statements: prepare again, once.
            if (e.sqlState() != QLatin1String("26000") || attempt > 0)
                throw;
            for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
                if (it->second == name) {
                    prepared_.erase(it);
                    break;
                }
        }
    }
}

// ---- RowStream ----------------------------------------------------------

RowStream::~RowStream()
{
    // Rows nobody reads any more: a failure among them concerns no one.
    while (conn_)
        try {
            fetch();
        } catch (const DatabaseError&) {
        }
}

Result RowStream::fetch()
{
    if (!conn_)
        return nullptr;
    Result r(PQgetResult(conn_->conn_));
    if (r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE)
        return r;
    // The end (or a failure): read what is left of the query, free the connection.
    PGconn* c = conn_->conn_;
    while (PGresult* rest = PQgetResult(c))
        PQclear(rest);
    conn_->active_ = nullptr;
    conn_ = nullptr;
    if (!r)
        return nullptr;
    // The end, with the columns (an empty result's only answer), or the failure raised.
    return checked(std::move(r), c);
}

void RowStream::buffer()
{
    while (conn_)
        if (Result r = fetch(); r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE)
            pending_.push_back(std::move(r));
}

Result RowStream::next()
{
    if (!pending_.empty()) {
        Result r = std::move(pending_.front());
        pending_.pop_front();
        return r;
    }
    Result r = fetch();
    return r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE ? std::move(r) : nullptr;
}

} // namespace kf::db
