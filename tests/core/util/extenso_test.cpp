// The amount in words: every example the cheques, duplicatas and promissory
// notes rely on, the joining rules between groups, "de" after whole millions,
// blank currency words, rounding of a number and the refused amounts.
#include "core/util/extenso.h"

#include <gtest/gtest.h>

using kf::TExtenso;

namespace {

// Checks the writing of an amount in words, from whole centavos or from a floating-point number.
// Both setters store centavos, which Text turns into words with the four currency words held in
// the object. An amount outside the range throws and leaves the earlier one in place. The tests go
// from the plain wording to blank and foreign currency words, then to rounding and to the
// refusals.
TEST(Extenso, WritesAmountsInBrazilianPortuguese)
{
    // Amounts are in centavos: 123456 is 1234 reais and 56 centavos. Only the last non-zero group
    // of three digits can take "e" before it, when it is below 100 or a round hundred: "mil e
    // cem", but "mil duzentos e trinta e quatro". So 1001001 reais read "um milhão mil e um". "De"
    // comes only when nothing follows the millions or higher groups, even if there are centavos.
    const struct {
        qint64 centavos;
        const char* text;
    } cases[] = {
        {100101, "mil e um reais e um centavo"},
        {120000000, "um milhão e duzentos mil reais"},
        {200000000, "dois milhões de reais"},
        {50, "cinquenta centavos"},
        {0, "zero reais"},
        {1, "um centavo"},
        {100, "um real"},
        {200, "dois reais"},
        {1400, "quatorze reais"},
        {1600, "dezesseis reais"},
        {1900, "dezenove reais"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {12345, "cento e vinte e três reais e quarenta e cinco centavos"},
        {100000, "mil reais"},
        {110000, "mil e cem reais"},
        {123456, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {2100000, "vinte e um mil reais"},
        {100000000, "um milhão de reais"},
        {100000100, "um milhão e um reais"},
        {100010000, "um milhão e cem reais"},
        {100100100, "um milhão mil e um reais"},
        {200000050, "dois milhões de reais e cinquenta centavos"},
        {123456789000, "um bilhão duzentos e trinta e quatro milhões quinhentos e sessenta e sete mil oitocentos "
                       "e noventa reais"},
        {300000000000, "três bilhões de reais"},
        {100000000000000, "um trilhão de reais"},
        {200000000000100, "dois trilhões e um reais"},
        {99999999999999999, "novecentos e noventa e nove trilhões novecentos e noventa e nove bilhões novecentos e "
                            "noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e nove "
                            "reais e noventa e nove centavos"},
    };
    // One object serves all cases, so each amount must fully replace the text of the one before.
    TExtenso extenso;
    for (const auto& c : cases) {
        extenso.SetCentavos(c.centavos);
        EXPECT_EQ(extenso.Text(), QString::fromUtf8(c.text)) << c.centavos;
    }
}

// The promissory note's day and year: four blank currency words.
TEST(Extenso, LeavesOutBlankWordsWithTheirDe)
{
    // The number wanted is passed times 100: the year 2026 goes in as 202600. A blank word takes
    // its "de" with it, as in "dois milhões", but the "e" before the centavos stays, so 101 gives
    // "um e um".
    const struct {
        qint64 centavos;
        const char* text;
    } cases[] = {
        {1500, "quinze"}, {202600, "dois mil e vinte e seis"}, {200000000, "dois milhões"}, {0, "zero"},
        {101, "um e um"},
    };
    TExtenso extenso;
    // Blank here means a single space, not an empty string.
    extenso.MoedaSingular = extenso.MoedaPlural = extenso.CentavoSingular = extenso.CentavoPlural = " ";
    for (const auto& c : cases) {
        extenso.SetCentavos(c.centavos);
        EXPECT_EQ(extenso.Text(), QString::fromUtf8(c.text)) << c.centavos;
    }
}

TEST(Extenso, TakesItsCurrencyWords)
{
    TExtenso extenso;
    extenso.MoedaSingular = "dólar";
    extenso.MoedaPlural = "dólares";
    extenso.CentavoSingular = "cent";
    extenso.CentavoPlural = "cents";
    // One real and one centavo, so both singular words are used.
    extenso.SetCentavos(101);
    EXPECT_EQ(extenso.Text(), QString::fromUtf8("um dólar e um cent"));
    // 10000000 and 2 centavos: the same object keeps its words for the next amount, now in the
    // plural and with "de".
    extenso.SetCentavos(1000000002);
    EXPECT_EQ(extenso.Text(), QString::fromUtf8("dez milhões de dólares e dois cents"));
}

// A number is rounded to cents as its decimal text reads, half away from zero.
TEST(Extenso, RoundsANumberHalfAwayFromZero)
{
    // 1.005 is stored slightly below its decimal text, so rounding the binary value would give 100
    // instead of 101. The largest case is stored as 999999999999999.875, whose exact value would
    // round to 88 centavos, while its short text ends in .9 and gives 90. And -0.004 becomes 0
    // before the range is checked, so it is accepted.
    const struct {
        double value;
        qint64 centavos;
    } cases[] = {
        {1.005, 101}, {2.675, 268}, {0.005, 1}, {0.0049, 0}, {1234.5, 123450}, {0.1 + 0.2, 30}, {15, 1500},
        {-0.004, 0},  {999999999999999.9, 99999999999999990},
    };
    TExtenso extenso;
    for (const auto& c : cases) {
        extenso.SetValue(c.value);
        EXPECT_EQ(extenso.Centavos(), c.centavos) << c.value;
    }
}

TEST(Extenso, RefusesNegativeAndTooLargeAmountsNamingThem)
{
    // The last amount is one centavo above the largest accepted one. The message shows the refused
    // amount with a point between thousands and a comma before the centavos, also below one real.
    const struct {
        qint64 centavos;
        const char* named;
    } cases[] = {{-1, "-0,01"}, {-123456, "-1.234,56"}, {100000000000000000, "1.000.000.000.000.000,00"}};
    for (const auto& c : cases) {
        TExtenso extenso;
        // Gives the object a known amount, so that the check after the refusal can tell whether it
        // was changed.
        extenso.SetCentavos(700);
        try {
            extenso.SetCentavos(c.centavos);
            // Reached only when nothing was thrown; without it an accepted amount would slip
            // through the try block unnoticed.
            ADD_FAILURE() << c.centavos << " was accepted";
        } catch (const kf::ExtensoError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("O valor %1 não pode ser escrito por extenso: o extenso vai de "
                                                     "0,00 a 999.999.999.999.999,99!")
                                       .arg(c.named));
        }
        EXPECT_EQ(extenso.Text(), "sete reais") << "the amount before is kept";
    }
    TExtenso extenso;
    // The number setter keeps the same limits after rounding: -0.01 is a whole negative centavo,
    // and 1e15 is the first real too many. 1e300 does not fit a 64-bit count of centavos at all,
    // yet it must end in the same error.
    EXPECT_THROW(extenso.SetValue(-0.01), kf::ExtensoError);
    EXPECT_THROW(extenso.SetValue(1e15), kf::ExtensoError);
    EXPECT_THROW(extenso.SetValue(1e300), kf::ExtensoError);
}

} // namespace
