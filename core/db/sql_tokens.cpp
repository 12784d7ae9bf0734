// Tokenizer of the system's Oracle SQL (see sql_tokens.h).
#include "core/db/sql_tokens.h"

#include "core/db/dialect.h"

namespace kf::db::dialect {

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isIdentStart(unsigned char c) { return isAlpha(c) || c == '_' || c >= 0x80; }
// Narrower than isIdentPart: a parameter name takes no "$", "#" or byte from 0x80 up.
bool isNameChar(unsigned char c) { return isAlpha(c) || isDigit(c) || c == '_'; }

// End of a '...' literal or "..." identifier starting at i; a doubled quote is
// part of it. An unterminated one runs to the end.
size_t skipQuoted(std::string_view s, size_t i, char q)
{
    ++i;
    while (i < s.size()) {
        // In 'a''b' the quote after a is followed by another, so both are stepped over and the
        // literal ends after b.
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

size_t skipDigits(std::string_view s, size_t i)
{
    while (i < s.size() && isDigit(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

size_t skipNumber(std::string_view s, size_t i)
{
    const size_t n = s.size();
    i = skipDigits(s, i);
    // A point followed by another is left alone, so the range 1..10 splits into 1, ".." and 10
    // instead of a number "1." and a stray point.
    if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.'))
        i = skipDigits(s, i + 1);
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is looked at through j and taken when a digit follows: 1.5e-3 is one
        // number, while in 1em the number ends at 1 and "em" becomes a word.
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < n && isDigit(static_cast<unsigned char>(s[j])))
            i = skipDigits(s, j);
    }
    return i;
}

} // namespace

void refuse(const std::string& form) { throw Unsupported("Forma SQL não suportada: " + form); }

std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    // A guess at the token count that saves regrowth; it sets no limit.
    out.reserve(s.size() / 3 + 4);
    const size_t n = s.size();
    size_t i = 0;
    // Each branch moves i forward by at least one byte and the token covers [start, i), which is
    // what leaves no gaps or overlaps and ends the loop.
    while (i < n) {
        const size_t start = i;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // 0 at the end of the text matches none of the two-character forms below, so they need no
        // bounds check of their own.
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
        Kind kind = Kind::Punct;
        if (isSpace(c)) {
            while (i < n && isSpace(static_cast<unsigned char>(s[i])))
                ++i;
            kind = Kind::Space;
        } else if (c == '-' && next == '-') {
            // The newline stays out of the comment and opens the next Space token, so a rewrite
            // that drops the comment still keeps the line break.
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
            i = skipNumber(s, i);
            kind = Kind::Number;
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(static_cast<unsigned char>(s[i])))
                ++i;
            kind = Kind::Ident;
            // The quote must touch the word: q'[x]' is refused, while in n'x' the n becomes an
            // Ident and 'x' a String of its own.
            if (i < n && s[i] == '\'') {
                std::string_view word = s.substr(start, i - start);
                if (ieq(word, "q") || ieq(word, "nq"))
                    refuse("literal q'[...]' (escreva-o como '...')");
            }
        } else if (c == ':') {
            // "::" and ":=" are tested before parameters and stay Punct. The name after a colon
            // may start with a digit, so :1 is a Param as :name is; a lone colon is Punct.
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
            static constexpr std::string_view pairs[] = {"<=", ">=", "<>", "!=", "^=", "||", "=>", ".."};
            i += 1;
            // At most one pair matches, taking a second byte; any other character stands as a
            // one-byte Punct.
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

} // namespace kf::db::dialect
