// A unit of work: a piece of the library's work that succeeds or fails as one
// without ever committing work it did not start. Outside a transaction it is
// a transaction of its own; inside one (the host's, the library's or an outer
// unit's) it is a savepoint of its own name, rolled back to on failure, so the
// enclosing transaction is left as it was. Units nest; each ends before the
// one around it (rolled back on destruction unless committed).
//
// While a unit is open, PL/SQL blocks run without their COMMIT (as one
// savepoint of the unit), so a block cannot commit the unit's work half way.
//
// A read-only unit is for trying work out: the server refuses writes in it,
// and it is always rolled back (commit() ends it the same way).
#pragma once

#include "core/db/database.h"

#include <QString>

namespace kf::db {

class Query;

class UnitOfWork {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // `savepoint` names the savepoint inside a transaction (letters, digits and
    // "_"; default "kf_unidade_" + the nesting depth).
    explicit UnitOfWork(Database& db, Mode mode = Mode::ReadWrite, const QString& savepoint = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // A transaction of its own (else a savepoint in an open one).
    bool ownTransaction() const { return own_; }
    // The savepoint's name; empty for a transaction of its own.
    const QString& savepointName() const { return savepoint_; }
    bool readOnly() const { return mode_ == Mode::ReadOnly; }
    bool active() const { return active_; }

    // Makes the work stay: commits its own transaction or releases its
    // savepoint into the enclosing transaction. A read-only unit rolls back.
    void commit();
    // Undoes the work; the enclosing transaction goes on.
    void rollback();

private:
    void end(bool keep);

    Database& db_;
    Connection& conn_;
    Mode mode_;
    bool own_;
    QString savepoint_;
    bool active_ = true;
};

// Runs the query's statement or block as one unit in the open transaction
// (or a transaction of its own), leaving that transaction open: a block's
// COMMIT does not commit it.
void execWithoutCommit(Query& query);

} // namespace kf::db
