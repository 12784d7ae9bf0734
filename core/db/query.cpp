/*
 * Turns the SQL lines a caller edits into statements or a PL/SQL block that can run on the
 * connection, with the values bound beside the text. The parameter accessors, opening and
 * execution all pass through refresh(), which retranslates when the joined text differs from the
 * last one translated and then rebuilds the parameter list. Opening needs exactly one statement
 * and reads the field definitions from its result; ExecSQL runs the block or each statement in
 * turn and adds up the affected rows.
 */
#include "core/db/query.h"

#include "core/db/block_runner.h"
#include "core/db/database.h"
#include "core/db/errors.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace kf::db {

void Param::SetValue(const QVariant& value)
{
    // A null keeps the type already set, so a parameter that held an integer and is then given a
    // null still binds as an integer.
    type_ = value.isNull() ? type_ : fieldTypeOfVariant(value);
    value_ = value.typeId() == QMetaType::QDateTime ? QVariant(toNaive(value.toDateTime())) : value;
}

BoundValue Param::bound() const
{
    FieldType t = type_ == FieldType::Unknown ? fieldTypeOfVariant(value_) : type_;
    BoundValue v;
    v.text = toWire(value_, t);
    // A NULL goes with its declared type, as the same parameter valued goes,
    // so that a statement resolves alike either way (NVL(:x, 0)).
    v.type = pgTypeOf(t);
    return v;
}

// Names match without regard to case and the first match wins, so a later entry added by append()
// under the same name is not reached here.
Param* Params::FindParam(const QString& name)
{
    for (Param& p : items_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Params::ParamByName(const QString& name)
{
    if (Param* p = FindParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

// Gives one value per placeholder, so a name listed twice in the statement is bound twice from the
// same parameter.
std::vector<BoundValue> Params::valuesFor(const dialect::Statement& statement)
{
    std::vector<BoundValue> values;
    values.reserve(statement.parameters.size());
    for (const QString& name : statement.parameters)
        values.push_back(ParamByName(name).bound());
    return values;
}

// Names differing only in case collapse into the first: "Id, ID, nome" gives two entries. Kept
// entries are copied with type and value, then the old list is replaced, so a Param reference
// taken earlier does not outlive a rebuild.
void Params::rebuild(const std::vector<QString>& names)
{
    std::deque<Param> next;
    for (const QString& n : names) {
        bool seen = false;
        for (const Param& p : next)
            seen = seen || p.Name().compare(n, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        if (Param* old = FindParam(n))
            next.push_back(*old);
        else
            next.emplace_back(n);
    }
    items_ = std::move(next);
}

Query::Query(QString databaseName) : Dataset(std::move(databaseName)) {}

void Query::SetSQLText(const QString& text)
{
    sql_ = text.split(QLatin1Char('\n'));
    for (QString& line : sql_)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
}

void Query::refresh()
{
    QString text = SQLText();
    if (translated_ && text == translatedFrom_)
        return;
    // A changed text closes the query, as the platform's query does.
    Close();
    block_.reset();
    statements_.clear();
    std::vector<QString> names;
    if (std::optional<plsql::Block> b = plsql::blockOf(text)) {
        block_ = std::make_shared<const plsql::Block>(std::move(*b));
        names = block_->binds;
    } else {
        statements_ = dialect::translate(text);
    }
    for (const auto& st : statements_)
        names.insert(names.end(), st.parameters.begin(), st.parameters.end());
    params_.rebuild(names);
    translatedFrom_ = text;
    translated_ = true;
}

Params& Query::GetParams()
{
    refresh();
    return params_;
}

void Query::doOpen(Result& result, std::vector<FieldDef>& fields)
{
    refresh();
    // A block leaves statements_ empty, so it is refused here just as a text of several statements
    // is.
    if (statements_.size() != 1)
        throw DatabaseError(QStringLiteral("O comando não retorna um conjunto de registros"));
    Connection& conn = Database::require(DatabaseName()).connection();
    if (UniDirectional())
        setStream(conn.stream(statements_.front(), params_.valuesFor(statements_.front()), result));
    else if (FetchOnDemand())
        setStream(conn.stream(statements_.front(), params_.valuesFor(statements_.front()), result, true));
    else
        result = conn.execute(statements_.front(), params_.valuesFor(statements_.front()));
    // A streamed result can arrive as a single row, which has its own status.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE)
        throw DatabaseError(QStringLiteral("O comando não retorna um conjunto de registros"));
    int n = PQnfields(result.get());
    fields.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        fields[size_t(i)].name = QString::fromUtf8(PQfname(result.get(), i));
        fields[size_t(i)].type = fieldTypeOfPg(PQftype(result.get(), i));
    }
}

void Query::ExecSQL()
{
    refresh();
    Connection& conn = Database::require(DatabaseName()).connection();
    rowsAffected_ = 0;
    if (block_) {
        rowsAffected_ = BlockRunner::run(conn, *block_, params_);
        return;
    }
    for (const auto& st : statements_) {
        Result r = conn.execute(st, params_.valuesFor(st));
        // The count is empty text for commands that affect no rows by nature; an UPDATE of 3 rows
        // followed by a DELETE of 2 gives 5.
        const char* n = PQcmdTuples(r.get());
        if (n && *n)
            rowsAffected_ += std::atoi(n);
    }
}

} // namespace kf::db
