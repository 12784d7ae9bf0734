// The unit of work (unit_of_work.h): own transaction or a savepoint of its own.
#include "core/db/unit_of_work.h"

#include "core/db/errors.h"
#include "core/db/query.h"

#include <QRegularExpression>

namespace kf::db {

namespace {
// The name is pasted into SQL text without quotes, hence the check. It allows 63 characters,
// PostgreSQL's usual identifier limit; an empty name becomes kf_unidade_ plus the depth, such as
// kf_unidade_2 inside one open unit.
QString checkedName(const QString& name, int depth)
{
    if (name.isEmpty())
        return QStringLiteral("kf_unidade_%1").arg(depth);
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de savepoint inválido: %1").arg(name));
    return name;
}

void control(Connection& c, const QString& sql) { c.executeCommand(sql.toUtf8().constData()); }
} // namespace

UnitOfWork::UnitOfWork(Database& db, Mode mode, const QString& savepoint)
    : db_(db), conn_(db.connection()), mode_(mode), own_(!conn_.inTransaction())
{
    // Checked before any command is sent and even when no savepoint is needed, so a bad name fails
    // alike in both cases with nothing to undo.
    const QString name = checkedName(savepoint, conn_.openUnits() + 1);
    if (own_) {
        control(conn_, QStringLiteral("BEGIN"));
    } else {
        savepoint_ = name;
        control(conn_, QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    // Counted once BEGIN or SAVEPOINT has succeeded; a failure there leaves the count as it was.
    conn_.unitOpened();
    try {
        // Local to the unit: a savepoint's rollback restores the setting.
        if (mode_ == Mode::ReadOnly)
            control(conn_, QStringLiteral("SET LOCAL transaction_read_only = on"));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the unit is ended
        // here.
        end(false);
        throw;
    }
}

UnitOfWork::~UnitOfWork()
{
    if (!active_)
        return;
    try {
        end(false);
    } catch (...) {
        // The session may be gone; nothing is left to undo then.
    }
}

void UnitOfWork::commit()
{
    if (!active_)
        throw DatabaseError(QStringLiteral("A unidade de trabalho já foi encerrada"));
    end(mode_ == Mode::ReadWrite);
}

void UnitOfWork::rollback()
{
    if (active_)
        end(false);
}

void UnitOfWork::end(bool keep)
{
    if (active_)
        conn_.unitClosed();
    // Cleared before the commands run: if one throws, the destructor will not try to end the unit
    // a second time.
    active_ = false;
    if (own_) {
        if (keep)
            conn_.commit();
        else
            control(conn_, QStringLiteral("ROLLBACK"));
        return;
    }
    // ROLLBACK TO undoes the work but keeps the savepoint defined, so the RELEASE below is needed
    // on both paths.
    if (!keep)
        control(conn_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    control(conn_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

void execWithoutCommit(Query& query)
{
    // If ExecSQL throws, the destructor of unit rolls its work back while the exception passes on.
    UnitOfWork unit(Database::require(query.DatabaseName()));
    query.ExecSQL();
    unit.commit();
}

} // namespace kf::db
