// Edit masks: the text shown through a mask and the value it stores.
#include "core/util/mascara_edicao.h"

#include <gtest/gtest.h>

using kf::util::MascaraEdicao;

namespace {

const char16_t kCnpj[] = u"!00\\.000\\.000\\/0000\\-00;0; ";
const char16_t kCpf[] = u"!000\\.000\\.000\\-00;0; ";

struct Caso {
    const char16_t* mascara;
    const char16_t* valor;    // what the field holds
    const char16_t* mostrado; // what the edit shows
};

// Both ways: the field's value laid into the mask, and the shown text back.
const Caso kIdaEVolta[] = {
    {kCnpj, u"12345678000195", u"12.345.678/0001-95"},
    {kCpf, u"12345678909", u"123.456.789-09"},
    {u"00000-000;0; ", u"29100000", u"29100-000"},
    {kCnpj, u"", u"  .   .   /    -  "},
    // A short value is right-aligned by "!".
    {kCpf, u"5678909", u"   . 56.789-09"},
    {u"!00\\.000\\.000\\/0000\\-00;0;_", u"12345678000195", u"12.345.678/0001-95"},
    // Literals saved: the value holds them.
    {u"00/00/0000;1;_", u"01/02/2026", u"01/02/2026"},
};

TEST(MascaraEdicao, IdaEVolta)
{
    for (const Caso& c : kIdaEVolta) {
        const MascaraEdicao m(c.mascara);
        EXPECT_EQ(m.formatar(QString::fromUtf16(c.valor)), QString::fromUtf16(c.mostrado))
            << QString::fromUtf16(c.mascara).toStdString();
        EXPECT_EQ(m.valor(QString::fromUtf16(c.mostrado)), QString::fromUtf16(c.valor))
            << QString::fromUtf16(c.mascara).toStdString();
    }
}

TEST(MascaraEdicao, TextoDigitadoSemAForma)
{
    const MascaraEdicao cnpj(kCnpj);
    // Typed bare, or with the literals in the wrong places: the literals go.
    EXPECT_EQ(cnpj.valor(u"12345678000195"), "12345678000195");
    EXPECT_EQ(cnpj.valor(u"12.345678/0001-95"), "12345678000195");
    EXPECT_EQ(cnpj.valor(u"  "), "");
    // Case switches.
    EXPECT_EQ(MascaraEdicao(u">LL-<ll;1; ").formatar(u"ab-CD"), "AB-cd");
}

} // namespace
