// The number formats the windows use, laid out on exact decimals.
#include "core/db/formato_exibicao.h"

#include <gtest/gtest.h>

using kf::db::FormataNumero;

namespace {

struct Caso {
    const char16_t* formato;
    const char16_t* valor;
    const char16_t* esperado;
};

const Caso kCasos[] = {
    // Thousands and two forced decimals.
    {u",0.00", u"500", u"500,00"},
    {u",0.00", u"1234567.8", u"1.234.567,80"},
    {u",0.00", u"0", u"0,00"},
    {u",0.00", u"0.5", u"0,50"},
    {u",0.00", u"-1234.5", u"-1.234,50"},
    // Half away from zero on the decimal digits, not on a binary double
    // (1.005 and 2.675 are below themselves as doubles).
    {u",0.00", u"1.005", u"1,01"},
    {u",0.00", u"2.675", u"2,68"},
    {u",0.00", u"-2.675", u"-2,68"},
    {u",0.00", u"2.674999", u"2,67"},
    {u",0.00", u"999999.995", u"1.000.000,00"},
    {u",0.00", u"123456789012345678.555", u"123.456.789.012.345.678,56"},
    // Rounded to zero: no sign.
    {u",0.00", u"-0.004", u"0,00"},
    {u",0.0000", u"0.12345", u"0,1235"},
    {u",0.0000", u"5.2", u"5,2000"},
    {u",0.0000", u"12345", u"12.345,0000"},
    {u",0.0", u"1234.56", u"1.234,6"},
    {u",0.0", u"-0.04", u"0,0"},
    // No decimals, no thousands.
    {u"0", u"12345.5", u"12346"},
    {u"0", u"-7.5", u"-8"},
    {u"0", u"0.4", u"0"},
    // A negative section replaces the sign.
    {u"#,0.00;-#,0.00", u"1234.5", u"1.234,50"},
    {u"#,0.00;-#,0.00", u"-1234.5", u"-1.234,50"},
    {u",0.00;-R$ ,0.00", u"-1234.5", u"-R$ 1.234,50"},
    {u",0.00;-R$ ,0.00", u"1234.5", u"1.234,50"},
    {u",0.00;-R$ ,0.00", u"-0.001", u"0,00"},
    // Optional digits: the "0" before the point keeps one integer digit.
    {u"##,###,##0.00", u"0.07", u"0,07"},
    {u"##,###,##0.00", u"12345678.9", u"12.345.678,90"},
    {u"##,###,##0.00", u"1234567890.1", u"1.234.567.890,10"},
    {u"###,###,##0.00", u"1000", u"1.000,00"},
    {u"#,###,###,##0.00", u"-98765.432", u"-98.765,43"},
    // Literal text stays where it stands; a zero section is used for zero.
    {u"R$ ,0.00", u"10", u"R$ 10,00"},
    {u"0.00 \"kg\"", u"3.5", u"3,50 kg"},
    {u",0.00;(,0.00);zero", u"0", u"zero"},
    {u",0.00;(,0.00);zero", u"-3", u"(3,00)"},
    // Optional decimals drop trailing zeros; a bare "#" shows no zero.
    {u"0.##", u"2.50", u"2,5"},
    {u"0.##", u"2", u"2"},
    {u"#.##", u"0.5", u",5"},
    // No format, or no plain decimal: the text as it came.
    {u"", u"500.10", u"500.10"},
    {u",0.00", u"abc", u"abc"},
    {u",0.00", u"1e+20", u"1e+20"},
};

TEST(FormataNumero, FormatosDasJanelas)
{
    for (const Caso& c : kCasos) {
        const QString formato = QString::fromUtf16(c.formato);
        const QString valor = QString::fromUtf16(c.valor);
        EXPECT_EQ(FormataNumero(formato, valor), QString::fromUtf16(c.esperado))
            << formato.toStdString() << " / " << valor.toStdString();
    }
}

} // namespace
