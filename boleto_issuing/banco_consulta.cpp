// Bound reads and writes of the bank register (banco_consulta.h).
#include "boleto_issuing/banco_consulta.h"

#include "core/db/query.h"

namespace kf::boleto_issuing {

namespace {

void liga(db::Query& q, const QString& sql, Parametros parametros)
{
    // The text is set first, since ParamByName looks up the parameters it names.
    q.SetSQLText(sql);
    for (const auto& [nome, valor] : parametros)
        q.ParamByName(QString::fromLatin1(nome)).SetValue(valor);
}

} // namespace

QVariant valorDe(const QString& sql, Parametros parametros)
{
    db::Query q;
    liga(q, sql, parametros);
    q.Open();
    // A null first column gives the same null QVariant as no row at all.
    return q.IsEmpty() || q.Fields(0).IsNull() ? QVariant() : q.Fields(0).Value();
}

qint64 contagemDe(const QString& sql, Parametros parametros)
{
    const QVariant v = valorDe(sql, parametros);
    // v is null for an empty result or a null column, and both count as 0.
    return v.isNull() ? 0 : v.toLongLong();
}

int executa(const QString& sql, Parametros parametros)
{
    db::Query q;
    liga(q, sql, parametros);
    q.ExecSQL();
    return q.RowsAffected();
}

} // namespace kf::boleto_issuing
