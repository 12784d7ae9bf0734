// Plans anonymous PL/SQL blocks (see plsql_block.h for the two forms).
//
// Decisions a reader might question:
// - The statements and expressions inside a block are rewritten by the
//   dialect's translate() one at a time (each expression as "SELECT <expr>"),
//   so a block gets exactly the Oracle forms a plain statement gets.
// - Bind variables of the procedural form become variables kf_b1..kf_bn of
//   the PL/pgSQL body. "#variable_conflict use_column" gives a name that is both a
//   column and a variable Oracle's meaning (the column).
//   SELECT ... INTO and RETURNING ... INTO go to translate() without their
//   INTO targets, which are put back at the end (PL/pgSQL reads them there).
// - COMMIT is accepted only as the last statement of the block: the runner
//   ends the block's own transaction there, or leaves it to whoever owns the
//   transaction the block runs in. A COMMIT before other work (or ROLLBACK,
//   SAVEPOINT) would split the block, which the runner cannot undo as one.
//   ROLLBACK is accepted in the block's own exception handler when the
//   error is raised again right after it: the runner then undoes the block
//   whole, and never the work of an enclosing transaction.
// - Exception handlers keep Oracle's meaning (only the failed statement is
//   undone before the handler runs) at the price of a sub-block per
//   statement of a body that has handlers (see "exception handlers" below).
// - Oracle's SQL%ROWCOUNT/%FOUND/%NOTFOUND read a counter set after each
//   statement; RETURN leaves the block (its OUT values are still returned).
// - The tokens are the dialect's (sql_tokens.h), so a block and a plain
//   statement split a text alike; that tokenizer knows PL/SQL's ":=", "=>"
//   and "..".
#include "core/db/plsql_block.h"

#include "core/db/sql_tokens.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace kf::db::plsql {

namespace {

using dialect::ieq;
using dialect::inList;
using dialect::Kind;
using dialect::lowered;
using dialect::refuse;
using dialect::Token;

bool oneOf(std::string_view w, std::initializer_list<std::string_view> list) { return inList(w, list); }

// Words that start a statement which is not a procedure call.
constexpr std::string_view kStatementWords[] = {
    "IF", "ELSIF", "ELSE", "END", "LOOP", "WHILE", "FOR", "FORALL", "NULL", "RETURN", "RAISE", "COMMIT",
    "ROLLBACK", "SAVEPOINT", "DECLARE", "BEGIN", "EXCEPTION", "EXIT", "GOTO", "CASE", "SELECT", "INSERT",
    "UPDATE", "DELETE", "MERGE", "EXECUTE", "OPEN", "CLOSE", "FETCH", "LOCK", "SET", "PRAGMA", "CONTINUE",
    "WITH", "CALL", "RAISE_APPLICATION_ERROR"};

// Oracle's predefined exceptions by the SQLSTATE PostgreSQL raises for them
// (two characters: a class of states; empty: every state).
struct ExceptionName {
    std::string_view oracle;
    std::string_view sqlState;
};
constexpr ExceptionName kExceptions[] = {
    {"NO_DATA_FOUND", "P0002"}, {"TOO_MANY_ROWS", "P0003"}, {"DUP_VAL_ON_INDEX", "23505"},
    {"ZERO_DIVIDE", "22012"},   {"VALUE_ERROR", "22"},      {"INVALID_NUMBER", "22P02"},
    {"OTHERS", ""}};

// Oracle scalar types of declarations and what PostgreSQL calls them.
struct TypeName {
    std::string_view oracle;
    std::string_view postgres;
};
constexpr TypeName kTypes[] = {
    {"NUMBER", "numeric"}, {"INTEGER", "numeric"}, {"INT", "numeric"}, {"DECIMAL", "numeric"},
    {"PLS_INTEGER", "integer"}, {"BINARY_INTEGER", "integer"}, {"SIMPLE_INTEGER", "integer"},
    {"NATURAL", "integer"}, {"POSITIVE", "integer"}, {"VARCHAR2", "varchar"}, {"NVARCHAR2", "varchar"},
    {"VARCHAR", "varchar"}, {"CHAR", "char"}, {"NCHAR", "char"}, {"LONG", "text"}, {"CLOB", "text"},
    {"NCLOB", "text"}, {"DATE", "timestamp(0)"}, {"TIMESTAMP", "timestamp"}, {"BLOB", "bytea"},
    {"RAW", "bytea"}, {"BOOLEAN", "boolean"}, {"FLOAT", "numeric"}, {"BINARY_DOUBLE", "double precision"}};

const char* const kDollarTag = "$kf_bloco$";

class Planner : dialect::SignificantTokens {
public:
    explicit Planner(std::string_view src) : SignificantTokens(src, dialect::tokenize(src))
    {
        int depth = 0;
        depth_.reserve(sig_.size());
        for (size_t s = 0; s < sig_.size(); ++s) {
            if (punct(int(s), ")") && depth > 0)
                --depth;
            depth_.push_back(depth);
            if (punct(int(s), "("))
                ++depth;
        }
        for (size_t s = 0; s < sig_.size(); ++s)
            if (tok(int(s)).kind == Kind::Param && bindIndex(text(int(s))) < 0) {
                const std::string_view name = text(int(s)).substr(1);
                binds_.push_back(QString::fromLatin1(name.data(), qsizetype(name.size())));
            }
    }

    // BEGIN alone (or BEGIN WORK, TRANSACTION...) starts a transaction, not a block.
    bool startsBlock() const
    {
        if (word(0, "DECLARE"))
            return true;
        return word(0, "BEGIN") && size() > 2 && !word(1, "TRANSACTION") && !word(1, "WORK") && !word(1, "ISOLATION")
               && !word(1, "READ");
    }

    // One DML statement with RETURNING ... INTO at its own level.
    bool returningInto() const
    {
        if (!(word(0, "INSERT") || word(0, "UPDATE") || word(0, "DELETE")))
            return false;
        return intoOfReturning(0, statementEnd(0)) >= 0;
    }

    Block plan()
    {
        Block b;
        b.binds = binds_;
        if (!startsBlock()) {
            b.steps.push_back(dml(0, statementEnd(0)));
            if (statementEnd(0) + 1 < size())
                refuse("mais de um comando SQL fora de um bloco");
            return b;
        }
        if (planSteps(b))
            return b;
        return planProcedural();
    }

private:
    // ---- tokens (s indexes the significant tokens) ----------------------
    bool isWord(int s) const { return ident(s); }
    bool isBind(int s) const { return kind(s, Kind::Param); }
    // The source from token a to token b - 1, as written.
    std::string_view source(int a, int b) const
    {
        return b <= a ? std::string_view() : src_.substr(tok(a).begin, tok(b - 1).end - tok(a).begin);
    }
    // The form named in a message: its first 60 bytes, cut between characters.
    std::string quoted(int a, int b) const
    {
        std::string_view f = source(a, b);
        if (f.size() > 60) {
            size_t n = 60;
            while (n > 0 && (static_cast<unsigned char>(f[n]) & 0xC0) == 0x80)
                --n;
            f = f.substr(0, n);
        }
        return "\"" + std::string(f) + "\"";
    }

    // The bind variable written ":name" (names ignore case); -1 when new.
    int bindIndex(std::string_view written) const
    {
        const std::string_view name = written.substr(1);
        for (size_t k = 0; k < binds_.size(); ++k)
            if (binds_[k].compare(QLatin1String(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0)
                return int(k);
        return -1;
    }
    int bindIndex(int s) const { return bindIndex(text(s)); }
    QString bindName(int s) const { return binds_[size_t(bindIndex(s))]; }

    // The ";" that ends the statement starting at s, at its own level.
    int statementEnd(int s) const
    {
        int e = s;
        while (e < size() && !(punct(e, ";") && depth_[size_t(e)] == depth_[size_t(s)]))
            ++e;
        return e;
    }

    int find(int a, int b, std::string_view w) const
    {
        for (int s = a; s < b; ++s)
            if (depth_[size_t(s)] == depth_[size_t(a)] && word(s, w))
                return s;
        return -1;
    }

    int intoOfReturning(int a, int b) const
    {
        const int returning = find(a, b, "RETURNING");
        return returning < 0 ? -1 : find(returning, b, "INTO");
    }

    // The text of [a, b) with bind variables as the procedural form names them
    // (or as written) and SQL%... as the procedural form's counter.
    std::string slice(int a, int b, bool procedural) const
    {
        std::string out;
        if (b <= a)
            return out;
        const std::uint32_t last = sig_[size_t(b - 1)];
        for (std::uint32_t r = sig_[size_t(a)]; r <= last; ++r) {
            const Token& t = t_[r];
            const std::string_view tx = src_.substr(t.begin, t.end - t.begin);
            if (procedural && t.kind == Kind::Param) {
                out += "kf_b" + std::to_string(bindIndex(tx) + 1);
                continue;
            }
            if (procedural && t.kind == Kind::Ident && ieq(tx, "SQLERRM") && !handlerOf_.empty()) {
                out += message(handlerOf_.back());
                continue;
            }
            if (procedural && t.kind == Kind::Ident && ieq(tx, "SQLCODE"))
                refuse("SQLCODE");
            if (procedural && t.kind == Kind::Ident && ieq(tx, "SQL") && r + 2 <= last && t_[r + 1].kind == Kind::Punct
                && src_[t_[r + 1].begin] == '%' && t_[r + 2].kind == Kind::Ident) {
                const std::string_view attr = src_.substr(t_[r + 2].begin, t_[r + 2].end - t_[r + 2].begin);
                if (ieq(attr, "ROWCOUNT"))
                    out += "kf_rowcount";
                else if (ieq(attr, "FOUND"))
                    out += "(kf_rowcount > 0)";
                else if (ieq(attr, "NOTFOUND"))
                    out += "(kf_rowcount = 0)";
                else
                    refuse("SQL%" + std::string(attr));
                r += 2;
                continue;
            }
            out += tx;
        }
        return out;
    }

    // The arguments between the parentheses at open and close, split at the
    // commas of the list's own level: [first, end) each.
    using Range = std::pair<int, int>;
    std::vector<Range> arguments(int open, int close) const
    {
        std::vector<Range> out;
        const int level = depth_[size_t(open)] + 1;
        int first = open + 1;
        for (int c = first; c <= close; ++c)
            if (c == close || (punct(c, ",") && depth_[size_t(c)] == level)) {
                if (c > first)
                    out.emplace_back(first, c);
                first = c + 1;
            }
        return out;
    }

    // ---- names of routines ----------------------------------------------
    // The dotted name starting at s: returns its last token.
    int nameEnd(int s, int limit) const
    {
        int c = s;
        while (c + 2 < limit && punct(c + 1, ".") && isWord(c + 2))
            c += 2;
        return c;
    }

    // OWNER.PKG.MEMBER is owner.pkg__member; shorter names keep their parts.
    Callee callee(int s, int last) const
    {
        const int parts = (last - s) / 2 + 1;
        if (parts > 3)
            refuse("nome de rotina com mais de três partes " + quoted(s, last + 1));
        Callee c;
        if (parts == 3) {
            c.schema = lowered(text(s));
            c.name = lowered(text(s + 2)) + "__" + lowered(text(s + 4));
        } else if (parts == 2) {
            // PKG.MEMBER through Oracle's public synonym of the package;
            // otherwise OWNER.ROUTINE.
            const std::string_view owner = dialect::publicSynonymOwner(text(s));
            if (!owner.empty()) {
                c.schema = lowered(owner);
                c.name = lowered(text(s)) + "__" + lowered(text(s + 2));
            } else {
                c.schema = lowered(text(s));
                c.name = lowered(text(s + 2));
            }
        } else {
            c.name = lowered(text(s));
        }
        return c;
    }

    // A procedure call [s, e): name, or name(args). Fills the step's callee,
    // arguments and the "SELECT name(args)" text (arguments as `procedural`
    // names binds). Returns false when [s, e) is no call.
    bool call(int s, int e, bool procedural, Step& step, std::string& sql) const
    {
        if (!isWord(s) || inList(text(s), kStatementWords))
            return false;
        const int last = nameEnd(s, e);
        const bool hasArgs = last + 1 < e;
        if (hasArgs && !(punct(last + 1, "(") && punct(e - 1, ")") && depth_[size_t(e - 1)] == depth_[size_t(s)]))
            return false;
        for (int c = last + 1; c < e; ++c)
            if (depth_[size_t(c)] == depth_[size_t(s)] && c != last + 1 && c != e - 1)
                return false; // something after the argument list
        // ROWNUM belongs to a query: in a call's argument outside one Oracle
        // refuses it.
        for (int c = last + 1; c < e; ++c)
            if (depth_[size_t(c)] == depth_[size_t(s)] + 1 && isWord(c) && ieq(text(c), "ROWNUM"))
                refuse("ROWNUM fora de um SELECT, no argumento de " + quoted(s, last + 1));
        step.kind = Step::Kind::Call;
        step.callee = callee(s, last);
        sql = "SELECT " + step.callee.qualified();
        if (!hasArgs) {
            sql += "()";
            return true;
        }
        sql += slice(last + 1, e, procedural);
        for (auto [first, end] : arguments(last + 1, e - 1)) {
            Argument arg;
            if (end - first >= 3 && isWord(first) && punct(first + 1, "=>")) {
                arg.namedAs = QString::fromLatin1(text(first).data(), qsizetype(text(first).size()));
                first += 2;
            }
            if (end - first == 1 && isBind(first))
                arg.bind = bindName(first);
            step.arguments.push_back(arg);
        }
        return true;
    }

    // ---- the steps form ---------------------------------------------------
    Step dml(int s, int e) const
    {
        Step step;
        int end = e;
        const int into = intoOfReturning(s, e);
        if (into >= 0) {
            for (int c = into + 1; c < e; ++c) {
                if (isBind(c))
                    step.into.push_back(bindName(c));
                else if (!punct(c, ","))
                    refuse("RETURNING INTO em " + quoted(c, c + 1) + ", que não é um parâmetro");
            }
            end = into;
        }
        step.statement = single(slice(s, end, false));
        return step;
    }

    static dialect::Statement single(const std::string& sql)
    {
        std::vector<dialect::Statement> out = dialect::translate(QString::fromUtf8(sql.data(), qsizetype(sql.size())));
        if (out.size() != 1)
            refuse("comando composto dentro de um bloco");
        return std::move(out.front());
    }

    // The block's own END (the last significant "END", before an optional ";").
    int blockEnd() const
    {
        int end = size() - 1;
        if (punct(end, ";"))
            --end;
        if (!word(end, "END") || end == 0)
            refuse("bloco PL/SQL sem END;");
        return end;
    }

    // Steps: BEGIN followed only by calls, DML, NULL and a final COMMIT.
    bool planSteps(Block& b)
    {
        if (!word(0, "BEGIN"))
            return false;
        const int end = blockEnd();
        if (end == 1)
            refuse("bloco vazio");
        std::vector<Step> steps;
        for (int s = 1; s < end;) {
            const int e = statementEnd(s);
            if (e >= end)
                return false; // no ";" before END, or a nested END: not a flat list
            if (e == s)
                refuse("comando vazio (\";;\") em bloco");
            if (b.commits && !word(s, "COMMIT"))
                refuse("COMMIT antes do fim do bloco");
            if (word(s, "COMMIT") && e == s + 1) {
                b.commits = true;
            } else if (word(s, "NULL") && e == s + 1) {
            } else if (isWord(s) && oneOf(text(s), {"INSERT", "UPDATE", "DELETE", "MERGE"})) {
                steps.push_back(dml(s, e));
            } else {
                Step step;
                std::string sql;
                if (!call(s, e, false, step, sql))
                    return false;
                step.statement = single(sql);
                steps.push_back(std::move(step));
            }
            s = e + 1;
        }
        b.steps = std::move(steps);
        return true;
    }

    // ---- the procedural form -----------------------------------------------
    Block planProcedural()
    {
        Block b;
        const int end = blockEnd();
        int s = 0;
        out_ = "<<kf_bloco>>\n";
        if (!word(s, "DECLARE") && !word(s, "BEGIN"))
            refuse("bloco PL/SQL sem BEGIN");
        block(s, end, b, Place::Body);
        if (s != end)
            refuse("texto após o fim do bloco " + quoted(s, end));
        out_ += "END;\n";
        if (out_.find(kDollarTag) != std::string::npos)
            refuse(std::string("o marcador ") + kDollarTag + " dentro do bloco");
        b.binds = binds_;
        b.form = Block::Form::Procedural;
        b.pieces = std::move(pieces_);
        b.pieces.push_back(std::move(out_));
        b.callees = std::move(callees_);
        b.calleeArguments = std::move(arguments_);
        b.declarations = std::move(declarations_);
        b.assigned.assign(binds_.size(), false);
        for (int k : assigned_)
            b.assigned[size_t(k)] = true;
        return b;
    }

    // Declarations up to BEGIN: "name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr];".
    void declarations(int& s)
    {
        out_ += "DECLARE\n";
        while (s < size() && !word(s, "BEGIN")) {
            const int e = statementEnd(s);
            if (e >= size())
                refuse("declaração sem \";\"");
            if (!isWord(s) || oneOf(text(s), {"CURSOR", "TYPE", "PROCEDURE", "FUNCTION", "PRAGMA", "SUBTYPE"})
                || word(s + 1, "EXCEPTION"))
                refuse("declaração " + quoted(s, e));
            out_ += "  " + lowered(text(s)) + ' ';
            int c = s + 1;
            if (word(c, "CONSTANT")) {
                out_ += "CONSTANT ";
                ++c;
            }
            int value = c;
            while (value < e && !punct(value, ":=") && !word(value, "DEFAULT") && !word(value, "NOT"))
                ++value;
            out_ += typeName(c, value);
            if (word(value, "NOT")) {
                out_ += " NOT NULL";
                value += 2;
            }
            if (value < e)
                out_ += " := " + expression(value + 1, e);
            out_ += ";\n";
            s = e + 1;
        }
    }

    std::string typeName(int a, int b) const
    {
        if (b <= a)
            refuse("declaração sem tipo");
        if (b - a >= 2 && punct(a + 1, "%"))
            return lowered(source(a, b)); // t.col%TYPE, t%ROWTYPE
        for (const TypeName& t : kTypes)
            if (word(a, t.oracle)) {
                // DATE and the types without length take none; the others keep theirs.
                if (ieq(t.oracle, "DATE") || oneOf(t.postgres, {"integer", "text", "bytea", "boolean", "double precision"}))
                    return std::string(t.postgres);
                std::string args(source(a + 1, b));
                if (args.find("BYTE") != std::string::npos || args.find("CHAR") != std::string::npos
                    || args.find("byte") != std::string::npos || args.find("char") != std::string::npos)
                    args = "(" + std::string(text(a + 2)) + ")"; // VARCHAR2(10 CHAR)
                return std::string(t.postgres) + args;
            }
        return lowered(source(a, b));
    }

    std::string expression(int a, int b) const
    {
        if (b <= a)
            refuse("expressão vazia");
        const std::string sql = single("SELECT " + slice(a, b, true)).text;
        if (sql.rfind("SELECT ", 0) != 0)
            refuse("expressão " + quoted(a, b));
        return sql.substr(7);
    }

    // Where a statement stands: the block's own body (where COMMIT may end
    // it), the block's own exception handlers (where ROLLBACK may stand: the
    // handler runs after PL/pgSQL has undone the body's work, which is all a
    // ROLLBACK of the block may undo here), or anywhere else.
    enum class Place { Nested, Body, Handler };

    // Statements from s up to a word that ends the enclosing construct.
    void body(int& s, int limit, Block& b, Place place = Place::Nested)
    {
        while (s < limit && !word(s, "END") && !word(s, "EXCEPTION") && !word(s, "ELSIF") && !word(s, "ELSE")
               && !word(s, "WHEN"))
            statement(s, limit, b, place);
    }

    // The ";" ending the statement at s, which must come before `limit`.
    int endOf(int s, int limit) const
    {
        const int e = statementEnd(s);
        if (e >= limit)
            refuse("comando sem \";\" " + quoted(s, limit));
        return e;
    }

    void expect(int& s, std::string_view w)
    {
        if (!word(s, w))
            refuse(std::string(w) + " esperado em " + quoted(s, s + 1));
        ++s;
    }

    void semicolon(int& s)
    {
        if (!punct(s, ";"))
            refuse("\";\" esperado em " + quoted(s, s + 1));
        ++s;
    }

    // The words after "THEN"/"LOOP" up to the given word at this level.
    int upTo(int s, int limit, std::string_view w) const
    {
        for (int c = s; c < limit; ++c)
            if (depth_[size_t(c)] == depth_[size_t(s)] && word(c, w))
                return c;
        refuse(std::string(w) + " esperado após " + quoted(s, s + 1));
    }

    void statement(int& s, int limit, Block& b, Place place)
    {
        const std::string_view w = isWord(s) ? text(s) : std::string_view();
        if (b.commits && !ieq(w, "COMMIT"))
            refuse("COMMIT antes do fim do bloco");
        if (ieq(w, "IF")) {
            const int then = upTo(s, limit, "THEN");
            out_ += "IF " + expression(s + 1, then) + " THEN\n";
            s = then + 1;
            body(s, limit, b);
            while (word(s, "ELSIF")) {
                const int t = upTo(s, limit, "THEN");
                out_ += "ELSIF " + expression(s + 1, t) + " THEN\n";
                s = t + 1;
                body(s, limit, b);
            }
            if (word(s, "ELSE")) {
                out_ += "ELSE\n";
                ++s;
                body(s, limit, b);
            }
            expect(s, "END");
            expect(s, "IF");
            semicolon(s);
            out_ += "END IF;\n";
        } else if (ieq(w, "LOOP") || ieq(w, "WHILE") || ieq(w, "FOR")) {
            loop(s, limit, b);
        } else if (ieq(w, "EXIT") || ieq(w, "CONTINUE")) {
            const int e = endOf(s, limit);
            out_ += lowered(w);
            if (word(s + 1, "WHEN"))
                out_ += " WHEN " + expression(s + 2, e);
            else if (e != s + 1)
                refuse(quoted(s, e));
            out_ += ";\n";
            s = e + 1;
        } else if (ieq(w, "BEGIN") || ieq(w, "DECLARE")) {
            block(s, limit, b, Place::Nested);
            expect(s, "END");
            semicolon(s);
            out_ += "END;\n";
        } else if (ieq(w, "NULL") && punct(s + 1, ";")) {
            out_ += "NULL;\n";
            s += 2;
        } else if (ieq(w, "RETURN") && punct(s + 1, ";")) {
            out_ += "EXIT kf_bloco;\n";
            s += 2;
        } else if (ieq(w, "COMMIT") && punct(s + 1, ";")) {
            if (place != Place::Body || !(word(s + 2, "END") || word(s + 2, "EXCEPTION") || word(s + 2, "COMMIT")))
                refuse("COMMIT antes do fim do bloco");
            b.commits = true;
            s += 2;
        } else if (ieq(w, "ROLLBACK") && punct(s + 1, ";") && place == Place::Handler
                   && (word(s + 2, "RAISE") || word(s + 2, "RAISE_APPLICATION_ERROR"))) {
            // The error goes on out of the block, which the runner undoes whole.
            s += 2;
        } else if (ieq(w, "RAISE")) {
            const int e = endOf(s, limit);
            if (e != s + 1)
                refuse("RAISE de exceção nomeada " + quoted(s, e));
            if (handlerOf_.empty())
                refuse("RAISE fora de tratamento de exceção");
            leaf(reraise(handlerOf_.back()));
            s = e + 1;
        } else if (oneOf(w, {"SELECT", "INSERT", "UPDATE", "DELETE", "MERGE", "WITH"})) {
            sql(s, limit);
        } else if (ieq(w, "RAISE_APPLICATION_ERROR")) {
            raiseApplicationError(s, limit);
        } else {
            const int e = endOf(s, limit);
            const int assign = [&] {
                for (int c = s; c < e; ++c)
                    if (punct(c, ":=") && depth_[size_t(c)] == depth_[size_t(s)])
                        return c;
                return -1;
            }();
            // The target: a bind, a variable or a record's field (r.campo).
            const int target = isBind(s) ? s : isWord(s) ? nameEnd(s, e) : -1;
            if (target >= 0 && assign == target + 1) {
                if (isBind(s))
                    assigned_.push_back(bindIndex(s));
                leaf(slice(s, assign, true) + " := " + expression(assign + 1, e) + ";\n");
            } else {
                Step step;
                std::string text;
                if (!call(s, e, true, step, text))
                    refuse("o comando " + quoted(s, e));
                out_ += wrapOpen();
                pieces_.push_back(std::move(out_));
                out_ = single(text).text.substr(7) + ";\n" + wrapClose();
                callees_.push_back(step.callee);
                arguments_.push_back(step.arguments);
            }
            s = e + 1;
        }
    }

    void loop(int& s, int limit, Block& b)
    {
        const int start = upTo(s, limit, "LOOP");
        if (word(s, "WHILE")) {
            out_ += "WHILE " + expression(s + 1, start) + " LOOP\n";
        } else if (word(s, "FOR")) {
            if (!isWord(s + 1) || !word(s + 2, "IN"))
                refuse("FOR " + quoted(s, start));
            const std::string var = lowered(text(s + 1));
            int range = s + 3;
            const bool reverse = word(range, "REVERSE");
            range += reverse ? 1 : 0;
            if (punct(range, "(") && (word(range + 1, "SELECT") || word(range + 1, "WITH")) && punct(start - 1, ")")) {
                // A loop over a query: PL/pgSQL needs the record declared.
                declarations_.push_back(var + " record");
                out_ += "FOR " + var + " IN " + single(slice(range + 1, start - 1, true)).text + " LOOP\n";
            } else {
                int dots = range;
                while (dots < start && !punct(dots, ".."))
                    ++dots;
                if (dots == start)
                    refuse("FOR sobre cursor " + quoted(s, start));
                out_ += "FOR " + var + " IN " + std::string(reverse ? "REVERSE " : "") + expression(range, dots) + " .. "
                        + expression(dots + 1, start) + " LOOP\n";
            }
        } else {
            out_ += "LOOP\n";
        }
        s = start + 1;
        body(s, limit, b);
        expect(s, "END");
        expect(s, "LOOP");
        semicolon(s);
        out_ += "END LOOP;\n";
    }

    void sql(int& s, int limit)
    {
        const int e = endOf(s, limit);
        const bool dmlStatement = !word(s, "SELECT") && !word(s, "WITH");
        if (find(s, e, "BULK") >= 0)
            refuse("BULK COLLECT");
        const int into = dmlStatement ? intoOfReturning(s, e) : find(s, e, "INTO");
        if (!dmlStatement && into < 0)
            refuse("SELECT sem INTO em bloco");
        std::string text;
        if (into < 0) {
            text = single(slice(s, e, true)).text + ";\n";
        } else {
            // The dialect rewrites the statement without its INTO, which
            // PL/pgSQL takes at the end as well: the targets run to FROM (or
            // the end of a RETURNING).
            int targets = into + 1;
            while (targets < e && !word(targets, "FROM"))
                ++targets;
            for (int c = into + 1; c < targets; ++c)
                if (isBind(c))
                    assigned_.push_back(bindIndex(c));
            const std::string rest = targets < e ? " " + slice(targets, e, true) : std::string();
            // Oracle's SELECT INTO fails without a row or with several (STRICT).
            text = single(slice(s, into, true) + rest).text + (dmlStatement ? " INTO " : " INTO STRICT ")
                   + slice(into + 1, targets, true) + ";\n";
        }
        text += "GET DIAGNOSTICS kf_rowcount = ROW_COUNT;\n";
        if (dmlStatement)
            text += "kf_rows := kf_rows + kf_rowcount;\n";
        leaf(text);
        s = e + 1;
    }

    // RAISE_APPLICATION_ERROR(-20001, 'text') raises "ORA-20001: text".
    void raiseApplicationError(int& s, int limit)
    {
        const int e = endOf(s, limit);
        if (!punct(s + 1, "(") || !punct(e - 1, ")"))
            refuse(quoted(s, e));
        const std::vector<Range> args = arguments(s + 1, e - 1);
        if (args.size() < 2 || args.size() > 3)
            refuse(quoted(s, e));
        leaf("RAISE EXCEPTION USING MESSAGE = 'ORA-' || pg_catalog.lpad(pg_catalog.abs("
             + expression(args[0].first, args[0].second) + ")::text, 5, '0') || ': ' || ("
             + expression(args[1].first, args[1].second) + ");\n");
        s = e + 1;
    }

    // ---- exception handlers ----------------------------------------------
    // Oracle undoes only the failed statement before a handler runs, where
    // PL/pgSQL's EXCEPTION undoes the whole body. A block with handlers
    // therefore runs each statement of its body in a sub-block of its own
    // that notes the failure (SQLSTATE and message) and leaves the body; the
    // handlers then test the noted state, and an error no handler takes goes
    // on to the enclosing block as it came.

    // [DECLARE ...] BEGIN ... [EXCEPTION ...], up to the block's END.
    void block(int& s, int limit, Block& b, Place place)
    {
        if (word(s, "DECLARE"))
            declarations(++s);
        expect(s, "BEGIN");
        out_ += "BEGIN\n";
        const Snapshot before = snapshot(b);
        const int start = s;
        body(s, limit, b, place);
        if (!word(s, "EXCEPTION"))
            return;
        // Handlers follow: the body again, each statement under its sub-block.
        restore(before, b);
        s = start;
        const int n = ++handled_;
        declarations_.push_back(state(n) + " text");
        declarations_.push_back(message(n) + " text");
        out_ += state(n) + " := NULL;\n<<kf_corpo" + std::to_string(n) + ">>\nBEGIN\n";
        context_.push_back(n);
        body(s, limit, b, place);
        context_.pop_back();
        out_ += "END;\n";
        expect(s, "EXCEPTION");
        handlers(s, limit, n, place == Place::Body ? Place::Handler : Place::Nested);
    }

    void handlers(int& s, int limit, int n, Place place)
    {
        if (!word(s, "WHEN"))
            refuse("EXCEPTION sem WHEN");
        out_ += "IF " + state(n) + " IS NOT NULL THEN\n";
        bool first = true;
        bool others = false;
        Block ignored; // a handler cannot COMMIT (statement() refuses it)
        handlerOf_.push_back(n);
        while (word(s, "WHEN")) {
            ++s;
            std::string condition;
            for (;;) {
                const ExceptionName* known = nullptr;
                for (const ExceptionName& x : kExceptions)
                    if (word(s, x.oracle))
                        known = &x;
                if (!known)
                    refuse("exceção " + quoted(s, s + 1));
                others = others || known->sqlState.empty();
                condition += (condition.empty() ? "" : " OR ") + test(*known, n);
                ++s;
                if (!word(s, "OR"))
                    break;
                ++s;
            }
            expect(s, "THEN");
            out_ += std::string(first ? "IF " : "ELSIF ") + condition + " THEN\n";
            first = false;
            body(s, limit, ignored, place);
        }
        handlerOf_.pop_back();
        if (!others) {
            out_ += "ELSE\n";
            leaf(reraise(n));
        }
        out_ += "END IF;\nEND IF;\n";
    }

    static std::string state(int n) { return "kf_estado" + std::to_string(n); }
    static std::string message(int n) { return "kf_mensagem" + std::to_string(n); }
    static std::string reraise(int n)
    {
        return "RAISE EXCEPTION USING ERRCODE = " + state(n) + ", MESSAGE = " + message(n) + ";\n";
    }
    static std::string test(const ExceptionName& x, int n)
    {
        if (x.sqlState.empty())
            return "TRUE";
        if (x.sqlState.size() == 2)
            return "pg_catalog.left(" + state(n) + ", 2) = '" + std::string(x.sqlState) + "'";
        return state(n) + " = '" + std::string(x.sqlState) + "'";
    }

    // A statement that may fail, under the sub-block of the handled block it stands in.
    void leaf(const std::string& text) { out_ += wrapOpen() + text + wrapClose(); }
    std::string wrapOpen() const { return context_.empty() ? std::string() : "BEGIN\n"; }
    std::string wrapClose() const
    {
        if (context_.empty())
            return {};
        const int n = context_.back();
        return "EXCEPTION WHEN OTHERS THEN GET STACKED DIAGNOSTICS " + state(n) + " = RETURNED_SQLSTATE, " + message(n)
               + " = MESSAGE_TEXT; EXIT kf_corpo" + std::to_string(n) + ";\nEND;\n";
    }

    // What the procedural form has written, to parse a body again.
    struct Snapshot {
        std::string out;
        size_t pieces, callees, arguments, assigned, declarations;
        int handled;
        bool commits;
    };
    Snapshot snapshot(const Block& b) const
    {
        return {out_, pieces_.size(), callees_.size(), arguments_.size(), assigned_.size(), declarations_.size(),
                handled_, b.commits};
    }
    void restore(const Snapshot& x, Block& b)
    {
        out_ = x.out;
        pieces_.resize(x.pieces);
        callees_.resize(x.callees);
        arguments_.resize(x.arguments);
        assigned_.resize(x.assigned);
        declarations_.resize(x.declarations);
        handled_ = x.handled;
        b.commits = x.commits;
    }

    std::vector<int> depth_;
    std::vector<QString> binds_;

    // Procedural form under construction.
    std::string out_;
    std::vector<std::string> pieces_;
    std::vector<Callee> callees_;
    std::vector<std::vector<Argument>> arguments_;
    std::vector<int> assigned_;
    std::vector<std::string> declarations_; // of the body itself: loop records, handler states
    int handled_ = 0;                       // blocks with handlers so far
    std::vector<int> context_;              // handled blocks whose body is being written
    std::vector<int> handlerOf_;            // handled blocks whose handler is being written
};

// A quick look for the RETURNING word before lexing the whole text.
bool mentionsReturning(const QString& sql) { return sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive); }

// Whether the text may be a block at all, before lexing it.
bool mayBeBlock(const QString& sql)
{
    return sql.contains(QLatin1String("BEGIN"), Qt::CaseInsensitive)
        || sql.contains(QLatin1String("DECLARE"), Qt::CaseInsensitive) || mentionsReturning(sql);
}

// isBlock, asked of a planner already made for the text.
bool isBlockText(const Planner& p, const QString& sql)
{
    return p.startsBlock() || (mentionsReturning(sql) && p.returningInto());
}

} // namespace

bool isBlock(const QString& sql)
{
    if (!mayBeBlock(sql))
        return false;
    const QByteArray utf8 = sql.toUtf8();
    return isBlockText(Planner(std::string_view(utf8.constData(), size_t(utf8.size()))), sql);
}

std::optional<Block> blockOf(const QString& sql)
{
    if (!mayBeBlock(sql))
        return std::nullopt;
    const QByteArray utf8 = sql.toUtf8();
    Planner p(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!isBlockText(p, sql))
        return std::nullopt;
    return p.plan();
}

Block translateBlock(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    Planner p(std::string_view(utf8.constData(), size_t(utf8.size())));
    return p.plan();
}

std::vector<dialect::Statement> blockStatements(Block b)
{
    if (b.form != Block::Form::Steps)
        refuse("bloco PL/SQL com variáveis ou controle fora de ExecSQL");
    std::vector<dialect::Statement> out;
    for (Step& s : b.steps) {
        if (!s.into.empty())
            refuse("RETURNING INTO fora de ExecSQL");
        out.push_back(std::move(s.statement));
    }
    return out;
}

std::string bindSetting(size_t k) { return "kf_bloco.b" + std::to_string(k + 1); }

std::string bindTypeName(unsigned int typeId)
{
    switch (typeId) {
    case 16: return "boolean";
    case 17: return "bytea";
    case 20: return "bigint";
    case 21:
    case 23: return "integer";
    case 700:
    case 701: return "double precision";
    case 1082: return "date";
    case 1114: return "timestamp";
    case 1184: return "timestamptz";
    case 1700: return "numeric";
    case 0:
    case 25:
    case 1043: return "text";
    default: return {};
    }
}

std::string renderBody(const Block& block, const std::vector<bool>& procedures, const std::vector<std::string>& bindTypes)
{
    std::string sql = "\n#variable_conflict use_column\nDECLARE\n";
    for (size_t k = 0; k < block.binds.size(); ++k) {
        const std::string setting = "pg_catalog.current_setting('" + bindSetting(k) + "')";
        sql += "  kf_b" + std::to_string(k + 1) + ' ' + bindTypes[k] + " := CASE WHEN pg_catalog.left(" + setting
               + ", 1) = 'v' THEN pg_catalog.substr(" + setting + ", 2) END::" + bindTypes[k] + ";\n";
    }
    for (const std::string& d : block.declarations)
        sql += "  " + d + ";\n";
    sql += "  kf_rowcount bigint := 0;\n  kf_rows bigint := 0;\nBEGIN\n";
    for (size_t i = 0; i < block.pieces.size(); ++i) {
        sql += block.pieces[i];
        if (i < block.callees.size())
            sql += procedures[i] ? "CALL " : "PERFORM ";
    }
    for (size_t k = 0; k < block.binds.size(); ++k)
        sql += "PERFORM pg_catalog.set_config('" + bindSetting(k) + "', CASE WHEN kf_b" + std::to_string(k + 1)
               + " IS NULL THEN 'n' ELSE 'v' || kf_b" + std::to_string(k + 1) + "::text END, true);\n";
    sql += "PERFORM pg_catalog.set_config('kf_bloco.linhas', kf_rows::text, true);\nEND\n";
    return sql;
}

std::string renderDo(const Block& block, const std::vector<bool>& procedures, const std::vector<std::string>& bindTypes)
{
    return doBlock(renderBody(block, procedures, bindTypes));
}

std::string doBlock(const std::string& body) { return std::string("DO ") + kDollarTag + body + kDollarTag; }

std::string functionName(const std::string& body)
{
    // FNV-1a: the same body gives the same name in every session and copy.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : body) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("kf_bloco_") + hex;
}

std::string createFunction(const std::string& name, const std::string& body)
{
    return "CREATE OR REPLACE FUNCTION pg_temp." + name + "() RETURNS void LANGUAGE plpgsql AS " + kDollarTag + body
           + kDollarTag;
}

} // namespace kf::db::plsql
