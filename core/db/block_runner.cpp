// Runs planned PL/SQL blocks on a session; the rules are in block_runner.h.
#include "core/db/block_runner.h"

#include "core/db/connection.h"
#include "core/db/errors.h"
#include "core/db/query.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace kf::db {

namespace {

struct Output {
    QString bind;
    QVariant value;
};

QVariant valueOf(const PGresult* r, int row, int column)
{
    if (PQgetisnull(r, row, column))
        return {};
    return wireToVariant(PQgetvalue(r, row, column), PQgetlength(r, row, column), fieldTypeOfPg(PQftype(r, column)),
                         QString::fromUtf8(PQfname(r, column)));
}

int affected(const PGresult* r)
{
    const char* n = PQcmdTuples(const_cast<PGresult*>(r));
    return n && *n ? std::atoi(n) : 0;
}

} // namespace

class BlockSession {
public:
    explicit BlockSession(Connection& c) : c_(c) {}

    // Looked up once per session and routine.
    const Routine& routine(const plsql::Callee& callee)
    {
        const std::string key = callee.qualified();
        auto it = c_.routines_.find(key);
        if (it == c_.routines_.end())
            it = c_.routines_.emplace(key, lookup(callee)).first;
        return it->second;
    }

    Result run(const dialect::Statement& statement, const std::vector<BoundValue>& values)
    {
        return c_.run(statement, values);
    }

    void command(const char* sql) { c_.executeCommand(sql); }

    // Runs a procedural body: as the session's temporary function made from
    // it (once), else as a DO block.
    void runBody(const std::string& body)
    {
        const std::string name = plsql::functionName(body);
        auto it = c_.blockFunctions_.find(name);
        if (it == c_.blockFunctions_.end()) {
            it = c_.blockFunctions_.emplace(name, create(name, body)).first;
            made_.push_back(name);
        }
        if (it->second)
            command(("SELECT pg_temp." + name + "()").c_str());
        else
            command(plsql::doBlock(body).c_str());
    }

private:
    // Under a savepoint of its own, so that a refusal (read-only, no right
    // to temporary objects) leaves the block's transaction as it was.
    bool create(const std::string& name, const std::string& body)
    {
        command("SAVEPOINT kf_funcao");
        try {
            command(plsql::createFunction(name, body).c_str());
            command("RELEASE SAVEPOINT kf_funcao");
            return true;
        } catch (const DatabaseError&) {
            c_.abandonSavepoint("kf_funcao");
            return false;
        }
    }

    Routine lookup(const plsql::Callee& callee)
    {
        static const dialect::Statement query{
            "SELECT p.prokind::text, coalesce(pg_catalog.array_to_string(p.proargmodes, ''), ''),"
            " pg_catalog.array_to_string(coalesce(p.proallargtypes, p.proargtypes::oid[]), ';'),"
            " coalesce((SELECT pg_catalog.string_agg(pg_catalog.format_type(t, NULL), ';' ORDER BY n)"
            "   FROM pg_catalog.unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS a(t, n)), ''),"
            " coalesce(pg_catalog.array_to_string(p.proargnames, ';'), '')"
            " FROM pg_catalog.pg_proc p WHERE p.proname = $2 AND CASE WHEN $1 = '' THEN"
            " pg_catalog.pg_function_is_visible(p.oid) ELSE p.pronamespace = pg_catalog.to_regnamespace($1)::oid END"
            " ORDER BY p.prokind = 'p' DESC LIMIT 1",
            {}};
        Result r = c_.run(query, {BoundValue{0, QByteArray::fromStdString(callee.schema)},
                                  BoundValue{0, QByteArray::fromStdString(callee.name)}});
        Routine routine;
        if (PQntuples(r.get()) != 1 || std::string(PQgetvalue(r.get(), 0, 0)) != "p")
            return routine; // a function, or nothing the server will not name itself
        routine.procedure = true;
        routine.modes = PQgetvalue(r.get(), 0, 1);
        for (const QString& t : QString::fromUtf8(PQgetvalue(r.get(), 0, 2)).split(u';', Qt::SkipEmptyParts))
            routine.types.push_back(t.toUInt());
        for (const QString& t : QString::fromUtf8(PQgetvalue(r.get(), 0, 3)).split(u';', Qt::SkipEmptyParts))
            routine.typeNames.push_back(t.toStdString());
        for (const QString& n : QString::fromUtf8(PQgetvalue(r.get(), 0, 4)).split(u';'))
            routine.names.push_back(n);
        if (routine.modes.empty())
            routine.modes.assign(routine.types.size(), 'i');
        return routine;
    }

public:
    // A failed block undoes the functions it made with it.
    void undone()
    {
        for (const std::string& name : made_)
            c_.blockFunctions_.erase(name);
        made_.clear();
    }

private:
    Connection& c_;
    std::vector<std::string> made_;
};

namespace {

// A procedure call returns its OUT and IN OUT parameters as one row, in the
// order of the parameters; the argument in each such place names its bind.
void procedureOutputs(const plsql::Step& step, const Routine& routine, const PGresult* r, std::vector<Output>& out)
{
    if (PQntuples(r) != 1)
        return;
    for (size_t i = 0; i < step.arguments.size(); ++i) {
        const int p = routine.position(step.arguments, i);
        if (!routine.output(p) || step.arguments[i].bind.isEmpty())
            continue;
        int column = 0;
        for (int q = 0; q < p; ++q)
            column += routine.output(q) ? 1 : 0;
        if (column < PQnfields(r))
            out.push_back({step.arguments[i].bind, valueOf(r, 0, column)});
    }
}

void returnedInto(const plsql::Step& step, const PGresult* r, std::vector<Output>& out)
{
    if (PQntuples(r) > 1)
        throw DatabaseError(QStringLiteral("RETURNING INTO retornou mais de uma linha"));
    if (PQnfields(r) != int(step.into.size()))
        throw DatabaseError(QStringLiteral("RETURNING INTO com %1 colunas para %2 parâmetros")
                                .arg(PQnfields(r))
                                .arg(step.into.size()));
    for (size_t i = 0; i < step.into.size(); ++i)
        out.push_back({step.into[i], PQntuples(r) == 1 ? valueOf(r, 0, int(i)) : QVariant()});
}

void apply(std::vector<Output>& out, Params& params)
{
    for (const Output& o : out)
        params.ParamByName(o.bind).SetValue(o.value);
    out.clear();
}

int runSteps(BlockSession& session, const plsql::Block& block, Params& params, std::vector<Output>& out)
{
    int rows = 0;
    for (const plsql::Step& step : block.steps) {
        std::vector<BoundValue> values = params.valuesFor(step.statement);
        const Routine* routine = step.kind == plsql::Step::Kind::Call ? &session.routine(step.callee) : nullptr;
        if (routine && routine->procedure) {
            // What stands in an OUT place is not read: the value there goes as NULL.
            for (size_t i = 0; i < step.arguments.size(); ++i) {
                const int p = routine->position(step.arguments, i);
                if (p >= 0 && size_t(p) < routine->modes.size() && routine->modes[p] == 'o')
                    for (size_t v = 0; v < values.size(); ++v)
                        if (!step.arguments[i].bind.isEmpty()
                            && step.statement.parameters[v].compare(step.arguments[i].bind, Qt::CaseInsensitive) == 0)
                            values[v] = BoundValue{};
            }
            dialect::Statement call = step.statement;
            call.text.replace(0, 6, "CALL"); // "SELECT name(...)" -> "CALL name(...)"
            Result r = session.run(call, values);
            procedureOutputs(step, *routine, r.get(), out);
        } else {
            Result r = session.run(step.statement, values);
            rows += affected(r.get());
            if (!step.into.empty())
                returnedInto(step, r.get(), out);
        }
        // The next statements read what this one returned.
        apply(out, params);
    }
    return rows;
}

// What the session lost that the block relied on: the prepared statements
// (DISCARD ALL, DEALLOCATE) or a temporary function (DISCARD TEMP, or made in
// a transaction that was rolled back).
bool sessionLost(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError& e) {
        const bool temporary = e.message().contains(QLatin1String("pg_temp"));
        return e.sqlState() == QLatin1String("26000")
            || (temporary && (e.sqlState() == QLatin1String("42883") || e.sqlState() == QLatin1String("3F000")));
    } catch (...) {
        return false;
    }
}

// Values travel into the DO block as settings 'v' + text, or 'n' for NULL.
QByteArray encoded(const WireValue& v) { return v ? QByteArray("v") + *v : QByteArray("n"); }

int runProcedural(BlockSession& session, const plsql::Block& block, Params& params, std::vector<Output>& out)
{
    // Each bind is declared with the type of its value; one that stands in an
    // OUT place of a procedure with that parameter's type (PL/pgSQL's CALL
    // writes only a variable of exactly that type).
    std::vector<unsigned int> types;
    std::vector<std::string> typeNames;
    std::vector<BoundValue> inputs;
    for (const QString& bind : block.binds) {
        BoundValue v = params.ParamByName(bind).bound();
        types.push_back(v.type);
        typeNames.push_back(plsql::bindTypeName(v.type));
        if (typeNames.back().empty())
            typeNames.back() = "text";
        inputs.push_back(BoundValue{0, encoded(v.text)});
    }
    std::vector<bool> procedures;
    std::vector<bool> written = block.assigned;
    for (size_t i = 0; i < block.callees.size(); ++i) {
        const Routine& routine = session.routine(block.callees[i]);
        procedures.push_back(routine.procedure);
        const auto& arguments = block.calleeArguments[i];
        for (size_t a = 0; a < arguments.size(); ++a) {
            const int p = routine.position(arguments, a);
            if (!routine.output(p) || arguments[a].bind.isEmpty())
                continue;
            for (size_t k = 0; k < block.binds.size(); ++k)
                if (block.binds[k] == arguments[a].bind) {
                    written[k] = true;
                    // An OUT parameter starts NULL, whatever the bind held.
                    if (routine.modes[size_t(p)] == 'o')
                        inputs[k] = BoundValue{0, encoded(std::nullopt)};
                    if (size_t(p) < routine.types.size() && size_t(p) < routine.typeNames.size()) {
                        types[k] = routine.types[size_t(p)];
                        typeNames[k] = routine.typeNames[size_t(p)];
                    }
                }
        }
    }
    if (!inputs.empty()) {
        std::string set = "SELECT ";
        for (size_t k = 0; k < block.binds.size(); ++k)
            set += (k ? ", " : "") + std::string("pg_catalog.set_config('") + plsql::bindSetting(k) + "', $"
                   + std::to_string(k + 1) + ", true)";
        session.run(dialect::Statement{set, {}}, inputs);
    }
    session.runBody(plsql::renderBody(block, procedures, typeNames));

    // Read the values out, then blank the settings: they hold the values only
    // as long as the block runs.
    std::string read = "pg_catalog.current_setting('kf_bloco.linhas')";
    std::string blank;
    for (size_t k = 0; k < block.binds.size(); ++k) {
        read += ", pg_catalog.current_setting('" + plsql::bindSetting(k) + "')";
        blank += ", pg_catalog.set_config('" + plsql::bindSetting(k) + "', '', true)";
    }
    Result r = session.run(
        dialect::Statement{"WITH v AS MATERIALIZED (SELECT " + read + ") SELECT v.*" + blank + " FROM v", {}}, {});
    for (size_t k = 0; k < block.binds.size(); ++k) {
        if (!written[k])
            continue;
        const char* v = PQgetvalue(r.get(), 0, int(k) + 1);
        QVariant value;
        if (v[0] == 'v') {
            const FieldType type = types[k] == 0 ? FieldType::String : fieldTypeOfPg(types[k]);
            value = wireToVariant(v + 1, PQgetlength(r.get(), 0, int(k) + 1) - 1, type, block.binds[k]);
        }
        out.push_back({block.binds[k], value});
    }
    return std::atoi(PQgetvalue(r.get(), 0, 0));
}

} // namespace

int BlockRunner::run(Connection& c, const plsql::Block& block, Params& params)
{
    c.freeForStatement();
    const PGTransactionStatusType status = PQtransactionStatus(c.handle());
    const bool inside = status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    const bool commitsHere = inside && block.commits && c.libraryTransaction() && c.openUnits() == 0;
    BlockSession session(c);
    std::vector<Output> out;
    // The parameters as they were, for a block that fails.
    std::vector<Param> before;
    for (const QString& bind : block.binds)
        before.push_back(params.ParamByName(bind));
    int rows = 0;
    for (int attempt = 0;; ++attempt) {
        c.executeCommand(inside ? "SAVEPOINT kf_bloco" : "BEGIN");
        try {
            rows = block.form == plsql::Block::Form::Steps ? runSteps(session, block, params, out)
                                                           : runProcedural(session, block, params, out);
            if (inside)
                c.executeCommand("RELEASE SAVEPOINT kf_bloco");
            else
                c.commit();
            break;
        } catch (...) {
            if (inside) {
                c.abandonSavepoint("kf_bloco");
            } else {
                PQclear(PQexec(c.handle(), "ROLLBACK"));
            }
            for (size_t k = 0; k < before.size(); ++k)
                params.ParamByName(block.binds[k]) = before[k];
            out.clear();
            session.undone();
            // The block was undone whole: it runs again, once, making again
            // what the session lost.
            if (attempt > 0 || !sessionLost(std::current_exception()))
                throw;
            c.prepared_.clear();
            c.blockFunctions_.clear();
        }
    }
    if (commitsHere) {
        // The library's transaction ends with the block's COMMIT; its work goes
        // on in a new one, as after Oracle's COMMIT.
        c.commit();
        c.beginLibraryTransaction();
    }
    apply(out, params);
    return rows;
}

} // namespace kf::db
