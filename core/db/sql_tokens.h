// The tokenizer of the system's Oracle SQL, shared by the dialect's rewrites.
// Literals, quoted identifiers and comments are single tokens, so no rewrite
// can reach inside them; every byte of the input belongs to exactly one token,
// so writing the tokens back gives the input unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

// The significant tokens of a text, indexed from 0 (s below): the view the
// statement translator and the block planner both walk.
class SignificantTokens {
protected:
    SignificantTokens(std::string_view src, std::vector<Token> tokens) : src_(src), t_(std::move(tokens))
    {
        sig_.reserve(t_.size());
        for (size_t r = 0; r < t_.size(); ++r)
            if (significant(t_[r]))
                sig_.push_back(std::uint32_t(r));
    }

    int size() const { return int(sig_.size()); }
    bool valid(int s) const { return s >= 0 && s < size(); }
    const Token& tok(int s) const { return t_[sig_[size_t(s)]]; }
    std::string_view text(const Token& t) const { return src_.substr(t.begin, t.end - t.begin); }
    std::string_view text(int s) const { return text(tok(s)); }
    bool kind(int s, Kind k) const { return valid(s) && tok(s).kind == k; }
    bool ident(int s) const { return kind(s, Kind::Ident); }
    // Punctuation is one or two characters: compared without a call.
    bool punct(int s, std::string_view p) const
    {
        if (!valid(s))
            return false;
        const Token& t = tok(s);
        return t.kind == Kind::Punct && t.end - t.begin == p.size() && src_[t.begin] == p[0]
               && (p.size() == 1 || src_[t.begin + 1] == p[1]);
    }
    bool word(int s, std::string_view w) const { return ident(s) && ieq(text(s), w); }

    std::string_view src_;
    std::vector<Token> t_;
    std::vector<std::uint32_t> sig_; // raw indices of the significant tokens
};

} // namespace kf::db::dialect
