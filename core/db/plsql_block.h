// Anonymous PL/SQL blocks and DML with RETURNING ... INTO, as the system sends
// them, translated for PostgreSQL. A block is planned once per text in one of
// two forms:
// - steps: a block that is a straight list of procedure calls, DML and a final
//   COMMIT runs statement by statement with its values bound, so the server
//   types each value by where it stands, as Oracle converts it;
// - procedural: a block with local variables, assignments, IF, loops, SELECT
//   INTO or exception handlers becomes one PL/pgSQL body. Bind variables are
//   its first local variables, typed by the value bound; their values come in
//   and the written ones go out through transaction-local settings, so no
//   value is ever written into the SQL text and the body is the same for
//   every run. The runner keeps the body as a temporary function of the
//   session (compiled and planned once); where one cannot be made (a
//   read-only transaction, no right to temporary objects) it runs the body
//   as a DO block.
// How a plan runs (savepoint, own transaction, COMMIT) is block_runner.h's.
#pragma once

#include "core/db/dialect.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace kf::db::plsql {

// A call of a stored routine, resolved against the database when the block
// first runs: a procedure (run by CALL, which returns its OUT parameters) or a
// function (run by SELECT or PERFORM).
struct Callee {
    std::string schema; // lower case; empty for a name the search path resolves
    std::string name;   // lower case, package members mapped to owner.pkg__member
    std::string qualified() const { return schema.empty() ? name : schema + '.' + name; }
};

// One argument of a call as written: a bare bind variable (a possible OUT
// target), named (name => value) or not.
struct Argument {
    QString bind;      // the bind variable when the argument is only that
    QString namedAs;   // the parameter name of "name => value"
};

struct Step {
    enum class Kind { Statement, Call };
    Kind kind = Kind::Statement;
    // The statement; for a call "SELECT <routine>(<args>)" (a function), which
    // the runner turns into "CALL <routine>(<args>)" for a procedure.
    dialect::Statement statement;
    Callee callee;
    std::vector<Argument> arguments;
    // RETURNING ... INTO targets: the returned row goes into these binds.
    std::vector<QString> into;
};

struct Block {
    enum class Form { Steps, Procedural };
    Form form = Form::Steps;
    std::vector<QString> binds; // every bind variable, in order of first appearance
    bool commits = false;       // ends with COMMIT

    // Steps form.
    std::vector<Step> steps;

    // Procedural form: the PL/pgSQL body is `pieces` joined with, between pieces k
    // and k + 1, the call keyword of callees[k] ("CALL " or "PERFORM ").
    std::vector<std::string> pieces;
    std::vector<Callee> callees;
    // Per bind: written by the block regardless of the callees (assignment
    // or INTO target); a bare argument of a procedure call is written too.
    std::vector<bool> assigned;
    // Per callee: its arguments as written.
    std::vector<std::vector<Argument>> calleeArguments;
    // Variables of the body itself ("name type"): records of loops over
    // a query, the noted error of blocks with exception handlers.
    std::vector<std::string> declarations;
};

// Whether the text is a block (BEGIN or DECLARE first) or one DML statement
// with RETURNING ... INTO.
bool isBlock(const QString& sql);

// The text planned when it is a block (isBlock), else nothing; raises as
// translateBlock. Reads the text once for both answers.
std::optional<Block> blockOf(const QString& sql);

// Plans a block. Raises dialect::Unsupported "Forma SQL não suportada: <forma>"
// for a form it cannot give Oracle's meaning.
Block translateBlock(const QString& sql);

// The statements of a steps-form block, for callers that run statements
// (a call is written as a function call); refuses a procedural block.
std::vector<dialect::Statement> blockStatements(Block block);

// Names of the transaction-local settings that carry bind k (0-based) in and out.
std::string bindSetting(size_t k);

// The PostgreSQL type a bind variable of the procedural form is declared with,
// for the type id its value is bound with (0, untyped: text); empty for a
// type id it does not know.
std::string bindTypeName(unsigned int typeId);

// The PL/pgSQL body for the resolved callees (one flag per callee: is a
// procedure) and the types the bind variables are declared with; and that
// body as a DO block, or as the temporary function the runner keeps per
// session (named after the body).
std::string renderBody(const Block& block, const std::vector<bool>& procedures, const std::vector<std::string>& bindTypes);
std::string renderDo(const Block& block, const std::vector<bool>& procedures, const std::vector<std::string>& bindTypes);
std::string doBlock(const std::string& body);
std::string functionName(const std::string& body);
std::string createFunction(const std::string& name, const std::string& body);

} // namespace kf::db::plsql
