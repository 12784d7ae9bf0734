// The tokenizer of the system's Oracle SQL, shared by the dialect's rewrites.
// Literals, quoted identifiers and comments are single tokens, so no rewrite
// can reach inside them; every byte of the input belongs to exactly one token,
// so writing the tokens back gives the input unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kf::db::dialect {

enum class Kind : std::uint8_t { Space, LineComment, BlockComment, String, QuotedIdent, Number, Ident, Param, Punct };

struct Token {
    Kind kind;
    std::uint32_t begin;  // byte offsets into the text, [begin, end)
    std::uint32_t end;
};

// A token that carries meaning: no blank and no comment.
inline bool significant(const Token& t)
{
    return t.kind != Kind::Space && t.kind != Kind::LineComment && t.kind != Kind::BlockComment;
}

// Splits any text into tokens; never fails (an unterminated literal or
// comment runs to the end, the server reports it). Refuses only Oracle's
// q-quoted literals, which it cannot end where Oracle does.
std::vector<Token> tokenize(std::string_view sql);

// Refuses a form that has no rewrite with Oracle's meaning: raises
// Unsupported "Forma SQL não suportada: <form>" (the one wording of every refusal).
[[noreturn]] void refuse(const std::string& form);

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isIdentPart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80 || isDigit(c) || c == '$' || c == '#';
}
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// ASCII case-insensitive equality (SQL words).
inline bool ieq(std::string_view a, std::string_view b)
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

// The word in ASCII lower case (SQL names as PostgreSQL folds them).
inline std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

} // namespace kf::db::dialect
