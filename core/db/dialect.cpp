// Rewrites the system's Oracle SQL into PostgreSQL. One tokenizer pass
// (literals, quoted identifiers and comments are single tokens, so no rewrite
// can reach inside them), then linear rewrites over the significant tokens;
// every token not rewritten is copied byte for byte.
//
// Decisions a reader might question:
// - SYSDATE becomes the statement time truncated to the second. A plain cast
//   to timestamp(0) rounds, which would show a second that has not begun yet;
//   Oracle's SYSDATE never does.
// - A "/*" inside a block comment is written "/ *": Oracle ends a comment at
//   the first "*/", PostgreSQL nests comments and would read on.
// - ROWNUM becomes LIMIT only where both mean the same rows. Oracle numbers
//   the rows before sorting, grouping, aggregating, DISTINCT and set
//   operators, so a statement with any of those is refused with advice to
//   move the ROWNUM filter into a derived table.
#include "core/db/dialect.h"

#include "core/db/plsql_block.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace kf::db::dialect {

namespace {

enum class Kind : std::uint8_t { Space, LineComment, BlockComment, String, QuotedIdent, Number, Ident, Param, Punct };

struct Token {
    Kind kind;
    std::uint32_t begin;
    std::uint32_t end;
};

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isIdentStart(unsigned char c) { return isAlpha(c) || c == '_' || c >= 0x80; }
bool isIdentPart(unsigned char c) { return isIdentStart(c) || isDigit(c) || c == '$' || c == '#'; }
bool isNameChar(unsigned char c) { return isAlpha(c) || isDigit(c) || c == '_'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool ieq(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

template <typename List>
bool inList(std::string_view word, const List& list)
{
    for (std::string_view k : list)
        if (ieq(word, k))
            return true;
    return false;
}

bool inList(std::string_view word, std::initializer_list<std::string_view> list) { return inList<>(word, list); }

void appendLower(std::string& out, std::string_view s)
{
    for (char c : s)
        out.push_back(lower(c));
}

// End of a '...' literal or "..." identifier starting at i; a doubled quote is
// part of it. An unterminated one runs to the end (the server reports it).
size_t skipQuoted(std::string_view s, size_t i, char q)
{
    ++i;
    while (i < s.size()) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return s.size();
}

std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    out.reserve(s.size() / 3 + 4);
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
        Kind kind = Kind::Punct;
        if (isSpace(c)) {
            while (i < n && isSpace(static_cast<unsigned char>(s[i])))
                ++i;
            kind = Kind::Space;
        } else if (c == '-' && next == '-') {
            size_t e = s.find('\n', i + 2);
            i = e == std::string_view::npos ? n : e;
            kind = Kind::LineComment;
        } else if (c == '/' && next == '*') {
            size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
            kind = Kind::BlockComment;
        } else if (c == '\'') {
            i = skipQuoted(s, i, '\'');
            kind = Kind::String;
        } else if (c == '"') {
            i = skipQuoted(s, i, '"');
            kind = Kind::QuotedIdent;
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            while (i < n && isDigit(static_cast<unsigned char>(s[i])))
                ++i;
            if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
                ++i;
                while (i < n && isDigit(static_cast<unsigned char>(s[i])))
                    ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-'))
                    ++j;
                if (j < n && isDigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && isDigit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            kind = Kind::Number;
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(static_cast<unsigned char>(s[i])))
                ++i;
            kind = Kind::Ident;
            if (i < n && s[i] == '\'') {
                std::string_view word = s.substr(start, i - start);
                if (ieq(word, "q") || ieq(word, "nq"))
                    throw Unsupported("Oracle q-quoted literals (q'[...]') must be written as plain '...' literals");
            }
        } else if (c == ':') {
            if (next == ':' || next == '=') {
                i += 2;
            } else if (isNameChar(next)) {
                i += 1;
                while (i < n && isNameChar(static_cast<unsigned char>(s[i])))
                    ++i;
                kind = Kind::Param;
            } else {
                i += 1;
            }
        } else {
            static constexpr std::string_view pairs[] = {"<=", ">=", "<>", "!=", "^=", "||", "=>"};
            i += 1;
            for (std::string_view p : pairs)
                if (c == static_cast<unsigned char>(p[0]) && next == static_cast<unsigned char>(p[1])) {
                    i += 1;
                    break;
                }
        }
        out.push_back({kind, std::uint32_t(start), std::uint32_t(i)});
    }
    return out;
}

// What happens to one token on output.
struct Edit {
    bool removed = false;   // dropped (a comment in a dropped range is still kept)
    bool replaced = false;  // written as `text` instead of its own bytes
    std::string text;
    std::string after;      // written right after the token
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

const char* const kRownumForms =
    "ROWNUM can only be rewritten as a condition ROWNUM = 1, ROWNUM <= n or ROWNUM < n (n a number or a "
    "parameter) joined by AND to the top-level WHERE of a SELECT";

class Translator {
public:
    Translator(std::string_view src, std::vector<Token> tokens) : src_(src), t_(std::move(tokens)), edits_(t_.size())
    {
        sig_.reserve(t_.size());
        for (size_t r = 0; r < t_.size(); ++r) {
            Kind k = t_[r].kind;
            if (k != Kind::Space && k != Kind::LineComment && k != Kind::BlockComment)
                sig_.push_back(std::uint32_t(r));
        }
        const int m = int(sig_.size());
        match_.assign(size_t(m), -1);
        depth_.assign(size_t(m), 0);
        std::vector<int> open;
        for (int s = 0; s < m; ++s) {
            depth_[size_t(s)] = int(open.size());
            if (punct(s, "(")) {
                open.push_back(s);
            } else if (punct(s, ")") && !open.empty()) {
                match_[size_t(open.back())] = s;
                match_[size_t(s)] = open.back();
                open.pop_back();
                depth_[size_t(s)] = int(open.size());
            }
        }
    }

    std::vector<Statement> run()
    {
        const int m = int(sig_.size());
        if (m == 0)
            return {Statement{std::string(src_), {}}};
        if (word(0, "BEGIN") || word(0, "DECLARE")) {
            const QString block = QString::fromUtf8(src_.data(), qsizetype(src_.size()));
            if (plsql::isBlock(block))
                return plsql::blockStatements(block);
        }

        int end = m;
        while (end > 0 && punct(end - 1, ";")) {
            edits_[sig_[size_t(end - 1)]].removed = true;
            --end;
        }
        for (int s = 0; s < end; ++s)
            if (punct(s, ";"))
                throw Unsupported("only one SQL statement can be run at a time; split the text at the \";\"");
        rewrite(0, end, true);
        std::vector<Statement> out;
        out.push_back(emit(0, t_.size() - 1, {}));
        return out;
    }

private:
    // ---- token helpers (s is an index into sig_) -------------------------
    const Token& tok(int s) const { return t_[sig_[size_t(s)]]; }
    std::string_view text(const Token& t) const { return src_.substr(t.begin, t.end - t.begin); }
    std::string_view text(int s) const { return text(tok(s)); }
    bool punct(int s, std::string_view p) const
    {
        return s >= 0 && s < int(sig_.size()) && tok(s).kind == Kind::Punct && text(s) == p;
    }
    bool ident(int s) const { return s >= 0 && s < int(sig_.size()) && tok(s).kind == Kind::Ident; }
    bool word(int s, std::string_view w) const { return ident(s) && ieq(text(s), w); }
    // The next significant token is "." (or "("): the word is not a bare name.
    bool followedBy(int s, int limit, std::string_view p) const { return s + 1 < limit && punct(s + 1, p); }
    bool adjacent(int s) const { return sig_[size_t(s + 1)] == sig_[size_t(s)] + 1; }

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

    void replace(int first, int last, std::string text)
    {
        Edit& e = edits_[sig_[size_t(first)]];
        e.replaced = true;
        e.text = std::move(text);
        for (std::uint32_t r = sig_[size_t(first)] + 1; r <= sig_[size_t(last)]; ++r)
            edits_[r].removed = true;
    }

    // ---- rewrites of one statement's tokens [sb, se) -------------------
    void rewrite(int sb, int se, bool plain)
    {
        // Per parenthesis level: inside a FROM list, where "," starts a new table.
        std::vector<bool> inFrom(8, false);
        auto fromAt = [&](size_t d) -> std::vector<bool>::reference {
            if (d >= inFrom.size())
                inFrom.resize(d + 8, false);
            return inFrom[d];
        };
        auto level = [&](int s) { return size_t(depth_[size_t(s)]); };
        int derived = 0;
        bool rownum = false;
        for (int s = sb; s < se; ++s) {
            const Token& t = tok(s);
            if (t.kind == Kind::Punct) {
                if (!punct(s, "("))
                    continue;
                if (punct(s + 1, "+") && punct(s + 2, ")"))
                    throw Unsupported("outer joins with (+) must be written as LEFT JOIN");
                const bool fromItem = s > sb && (word(s - 1, "FROM") || word(s - 1, "JOIN")
                                                 || (punct(s - 1, ",") && fromAt(level(s - 1))));
                if (fromItem && (word(s + 1, "SELECT") || word(s + 1, "WITH"))) {
                    ++derived;
                    const int close = match_[size_t(s)];
                    if (close > 0 && close < se && !aliased(close + 1, se))
                        edits_[sig_[size_t(close)]].after = " kf_dt" + std::to_string(derived);
                }
                fromAt(level(s) + 1) = false;
                continue;
            }
            if (t.kind != Kind::Ident && t.kind != Kind::QuotedIdent)
                continue;
            const int last = chainEnd(s, se);
            if (last > s) {
                dottedName(s, last, se);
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
            } else if (ieq(w, "ROWNUM")) {
                rownum = true;
            } else if (ieq(w, "DELETE") && s == sb && plain && !word(s + 1, "FROM")) {
                edits_[sig_[size_t(s)]].after = " FROM";
            }
        }
        if (rownum) {
            if (!plain)
                throw Unsupported(kRownumForms);
            rewriteRownum(sb, se);
        }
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

    // seq.NEXTVAL / owner.seq.NEXTVAL, and owner.PKG_X.member.
    void dottedName(int s, int last, int se)
    {
        const int parts = (last - s) / 2 + 1;
        const bool lastPlain = tok(last).kind == Kind::Ident;
        if (lastPlain && (parts == 2 || parts == 3) && (ieq(text(last), "NEXTVAL") || ieq(text(last), "CURRVAL"))) {
            std::string out = ieq(text(last), "NEXTVAL") ? "nextval('" : "currval('";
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
        if (parts == 3 && tok(s).kind == Kind::Ident && tok(s + 2).kind == Kind::Ident && lastPlain
            && text(s + 2).size() > 4 && ieq(text(s + 2).substr(0, 4), "PKG_")) {
            std::string out;
            appendLower(out, text(s));
            out += '.';
            appendLower(out, text(s + 2));
            out += "__";
            appendLower(out, text(last));
            if (!followedBy(last, se, "("))
                out += "()";
            replace(s, last, std::move(out));
        }
    }

    // ---- ROWNUM ---------------------------------------------------------
    [[noreturn]] static void refuseRownum(const char* what)
    {
        throw Unsupported(std::string("ROWNUM cannot be rewritten as LIMIT in a statement with ") + what
                          + " (Oracle numbers the rows before that step): filter ROWNUM in an outer query, as in "
                            "SELECT * FROM (<the query>) WHERE ROWNUM <= n");
    }

    void rewriteRownum(int sb, int se)
    {
        int select = -1;
        if (word(sb, "SELECT") || word(sb, "WITH"))
            for (int s = sb; s < se; ++s)
                if (depth_[size_t(s)] == 0 && word(s, "SELECT")) {
                    select = s;
                    break;
                }
        if (select < 0)
            throw Unsupported(kRownumForms);

        // Steps Oracle takes after ROWNUM has cut the rows.
        int from = -1;
        int where = -1;
        for (int s = select; s < se; ++s) {
            if (depth_[size_t(s)] != 0 || !ident(s) || (s > 0 && punct(s - 1, ".")))
                continue;
            const std::string_view w = text(s);
            if (ieq(w, "ORDER"))
                throw Unsupported("ROWNUM cannot be rewritten in a statement with ORDER BY (Oracle numbers the rows "
                                  "before sorting them): wrap the ordered query, as in "
                                  "SELECT * FROM (<the ordered query>) WHERE ROWNUM <= n");
            if (ieq(w, "GROUP") || ieq(w, "HAVING"))
                refuseRownum("GROUP BY or HAVING");
            if (inList(w, {"UNION", "INTERSECT", "EXCEPT", "MINUS"}))
                refuseRownum("a set operator (UNION, INTERSECT, MINUS)");
            if (inList(w, {"LIMIT", "OFFSET", "FETCH"}))
                refuseRownum("its own row limit");
            if (s == select + 1 && (ieq(w, "DISTINCT") || ieq(w, "UNIQUE")))
                refuseRownum("DISTINCT");
            if (from < 0 && ieq(w, "FROM"))
                from = s;
            if (from < 0 && (ieq(w, "OVER") || (inList(w, kAggregates) && followedBy(s, se, "("))))
                refuseRownum("aggregate or analytic functions in the select list");
            if (where < 0 && ieq(w, "WHERE"))
                where = s;
        }
        if (where < 0)
            throw Unsupported(kRownumForms);
        int clauseEnd = se;
        for (int s = where + 1; s < se; ++s)
            if (depth_[size_t(s)] == 0 && ident(s)
                && inList(text(s), {"GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "CONNECT",
                                    "START", "FOR", "WINDOW", "LIMIT", "OFFSET", "FETCH", "MODEL"})) {
                clauseEnd = s;
                break;
            }

        // The WHERE's conjuncts at its own level: [first, second) each.
        std::vector<std::pair<int, int>> conjuncts;
        bool anyOr = false;
        bool between = false;
        int start = where + 1;
        for (int s = where + 1; s < clauseEnd; ++s) {
            if (depth_[size_t(s)] != 0 || !ident(s))
                continue;
            if (word(s, "OR")) {
                anyOr = true;
            } else if (word(s, "BETWEEN")) {
                between = true;
            } else if (word(s, "AND")) {
                if (between) {
                    between = false;
                } else {
                    conjuncts.emplace_back(start, s);
                    start = s + 1;
                }
            }
        }
        conjuncts.emplace_back(start, clauseEnd);
        if (anyOr)
            conjuncts.assign(1, {where + 1, clauseEnd});

        int found = -1;
        for (size_t c = 0; c < conjuncts.size(); ++c) {
            auto [a, b] = conjuncts[c];
            if (b - a == 3 && word(a, "ROWNUM") && !(a > 0 && punct(a - 1, "."))) {
                if (found >= 0)
                    throw Unsupported(kRownumForms);
                found = int(c);
            }
        }
        if (found < 0)
            throw Unsupported(kRownumForms);
        const auto [a, b] = conjuncts[size_t(found)];
        // No other ROWNUM anywhere in the statement.
        for (int s = sb; s < se; ++s)
            if (s != a && word(s, "ROWNUM") && !(s > 0 && punct(s - 1, ".")))
                throw Unsupported(kRownumForms);

        const std::string_view op = text(a + 1);
        const Token& value = tok(a + 2);
        const std::string_view v = text(a + 2);
        bool digits = value.kind == Kind::Number && !v.empty();
        for (char c : v)
            digits = digits && isDigit(static_cast<unsigned char>(c));
        if (op == "=" && digits && v.find_first_not_of('0') == v.size() - 1 && v.back() == '1') {
            limitText_ = "1";
        } else if ((op == "<=" || op == "<") && (digits || value.kind == Kind::Param)) {
            if (value.kind == Kind::Param) {
                limitParam_ = sig_[size_t(a + 2)];
                limitMinusOne_ = op == "<";
            } else if (op == "<=") {
                size_t nz = v.find_first_not_of('0');
                limitText_ = nz == std::string_view::npos ? "0" : std::string(v.substr(nz));
            } else {
                limitText_ = decrement(v);
            }
        } else {
            throw Unsupported(kRownumForms);
        }

        // Drop the conjunct with its AND, or the whole WHERE when it was alone.
        std::uint32_t r0 = 0;
        std::uint32_t r1 = 0;
        if (conjuncts.size() == 1) {
            r0 = where > 0 ? sig_[size_t(where - 1)] + 1 : sig_[size_t(where)];
            r1 = sig_[size_t(b - 1)];
        } else if (found == 0) {
            r0 = sig_[size_t(a)];
            r1 = sig_[size_t(conjuncts[1].first)] - 1;
        } else {
            r0 = sig_[size_t(conjuncts[size_t(found - 1)].second - 1)] + 1;
            r1 = sig_[size_t(b - 1)];
        }
        for (std::uint32_t r = r0; r <= r1; ++r)
            edits_[r].removed = true;

        for (int s = se - 1; s >= sb; --s)
            if (!edits_[sig_[size_t(s)]].removed) {
                limitAfter_ = sig_[size_t(s)];
                break;
            }
    }

    // n - 1 for a decimal integer text, never below 0.
    static std::string decrement(std::string_view v)
    {
        size_t nz = v.find_first_not_of('0');
        if (nz == std::string_view::npos)
            return "0";
        std::string d(v.substr(nz));
        size_t i = d.size();
        while (i > 0 && d[i - 1] == '0')
            d[--i] = '9';
        --d[i - 1];
        if (d.size() > 1 && d[0] == '0')
            d.erase(0, 1);
        return d;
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

    Statement emit(std::uint32_t rb, std::uint32_t re, std::string_view prefix)
    {
        Statement st;
        names_.clear();
        st.text.reserve(size_t(t_[re].end - t_[rb].begin) + prefix.size() + 16);
        st.text += prefix;
        for (std::uint32_t r = rb; r <= re; ++r) {
            const Token& t = t_[r];
            const Edit& e = edits_[r];
            if (e.removed) {
                if (t.kind == Kind::LineComment || t.kind == Kind::BlockComment) {
                    st.text += ' ';
                    appendComment(st.text, t);
                    if (t.kind == Kind::LineComment)
                        st.text += '\n';
                }
                continue;
            }
            if (e.replaced)
                st.text += e.text;
            else if (t.kind == Kind::Param)
                appendParam(st, r);
            else if (t.kind == Kind::BlockComment)
                appendComment(st.text, t);
            else
                st.text += text(t);
            st.text += e.after;
            if (r == limitAfter_) {
                st.text += " LIMIT ";
                if (limitParam_ != kNone) {
                    if (limitMinusOne_)
                        st.text += '(';
                    appendParam(st, limitParam_);
                    if (limitMinusOne_)
                        st.text += " - 1)";
                } else {
                    st.text += limitText_;
                }
            }
        }
        return st;
    }

    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    std::string_view src_;
    std::vector<Token> t_;
    std::vector<Edit> edits_;
    std::vector<std::uint32_t> sig_;  // raw indices of the significant tokens
    std::vector<int> match_;          // per significant token: the matching parenthesis, or -1
    std::vector<int> depth_;          // per significant token: parentheses around it
    std::vector<std::string_view> names_;  // parameters of the statement being written
    std::uint32_t limitAfter_ = kNone;
    std::uint32_t limitParam_ = kNone;
    bool limitMinusOne_ = false;
    std::string limitText_;
};

} // namespace

std::vector<Statement> translate(const QString& oracleSql)
{
    const QByteArray utf8 = oracleSql.toUtf8();
    const std::string_view src(utf8.constData(), size_t(utf8.size()));
    Translator translator(src, tokenize(src));
    return translator.run();
}

} // namespace kf::db::dialect
