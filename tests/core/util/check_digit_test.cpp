// Tests of the check-digit routines: bar code, typeable line, agency/account
// and the general modulo 10/11 digit, reaching every remainder case.
#include "core/util/check_digit.h"

#include "core/util/conversion_error.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// Checks the check-digit routines against sums worked out by hand, with each table row naming the
// sum or remainder it reaches. The routines share one scheme, a weighted sum reduced modulo 10 or
// 11, but differ in how they treat remainders 0 and 1 and characters that are not digits.
// Calculating a digit for a bar code or with the general routine tolerates such characters;
// validating a code or line, or computing an agency digit, throws a ConversionError. Short texts
// count as filled with zeros where a fixed length is expected.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A 44-digit bar code of zeros with the given (position, digit) pairs set.
QString barCode(std::initializer_list<std::pair<int, int>> digits)
{
    QString code(44, u'0');
    // Positions count from 1 at the left, as in the messages and tables. Each digit must be 0 to 9
    // to give a digit character.
    for (auto [position, digit] : digits)
        code[position - 1] = QChar(u'0' + digit);
    return code;
}

// A bar code in the usual layout (bank 001, currency 9, due factor, value,
// free field) whose general digit at position 5 is 3.
const QString kBarCode = u("00193373700000001000500940144816060680935031");
// The typeable line of that bar code.
const QString kLine = u("00190500954014481606906809350314337370000000100");

TEST(DigitoCodigoBarras, WeightOfEachPosition)
{
    // A single 1 makes the sum the position's weight w, remainder w, digit 11 - w.
    struct Case {
        int position, weight;
    };
    // Weights run from 2 to 9 starting at the right and then begin again. Position 5 is passed
    // over without using up a weight, so position 6 has 8 and position 4 has 9.
    const Case cases[] = {{44, 2}, {43, 3}, {42, 4}, {41, 5}, {40, 6}, {39, 7}, {38, 8}, {37, 9}, {36, 2},
                          {12, 2}, {7, 7},  {6, 8},  {4, 9},  {3, 2},  {2, 3},  {1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(kf::DigitoCodigoBarras(barCode({{c.position, 1}})), 11 - c.weight) << "position " << c.position;
}

TEST(DigitoCodigoBarras, RemaindersZeroOneAndTenGiveOne)
{
    struct Case {
        const char* name;
        QString code;
        int expected;
    };
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so 1 takes their
    // place. Remainder 10 gives 11 - 10 = 1 without any special rule. Products are added whole: 9
    // x 9 counts as 81, and 81 - 77 leaves 4, so the digit is 7.
    const Case cases[] = {
        {"sum 0, remainder 0", barCode({}), 1},
        {"sum 11 (2 + 9), remainder 0", barCode({{44, 1}, {37, 1}}), 1},
        {"sum 12 (3 x 4), remainder 1", barCode({{1, 3}}), 1},
        {"sum 10 (5 x 2), remainder 10", barCode({{44, 5}}), 1},
        {"sum 21 (7 x 3), remainder 10", barCode({{43, 7}}), 1},
        {"sum 81 (9 x 9), remainder 4", barCode({{37, 9}}), 7},
        {"full code, sum 712, remainder 8", kBarCode, 3},
        {"sum 916, remainder 3", u("23790123450000012345678901234567890123456789"), 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::DigitoCodigoBarras(c.code), c.expected) << c.name;
}

TEST(DigitoCodigoBarras, TextShapes)
{
    const int digit = kf::DigitoCodigoBarras(kBarCode);
    // Whatever stands at position 5 does not matter, a non-digit included.
    for (QChar c : u("0123456789x ")) {
        QString code = kBarCode;
        code[4] = c;
        EXPECT_EQ(kf::DigitoCodigoBarras(code), digit) << "position 5 = " << QString(c).toStdString();
    }
    // 43 characters: position 44 counts as 0.
    EXPECT_EQ(kf::DigitoCodigoBarras(barCode({{43, 1}}).left(43)), 8);
    // The 1 at position 44 is cut off, which leaves a sum of 0 and the digit 1; had it been
    // counted, the digit would be 9.
    EXPECT_EQ(kf::DigitoCodigoBarras(barCode({{44, 1}}).left(43)), 1);
    // 46 characters: the last two are ignored.
    EXPECT_EQ(kf::DigitoCodigoBarras(kBarCode + u("99")), digit);
    // Blanks around are removed before the text is cut to 44.
    EXPECT_EQ(kf::DigitoCodigoBarras(u("  ") + kBarCode + u(" ")), digit);
    // A character that is not a digit counts as 0.
    EXPECT_EQ(kf::DigitoCodigoBarras(barCode({{44, 1}}).replace(43, 1, u'a')), 1);
    // Empty text is 44 zeros: sum 0, remainder 0, digit 1.
    EXPECT_EQ(kf::DigitoCodigoBarras(u("")), 1);
}

TEST(ValidaCodigoBarras, ComparesPositionFive)
{
    struct Case {
        const char* name;
        QString code;
        bool expected;
    };
    QString wrong = kBarCode;
    wrong[4] = u'4';
    // The calculated digit lies between 1 and 9, so a 0 at position 5 is never right. That is why
    // the empty text fails, while "00001", read as zeros with a 1 at position 5, passes.
    const Case cases[] = {
        {"full code", kBarCode, true},
        {"full code, position 5 changed", wrong, false},
        {"other code with its digit", u("23798123450000012345678901234567890123456789"), true},
        {"remainder 10, digit 1", barCode({{44, 5}, {5, 1}}), true},
        {"remainder 10, digit 0 is never right", barCode({{44, 5}}), false},
        {"empty text: all zeros, digit 1 against 0", u(""), false},
        {"short text: missing positions count as 0", u("00001"), true},
        {"characters beyond 44 are not read", kBarCode + u("x"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::ValidaCodigoBarras(c.code), c.expected) << c.name;
}

TEST(ValidaCodigoBarras, NonDigitRaisesConversionError)
{
    // Unlike the calculation, validation neither skips a non-digit nor trims a blank: the code
    // starting with a blank raises as well, and so does a bad position 5 in a short text.
    for (const char* bad : {"0019a373700000001000500940144816060680935031", " 0193373700000001000500940144816060680935031",
                            "0019-"}) {
        EXPECT_THROW(kf::ValidaCodigoBarras(u(bad)), kf::ConversionError) << bad;
    }
    try {
        kf::ValidaCodigoBarras(u("12x4"));
        FAIL() << "no conversion error";
    } catch (const kf::ConversionError& e) {
        // The message quotes the offending character alone and not the whole code.
        EXPECT_EQ(e.message(), u("'x' não é um valor inteiro válido"));
    }
}

TEST(ValidaLinhaDigitavel, ChecksTheThreeFieldDigits)
{
    struct Case {
        const char* name;
        QString line;
        bool expected;
    };
    // Gives a copy of the good line with one character replaced, the position counting from 1.
    auto with = [](int position, QChar c) {
        QString line = kLine;
        line[position - 1] = c;
        return line;
    };
    // Field 1 "999300000": 18 -> 9, 9, 18 -> 9, 3 sum to 30, a multiple of 10, so its digit is 0.
    const QString sum30 = u("999300000") + u("0") + kLine.mid(10);
    // Each field digit completes its sum to the next multiple of 10: 25 needs 5, 31 needs 9 and 36
    // needs 4. Cutting the line at 15 leaves field 2 as 40144 and zeros, with the sum 4 + 0 + 1 +
    // 8 + 4 = 17. That asks for 3 but finds 0. Cutting at 10 leaves fields 2 and 3 all zeros,
    // which agree with the digit 0.
    const Case cases[] = {
        {"full line (field sums 25, 31, 36)", kLine, true},
        {"field 1 digit wrong", with(10, u'6'), false},
        {"field 2 digit wrong", with(21, u'0'), false},
        {"field 3 digit wrong", with(32, u'5'), false},
        {"field 1 data changed", with(1, u'1'), false},
        {"field 3 data changed", with(31, u'2'), false},
        {"position 33 is not verified", with(33, u'9'), true},
        {"positions 34-47 are not verified", kLine.left(33) + u("99999999999999"), true},
        {"field 1 sums to 30: digit 0", sum30, true},
        {"field 1 sums to 30: digit 10 - 0 would be wrong", u("999300000") + u("1") + kLine.mid(10), false},
        {"empty text: all fields zero, digits 0", u(""), true},
        {"short text: missing positions count as 0", kLine.left(10), true},
        {"short text cuts field 2", kLine.left(15), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::ValidaLinhaDigitavel(c.line), c.expected) << c.name;
}

TEST(ValidaLinhaDigitavel, NonDigitRaisesConversionError)
{
    // The printed form with dots and blanks is not accepted, so a caller has to strip it first.
    const QString punctuated = u("00190.50095 40144.816069 06809.350314 3 37370000000100");
    EXPECT_THROW(kf::ValidaLinhaDigitavel(punctuated), kf::ConversionError);
    QString late = kLine;
    late[39] = u'-';  // position 40 is not verified but must still be a digit
    EXPECT_THROW(kf::ValidaLinhaDigitavel(late), kf::ConversionError);
}

TEST(DigitoAgenciaConta, RemainderCases)
{
    struct Case {
        const char* number;
        const char* expected;
        const char* why;
    };
    // The number is padded on the left to seven digits, with weights 2, 7, 6, 5, 4, 3, 2 from the
    // left. For 1234567 that is 2 + 14 + 18 + 20 + 20 + 18 + 14 = 106, remainder 7, digit 4.
    // Remainders 0 and 1 give "0" here, where the bar code gives 1.
    const Case cases[] = {
        {"1", "9", "0000001: sum 2, remainder 2"},
        {"0000001", "9", "already seven digits"},
        {"1234567", "4", "sum 106, remainder 7"},
        {"6", "0", "sum 12, remainder 1"},
        {"31", "0", "sum 11, remainder 0"},
        {"", "0", "sum 0, remainder 0"},
        {"5", "1", "sum 10, remainder 10"},
        {"1000000", "9", "first weight 2"},
        {"0100000", "4", "second weight 7"},
        {" 123 ", "6", "blanks around ignored: 0000123, sum 16"},
        {"001234567", "4", "leading zeros beyond seven digits ignored"},
        {"00000000000", "0", "only zeros"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::DigitoAgenciaConta(u(c.number)), u(c.expected)) << c.number << ": " << c.why;
}

TEST(DigitoAgenciaConta, RefusesNonDigitsAndMoreThanSevenDigits)
{
    struct Case {
        const char* number;
        const char* message;
    };
    // Outer blanks are trimmed, but one between digits is refused. Leading zeros do not count
    // towards the limit, so 0012345678 is refused for its eight remaining digits, and that message
    // quotes the whole text.
    const Case cases[] = {
        {"12-3", "'-' não é um valor inteiro válido"},
        {"1 3", "' ' não é um valor inteiro válido"},
        {"12345678", "'12345678' não é um número de agência ou conta válido: tem mais de 7 dígitos"},
        {"0012345678", "'0012345678' não é um número de agência ou conta válido: tem mais de 7 dígitos"},
    };
    for (const Case& c : cases) {
        try {
            kf::DigitoAgenciaConta(u(c.number));
            // Records the failure and goes on to the next case, so one accepted number does not
            // hide the others.
            ADD_FAILURE() << c.number << ": no conversion error";
        } catch (const kf::ConversionError& e) {
            EXPECT_EQ(e.message(), u(c.message)) << c.number;
        }
    }
}

TEST(DigitoModulo, Modulus10)
{
    struct Case {
        const char* digits;
        int expected;
        const char* why;
    };
    // Weights alternate 2, 1, 2 from the right, and a product of two digits counts as the sum of
    // its digits. The result is 10 minus the remainder, or 0 when the remainder is 0: "12" gives 2
    // x 2 + 1 = 5, and 10 - 5 = 5.
    const Case cases[] = {
        {"0", 0, "sum 0"},
        {"", 0, "no digits"},
        {"1", 8, "weight 2, sum 2, remainder 2"},
        {"9", 1, "18 counts 1 + 8 = 9"},
        {"5", 9, "10 counts 1 + 0 = 1"},
        {"19", 0, "9 x 2 -> 9, 1 x 1, sum 10, remainder 0"},
        {"12", 5, "2 x 2 + 1 x 1, sum 5"},
        {"1.2", 5, "a skipped character does not advance the weight"},
        {"001905009", 5, "typeable-line field, sum 25"},
        {"4014481606", 9, "typeable-line field, sum 31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::DigitoModulo(u(c.digits), 10), c.expected) << c.digits << ": " << c.why;
}

TEST(DigitoModulo, Modulus11)
{
    struct Case {
        const char* digits;
        int expected;
        const char* why;
    };
    // Weights run from 2 to 9 from the right and start again at the ninth digit. Remainders 0 and
    // 1 both give 0, whereas DigitoCodigoBarras answers 1 for them. For other remainders the two
    // agree, as the last row shows: 712 leaves 8, and 11 - 8 = 3.
    const Case cases[] = {
        {"0", 0, "sum 0"},
        {"abc", 0, "no digits"},
        {"1", 9, "weight 2, remainder 2"},
        {"19", 1, "9 x 2 + 1 x 3 = 21, remainder 10"},
        {"5", 1, "sum 10, remainder 10"},
        {"31", 0, "1 x 2 + 3 x 3 = 11, remainder 0"},
        {"6", 0, "sum 12, remainder 1"},
        {"10000000", 2, "eighth digit from the right has weight 9"},
        {"100000000", 9, "ninth digit from the right has weight 2 again"},
        {"1-0000000", 2, "a skipped character does not advance the weight"},
        {"0019373700000001000500940144816060680935031", 3, "bar code without position 5, sum 712"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kf::DigitoModulo(u(c.digits), 11), c.expected) << c.digits << ": " << c.why;
}

TEST(DigitoModulo, IgnoresPunctuationAndOtherModuli)
{
    for (int modulus : {10, 11})
        EXPECT_EQ(kf::DigitoModulo(u("1.2-3"), modulus), kf::DigitoModulo(u("123"), modulus)) << modulus;
    // An unsupported modulus answers 0 without throwing, and modulus 0 causes no division. As 0 is
    // also a real check digit, the result alone does not tell a caller that the modulus was
    // refused.
    for (int modulus : {0, 1, 9, 12, -11})
        EXPECT_EQ(kf::DigitoModulo(u("123456"), modulus), 0) << modulus;
}

} // namespace
