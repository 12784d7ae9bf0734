// The tokenizer both the dialect and the block planner read Oracle SQL with:
// how a text splits (the tokens that PL/SQL adds to SQL among them), that the
// tokens written back give the text unchanged, and the one form it refuses.
#include "core/db/dialect.h"
#include "core/db/sql_tokens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kf::db::dialect;

// The significant tokens as "<kind letter>:<text>", blanks left out.
std::vector<std::string> split(std::string_view sql)
{
    // Indexed with the token's Kind as an integer, so the order here must follow the enum. A kind
    // inserted in the middle would shift the letters after it, and one past the ninth would read
    // beyond the array. The leading blank holds the place of Space, which split skips.
    static constexpr char kLetters[] = {' ', 'l', 'b', 's', 'q', 'n', 'i', 'p', '.'};
    std::vector<std::string> out;
    for (const Token& t : tokenize(sql))
        if (t.kind != Kind::Space)
            out.push_back(std::string(1, kLetters[int(t.kind)]) + ":" + std::string(sql.substr(t.begin, t.end - t.begin)));
    return out;
}

TEST(SqlTokens, SplitsAsOracleReadsTheText)
{
    // In 1..10 the first dot must not be taken as a decimal point: the expected tokens are n:1,
    // .:.. and n:10, while 1.5 and .5e-3 stay one number each. An open string or comment runs to
    // the end of the text instead of failing.
    const struct {
        const char* sql;
        std::vector<std::string> tokens;
    } cases[] = {
        {"v := :b1 + :2", {"i:v", ".::=", "p::b1", ".:+", "p::2"}},
        {"FOR i IN 1..10 LOOP", {"i:FOR", "i:i", "i:IN", "n:1", ".:..", "n:10", "i:LOOP"}},
        {"FOR i IN :de..:ate", {"i:FOR", "i:i", "i:IN", "p::de", ".:..", "p::ate"}},
        {"p(a => 1.5, b => .5e-3)", {"i:p", ".:(", "i:a", ".:=>", "n:1.5", ".:,", "i:b", ".:=>", "n:.5e-3", ".:)"}},
        {"x::int||'it''s'", {"i:x", ".:::", "i:int", ".:||", "s:'it''s'"}},
        {"a<>b!=c^=d<=e>=f", {"i:a", ".:<>", "i:b", ".:!=", "i:c", ".:^=", "i:d", ".:<=", "i:e", ".:>=", "i:f"}},
        {"\"Nome \"\"x\"\"\".col$1#", {"q:\"Nome \"\"x\"\"\"", ".:.", "i:col$1#"}},
        {"a -- fim\n/* c */b", {"i:a", "l:-- fim", "b:/* c */", "i:b"}},
        {"SQL%ROWCOUNT", {"i:SQL", ".:%", "i:ROWCOUNT"}},
        {"'sem fim", {"s:'sem fim"}},
        {"/* sem fim", {"b:/* sem fim"}},
        {"q + nq", {"i:q", ".:+", "i:nq"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(split(c.sql), c.tokens);
    }
}

TEST(SqlTokens, EveryByteBelongsToOneToken)
{
    for (std::string_view sql : {"select 'a''b' \"x\" -- c\n from t where a(+) = :p /* z */ ;", "\t\n", "::=..", "é:ç"}) {
        SCOPED_TRACE(sql);
        std::string back;
        std::uint32_t at = 0;
        for (const Token& t : tokenize(sql)) {
            // Each token has to begin where the one before it ended, starting at 0, so a gap or an
            // overlap fails here. A tail left without a token is caught only by comparing back
            // with sql.
            EXPECT_EQ(t.begin, at);
            back += sql.substr(t.begin, t.end - t.begin);
            at = t.end;
        }
        EXPECT_EQ(back, sql);
    }
}

TEST(SqlTokens, RefusesQQuotedLiterals)
{
    for (std::string_view sql : {"select q'[it's]' from dual", "select NQ'{x}' from dual"}) {
        SCOPED_TRACE(sql);
        try {
            tokenize(sql);
            // Reached only when tokenize returns normally; without it a tokenizer that accepted
            // the literal would pass unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const Unsupported& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith("Forma SQL não suportada: literal q'[...]'"));
        }
    }
}

} // namespace
