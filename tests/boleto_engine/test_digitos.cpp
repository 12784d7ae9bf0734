// Check digits, field formatting and the due-date factor.
#include "boleto_engine/blDigitos.h"
#include "boleto_engine/blTipos.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::boleto;

namespace {

// One row of the vector table; rotina selects by name the function that calcular() runs on
// entrada.
struct CasoDigito {
    const char* rotina;
    QString entrada;
    QString esperado;
};

// Maps the row's name to a call, fixing the extra arguments: 9 as the highest weight, and true for
// the raw remainder instead of the digit. An unknown name gives "?", which matches no expected
// value, so a mistyped row fails.
QString calcular(const CasoDigito& c)
{
    // Converted to QString so that the comparisons below look at the text; two const char* would
    // be compared by address.
    const QString r = c.rotina;
    if (r == "Modulo10") return Modulo10(c.entrada);
    if (r == "Modulo11") return Modulo11(c.entrada, 9, false);
    if (r == "Modulo11Resto") return Modulo11(c.entrada, 9, true);
    if (r == "Modulo11Peso9") return Modulo11Peso9(c.entrada);
    if (r == "Modulo11Variante") return Modulo11Variante(c.entrada, 9, false);
    if (r == "Modulo11VarianteResto") return Modulo11Variante(c.entrada, 9, true);
    if (r == "Modulo10Pesos1973") return Modulo10Pesos1973(c.entrada);
    if (r == "RemoverZerosEsquerda") return RemoverZerosEsquerda(c.entrada);
    return QStringLiteral("?");
}

TEST(Digitos, TabelaDeVetores)
{
    // The two modulo-11 families differ when 11 - r has two digits. Modulo11 gives 0 for both r =
    // 0 and r = 1 ("104": 4*2 + 1*4 = 12, r = 1), while the variant gives 1 for r = 0 and 0 for r
    // = 1. In the 1973 row the sum 72 gives 2, its last digit, not the complement to 10.
    const CasoDigito casos[] = {
        {"Modulo10", "1533", "9"}, // 6, 3, 10 (1+0), 1 from the right: 11 -> 10 - 1
        {"Modulo10", "0", "0"},
        {"Modulo10", "", "0"},
        {"Modulo11", "2", "7"},
        {"Modulo11", "0019", "1"}, // 9*2 + 1*3 = 21, r = 10
        {"Modulo11", "237", "2"},
        {"Modulo11", "341", "7"},
        {"Modulo11", "104", "0"},
        {"Modulo11", "001", "9"},
        {"Modulo11", "", "0"},
        {"Modulo11Resto", "0019", "10"},
        {"Modulo11Resto", "", "0"},
        {"Modulo11Peso9", "001", "9"},
        {"Modulo11Variante", "00000019", "1"}, // r = 10
        {"Modulo11Variante", "0", "1"},        // r = 0
        {"Modulo11Variante", "6", "0"},        // r = 1
        {"Modulo11Variante", "", "1"},
        {"Modulo11VarianteResto", "", "0"},
        // weights 0,1,9,7,3 from the left: 1*0 + 2*1 + 3*9 + 4*7 + 5*3 = 72
        {"Modulo10Pesos1973", "12345", "2"},
        {"Modulo10Pesos1973", "", "0"},
        {"RemoverZerosEsquerda", "000120", "120"},
        {"RemoverZerosEsquerda", "0000", ""},
        {"RemoverZerosEsquerda", "AB-01", "-01"},
        {"RemoverZerosEsquerda", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(calcular(c), c.esperado) << c.rotina << " of " << c.entrada.toStdString();
}

TEST(Digitos, NaoDigitoFalhaComErroDeInteiro)
{
    // "-1" is a valid integer as a whole, but characters are converted one at a time, so the sign
    // is refused as well.
    for (const QString& s : {QStringLiteral("12 3"), QStringLiteral("1A"), QStringLiteral("-1")}) {
        EXPECT_THROW(Modulo10(s), EblErro) << s.toStdString();
        EXPECT_THROW(Modulo11(s), EblErro) << s.toStdString();
        EXPECT_THROW(Modulo11Variante(s), EblErro) << s.toStdString();
    }
    try {
        Modulo10(u"1 2");
        // Reached when nothing was thrown; without it a silent success would pass the test.
        FAIL();
    } catch (const EblErro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("' ' não é um valor inteiro válido"));
    }
    // 22 digits are refused and 21, on the next line, are accepted, which fixes the longest input.
    EXPECT_THROW(Modulo10Pesos1973(QString(22, u'1')), EblErro);
    EXPECT_EQ(Modulo10Pesos1973(QString(21, u'0')), "0");
}

// With esquerda true the field keeps the start of the text and pads on the right; with false it
// keeps the end and pads on the left.
struct CasoCampo {
    QString texto;
    int largura;
    bool esquerda;
    QChar fill;
    QString esperado;
};

TEST(FormatarCampo, Passos)
{
    // The text is trimmed before it is cut: "JOAO DA SILVA" at width 6 gives "JOAO D" from the
    // left and " SILVA" from the right. The fill is cleaned like the text, so '-' pads with
    // blanks. A '?' inside the text turns into a blank that stays, ahead of the padding.
    const CasoCampo casos[] = {
        {"  joão da silva ", 6, true, u'0', "JOAO D"},
        {"  joão da silva ", 6, false, u'0', " SILVA"},
        {"123", 5, false, u'0', "00123"},
        {"1234567", 5, false, u'0', "34567"},
        {"123", 5, false, u'-', "  123"},
        {"Ação?", 6, true, u'0', "ACAO 0"},
        {"", 3, false, u'0', "000"},
        {"ab", 4, true, u'x', "ABXX"},         // letter fill comes out upper-cased
        {"ÅÆØÝß", 5, true, u'0', "     "},      // no plain letter: blanks
        {"\t12\n", 4, false, u'0', "0012"},     // control characters trimmed
        {"a\tb", 3, true, u'0', "A B"},         // a control character inside becomes a blank
        {"ÇÑüÖ", 4, true, u'0', "CNUO"},
        {"x", 0, true, u'0', ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarCampo(c.texto, c.largura, c.esquerda, c.fill), c.esperado)
            << c.texto.toStdString() << " width " << c.largura;
}

TEST(FormatarMascara, MascarasDosLayouts)
{
    // The doubled backslash is a single one in the mask and makes the next character a literal.
    // The 14 digits take the 0 positions in order, and neither the leading "!" nor the ";0; " tail
    // shows up in the result.
    EXPECT_EQ(FormatarMascara(u"!00\\.000\\.000\\/0000\\-00;0; ", u"12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(FormatarMascara(u"!000\\.000\\.000\\-00;0; ", u"12345678909"), "123.456.789-09");
    EXPECT_EQ(FormatarMascara(u"00000-000;0; ", u"29100000"), "29100-000");
}

// DigitoAsbace2 takes the first digit by reference and may change it. With r = 1, 11 - r would be
// 10, so it adds one to the first digit and sums again. A caller must therefore read the first
// digit after this call, not before.
TEST(Asbace, DoisDigitos)
{
    // DigitoAsbace1 is the modulo-10 digit.
    EXPECT_EQ(DigitoAsbace1(u"1533"), 9);
    // "0000000" + first digit 1: r = 1*2 = 2 -> second digit 9, first unchanged.
    int primeiro = 1;
    EXPECT_EQ(DigitoAsbace2(u"0000000", primeiro), 9);
    EXPECT_EQ(primeiro, 1);
    // "5" + first digit 0: 0*2 + 5*3 = 15, r = 4 -> 7.
    primeiro = 0;
    EXPECT_EQ(DigitoAsbace2(u"5", primeiro), 7);
    // "4" + first digit 0: 4*3 = 12, r = 1 -> the first digit becomes 1:
    // 1*2 + 4*3 = 14, r = 3 -> 8.
    primeiro = 0;
    EXPECT_EQ(DigitoAsbace2(u"4", primeiro), 8);
    EXPECT_EQ(primeiro, 1);
    // Modulo10("4") = 2 (4*2 = 8 -> 10 - 8); "4"+"2": 2*2 + 4*3 = 16, r = 5 -> 6.
    EXPECT_EQ(CalcularDigitosAsbace(u"4"), "26");
    // A first digit 9 wraps to 0: "9" + 9: 9*2 + 9*3 = 45, r = 1 -> first digit 0:
    // 0*2 + 9*3 = 27, r = 5 -> 6.
    primeiro = 9;
    EXPECT_EQ(DigitoAsbace2(u"9", primeiro), 6);
    EXPECT_EQ(primeiro, 0);
}

// The agency, client and number are padded to 4, 10 and 7 digits before summing. Weights run from
// the left over the joined 21 digits, so a missing zero would shift each weight after it. The
// digit is 11 - r, as in 11 - 2 = 9, except that r = 0 gives 0.
TEST(Sicoob, PesosDaEsquerda)
{
    // 0001 + 0000000001 + 0000001: weights 3,1,9,7 | 3,1,9,7,3,1,9,7,3,1 | 9,7,3,1,9,7,3
    // 1*7 (agency's 4th) + 1*1 (client's 10th) + 1*3 (nn's 7th) = 11, r = 0 -> 0
    EXPECT_EQ(CalcularDigitoSicoob(u"1", u"1", u"1"), "0");
    // 0001 + 0000000000 + 0000002: 7 + 2*3 = 13, r = 2 -> 9
    EXPECT_EQ(CalcularDigitoSicoob(u"1", u"0", u"2"), "9");
}

// fator is the plain number as text, without zero padding; the bar code adds the padding to four
// digits.
struct CasoFator {
    QDate data;
    QString fator;
};

// Up to 9999 the factor is the day count from 07/10/1997. Beyond that it is 1000 + (count - 10000)
// mod 9000: count 18999 gives 1000 + 8999 = 9999, and 19000 gives 1000 again. Days before the base
// come out negative here; it is the title's bar code that refuses them.
TEST(FatorVencimento, FebrabanComCicloDe9000Dias)
{
    const CasoFator casos[] = {
        {QDate(1997, 10, 7), "0"},
        {QDate(1997, 10, 6), "-1"},
        {QDate(2000, 7, 3), "1000"},
        {QDate(2024, 7, 25), "9788"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"}, // the count goes on to 10000: the factor restarts at 1000
        {QDate(2025, 2, 23), "1001"},
        {QDate(2049, 10, 13), "9999"}, // day count 18999: the end of the first 9000-day cycle
        {QDate(2049, 10, 14), "1000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalcularFatorVencimento(c.data), c.fator) << c.data.toString().toStdString();
    // An invalid date has no day count, so it raises the error instead of returning a factor.
    EXPECT_THROW(CalcularFatorVencimento(QDate()), EblErro);
}

} // namespace
