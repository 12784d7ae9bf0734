#include "core/db/connection.h"

#include "core/db/errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace kf::db {

namespace {
std::atomic<unsigned long> statementSerial{0};

constexpr unsigned kTextType = 25, kInt4Type = 23, kInt8Type = 20, kNumericType = 1700;

// One change of the types bound: parameters of type `from` (with nullsOnly,
// only those whose value is NULL) go as `to` (0: untyped).
struct Retype {
    unsigned int from, to;
    bool nullsOnly = false;
};

// The other typings to try, in order, for a statement that failed to prepare
// with the types bound, by the failure's state; each applies its changes in turn.
// - Untyped parameters where the server finds no type (an ambiguous function
//   or operator, a polymorphic one given only unknowns, a parameter with no
//   type from its context): as text; then their NULLs (empty texts) as
//   numbers, whose type changes no answer of a NULL (NVL(:x, 0) given an
//   empty text).
// - Numbers for which no function or operator exists: integers (int8) as
//   int4, which PostgreSQL's text functions take (SUBSTR, LPAD, ROUND(n,
//   :casas)); then integers, then all numbers untyped, converted as a bound
//   text is (a number against a varchar column, SUBSTR(t, :n) of a float).
struct Attempt {
    std::initializer_list<std::string_view> states;
    std::initializer_list<Retype> changes;
};
const Attempt kAttempts[] = {
    {{"42725", "42804", "42P18"}, {{0, kTextType}}},
    {{"42725", "42804", "42P18"}, {{0, kNumericType, true}, {0, kTextType}}},
    {{"42883"}, {{kInt8Type, kInt4Type}}},
    {{"42883"}, {{kInt8Type, 0}}},
    {{"42883"}, {{kInt8Type, 0}, {kNumericType, 0}}},
};

// Whether some attempt could change the type of a parameter bound so.
bool retypable(unsigned int type)
{
    for (const Attempt& a : kAttempts)
        for (const Retype& r : a.changes)
            if (r.from == type)
                return true;
    return false;
}

// The typings of kAttempts that apply to the failure, each once and none the
// same as the one that failed; none when no retyping can help.
std::vector<std::vector<unsigned int>> retypings(const std::vector<unsigned int>& types,
                                                 const std::vector<BoundValue>& values, const char* sqlState)
{
    std::vector<std::vector<unsigned int>> out;
    if (!sqlState)
        return out;
    for (const Attempt& a : kAttempts) {
        if (std::find(a.states.begin(), a.states.end(), std::string_view(sqlState)) == a.states.end())
            continue;
        std::vector<unsigned int> t = types;
        for (const Retype& r : a.changes)
            for (size_t i = 0; i < t.size(); ++i)
                if (t[i] == r.from && (!r.nullsOnly || !values[i].text))
                    t[i] = r.to;
        if (t != types && std::find(out.begin(), out.end(), t) == out.end())
            out.push_back(std::move(t));
    }
    return out;
}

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

// A data error quotes the value that failed ('invalid input syntax for type
// numeric: "1,5"'), which may be data the user must not see in an error
// dialog: the quoted values go, the message stays.
QString withoutQuotedValues(QString message)
{
    static const QRegularExpression quoted(QStringLiteral(R"(:? ?"[^"]*")"));
    message.remove(quoted);
    return message.simplified();
}

QString serverMessage(const PGresult* r, PGconn* conn)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (primary && *primary)
        return state && std::strncmp(state, "22", 2) == 0 ? withoutQuotedValues(QString::fromUtf8(primary))
                                                          : QString::fromUtf8(primary);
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
        for (const auto& [key, p] : prepared_)
            PQclear(PQexec(conn_, ("DEALLOCATE " + p.name).c_str()));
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
    // While a read streams libpq reports the query as active: the read
    // knows whether it runs inside a transaction.
    if (active_)
        return active_->underSavepoint_;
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
    executeCommand("SET jit = off");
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
        // An untyped NULL may be prepared with another type than an untyped text.
        key.push_back(v.type == 0 && !v.text ? 'n' : ',');
    }
    return key;
}

Result Connection::tryPrepare(const std::string& name, const std::string& text, const std::vector<unsigned int>& types,
                              bool retried)
{
    // Inside a transaction a failed prepare would abort it: where a failure
    // leads to another attempt, try under a savepoint.
    const bool inside = retried && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    if (inside)
        executeCommand("SAVEPOINT kf_prepare");
    Result r(PQprepare(conn_, name.c_str(), text.c_str(), int(types.size()), types.data()));
    const bool ok = r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    if (inside && ok)
        executeCommand("RELEASE SAVEPOINT kf_prepare");
    if (inside && !ok) {
        abandonSavepoint("kf_prepare");
    }
    return ok ? nullptr : std::move(r);
}

const Connection::Prepared& Connection::prepared(const dialect::Statement& statement,
                                                 const std::vector<BoundValue>& values)
{
    std::string key = cacheKey(statement, values);
    auto it = prepared_.find(key);
    if (it != prepared_.end())
        return it->second;
    if (prepared_.size() >= 512) {
        // A session that runs ever new statements: forget the old ones.
        for (const auto& [k, p] : prepared_) {
            std::string sql = "DEALLOCATE " + p.name;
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
    std::vector<unsigned int> types;
    types.reserve(values.size());
    for (const auto& v : values)
        types.push_back(v.type);
    // Texts (and NULLs of no declared type) go untyped, so that the server
    // converts them to what the statement needs, as Oracle does; where the
    // server cannot resolve the statement so, it is typed again.
    const bool retried = std::any_of(types.begin(), types.end(), retypable);
    if (Result failed = tryPrepare(name, statement.text, types, retried)) {
        const auto alternatives = retypings(types, values, PQresultErrorField(failed.get(), PG_DIAG_SQLSTATE));
        bool prepared = false;
        for (size_t i = 0; i < alternatives.size() && !prepared; ++i)
            prepared = !tryPrepare(name, statement.text, alternatives[i], true);
        // Should every one fail, the first failure is the one to report.
        if (!prepared)
            checked(std::move(failed), conn_);
    }
    Prepared p{std::move(name), {}};
    Result described = checked(Result(PQdescribePrepared(conn_, p.name.c_str())), conn_);
    for (int i = 0; i < PQnparams(described.get()); ++i)
        p.serverTypes.push_back(PQparamtype(described.get(), i));
    return prepared_.emplace(std::move(key), std::move(p)).first->second;
}

WireTexts::WireTexts(const std::vector<BoundValue>& values, const std::vector<unsigned int>& serverTypes)
{
    // Reserved whole, so the texts_ pointers into fitted_ stay valid.
    fitted_.reserve(values.size());
    texts_.reserve(values.size());
    lengths_.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& v = values[i];
        if (!v.text) {
            texts_.push_back(nullptr);
            lengths_.push_back(0);
            continue;
        }
        const QByteArray* text = &*v.text;
        if (v.type == 0 && i < serverTypes.size())
            if (std::optional<QByteArray> fit = fitUntypedText(*v.text, fieldTypeOfPg(serverTypes[i])))
                text = &fitted_.emplace_back(std::move(*fit));
        texts_.push_back(text->constData());
        lengths_.push_back(int(text->size()));
    }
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
    const Prepared& p = prepared(statement, values);
    const WireTexts wire(values, p.serverTypes);
    return checked(Result(PQexecPrepared(conn_, p.name.c_str(), int(values.size()), wire.texts(), wire.lengths(),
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
        // A statement prepared before goes with its savepoint in one round
        // trip; a new one is prepared under the savepoint, as a failing
        // prepare must leave the transaction usable too.
        const auto known = underSavepoint ? prepared_.find(cacheKey(statement, values)) : prepared_.end();
        const bool together = known != prepared_.end();
        if (underSavepoint && !together)
            executeCommand("SAVEPOINT kf_statement");
        try {
            if (together)
                return runUnderSavepoint(known->second, values);
            Result r = run(statement, values);
            if (underSavepoint)
                executeCommand("RELEASE SAVEPOINT kf_statement");
            return r;
        } catch (const DatabaseError& e) {
            if (underSavepoint) {
                abandonSavepoint("kf_statement");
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

Result Connection::runUnderSavepoint(const Prepared& p, const std::vector<BoundValue>& values)
{
    const WireTexts wire(values, p.serverTypes);
    const auto send = [this](const char* command) {
        return PQsendQueryParams(conn_, command, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };
    const bool sent = PQenterPipelineMode(conn_) == 1 && send("SAVEPOINT kf_statement")
                      && PQsendQueryPrepared(conn_, p.name.c_str(), int(values.size()), wire.texts(), wire.lengths(),
                                             nullptr, 0) == 1
                      && send("RELEASE SAVEPOINT kf_statement") && PQpipelineSync(conn_) == 1;
    // Each of the three answers in order, each closed by a null; after a
    // failed statement the server skips the release (PIPELINE_ABORTED) up to
    // the sync point, and the caller rolls back to the savepoint.
    Result answers[3];
    if (sent) {
        for (Result& answer : answers) {
            answer.reset(PQgetResult(conn_));
            if (!answer)
                break;
            while (PGresult* more = PQgetResult(conn_))
                PQclear(more);
        }
        while (PGresult* rest = PQgetResult(conn_)) {
            const bool sync = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
            PQclear(rest);
            if (sync)
                break;
        }
    }
    // A session that broke midway may hold answers still: they are dropped
    // until the pipeline can close, so the next statement finds it closed.
    for (int tries = 0; PQpipelineStatus(conn_) != PQ_PIPELINE_OFF && PQexitPipelineMode(conn_) != 1 && tries < 8;
         ++tries)
        while (PGresult* left = PQgetResult(conn_))
            PQclear(left);
    if (!sent)
        throw DatabaseError(serverMessage(nullptr, conn_));
    checked(std::move(answers[0]), conn_);
    Result r = checked(std::move(answers[1]), conn_);
    checked(std::move(answers[2]), conn_);
    return r;
}

void Connection::abandonSavepoint(const std::string& name)
{
    PQclear(PQexec(conn_, ("ROLLBACK TO SAVEPOINT " + name).c_str()));
    PQclear(PQexec(conn_, ("RELEASE SAVEPOINT " + name).c_str()));
}

void Connection::freeForStatement()
{
    if (active_)
        active_->buffer();
}

std::unique_ptr<RowStream> Connection::stream(const dialect::Statement& statement, const std::vector<BoundValue>& values,
                                              Result& first, bool withinTransaction)
{
    if ((inTransaction() && !withinTransaction) || isTransactionControl(statement.text)) {
        first = execute(statement, values);
        return nullptr;
    }
    freeForStatement();
    for (int attempt = 0;; ++attempt) {
        const bool underSavepoint = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        if (underSavepoint)
            executeCommand("SAVEPOINT kf_read");
        std::unique_ptr<RowStream> s;
        try {
            const Prepared& p = prepared(statement, values);
            const WireTexts wire(values, p.serverTypes);
            if (!PQsendQueryPrepared(conn_, p.name.c_str(), int(values.size()), wire.texts(), wire.lengths(), nullptr,
                                     0))
                throw DatabaseError(serverMessage(nullptr, conn_));
        } catch (...) {
            if (underSavepoint)
                abandonSavepoint("kf_read");
            throw;
        }
        PQsetSingleRowMode(conn_);
        s.reset(new RowStream(*this));
        s->underSavepoint_ = underSavepoint;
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
            forget(statement, values);
        }
    }
}

// ---- RowStream ----------------------------------------------------------

RowStream::~RowStream()
{
    if (conn_ && cancelOnClose_)
        cancel();
    // Rows nobody reads any more: a failure among them (the cancel's too)
    // concerns no one.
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
    Connection* owner = conn_;
    PGconn* c = conn_->conn_;
    while (PGresult* rest = PQgetResult(c))
        PQclear(rest);
    conn_->active_ = nullptr;
    conn_ = nullptr;
    if (underSavepoint_) {
        // The transaction goes on as it was before the read, whatever its end.
        underSavepoint_ = false;
        if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK)
            owner->executeCommand("RELEASE SAVEPOINT kf_read");
        else
            owner->abandonSavepoint("kf_read");
    }
    // No end result at all: a statement sent on this connection by code that
    // does not know this read (the host's copy of the data layer) made libpq
    // drop the rows still to come. That is a failure, never an end.
    if (!r)
        throw DatabaseError(QStringLiteral(
            "A leitura dos registros foi interrompida por outro comando na mesma conexão antes de terminar"));
    // The end, with the columns (an empty result's only answer), or the failure raised.
    return checked(std::move(r), c);
}

void RowStream::buffer()
{
    // A failure among the rows still to come belongs to this read, not to the
    // statement that made it buffer them: it is raised after the rows before it.
    try {
        while (conn_)
            if (Result r = fetch(); r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) {
                if (sink_)
                    sink_(std::move(r));
                else
                    pending_.push_back(std::move(r));
            }
    } catch (const DatabaseError& e) {
        failure_ = e;
    }
}

void RowStream::cancel()
{
    // The cancel goes on a connection of its own; a request that arrives
    // once the query has ended is ignored by the server.
    if (PGcancel* c = PQgetCancel(conn_->conn_)) {
        char message[256];
        PQcancel(c, message, int(sizeof message));
        PQfreeCancel(c);
    }
}

Result RowStream::next()
{
    if (!pending_.empty()) {
        Result r = std::move(pending_.front());
        pending_.pop_front();
        return r;
    }
    if (failure_) {
        const DatabaseError e = *failure_;
        failure_.reset();
        throw e;
    }
    Result r = fetch();
    return r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE ? std::move(r) : nullptr;
}

} // namespace kf::db
