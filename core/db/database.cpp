/*
 * Keeps a list of the live Database objects so that code holding only a name can reach the session
 * behind it. Each object holds at most one Connection, attached from the host or opened from its
 * parameter lines; startTransaction, commit and rollback go through connection(), which raises an
 * error when there is none. Open datasets register here without being owned. attachHandle and
 * close shut them before the connection goes, because they may still be reading from it.
 */
#include "core/db/database.h"

#include "core/db/dataset.h"
#include "core/db/errors.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>

namespace kf::db {

namespace {
std::vector<Database*>& registry()
{
    // A function-local static is built at first use, so a Database constructed during the static
    // initialisation of another source file still finds the list ready.
    static std::vector<Database*> all;
    return all;
}
} // namespace

QString lineName(const QString& line)
{
    int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString lineValue(const QString& line)
{
    int eq = line.indexOf(QLatin1Char('='));
    // Only the first "=" separates, so "PASSWORD=a=b" gives "a=b". Spaces around it are kept, and
    // a line without one has an empty value.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

Database::Database(QString databaseName) : name_(std::move(databaseName)) { registry().push_back(this); }

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // Destruction must not throw; the session is gone either way.
    }
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Database* Database::find(const QString& databaseName)
{
    // When two objects have names that differ at most in case, the one built first wins.
    for (Database* db : registry())
        if (db->name_.compare(databaseName, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

Database& Database::require(const QString& databaseName)
{
    Database* db = find(databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Banco de dados '%1' não encontrado").arg(databaseName));
    if (!db->connected())
        throw DatabaseError(QStringLiteral("Banco de dados '%1' não está conectado").arg(databaseName));
    return *db;
}

void Database::setParams(const QStringList& lines)
{
    if (connected())
        throw DatabaseError(QStringLiteral("Não é possível alterar os parâmetros de um banco de dados conectado"));
    params_ = lines;
}

QString Database::paramValue(const QString& name) const
{
    for (const QString& line : params_)
        if (lineName(line).compare(name, Qt::CaseInsensitive) == 0)
            return lineValue(line);
    return {};
}

void Database::attachHandle(PGconn* handle)
{
    // Attaching the handle already in use changes nothing, so its open datasets survive.
    if (connection_ && connection_->handle() == handle)
        return;
    closeDataSets();
    connection_.reset();
    if (handle)
        connection_ = std::make_unique<Connection>(handle, false);
}

PGconn* Database::handle() const { return connection_ ? connection_->handle() : nullptr; }

QString Database::sessionTimeZone()
{
    QString tz = qEnvironmentVariable("KF_TIMEZONE");
    return tz.isEmpty() ? QStringLiteral("America/Sao_Paulo") : tz;
}

void Database::open()
{
    if (connected())
        return;
    std::vector<std::pair<std::string, std::string>> keywords;
    // An empty or absent parameter is left out of the keywords instead of being passed as an empty
    // string.
    QString server = paramValue(QStringLiteral("SERVER NAME"));
    if (!server.isEmpty())
        keywords.emplace_back("dbname", server.toStdString());
    QString user = paramValue(QStringLiteral("USER NAME"));
    if (!user.isEmpty())
        keywords.emplace_back("user", user.toStdString());
    QString password = paramValue(QStringLiteral("PASSWORD"));
    if (!password.isEmpty())
        keywords.emplace_back("password", password.toStdString());
    keywords.emplace_back("application_name", "keprafin");
    auto conn = Connection::open(keywords);
    conn->applySessionDefaults(sessionTimeZone());
    // Stored only once the session defaults are applied: if a call above throws, the database
    // stays unconnected. It must be in place before afterConnect, whose handler receives this
    // object and may use its connection.
    connection_ = std::move(conn);
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A failing after-connect step fails the connection attempt.
            connection_.reset();
            throw;
        }
    }
}

void Database::close()
{
    closeDataSets();
    connection_.reset();
}

void Database::startTransaction()
{
    if (connection().inTransaction())
        throw DatabaseError(QStringLiteral("Já existe uma transação ativa"));
    connection().beginLibraryTransaction();
}

void Database::commit() { connection().commit(); }

void Database::rollback() { connection().rollback(); }

// Answers false when nothing is connected, where connection() would throw.
bool Database::inTransaction() const { return connection_ && connection_->inTransaction(); }

Connection& Database::connection()
{
    if (!connection_)
        throw DatabaseError(QStringLiteral("Banco de dados '%1' não está conectado").arg(name_));
    return *connection_;
}

void Database::closeDataSets()
{
    // Closing may unregister; walk a copy.
    std::vector<Dataset*> open = datasets_;
    for (Dataset* ds : open)
        ds->Close();
    datasets_.clear();
}

void Database::registerDataset(Dataset* dataset)
{
    // A dataset is listed once however often it registers, so closeDataSets visits it once.
    if (std::find(datasets_.begin(), datasets_.end(), dataset) == datasets_.end())
        datasets_.push_back(dataset);
}

void Database::unregisterDataset(Dataset* dataset)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), dataset), datasets_.end());
}

} // namespace kf::db
