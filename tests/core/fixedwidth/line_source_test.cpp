// The line source: every ending a bank file arrives with, the last line
// without one, empty lines kept, and hostile input (NUL bytes, no ending at
// all) cut without loss.
#include "core/fixedwidth/line_source.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kf::fixedwidth::LineEnd;
using kf::fixedwidth::LineSource;

namespace {

struct Cut {
    std::string text;
    LineEnd end;
};

// Collects the lines in order until the source reports its end. The view does not own its bytes,
// so the caller's array has to outlive this call.
std::vector<Cut> cut(QByteArrayView bytes)
{
    std::vector<Cut> r;
    LineSource s(bytes);
    while (s.next()) {
        // Line numbers start at 1. The vector still lacks the current line here, so with two lines
        // stored the source must report 3.
        EXPECT_EQ(s.number(), int(r.size()) + 1);
        // The explicit length keeps NUL bytes; building the string from the pointer alone would
        // stop at the first one.
        r.push_back({std::string(s.line().data(), size_t(s.length())), s.end()});
    }
    EXPECT_FALSE(s.next());
    return r;
}

} // namespace

TEST(LineSource, CutsAtEveryEnding)
{
    const struct {
        QByteArray input;
        std::vector<Cut> lines;
    } cases[] = {
        {"", {}},
        {"A", {{"A", LineEnd::None}}},
        {"A\r\nB\r\n", {{"A", LineEnd::CrLf}, {"B", LineEnd::CrLf}}},
        {"A\nB", {{"A", LineEnd::Lf}, {"B", LineEnd::None}}},
        {"A\rB\r", {{"A", LineEnd::Cr}, {"B", LineEnd::Cr}}},
        {"A\r\rB", {{"A", LineEnd::Cr}, {"", LineEnd::Cr}, {"B", LineEnd::None}}},
        {"A\n\r\nB\n", {{"A", LineEnd::Lf}, {"", LineEnd::CrLf}, {"B", LineEnd::Lf}}},
        {"\r\n", {{"", LineEnd::CrLf}}},
        {QByteArray("A\0B\r\nC", 6), {{std::string("A\0B", 3), LineEnd::CrLf}, {"C", LineEnd::None}}},
    };
    for (const auto& c : cases) {
        const auto got = cut(c.input);
        // A fatal check, because the loop below indexes the expected lines by the positions of the
        // actual ones.
        ASSERT_EQ(got.size(), c.lines.size()) << c.input.toStdString();
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].text) << c.input.toStdString() << " line " << i + 1;
            EXPECT_EQ(got[i].end, c.lines[i].end) << c.input.toStdString() << " line " << i + 1;
        }
    }
}

TEST(LineSource, AMegabyteWithoutAnEndingIsOneLine)
{
    // 1 << 20 is 1,048,576 bytes, with no CR or LF among them.
    const QByteArray big(1 << 20, 'x');
    LineSource s(big);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.length(), big.size());
    EXPECT_EQ(s.end(), LineEnd::None);
    EXPECT_FALSE(s.next());
}

TEST(LineSource, ReadsAWholeDevice)
{
    QByteArray data("0\r\n1\r\n");
    QBuffer b(&data);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(kf::fixedwidth::readAllOrThrow(b), data);
    // This buffer is not opened, so reading must throw instead of returning an empty array.
    QBuffer closed;
    EXPECT_THROW(kf::fixedwidth::readAllOrThrow(closed), std::runtime_error);
}
