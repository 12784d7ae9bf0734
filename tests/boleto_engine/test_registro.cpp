// The bank registry: names, lookup by code, missing classes and operations.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blModelo.h"
#include "boleto_teste.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::boleto;
using kf::boleto::teste::mensagemDe;

namespace {

// The order is part of what is checked, and the property test takes its banks from the same first
// 28 names. A new built-in bank therefore belongs after these.
TEST(Registro, VinteEOitoBancosNaOrdemDeRegistro)
{
    const QStringList esperado{
        "TblBanco707", "TblBanco237", "TblBanco001", "TblBanco004", "TblBanco275", "TblBanco356", "TblBanco033",
        "TblBanco341", "TblBanco453", "TblBanco422", "TblBanco399", "TblBanco479", "TblBanco409", "TblBanco347",
        "TblBanco653", "TblBanco745", "TblBanco748", "TblBanco756", "TblBanco104", "TblBanco246", "TblBanco212",
        "TblBanco643", "TblBanco224", "TblBanco021", "TblBanco604", "TblBanco329", "TblBanco457", "TblBanco094"};
    // Just the first 28 names are compared because the registry is shared by the whole program and
    // another test here appends two classes to it.
    EXPECT_EQ(TblRegistroBancos::instancia().nomes().mid(0, 28), esperado);
    for (const QString& nome : esperado) {
        const TblClasseBanco* c = TblRegistroBancos::instancia().localizar(nome);
        ASSERT_NE(c, nullptr) << nome.toStdString();
        // Dropping the 8 characters of "TblBanco" leaves the code. Both lookups must return the
        // same object, not merely an equal one.
        EXPECT_EQ(TblRegistroBancos::instancia().localizarPorCodigo(nome.mid(8)), c);
        for (const char* op : {"GetNomeBanco", "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra", "FormatarBoleto"})
            EXPECT_TRUE(c->publica(QString::fromLatin1(op))) << nome.toStdString() << " " << op;
        // Comparing with the condition checks both directions: 399 must publish the operation and
        // the other 27 must not.
        EXPECT_EQ(c->publica(u"DataJuliano"), nome == "TblBanco399");
    }
    // The lookup formats the code: "1" finds TblBanco001.
    EXPECT_EQ(TblRegistroBancos::instancia().localizarPorCodigo(u"1"),
              TblRegistroBancos::instancia().localizar(u"TblBanco001"));
}

// Names are compared exactly as stored, including the leading blank of 212, which shows up as a
// double blank in messages that join code and name.
TEST(Registro, NomesDosBancos)
{
    const struct {
        const char* codigo;
        QString nome;
    } casos[] = {
        {"001", "Banco do Brasil SA"}, {"212", " Banco Original S/A"}, {"341", "Banco Itaú S.A."},
        {"653", "Banco Indusval S. A. - Voiter"}, {"756", "SICOOB"}, {"094", "Banco FINAXIS"},
    };
    for (const auto& c : casos) {
        TblBanco b;
        b.setCodigo(c.codigo);
        EXPECT_EQ(b.Nome(), c.nome);
    }
}

TEST(Registro, MensagensDeBancoInexistente)
{
    TblTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("999");
    t.DataVencimento = QDate(2024, 7, 25);
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
              QStringLiteral("Os boletos para o banco 999 não estão disponíveis"));
    // The same unknown code gives another text here, because asking for a bank's name is reported
    // differently from asking for a boleto.
    EXPECT_EQ(mensagemDe([&] { t.Cedente.ContaBancaria.Banco.Nome(); }),
              QStringLiteral("O banco 999 não está disponível"));
    t.Cedente.ContaBancaria.Banco.setCodigo("229");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              QStringLiteral("Os boletos para o banco 229 não estão disponíveis"));
    // The message shows the normalized code, 041, rather than the "41" that was set.
    t.Cedente.ContaBancaria.Banco.setCodigo("41");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              QStringLiteral("Os boletos para o banco 041 não estão disponíveis"));
    // A new title: no bank ("000"), and the bank check comes first.
    TblTitulo novo;
    EXPECT_EQ(mensagemDe([&] { novo.CodigoBarra(); }),
              QStringLiteral("Os boletos para o banco 000 não estão disponíveis"));
    TblBanco zero;
    // "0" is stored as an empty code: its digit is empty without an error, while the name lookup
    // fails and writes the code as 000.
    zero.setCodigo("0");
    EXPECT_TRUE(zero.Digito().isEmpty());
    EXPECT_EQ(mensagemDe([&] { zero.Nome(); }), QStringLiteral("O banco 000 não está disponível"));
}

// A class registered without some operations.
QString nomeIncompleto() { return QStringLiteral("INCOMPLETO"); }
// A constant digit makes it plain that the result came through this slot and not from a built-in
// bank.
TblDigito digitoIncompleto(const TblTitulo&) { return regras::digito(5); }

TEST(Registro, MensagensDeOperacaoInexistente)
{
    // The slots are filled by position, the name first and the digit calculation second; a null
    // pointer means the class lacks that operation. Static storage keeps both objects alive after
    // the test, as long as the shared registry may be asked for them.
    static const TblClasseBanco incompleto{QStringLiteral("TblBanco998"), QStringLiteral("998"),
                                           {nullptr, &digitoIncompleto, nullptr, nullptr, nullptr, nullptr, nullptr}};
    static const TblClasseBanco soNome{QStringLiteral("TblBanco997"), QStringLiteral("997"),
                                       {&nomeIncompleto, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    // Nothing removes these entries again, so tests that run later in the same program still find
    // 998 and 997 at the end of the registry.
    TblRegistroBancos::instancia().registrar(incompleto);
    TblRegistroBancos::instancia().registrar(soNome);
    EXPECT_FALSE(incompleto.publica(u"GetCampoLivreCodigoBarra"));

    TblTitulo t;
    t.DataVencimento = QDate(2024, 7, 25);
    t.Cedente.ContaBancaria.Banco.setCodigo("998");
    EXPECT_EQ(t.DigitoNossoNumero(), "5");
    // The bank exists but lacks the operation, so the message names what is missing instead of
    // saying that the bank is unavailable.
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              QStringLiteral("A geração de código de barras para títulos do banco 998 não está disponível"));
    EXPECT_EQ(mensagemDe([&] { t.Cedente.ContaBancaria.Banco.Nome(); }),
              QStringLiteral("O nome do banco 998 não está disponível"));
    // The layout step is skipped silently.
    QString ag = "a", nn = "n", cart = "c", esp = "e", uso = "u";
    // Unlike the bar code and the name, a missing layout raises no error: the caller's texts stay
    // as they were passed in.
    FormatarBoletoDe(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(nn, "n");

    // The mirror case: this class has a name but no digit calculation, so each of the two
    // operations is seen both present and absent.
    t.Cedente.ContaBancaria.Banco.setCodigo("997");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "INCOMPLETO");
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
              QStringLiteral("O cálculo do dígito do nosso número para o banco 997 não está disponível"));
}

} // namespace
