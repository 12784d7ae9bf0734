// The tokenizer of the system's Oracle SQL, shared by the dialect's rewrites.
// Literals, quoted identifiers and comments are single tokens, so no rewrite
// can reach inside them; every byte of the input belongs to exactly one token,
// so writing the tokens back gives the input unchanged.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kf::db::dialect {

enum class Kind : std::uint8_t { Space, LineComment, BlockComment, String, QuotedIdent, Number, Ident, Param, Punct };

struct Token {
    Kind kind;
    std::uint32_t begin;  // byte offsets into the text, [begin, end)
    std::uint32_t end;
};

// Splits any text into tokens; never fails (an unterminated literal or
// comment runs to the end, the server reports it). Refuses only Oracle's
// q-quoted literals, which it cannot end where Oracle does.
std::vector<Token> tokenize(std::string_view sql);

bool isIdentPart(unsigned char c);
bool isDigit(unsigned char c);
char lower(char c);
bool ieq(std::string_view a, std::string_view b);

} // namespace kf::db::dialect
