// Rewrites the system's Oracle SQL into PostgreSQL with Oracle's meaning. One
// tokenizer pass (sql_tokens.h), then rewrites recorded as edits on tokens:
// a token may be dropped, written as other text, or get text before or after
// it, and a text may include a range of the statement's own tokens (so a
// DECODE subject is written once per WHEN, each time with its own rewrites).
// Every token no rewrite touches is copied byte for byte.
//
// Decisions a reader might question:
// - SYSDATE becomes the statement time truncated to the second. A plain cast
//   to timestamp(0) rounds, which would show a second that has not begun yet;
//   Oracle's SYSDATE never does.
// - A "/*" inside a block comment is written "/ *": Oracle ends a comment at
//   the first "*/", PostgreSQL nests comments and would read on.
// - Empty text is NULL, as in Oracle: a literal '' is written NULL and a || b
//   as NULLIF(CONCAT(a, b), ''), which skips NULLs as Oracle's || does; a
//   number inside || is written as TO_CHAR writes it (decimal comma).
//   GREATEST and LEAST give NULL when any argument is NULL, and REPLACE
//   takes a NULL replacement as empty, as Oracle's do.
// - DECODE becomes CASE: a NULL subject matches a NULL search value; a number
//   as first search value compares as numbers and a text first result makes
//   every result text, as Oracle converts them.
// - LIKE gets ESCAPE '' unless it names one: Oracle has no escape character
//   by default, PostgreSQL's is the backslash.
// - A ROWNUM filter (ROWNUM = n, <= n, < n, > n, >= n with a number or a
//   parameter) of a query block becomes LIMIT. Oracle numbers the rows before
//   grouping, aggregating and DISTINCT: such a block over one table reads its
//   cut rows from a derived table. With ORDER BY the block gives the first n
//   rows in that order, which is one of the results Oracle may give (Oracle
//   cuts any n rows, then sorts them). ROWNUM elsewhere in a SELECT is the
//   row's number, row_number() OVER (), counted before the sort as Oracle's.
//   A branch of UNION/MINUS with a limit is put in parentheses.
// - (+) outer joins between the tables of one FROM list become LEFT JOINs
//   (the conditions of the optional table move into its ON).
// - name@MASTER reaches the master database, a second family of schemas in
//   the same database (master_<owner>), so one transaction spans both.
// - ROWID is the text of the row's ctid: a key for finding the row again
//   while it is not updated (the lookup dialogs' use).
// - What has no faithful rewrite is refused with "Forma SQL não suportada:"
//   and the form, never guessed at.
// - The latest translations are kept (translate() runs on every prepare and
//   for every row an update statement applies).
#include "core/db/dialect.h"

#include "core/db/plsql_block.h"
#include "core/db/sql_tokens.h"

#include <QHash>

#include <mutex>
#include <optional>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kf::db::dialect {

namespace {

void appendLower(std::string& out, std::string_view s)
{
    for (char c : s)
        out.push_back(lower(c));
}

// Oracle's public synonyms of the packages: a package name written without
// its owner is the owner's package.
struct Synonym {
    std::string_view package;
    std::string_view owner;
};
constexpr Synonym kPublicSynonyms[] = {
    {"PKG_KEPRA", "KEPRA"},
    {"PKG_ERRO", "KEPRA"},
    {"PKG_RPL", "KEPRA"},
    {"PKG_TITULO_RECEBER", "KEPRA_FIN"},
    {"PKG_TITULO_PAGAR", "KEPRA_FIN"},
    {"PKG_FINANCEIRO", "KEPRA_FIN"},
    {"PKG_INSTRUCAO_COBRANCA", "KEPRA_FIN"},
    {"PKG_OCORRENCIA_PAGAR", "KEPRA_FIN"},
    {"PKG_CLIENTE", "KEPRA_FIN"},
    {"PKG_CHEQUE_PRE", "KEPRA_FIN"},
    {"PKG_TIPO_BAIXA", "KEPRA_FIN"},
    {"PKG_SERASA_PEFIN_ITEM", "KEPRA_FIN"},
    {"PKG_REMESSA", "KEPRA_FIN"},
    {"PKG_CONTA_CONTABIL", "KEPRA_FIS"},
    {"PKG_INCONSISTENCIA_CONTABIL", "KEPRA_FIS"},
    {"PKG_TABELA_PRECO", "KEPRA_VEN"},
    {"PKG_DEVOLUCAO_PEDIDO", "KEPRA_VEN"},
    {"PKG_ORDEM_COMPRA_ENTREGUE", "KEPRA_MAT"},
    {"PKG_NOTA_ENTRADA_CUSTO", "KEPRA_MAT"},
    {"PKG_TABELA_RATEIO_ITEM", "KEPRA_GER"},
};

// The database link to the master database and the prefix of its schemas.
constexpr std::string_view kMasterLink = "MASTER";
constexpr std::string_view kMasterPrefix = "master_";

// Deeper nesting than this is refused (it would only come from generated
// text, and it bounds the rewrites' recursion).
constexpr int kMaxNesting = 200;

// A range of significant tokens [begin, end).
struct Range {
    int begin = 0;
    int end = 0;
    bool empty() const { return begin >= end; }
    bool holds(int s) const { return s >= begin && s < end; }
};

// Part of an edit's text: literal text, then (when set) a range of the
// statement's tokens written with their own edits.
struct Piece {
    std::string text;
    Range range{-1, -1};
};

// What happens to one token on output.
struct Edit {
    bool removed = false;   // dropped (a comment in a dropped range is still kept)
    bool replaced = false;  // written as `text` instead of its own bytes
    std::vector<Piece> text;
    std::vector<Piece> before;  // written right before the token
    std::vector<Piece> after;   // written right after the token
};

// Words that end a FROM list at their own parenthesis level.
constexpr std::string_view kFromEnders[] = {
    "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "EXCEPT", "MINUS", "CONNECT", "START",
    "WINDOW", "LIMIT", "OFFSET", "FETCH", "FOR", "RETURNING", "SELECT", "SET", "VALUES", "INTO"};

// Words after a derived table's ")" that are not its alias.
constexpr std::string_view kNotAlias[] = {
    "WHERE", "ORDER", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "JOIN", "LEFT",
    "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "ON", "USING", "LIMIT", "OFFSET", "FETCH", "FOR",
    "CONNECT", "START", "WINDOW", "MODEL", "PIVOT", "UNPIVOT", "RETURNING"};

// Functions whose value Oracle computes over the rows ROWNUM has already cut.
constexpr std::string_view kAggregates[] = {
    "COUNT", "SUM", "MIN", "MAX", "AVG", "LISTAGG", "STDDEV", "VARIANCE", "MEDIAN", "WM_CONCAT",
    "XMLAGG", "COLLECT", "STRING_AGG", "ARRAY_AGG"};

// Words that start no operand of an expression.
constexpr std::string_view kNotOperand[] = {
    "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "ESCAPE", "THEN", "ELSE", "WHEN", "END", "FROM",
    "WHERE", "GROUP", "ORDER", "BY", "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "AS", "INTO",
    "VALUES", "SET", "ON", "USING", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "OUTER", "CROSS", "NATURAL",
    "SELECT", "DISTINCT", "UNIQUE", "ALL", "ANY", "SOME", "ASC", "DESC", "NULLS", "CONNECT", "START",
    "RETURNING", "FOR", "UPDATE", "DELETE", "INSERT", "MERGE", "LIMIT", "OFFSET", "FETCH", "WITH", "OVER",
    "PARTITION", "BEGIN", "DECLARE"};

// Whether the word is in kNotOperand (asked for every operand: a sorted
// copy is searched).
bool notOperand(std::string_view word)
{
    static const std::vector<std::string_view> sorted = [] {
        std::vector<std::string_view> v(std::begin(kNotOperand), std::end(kNotOperand));
        std::sort(v.begin(), v.end());
        return v;
    }();
    if (word.size() > 10)
        return false;
    char upper[10];
    for (size_t i = 0; i < word.size(); ++i)
        upper[i] = word[i] >= 'a' && word[i] <= 'z' ? char(word[i] - 'a' + 'A') : word[i];
    return std::binary_search(sorted.begin(), sorted.end(), std::string_view(upper, word.size()));
}

// Functions whose result is text: a DECODE whose first result is one of them
// gives text.
constexpr std::string_view kTextFunctions[] = {
    "TO_CHAR", "SUBSTR", "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "LPAD", "RPAD", "REPLACE", "INITCAP",
    "CHR", "TRANSLATE", "CONCAT", "NVL", "RAWTOHEX"};

// Keywords that start a clause of a query block.
constexpr std::string_view kClauses[] = {
    "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "CONNECT", "START", "MODEL", "WINDOW", "LIMIT", "OFFSET",
    "FETCH", "FOR"};

constexpr std::string_view kSetOperators[] = {"UNION", "INTERSECT", "EXCEPT", "MINUS"};
constexpr std::string_view kComparisons[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};

const char* const kRownumForms =
    "ROWNUM fora de uma condição ROWNUM = n, <= n, < n, > n ou >= n (n um número inteiro ou um parâmetro) ligada "
    "por AND ao WHERE, da lista ou do ORDER BY de um SELECT";

// ROWNUM <op> :parameter as a LIMIT on the parameter's value. Oracle gives
// the first row ROWNUM 1 and numbers a row only when it passes, so = holds
// only for 1, and > or >= either hold for every row or for none; a NULL
// lets no row through (LIMIT 0).
struct ParamLimit {
    std::string_view op;
    const char* before;
    const char* after;
};
constexpr ParamLimit kParamLimits[] = {
    {"<=", " LIMIT GREATEST(", ", 0)"},
    {"<", " LIMIT GREATEST(", " - 1, 0)"},
    {"=", " LIMIT CASE WHEN ", " = 1 THEN 1 ELSE 0 END"},
    {">", " LIMIT CASE WHEN ", " < 1 THEN NULL ELSE 0 END"},
    {">=", " LIMIT CASE WHEN ", " <= 1 THEN NULL ELSE 0 END"},
};

// A ROWNUM condition as a row limit.
struct RowLimit {
    enum class Kind { Every, Count, Param } kind = Kind::Every;
    std::string count;                 // Count: the number of rows
    int param = -1;                    // Param: the parameter token
    const ParamLimit* form = nullptr;  // Param: how it limits
};

// One SELECT of a statement and where its clauses lie.
struct QueryBlock {
    int select = -1;
    int end = -1;               // first token after the block
    bool distinct = false;
    bool grouped = false;       // GROUP BY or HAVING
    bool branch = false;        // joined to another SELECT by a set operator
    Range list;                 // the select list
    int fromWord = -1;
    Range from;                 // the FROM list
    int whereWord = -1;
    Range condition;            // the WHERE condition
    std::vector<Range> conjuncts;  // its AND-ed parts
    std::vector<int> ands;         // the AND between conjunct i and i + 1
    int order = -1;             // ORDER (BY)
    std::vector<int> rownums;   // ROWNUM tokens of this block
    std::vector<int> outerMarks;  // the "(" of each (+)
    std::vector<Range> rowids;  // ROWID names
};

// One table of a FROM list.
struct FromItem {
    Range range;
    std::string_view alias;  // the alias, or the table's own name
    bool aliased = false;
};

// The blanks before (leading) or after (trailing) a hidden range go with it.
enum class Blanks : std::uint8_t { Kept, Leading, Trailing };
struct HiddenEnd {
    int end;
    Blanks blanks;
};

class Translator : SignificantTokens {
public:
    Translator(std::string_view src, std::vector<Token> tokens)
        : SignificantTokens(src, std::move(tokens)), edits_(t_.size())
    {
        sigOf_.assign(t_.size(), -1);
        for (size_t s = 0; s < sig_.size(); ++s)
            sigOf_[sig_[s]] = int(s);
        const int m = int(sig_.size());
        match_.assign(size_t(m), -1);
        depth_.assign(size_t(m), 0);
        parent_.assign(size_t(m), -1);
        hideEnds_.resize(size_t(m));
        std::vector<int> open;
        for (int s = 0; s < m; ++s) {
            depth_[size_t(s)] = int(open.size());
            parent_[size_t(s)] = open.empty() ? -1 : open.back();
            if (punct(s, "(")) {
                open.push_back(s);
                if (int(open.size()) > kMaxNesting)
                    refuse("parênteses aninhados em mais de " + std::to_string(kMaxNesting) + " níveis");
            } else if (punct(s, ")") && !open.empty()) {
                match_[size_t(open.back())] = s;
                match_[size_t(s)] = open.back();
                open.pop_back();
                depth_[size_t(s)] = int(open.size());
                parent_[size_t(s)] = open.empty() ? -1 : open.back();
            }
        }
        maxOutput_ = 32 * src_.size() + (1u << 20);
    }

    std::vector<Statement> run()
    {
        const int m = int(sig_.size());
        if (m == 0)
            return {Statement{std::string(src_), {}}};
        if (word(0, "BEGIN") || word(0, "DECLARE")) {
            const QString block = QString::fromUtf8(src_.data(), qsizetype(src_.size()));
            if (std::optional<plsql::Block> b = plsql::blockOf(block))
                return plsql::blockStatements(std::move(*b));
        }

        int end = m;
        while (end > 0 && punct(end - 1, ";")) {
            edits_[sig_[size_t(end - 1)]].removed = true;
            --end;
        }
        for (int s = 0; s < end; ++s)
            if (punct(s, ";"))
                refuse("mais de uma instrução SQL no mesmo texto (separe-as no \";\")");
        rewrite(0, end, true);
        std::vector<Statement> out;
        out.push_back(emit(0, std::uint32_t(t_.size() - 1), {}));
        return out;
    }

private:
    // ---- token helpers (s is an index into sig_) -------------------------
    // A word that is no part of a dotted name.
    bool keyword(int s, std::string_view w) const { return word(s, w) && !punct(s - 1, "."); }
    // The next significant token is "." (or "("): the word is not a bare name.
    bool followedBy(int s, int limit, std::string_view p) const { return s + 1 < limit && punct(s + 1, p); }
    bool adjacent(int s) const { return valid(s + 1) && sig_[size_t(s + 1)] == sig_[size_t(s)] + 1; }

    // The last part of the dotted name that starts at s: parts are
    // identifiers (or quoted identifiers) joined by "." with nothing between.
    int chainEnd(int s, int limit) const
    {
        int c = s;
        while (c + 2 < limit && punct(c + 1, ".") && adjacent(c) && adjacent(c + 1)
               && (tok(c + 2).kind == Kind::Ident || tok(c + 2).kind == Kind::QuotedIdent))
            c += 2;
        return c;
    }

    // The ")" of the "(" at s, or limit when it is not closed before limit.
    int closeOf(int s, int limit) const
    {
        const int c = match_[size_t(s)];
        return c > s && c < limit ? c : limit;
    }
    // The token after the one at s on the same parenthesis level.
    int next(int s, int limit) const
    {
        if (!punct(s, "("))
            return s + 1;
        const int c = closeOf(s, limit);
        return c < limit ? c + 1 : limit;
    }

    void replace(int first, int last, std::string text)
    {
        Edit& e = edits_[sig_[size_t(first)]];
        e.replaced = true;
        e.text.assign(1, Piece{std::move(text)});
        for (std::uint32_t r = sig_[size_t(first)] + 1; r <= sig_[size_t(last)]; ++r)
            edits_[r].removed = true;
    }
    void replaceWith(int s, std::vector<Piece> pieces)
    {
        Edit& e = edits_[sig_[size_t(s)]];
        e.replaced = true;
        e.text = std::move(pieces);
    }
    void before(int s, Piece p) { edits_[sig_[size_t(s)]].before.push_back(std::move(p)); }
    void after(int s, Piece p) { edits_[sig_[size_t(s)]].after.push_back(std::move(p)); }
    void remove(int s) { edits_[sig_[size_t(s)]].removed = true; }
    // Not written where it stands; written where a piece names the range.
    void hide(Range r, Blanks blanks = Blanks::Kept)
    {
        if (r.empty())
            return;
        hideEnds_[size_t(r.begin)].push_back({r.end, blanks});
        hidden_.push_back(r);
    }
    bool hiddenAt(int s) const
    {
        return std::any_of(hidden_.begin(), hidden_.end(), [s](const Range& r) { return r.holds(s); });
    }
    // The last token of [b, e) that is written where it stands, or -1.
    int lastShown(int b, int e) const
    {
        for (int s = e - 1; s >= b; --s)
            if (!hiddenAt(s) && !edits_[sig_[size_t(s)]].removed)
                return s;
        return -1;
    }

    // ---- rewrites of one statement's tokens [sb, se) -------------------
    void rewrite(int sb, int se, bool plain)
    {
        if (sb >= se)
            return;
        Found found = names(sb, se, plain);
        expressions(sb, se, 0);
        if (!found.rownums.empty() || !found.outerMarks.empty() || !found.rowids.empty())
            queryBlocks(sb, se, found);
    }

    // Tokens of a statement that its query blocks rewrite.
    struct Found {
        std::vector<int> rownums;
        std::vector<int> outerMarks;
        std::vector<Range> rowids;
    };

    // Names and keywords, one token at a time: SYSDATE, USER, UID, MINUS,
    // sequences, package members, links, ROWID, '' and derived tables.
    Found names(int sb, int se, bool plain)
    {
        Found found;
        // Per parenthesis level: inside a FROM list, where "," starts a new table.
        std::vector<bool> inFrom(8, false);
        auto fromAt = [&](size_t d) -> std::vector<bool>::reference {
            if (d >= inFrom.size())
                inFrom.resize(d + 8, false);
            return inFrom[d];
        };
        auto level = [&](int s) { return size_t(depth_[size_t(s)]); };
        for (int s = sb; s < se; ++s) {
            const Token& t = tok(s);
            if (t.kind == Kind::String && text(s) == "''") {
                replace(s, s, "NULL");
                continue;
            }
            if (t.kind == Kind::Punct) {
                if (!punct(s, "("))
                    continue;
                if (punct(s + 1, "+") && punct(s + 2, ")") && s + 2 < se) {
                    found.outerMarks.push_back(s);
                    continue;
                }
                const bool fromItem = s > sb && (word(s - 1, "FROM") || word(s - 1, "JOIN")
                                                 || (punct(s - 1, ",") && fromAt(level(s - 1))));
                if (fromItem && (word(s + 1, "SELECT") || word(s + 1, "WITH"))) {
                    ++derived_;
                    const int close = match_[size_t(s)];
                    if (close > 0 && close < se && !aliased(close + 1, se))
                        after(close, {" kf_dt" + std::to_string(derived_)});
                }
                fromAt(level(s) + 1) = false;
                continue;
            }
            if (t.kind != Kind::Ident && t.kind != Kind::QuotedIdent)
                continue;
            const int last = chainEnd(s, se);
            if (punct(last + 1, "@") && adjacent(last) && adjacent(last + 1) && ident(last + 2) && last + 2 < se) {
                linkedName(s, last, se);
                s = last + 2;
                continue;
            }
            if (last > s) {
                if (last == s + 2 && word(last, "ROWID")) {
                    replace(s, last, "CAST(" + std::string(text(s)) + ".ctid AS text)");
                    found.rowids.push_back({s, last + 1});
                } else {
                    dottedName(s, last, se, {});
                }
                s = last;
                continue;
            }
            if (t.kind != Kind::Ident || (s > 0 && punct(s - 1, ".")))
                continue;
            const std::string_view w = text(s);
            if (ieq(w, "FROM")) {
                fromAt(level(s)) = true;
            } else if (inList(w, kFromEnders)) {
                fromAt(level(s)) = false;
                if (ieq(w, "MINUS"))
                    replace(s, s, "EXCEPT");
            } else if (ieq(w, "SYSDATE")) {
                if (!followedBy(s, se, "("))
                    replace(s, s, "CAST(date_trunc('second', statement_timestamp()) AS timestamp(0))");
            } else if (ieq(w, "USER")) {
                if (!followedBy(s, se, "(") && !followedBy(s, se, "."))
                    replace(s, s, "upper(session_user::text)");
            } else if (ieq(w, "UID")) {
                if (!followedBy(s, se, "(") && !followedBy(s, se, "."))
                    replace(s, s, "(SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user)");
            } else if (ieq(w, "ROWID")) {
                if (!followedBy(s, se, "(")) {
                    replace(s, s, "CAST(ctid AS text)");
                    found.rowids.push_back({s, s + 1});
                }
            } else if (ieq(w, "ROWNUM")) {
                found.rownums.push_back(s);
            } else if (ieq(w, "DELETE") && s == sb && plain && !word(s + 1, "FROM")) {
                after(s, {" FROM"});
            }
        }
        return found;
    }

    // Whether the token at s (after a derived table's ")") is its alias.
    bool aliased(int s, int se) const
    {
        if (s >= se)
            return false;
        if (tok(s).kind == Kind::QuotedIdent)
            return true;
        return ident(s) && !inList(text(s), kNotAlias);
    }

    static std::string_view synonymOwner(std::string_view package) { return publicSynonymOwner(package); }

    // The dotted name [s, last] followed by "@link".
    void linkedName(int s, int last, int se)
    {
        const std::string_view link = text(last + 2);
        const std::string form(src_.substr(tok(s).begin, tok(last + 2).end - tok(s).begin));
        if (!ieq(link, kMasterLink))
            refuse("ligação de banco de dados @" + std::string(link) + " (só há @" + std::string(kMasterLink) + ")");
        for (int p = s; p <= last; p += 2)
            if (tok(p).kind != Kind::Ident)
                refuse("nome entre aspas na base master: " + form);
        const int parts = (last - s) / 2 + 1;
        const auto isPackage = [&](int p) { return text(p).size() > 4 && ieq(text(p).substr(0, 4), "PKG_"); };
        const bool sequence = ieq(text(last), "NEXTVAL") || ieq(text(last), "CURRVAL");
        const bool ownedPackage =
            (parts == 2 && !synonymOwner(text(s)).empty()) || (parts == 3 && isPackage(s + 2) && !sequence);
        if (parts == 1 || (parts == 2 && (sequence || isPackage(s)))) {
            if (!ownedPackage)
                refuse("nome sem dono na base master: " + form);
        } else if (parts > 3 || (parts == 3 && !sequence && !ownedPackage)) {
            refuse("nome na base master: " + form);
        }
        if (ownedPackage || sequence) {
            dottedName(s, last, se, kMasterPrefix);
            // The link goes with the name.
            remove(last + 1);
            remove(last + 2);
            return;
        }
        std::string out(kMasterPrefix);
        appendLower(out, text(s));
        out += src_.substr(tok(s + 1).begin, tok(last).end - tok(s + 1).begin);
        replace(s, last + 2, std::move(out));
    }

    // seq.NEXTVAL / owner.seq.NEXTVAL, owner.PKG_X.member and PKG_X.member.
    void dottedName(int s, int last, int se, std::string_view schemaPrefix)
    {
        const int parts = (last - s) / 2 + 1;
        const bool lastPlain = tok(last).kind == Kind::Ident;
        int callEnd = last;  // "()" is added when no "(" follows here
        if (punct(last + 1, "@"))
            callEnd = last + 2;
        if (lastPlain && (parts == 2 || parts == 3) && (ieq(text(last), "NEXTVAL") || ieq(text(last), "CURRVAL"))) {
            std::string out = ieq(text(last), "NEXTVAL") ? "nextval('" : "currval('";
            out += schemaPrefix;
            for (int p = s; p < last; p += 2) {
                if (p > s)
                    out += '.';
                if (tok(p).kind == Kind::Ident) {
                    appendLower(out, text(p));
                } else {
                    for (char c : text(p)) {
                        out += c;
                        if (c == '\'')
                            out += c;
                    }
                }
            }
            out += "')";
            replace(s, last, std::move(out));
            return;
        }
        const auto isPackage = [&](int p) {
            return tok(p).kind == Kind::Ident && text(p).size() > 4 && ieq(text(p).substr(0, 4), "PKG_");
        };
        std::string_view owner;
        int package = -1;
        if (parts == 3 && tok(s).kind == Kind::Ident && isPackage(s + 2) && lastPlain) {
            owner = text(s);
            package = s + 2;
        } else if (parts == 2 && isPackage(s) && lastPlain) {
            owner = synonymOwner(text(s));
            package = s;
        }
        if (package < 0 || owner.empty())
            return;
        std::string out(schemaPrefix);
        appendLower(out, owner);
        out += '.';
        appendLower(out, text(package));
        out += "__";
        appendLower(out, text(last));
        if (!followedBy(callEnd, se, "("))
            out += "()";
        replace(s, last, std::move(out));
    }

    // ---- expressions: || chains, LIKE, DECODE, GREATEST, LEAST ----------
    // One parenthesis level [b, e), then each parenthesis inside it.
    void expressions(int b, int e, int nesting)
    {
        if (nesting > kMaxNesting)
            refuse("expressão aninhada em mais de " + std::to_string(kMaxNesting) + " níveis");
        operands(b, e);
        for (int s = b; s < e; s = next(s, e)) {
            if (keyword(s, "CASE")) {
                const int end = caseEnd(s, e);
                operands(s + 1, word(end - 1, "END") ? end - 1 : end);
            }
            if (ident(s) && !punct(s - 1, ".") && punct(s + 1, "(") && s + 1 < e && closeOf(s + 1, e) < e) {
                if (word(s, "DECODE"))
                    decode(s);
                else if (word(s, "GREATEST") || word(s, "LEAST"))
                    extremum(s);
                else if (word(s, "REPLACE"))
                    replaceCall(s);
            }
            if (punct(s, "("))
                expressions(s + 1, closeOf(s, e), nesting + 1);
        }
    }

    // The operands of one level (a CASE inside it is one operand): chains of
    // || and the patterns of LIKE.
    void operands(int b, int e)
    {
        bool like = false;
        int s = b;
        while (s < e) {
            int end = operandEnd(s, e);
            if (end == s) {
                like = word(s, "LIKE");
                s = next(s, e);
                continue;
            }
            std::vector<Range> chain{{s, end}};
            while (punct(end, "||") && end + 1 < e) {
                const int n = operandEnd(end + 1, e);
                if (n == end + 1)
                    break;
                chain.push_back({end + 1, n});
                end = n;
            }
            if (chain.size() > 1)
                concatenation(chain);
            if (like && !word(end, "ESCAPE"))
                after(end - 1, {" ESCAPE ''"});
            like = false;
            s = end;
        }
    }

    // The end of the operand that starts at s: signs, then an atom, then
    // arithmetic with more of them. s itself when no operand starts there.
    int operandEnd(int s, int e) const
    {
        int end = s;
        int p = s;
        for (;;) {
            while (p < e && (punct(p, "+") || punct(p, "-")))
                ++p;
            const int a = atomEnd(p, e);
            if (a == p)
                return end;
            end = a;
            while (punct(end, "::") && end + 1 < e && ident(end + 1)) {
                end = chainEnd(end + 1, e) + 1;
                if (punct(end, "(") && end < e)
                    end = next(end, e);
            }
            if (end < e && (punct(end, "+") || punct(end, "-") || punct(end, "*") || punct(end, "/"))) {
                p = end + 1;
                continue;
            }
            return end;
        }
    }

    int atomEnd(int p, int e) const
    {
        if (p >= e)
            return p;
        switch (tok(p).kind) {
        case Kind::String:
        case Kind::Number:
        case Kind::Param:
            return p + 1;
        case Kind::Punct:
            return punct(p, "(") ? next(p, e) : p;
        case Kind::Ident:
            if (notOperand(text(p)))
                return p;
            if (word(p, "CASE"))
                return caseEnd(p, e);
            if ((word(p, "DATE") || word(p, "TIMESTAMP")) && kind(p + 1, Kind::String) && p + 1 < e)
                return p + 2;
            [[fallthrough]];
        case Kind::QuotedIdent: {
            int q = chainEnd(p, e) + 1;
            if (punct(q, "@") && q + 1 < e && ident(q + 1))
                q += 2;
            if (punct(q, "(") && q < e)
                q = next(q, e);
            return q;
        }
        default:
            return p;
        }
    }

    // The token after the END of the CASE at s (or e when there is none).
    int caseEnd(int s, int e) const
    {
        int open = 0;
        for (int p = s; p < e; p = next(p, e)) {
            if (word(p, "CASE"))
                ++open;
            else if (word(p, "END") && --open == 0)
                return p + 1;
        }
        return e;
    }

    bool single(Range r, Kind k) const { return r.end == r.begin + 1 && kind(r.begin, k); }
    bool literal(Range r) const
    {
        return r.end == r.begin + 1
               && (kind(r.begin, Kind::Number) || (kind(r.begin, Kind::String) && text(r.begin) != "''"));
    }
    bool textLiteral(Range r) const { return single(r, Kind::String) && text(r.begin) != "''"; }
    bool nullLiteral(Range r) const
    {
        return r.end == r.begin + 1 && (word(r.begin, "NULL") || (kind(r.begin, Kind::String) && text(r.begin) == "''"));
    }
    bool chainAt(Range r) const
    {
        for (int s = r.begin; s < r.end; s = next(s, r.end))
            if (punct(s, "||"))
                return true;
        return false;
    }
    // What Oracle takes as text when it types a DECODE by its first result.
    bool textResult(Range r) const
    {
        if (r.empty())
            return false;
        if (single(r, Kind::String) || nullLiteral(r) || chainAt(r))
            return true;
        return ident(r.begin) && inList(text(r.begin), kTextFunctions) && punct(r.begin + 1, "(");
    }

    // The arguments of the call whose "(" is at open.
    std::vector<Range> arguments(int open) const
    {
        const int close = closeOf(open, int(sig_.size()));
        std::vector<Range> out;
        int start = open + 1;
        for (int s = open + 1; s < close; s = next(s, close))
            if (punct(s, ",")) {
                out.push_back({start, s});
                start = s + 1;
            }
        out.push_back({start, close});
        return out;
    }

    // The text for the token at s, with a blank after it unless the
    // statement has one there.
    std::string spaced(int s, std::string text) const
    {
        const std::uint32_t r = sig_[size_t(s)] + 1;
        if (r >= t_.size() || t_[r].kind != Kind::Space)
            text += ' ';
        return text;
    }

    bool blankBefore(int s) const
    {
        const std::uint32_t r = sig_[size_t(s)];
        return r > 0 && t_[r - 1].kind == Kind::Space;
    }

    // a || b || c as NULLIF(CONCAT(a, b, c), ''), each operand but a text
    // literal as oracle.kf_text(operand): the text Oracle writes for it (a
    // number with the session's decimal character), and the text type a
    // parameter alone is given, which CONCAT cannot infer.
    void concatenation(const std::vector<Range>& chain)
    {
        before(chain.front().begin, {"NULLIF(CONCAT("});
        for (size_t i = 0; i < chain.size(); ++i) {
            const Range& r = chain[i];
            if (!single(r, Kind::String) && !nullLiteral(r)) {
                before(r.begin, {"oracle.kf_text("});
                after(r.end - 1, {")"});
            }
            if (i + 1 < chain.size())
                replace(r.end, r.end, spaced(r.end, ","));
        }
        after(chain.back().end - 1, {"), '')"});
    }

    // DECODE(e, s1, r1, ..., [default]) as CASE WHEN e = s1 THEN r1 ... END.
    void decode(int s)
    {
        const int open = s + 1;
        const std::vector<Range> args = arguments(open);
        if (args.size() < 3 || std::any_of(args.begin(), args.end(), [](const Range& r) { return r.empty(); }))
            return;
        const Range subject = args[0];
        const bool param = single(subject, Kind::Param);
        std::vector<Piece> when;
        if (literal(args[1]) && kind(args[1].begin, Kind::Number))
            when = {{param ? " WHEN CAST(CAST(" : " WHEN CAST(", subject},
                    {param ? " AS text) AS numeric)" : " AS numeric)"}};
        else if (param && (textLiteral(args[1]) || nullLiteral(args[1]) || single(args[1], Kind::Param)))
            when = {{" WHEN CAST(", subject}, {" AS text)"}};
        else if (subject.end == subject.begin + 1 || chainEnd(subject.begin, subject.end) == subject.end - 1)
            when = {{" WHEN ", subject}};
        else
            when = {{" WHEN (", subject}, {")"}};
        hide(subject, Blanks::Leading);
        replace(s, s, "(CASE");
        remove(open);
        const bool text = textResult(args[2]);
        const bool number = literal(args[2]) && kind(args[2].begin, Kind::Number);
        const auto typed = [&](const Range& r) {
            if (single(r, Kind::String) || nullLiteral(r))
                return;
            if (text || (number && single(r, Kind::Param))) {
                before(r.begin, {"CAST("});
                after(r.end - 1, {text ? " AS text)" : " AS numeric)"});
            }
        };
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2) {
            std::vector<Piece> w = when;
            w.push_back({spaced(args[i].begin - 1, literal(args[i]) ? " =" : " IS NOT DISTINCT FROM")});
            replaceWith(args[i].begin - 1, std::move(w));
            replace(args[i + 1].begin - 1, args[i + 1].begin - 1, spaced(args[i + 1].begin - 1, " THEN"));
            if (i > 1)
                typed(args[i + 1]);
        }
        if (i < args.size()) {
            replace(args[i].begin - 1, args[i].begin - 1, spaced(args[i].begin - 1, " ELSE"));
            typed(args[i]);
        }
        replace(args.back().end, args.back().end, blankBefore(args.back().end) ? "END)" : " END)");
    }

    // GREATEST/LEAST give NULL when an argument is NULL, as in Oracle.
    void extremum(int s)
    {
        const int open = s + 1;
        const int close = closeOf(open, int(sig_.size()));
        if (close == open + 1)
            return;
        const Range inner{open + 1, close};
        std::string name;
        for (char c : text(s))
            name += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // The plain call comes first: it decides the type of a parameter.
        replaceWith(s, {{"(CASE WHEN " + name + "(", inner},
                        {") IS NULL OR num_nulls(", inner},
                        {") > 0 THEN NULL ELSE " + name}});
        replace(close, close, ") END)");
    }

    // Oracle's REPLACE removes the text searched for when the replacement is
    // NULL (or left out) and keeps the text when the search is NULL; an empty
    // result is NULL.
    void replaceCall(int s)
    {
        const int open = s + 1;
        const std::vector<Range> args = arguments(open);
        if ((args.size() != 2 && args.size() != 3)
            || std::any_of(args.begin(), args.end(), [](const Range& r) { return r.empty(); }))
            return;
        before(s, {"NULLIF("});
        for (size_t i = 1; i < args.size(); ++i) {
            before(args[i].begin, {"COALESCE("});
            after(args[i].end - 1, {", '')"});
        }
        replace(args.back().end, args.back().end, args.size() == 2 ? ", ''), '')" : "), '')");
    }

    // ---- query blocks: ROWNUM, (+) and ROWID ----------------------------
    void queryBlocks(int sb, int se, const Found& found)
    {
        std::vector<QueryBlock> blocks;
        for (int s = sb; s < se; ++s)
            if (keyword(s, "SELECT"))
                blocks.push_back(parseBlock(s, sb, se));
        const auto owner = [&](int s, const char* what) -> QueryBlock& {
            for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
                if (s > b->select && s < b->end)
                    return *b;
            refuse(std::string(what) + " fora de um SELECT");
        };
        for (int s : found.rownums)
            owner(s, "ROWNUM").rownums.push_back(s);
        for (int s : found.outerMarks)
            owner(s, "(+)").outerMarks.push_back(s);
        for (const Range& r : found.rowids)
            owner(r.begin, "ROWID").rowids.push_back(r);
        for (QueryBlock& b : blocks)
            rewriteBlock(b);
    }

    QueryBlock parseBlock(int select, int sb, int se) const
    {
        QueryBlock q;
        q.select = select;
        const int parent = parent_[size_t(select)];
        const int levelEnd = parent < 0 ? se : std::min(closeOf(parent, se), se);
        q.end = levelEnd;
        q.distinct = word(select + 1, "DISTINCT") || word(select + 1, "UNIQUE");
        const bool afterSet = select > sb
                              && (inList(text(select - 1), kSetOperators)
                                  || ((word(select - 1, "ALL") || word(select - 1, "DISTINCT")) && select - 1 > sb
                                      && inList(text(select - 2), kSetOperators)));
        std::vector<int> clauses;
        for (int p = select + 1; p < levelEnd; p = next(p, levelEnd)) {
            if (!ident(p) || punct(p - 1, "."))
                continue;
            const std::string_view w = text(p);
            if (inList(w, kSetOperators)) {
                q.end = p;
                q.branch = true;
                break;
            }
            if (!inList(w, kClauses))
                continue;
            if (ieq(w, "ORDER") && afterSet) {
                q.end = p;  // the ORDER BY of the whole set
                break;
            }
            clauses.push_back(p);
            if (ieq(w, "FROM") && q.fromWord < 0)
                q.fromWord = p;
            else if (ieq(w, "WHERE") && q.whereWord < 0)
                q.whereWord = p;
            else if (ieq(w, "GROUP") || ieq(w, "HAVING"))
                q.grouped = true;
            else if (ieq(w, "ORDER") && q.order < 0)
                q.order = p;
        }
        q.branch = q.branch || afterSet;
        const auto clauseAfter = [&](int p) {
            for (int c : clauses)
                if (c > p)
                    return c;
            return q.end;
        };
        q.list = {q.distinct ? select + 2 : select + 1, q.fromWord >= 0 ? q.fromWord : clauseAfter(select)};
        if (q.fromWord >= 0)
            q.from = {q.fromWord + 1, clauseAfter(q.fromWord)};
        if (q.whereWord >= 0) {
            q.condition = {q.whereWord + 1, clauseAfter(q.whereWord)};
            splitConjuncts(q);
        }
        return q;
    }

    // The WHERE's AND-ed parts at its own level (one part when an OR joins them).
    void splitConjuncts(QueryBlock& q) const
    {
        const Range c = q.condition;
        bool between = false;
        bool anyOr = false;
        int start = c.begin;
        for (int s = c.begin; s < c.end; s = next(s, c.end)) {
            if (word(s, "OR")) {
                anyOr = true;
            } else if (word(s, "BETWEEN")) {
                between = true;
            } else if (word(s, "AND")) {
                if (between) {
                    between = false;
                } else {
                    q.conjuncts.push_back({start, s});
                    q.ands.push_back(s);
                    start = s + 1;
                }
            }
        }
        q.conjuncts.push_back({start, c.end});
        if (anyOr) {
            q.conjuncts.assign(1, c);
            q.ands.clear();
        }
    }

    // Which conjunct holds s, or -1.
    static int conjunctOf(const QueryBlock& q, int s)
    {
        for (size_t i = 0; i < q.conjuncts.size(); ++i)
            if (q.conjuncts[i].holds(s))
                return int(i);
        return -1;
    }

    void rewriteBlock(QueryBlock& q)
    {
        std::vector<bool> dropped(q.conjuncts.size(), false);
        bool limited = false;
        RowLimit limit;
        std::vector<int> numbered;  // ROWNUM as the row's number
        for (int s : q.rownums) {
            const int c = conjunctOf(q, s);
            if (c >= 0) {
                if (limited || !rowLimit(q.conjuncts[size_t(c)], limit))
                    refuse(kRownumForms);
                limited = true;
                dropped[size_t(c)] = true;
            } else if (q.list.holds(s) || (q.order >= 0 && s > q.order && s < q.end)) {
                numbered.push_back(s);
            } else {
                refuse(kRownumForms);
            }
        }
        const bool aggregated = aggregates(q.list);
        if (!numbered.empty() && (aggregated || q.grouped))
            refuse("ROWNUM na lista de um SELECT com agregação ou GROUP BY");
        for (int s : numbered) {
            replace(s, s, "row_number() OVER ()");
            if (bareItem(q, {s, s + 1}))
                after(s, {" AS rownum"});
        }
        for (const Range& r : q.rowids)
            if (bareItem(q, r))
                after(r.begin, {" AS rowid"});
        if (!q.outerMarks.empty())
            outerJoins(q, dropped);
        dropConjuncts(q, dropped);
        if (!limited)
            return;
        const bool cut = q.distinct || q.grouped || aggregated || (!numbered.empty() && q.order >= 0);
        if (cut)
            cutRows(q, limit);
        else
            limitBlock(q, limit);
    }

    // ROWNUM <op> <value> as the rows it lets through; false when it is no such form.
    bool rowLimit(Range c, RowLimit& limit) const
    {
        if (c.end != c.begin + 3 || !word(c.begin, "ROWNUM"))
            return false;
        const std::string_view op = text(c.begin + 1);
        const int v = c.begin + 2;
        if (kind(v, Kind::Param)) {
            for (const ParamLimit& form : kParamLimits)
                if (form.op == op) {
                    limit.kind = RowLimit::Kind::Param;
                    limit.param = v;
                    limit.form = &form;
                    return true;
                }
            return false;
        }
        const std::string_view digits = kind(v, Kind::Number) ? text(v) : std::string_view{};
        const auto decimal = [](char ch) { return isDigit(static_cast<unsigned char>(ch)); };
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), decimal))
            return false;
        const size_t nz = digits.find_first_not_of('0');
        const std::string n = nz == std::string_view::npos ? "0" : std::string(digits.substr(nz));
        const bool zero = n == "0";
        const bool one = n == "1";
        limit.kind = RowLimit::Kind::Count;
        // As for a parameter (kParamLimits): ROWNUM = 2 or ROWNUM > 1 never holds.
        if (op == "=")
            limit.count = one ? "1" : "0";
        else if (op == "<=")
            limit.count = n;
        else if (op == "<")
            limit.count = decrement(n);
        else if (op == ">" || op == ">=")
            limit.count = "0";
        else
            return false;
        if ((op == ">" && zero) || (op == ">=" && (zero || one)))
            limit.kind = RowLimit::Kind::Every;
        return true;
    }

    // n - 1 for a decimal integer text without leading zeros, never below 0.
    static std::string decrement(std::string d)
    {
        if (d == "0")
            return d;
        size_t i = d.size();
        while (i > 0 && d[i - 1] == '0')
            d[--i] = '9';
        --d[i - 1];
        if (d.size() > 1 && d[0] == '0')
            d.erase(0, 1);
        return d;
    }

    std::vector<Piece> limitText(const RowLimit& limit) const
    {
        switch (limit.kind) {
        case RowLimit::Kind::Count:
            return {{" LIMIT " + limit.count}};
        case RowLimit::Kind::Param:
            return {{limit.form->before, {limit.param, limit.param + 1}}, {limit.form->after}};
        case RowLimit::Kind::Every:
            break;
        }
        return {};
    }

    // Aggregate or analytic functions in the select list, outside subqueries.
    bool aggregates(Range list) const
    {
        for (int s = list.begin; s < list.end; ++s) {
            if (punct(s, "(") && (word(s + 1, "SELECT") || word(s + 1, "WITH"))) {
                s = closeOf(s, list.end);
                continue;
            }
            if (keyword(s, "OVER") || (ident(s) && inList(text(s), kAggregates) && punct(s + 1, "(") && !punct(s - 1, ".")))
                return true;
        }
        return false;
    }

    // The range is a whole item of the select list, without an alias.
    bool bareItem(const QueryBlock& q, Range r) const
    {
        if (!q.list.holds(r.begin) || depth_[size_t(r.begin)] != depth_[size_t(q.select)])
            return false;
        const bool starts = r.begin == q.list.begin || punct(r.begin - 1, ",");
        const bool ends = r.end == q.list.end || punct(r.end, ",");
        return starts && ends;
    }

    // The block's LIMIT after its last token; a branch of a set operator is
    // put in parentheses, where PostgreSQL takes a LIMIT.
    void limitBlock(const QueryBlock& q, const RowLimit& limit)
    {
        std::vector<Piece> text = limitText(limit);
        if (text.empty())
            return;
        const int last = lastShown(q.select, q.end);
        if (q.branch) {
            before(q.select, {"("});
            text.push_back({")"});
        }
        for (Piece& p : text)
            after(last, std::move(p));
    }

    // Oracle numbers the rows before it groups, aggregates or removes
    // duplicates: the one table's rows are cut in a derived table first.
    void cutRows(const QueryBlock& q, const RowLimit& limit)
    {
        const std::vector<FromItem> items = fromItems(q, "ROWNUM com agregação, GROUP BY ou DISTINCT");
        if (items.size() != 1)
            refuse("ROWNUM com agregação, GROUP BY ou DISTINCT sobre mais de uma tabela");
        const FromItem& item = items.front();
        std::vector<Piece> text = limitText(limit);
        if (text.empty())
            return;
        const int last = lastShown(item.range.begin, q.condition.empty() ? q.from.end : q.condition.end);
        before(item.range.begin, {"(SELECT * FROM "});
        text.push_back({") " + (item.alias.empty() ? std::string("kf_rn") : std::string(item.alias))});
        for (Piece& p : text)
            after(last, std::move(p));
    }

    // The tables of the block's FROM list: name or (subquery), with an alias.
    std::vector<FromItem> fromItems(const QueryBlock& q, const std::string& form) const
    {
        std::vector<FromItem> items;
        const Range f = q.from;
        if (f.empty())
            refuse(form + " sem FROM");
        int start = f.begin;
        for (int s = f.begin; s <= f.end; s = s < f.end ? next(s, f.end) : s + 1) {
            if (s < f.end && !punct(s, ","))
                continue;
            const Range r{start, s};
            if (r.empty())
                refuse(form + " numa lista FROM vazia");
            FromItem item{r, {}, false};
            int p = r.begin;
            if (punct(p, "(")) {
                p = next(p, r.end);
            } else if (ident(p) || kind(p, Kind::QuotedIdent)) {
                p = chainEnd(p, r.end);
                item.alias = text(p);
                ++p;
            } else {
                refuse(form + " com a tabela \"" + std::string(text(r.begin)) + "\"");
            }
            if (word(p, "AS"))
                ++p;
            if (p < r.end && (ident(p) || kind(p, Kind::QuotedIdent)) && !inList(text(p), kNotAlias)) {
                item.alias = text(p);
                item.aliased = true;
                ++p;
            }
            if (p != r.end)
                refuse(form + " junto com JOIN");
            items.push_back(item);
            start = s + 1;
        }
        return items;
    }

    // A column q.col with or without (+) after it, or a constant.
    struct JoinSide {
        bool column = false;
        bool marked = false;
        std::string_view table;
    };

    bool joinSide(Range r, JoinSide& side) const
    {
        if (r.end == r.begin + 1
            && (kind(r.begin, Kind::String) || kind(r.begin, Kind::Number) || kind(r.begin, Kind::Param)))
            return true;
        int end = r.end;
        if (end - r.begin >= 3 && punct(end - 3, "(") && punct(end - 2, "+") && punct(end - 1, ")")) {
            side.marked = true;
            end -= 3;
        }
        if (end != r.begin + 3 || chainEnd(r.begin, end) != end - 1)
            return false;
        side.column = true;
        side.table = text(r.begin);
        return true;
    }

    int itemNamed(const std::vector<FromItem>& items, std::string_view name) const
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (ieq(items[i].alias, name))
                return int(i);
        return -1;
    }

    // a.x = b.x(+) AND b.y(+) = 'k' ... as FROM a LEFT JOIN b ON a.x = b.x AND b.y = 'k'.
    void outerJoins(const QueryBlock& q, std::vector<bool>& dropped)
    {
        const std::string form = "junção externa (+)";
        if (q.whereWord < 0 || q.conjuncts.empty())
            refuse(form + " fora do WHERE");
        const std::vector<FromItem> items = fromItems(q, form);
        std::vector<int> preserved(items.size(), -1);
        std::vector<std::vector<int>> conditions(items.size());
        for (int mark : q.outerMarks) {
            const int c = conjunctOf(q, mark);
            if (c < 0)
                refuse(form + " fora de uma condição ligada por AND ao WHERE");
            const Range r = q.conjuncts[size_t(c)];
            int op = -1;
            for (int s = r.begin; s < r.end; s = next(s, r.end))
                if (kind(s, Kind::Punct) && inList(text(s), kComparisons)) {
                    if (op >= 0)
                        refuse(form + " numa condição que não é uma comparação simples");
                    op = s;
                }
            JoinSide left;
            JoinSide right;
            if (op < 0 || !joinSide({r.begin, op}, left) || !joinSide({op + 1, r.end}, right)
                || left.marked == right.marked)
                refuse(form + " numa condição que não é uma comparação de colunas qualificadas pela tabela");
            const JoinSide& optional = left.marked ? left : right;
            const JoinSide& other = left.marked ? right : left;
            const int qi = itemNamed(items, optional.table);
            if (qi < 0)
                refuse(form + " numa coluna de uma tabela fora da lista FROM");
            if (other.column) {
                const int pi = itemNamed(items, other.table);
                if (pi < 0 || pi == qi || text(op) != "=")
                    refuse(form + " numa condição que não é uma igualdade entre colunas de duas tabelas");
                if (preserved[size_t(qi)] >= 0 && preserved[size_t(qi)] != pi)
                    refuse(form + " de uma tabela ligada a duas outras");
                preserved[size_t(qi)] = pi;
            }
            if (std::find(conditions[size_t(qi)].begin(), conditions[size_t(qi)].end(), c) == conditions[size_t(qi)].end())
                conditions[size_t(qi)].push_back(c);
            dropped[size_t(c)] = true;
            hide({mark, mark + 3}, Blanks::Leading);
        }
        std::vector<bool> joined(items.size(), false);
        for (size_t i = 0; i < items.size(); ++i) {
            if (conditions[i].empty())
                continue;
            if (preserved[i] < 0)
                refuse(form + " sem uma igualdade com outra tabela");
            int root = preserved[i];
            for (size_t steps = 0; root >= 0 && preserved[size_t(root)] >= 0; ++steps) {
                if (steps > items.size())
                    refuse(form + " em círculo entre tabelas");
                root = preserved[size_t(root)];
            }
            joined[i] = true;
            std::vector<Piece> join{{" LEFT JOIN ", items[i].range}, {" ON "}};
            for (size_t k = 0; k < conditions[i].size(); ++k)
                join.push_back({k == 0 ? "" : " AND ", q.conjuncts[size_t(conditions[i][k])]});
            const int last = items[size_t(preserved[i])].range.end - 1;
            for (Piece& p : join)
                after(last, std::move(p));
        }
        dropRanges(items, joined, [&](size_t i) { return items[i].range.begin - 1; });
    }

    // Hides the dropped parts of a list with their separators: the parts
    // before the first kept one as one range, each later one with the
    // separator before it.
    template <typename Items, typename Separator>
    void dropRanges(const Items& items, const std::vector<bool>& dropped, Separator separatorBefore)
    {
        const auto rangeOf = [&](size_t i) -> Range {
            if constexpr (std::is_same_v<typename Items::value_type, Range>)
                return items[i];
            else
                return items[i].range;
        };
        size_t first = 0;
        while (first < items.size() && dropped[first])
            ++first;
        if (first == items.size())
            return;
        if (first > 0)
            hide({rangeOf(0).begin, rangeOf(first).begin}, Blanks::Trailing);
        for (size_t i = first + 1; i < items.size(); ++i)
            if (dropped[i])
                hide({separatorBefore(i), rangeOf(i).end}, Blanks::Leading);
    }

    // Drops the WHERE's conjuncts the block has rewritten (the whole WHERE
    // when none is left).
    void dropConjuncts(const QueryBlock& q, const std::vector<bool>& dropped)
    {
        if (std::none_of(dropped.begin(), dropped.end(), [](bool d) { return d; }))
            return;
        if (std::all_of(dropped.begin(), dropped.end(), [](bool d) { return d; })) {
            hide({q.whereWord, q.condition.end}, Blanks::Leading);
            return;
        }
        dropRanges(q.conjuncts, dropped, [&](size_t i) { return q.ands[i - 1]; });
    }

    // ---- output -----------------------------------------------------------
    void appendParam(Statement& st, std::uint32_t r)
    {
        const Token& t = t_[r];
        std::string_view name = src_.substr(t.begin + 1, t.end - t.begin - 1);
        size_t k = 0;
        while (k < names_.size() && !ieq(names_[k], name))
            ++k;
        if (k == names_.size()) {
            names_.push_back(name);
            st.parameters.push_back(QString::fromLatin1(name.data(), qsizetype(name.size())));
        }
        if (!st.text.empty() && isIdentPart(static_cast<unsigned char>(st.text.back())))
            st.text += ' ';
        st.text += '$';
        st.text += std::to_string(k + 1);
    }

    void appendComment(std::string& out, const Token& t) const
    {
        std::string_view c = text(t);
        if (t.kind == Kind::BlockComment && c.size() > 4 && c.find("/*", 2) != std::string_view::npos) {
            out += "/*";
            for (size_t i = 2; i < c.size(); ++i) {
                out += c[i];
                if (c[i] == '/' && i + 1 < c.size() && c[i + 1] == '*')
                    out += ' ';
            }
        } else {
            out += c;
        }
    }

    // A comment of text that is not written where it stands.
    void keepComment(Statement& st, const Token& t) const
    {
        if (t.kind != Kind::LineComment && t.kind != Kind::BlockComment)
            return;
        st.text += ' ';
        appendComment(st.text, t);
        if (t.kind == Kind::LineComment)
            st.text += '\n';
    }

    void writePieces(Statement& st, const std::vector<Piece>& pieces)
    {
        for (const Piece& p : pieces) {
            st.text += p.text;
            if (p.range.begin >= 0 && !p.range.empty())
                writeRaw(st, sig_[size_t(p.range.begin)], sig_[size_t(p.range.end - 1)], p.range);
        }
    }

    // The end of the hidden range that starts at s and lies inside the range
    // being written (other than that range itself), or -1.
    const HiddenEnd* hiddenEnd(int s, Range writing) const
    {
        const HiddenEnd* found = nullptr;
        for (const HiddenEnd& h : hideEnds_[size_t(s)])
            if (h.end <= writing.end && !(s == writing.begin && h.end == writing.end) && (!found || h.end > found->end))
                found = &h;
        return found;
    }

    void writeRaw(Statement& st, std::uint32_t rb, std::uint32_t re, Range writing)
    {
        for (std::uint32_t r = rb; r <= re && r < t_.size(); ++r) {
            int s = sigOf_[r];
            if (s < 0) {
                // Blanks that go with the hidden range after them.
                std::uint32_t n = r;
                while (n <= re && n < t_.size() && sigOf_[n] < 0)
                    ++n;
                const HiddenEnd* h = n <= re && n < t_.size() ? hiddenEnd(sigOf_[n], writing) : nullptr;
                if (h && h->blanks == Blanks::Leading)
                    keepComment(st, t_[r]);
                else
                    writeToken(st, r);
                continue;
            }
            const HiddenEnd* h = hiddenEnd(s, writing);
            if (!h) {
                writeToken(st, r);
                continue;
            }
            std::uint32_t last = sig_[size_t(h->end - 1)];
            if (h->blanks == Blanks::Trailing)
                while (last + 1 <= re && last + 1 < t_.size() && sigOf_[last + 1] < 0)
                    ++last;
            for (std::uint32_t k = r; k <= last; ++k)
                keepComment(st, t_[k]);
            r = last;
        }
    }

    void writeToken(Statement& st, std::uint32_t r)
    {
        const Token& t = t_[r];
        const Edit& e = edits_[r];
        writePieces(st, e.before);
        if (e.removed) {
            keepComment(st, t);
            return;
        }
        if (e.replaced)
            writePieces(st, e.text);
        else if (t.kind == Kind::Param)
            appendParam(st, r);
        else if (t.kind == Kind::BlockComment)
            appendComment(st.text, t);
        else
            st.text += text(t);
        writePieces(st, e.after);
        if (st.text.size() > maxOutput_)
            refuse("instrução que cresce demais ao ser reescrita");
    }

    Statement emit(std::uint32_t rb, std::uint32_t re, std::string_view prefix)
    {
        Statement st;
        names_.clear();
        st.text.reserve(size_t(t_[re].end - t_[rb].begin) + prefix.size() + 16);
        st.text += prefix;
        Range writing{0, 0};
        for (std::uint32_t r = rb; r <= re; ++r)
            if (sigOf_[r] >= 0) {
                if (writing.empty())
                    writing = {sigOf_[r], sigOf_[r] + 1};
                writing.end = sigOf_[r] + 1;
            }
        writeRaw(st, rb, re, writing);
        return st;
    }

    std::vector<Edit> edits_;
    std::vector<int> sigOf_;          // per raw token: its significant index, or -1
    std::vector<int> match_;          // per significant token: the matching parenthesis, or -1
    std::vector<int> depth_;          // per significant token: parentheses around it
    std::vector<int> parent_;         // per significant token: the "(" around it, or -1
    std::vector<std::vector<HiddenEnd>> hideEnds_;  // per significant token: the hidden ranges starting there
    std::vector<Range> hidden_;
    std::vector<std::string_view> names_;  // parameters of the statement being written
    int derived_ = 0;
    size_t maxOutput_ = 0;
};

} // namespace

std::string_view publicSynonymOwner(std::string_view package)
{
    for (const Synonym& syn : kPublicSynonyms)
        if (ieq(syn.package, package))
            return syn.owner;
    return {};
}

std::vector<Statement> translate(const QString& oracleSql)
{
    // The same texts come back (a dataset's update statements are translated
    // for every row they apply, a reader opens a new query per record): the
    // latest translations are kept. Never destroyed, so that no exit or
    // unload of the library runs into it after Qt has gone.
    constexpr qsizetype kKept = 512;
    static std::mutex keptLock;
    static auto* const kept = new QHash<QString, std::vector<Statement>>;
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        if (auto it = kept->constFind(oracleSql); it != kept->constEnd())
            return it.value();
    }
    const QByteArray utf8 = oracleSql.toUtf8();
    const std::string_view src(utf8.constData(), size_t(utf8.size()));
    Translator translator(src, tokenize(src));
    std::vector<Statement> out = translator.run();
    const std::lock_guard<std::mutex> lock(keptLock);
    if (kept->size() >= kKept)
        kept->clear();
    kept->insert(oracleSql, out);
    return out;
}

} // namespace kf::db::dialect
