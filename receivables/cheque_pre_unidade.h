// The database steps the cheque and conversion windows share: statements
// on the host's connection, and a dialog's step under a savepoint of its own
// name, undone alone when it fails (its message shown).
#pragma once

#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"

#include <memory>

namespace kf::receivables::unidade {

inline db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

inline std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sql);
    return q;
}

template <class F> bool passo(const QString& nome, F&& f)
{
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, nome);
    try {
        f();
        unidade.commit();
        return true;
    } catch (const db::DatabaseError& e) {
        unidade.rollback();
        MessageDlg(e.message(), MsgType::Error, mbOK);
    }
    return false;
}

// A receipt window's unit of work around its user: kept when posted.
template <class F> bool recebimento(const QString& nome, F&& mostra)
{
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, nome);
    const bool postado = mostra();
    if (postado)
        unidade.commit();
    else
        unidade.rollback();
    return postado;
}

} // namespace kf::receivables::unidade
