// CPF and CNPJ check digits: a table of numbers with their verdicts, and the
// host's check components agreeing with them on every row.
#include "host/host_windows.h"
#include "payment_remittance/cpf_cnpj.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* numero;
    bool cpf;
    bool cnpj;
};

const Caso casos[] = {
    {"529.982.247-25", true, false},      // formatted
    {"52998224725", true, false},         // digits only
    {"529.982.247-24", false, false},     // second digit wrong
    {"529.982.247-35", false, false},     // first digit wrong
    {"111.444.777-35", true, false},      // first digit 3 (remainder above 1)
    {"000.000.001-91", true, false},      // leading zeros kept
    {"111.111.111-11", false, false},     // one repeated digit: digits add up, still refused
    {"5299822472", false, false},         // 10 digits
    {"529982247250", false, false},       // 12 digits
    {"11.222.333/0001-81", false, true},  // formatted
    {"11222333000181", false, true},      // digits only
    {"11.222.333/0001-80", false, false}, // second digit wrong
    {"11.222.333/0001-91", false, false}, // first digit wrong
    {"00.394.460/0058-87", false, true},  // leading zeros
    {"11.222.333/0005-05", false, true},  // first digit 0 (remainder 0)
    {"11.222.333/0018-20", false, true},  // second digit 0 (remainder 1)
    {"00.000.000/0000-00", false, false}, // repeated
    {"1122233300018", false, false},      // 13 digits
    {"", false, false},
    {"abc", false, false},
};

TEST(CpfCnpj, TableOfNumbers)
{
    for (const Caso& c : casos) {
        EXPECT_EQ(kf::ValidaCPF(QString::fromUtf8(c.numero)), c.cpf) << c.numero;
        EXPECT_EQ(kf::ValidaCNPJ(QString::fromUtf8(c.numero)), c.cnpj) << c.numero;
    }
}

TEST(CpfCnpj, HostComponentsGiveTheSameVerdicts)
{
    for (const Caso& c : casos) {
        TCheckCPF cpf;
        cpf.CPF = QString::fromUtf8(c.numero);
        TCheckCGC cgc;
        cgc.CGC = QString::fromUtf8(c.numero);
        EXPECT_EQ(cpf.Valid(), c.cpf) << c.numero;
        EXPECT_EQ(cgc.Valid(), c.cnpj) << c.numero;
    }
}

} // namespace
