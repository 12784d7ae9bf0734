// The texts each bank prints (agency/beneficiary code, nosso número, wallet,
// document kind, bank use) and the collection-file operations per bank.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blModelo.h"
#include "boleto_teste.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kf::boleto;
using kf::boleto::teste::mensagemDe;

namespace {

// Takes the shared fixture title and changes just the bank code, so agency, account and
// beneficiary are the same for each bank unless a case adjusts them. A change to that fixture
// moves the expected texts of nearly the whole table below.
TblTitulo tituloBase(const char* banco)
{
    TblTitulo t = teste::tituloComConta();
    t.Cedente.ContaBancaria.Banco.setCodigo(banco);
    return t;
}

// The defaults are markers, distinct from any text a bank prints. They tell a text the formatter
// left alone from one it set to empty: unregistered 399 keeps "AG0", "NN0", "CA0" and "US0" but
// must clear the document kind to "".
struct Textos {
    QString ag = "AG0", nn = "NN0", cart = "CA0", esp = "ES0", uso = "US0"; // the caller's defaults
};

Textos formatar(const TblTitulo& t)
{
    Textos x;
    // The five texts go in by reference and are both input and output: a bank may overwrite, clear
    // or leave each of them. That is why they must hold their defaults before the call.
    FormatarBoletoDe(t, x.ag, x.nn, x.cart, x.esp, x.uso);
    return x;
}

struct CasoExibicao {
    const char* nome;
    const char* banco;
    // The second argument is the account inside the first one, not a copy, so a row can set
    // account fields through it and the title sees them.
    std::function<void(TblTitulo&, TblContaBancaria&)> ajustar;
    // "%1" stands for the title's nosso-número digit.
    QString ag, nn, cart, esp, uso;
};

// Each row pins one branch of a bank's layout, so banks with several branches have several rows.
// For 237 with rule 1, "12345678901" prints as wallet, first four digits and last seven,
// 009/1234/5678901; with rule 0 the same number stays whole behind a two-digit wallet,
// 09/12345678901. Expected blanks count too: 479 pads "123" on the left to 14 places and wallet
// "9" on the right to three.
const CasoExibicao kCasos[] = {
    {"237 regra padrão 1", "237",
     [](TblTitulo& t, TblContaBancaria& c) { c.NossoNumeroRegraPadrao = 1; t.Carteira = "9"; t.NossoNumero = "12345678901"; },
     "1234-5/7654321-8", "009/1234/5678901-%1", "009", "DM", "US0"},
    {"237 regra padrão 1 com uso do banco", "237",
     [](TblTitulo& t, TblContaBancaria& c) { c.NossoNumeroRegraPadrao = 1; c.UsoBanco = " 8 "; t.Carteira = "9"; t.NossoNumero = "1"; },
     "1234-5/7654321-8", "009/0001/0000001-%1", "009", "DM", "0000008"},
    {"237 regra padrão 0", "237",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "9"; t.NossoNumero = "12345678901"; },
     "1234-5/7654321-8", "09/12345678901-%1", "09", "DM", ""},
    {"237 cedente longo não é cortado", "237",
     [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "123456789"; t.Carteira = "9"; t.NossoNumero = "1"; },
     "1234-5/123456789-8", "09/00000000001-%1", "09", "DM", ""},
    {"237 via 422 sem uso do banco", "237",
     [](TblTitulo& t, TblContaBancaria& c) { c.BancoCorrespondente = "422"; t.Carteira = "9"; t.NossoNumero = "12345678"; },
     "1234-5/7654321-8", "09/24123456789-%1", "09", "DM", "CIP130"},
    {"399 sem registro: só a espécie", "399",
     [](TblTitulo& t, TblContaBancaria&) { t.CobrancaRegistrada = 0; t.NossoNumero = "1234567890123"; },
     "AG0", "NN0", "CA0", "", "US0"},
    {"399 registrada", "399",
     [](TblTitulo& t, TblContaBancaria&) { t.NossoNumero = "1234567890"; },
     "1234/12345-06", "1234567890-%1", "CA0", "", ""},
    {"399 registrada via 637 com dígito de 1", "399",
     [](TblTitulo& t, TblContaBancaria& c) { c.BancoCorrespondente = "637"; t.NossoNumero = "1234567890"; },
     "1234/012345-6", "1234567890-%1", "CA0", "", ""},
    {"745 fatura: espécie e carteira do chamador", "745",
     [](TblTitulo& t, TblContaBancaria&) { t.EspecieDocumento = edFatura; t.Cedente.CodigoConvenio = " 12 "; t.NossoNumero = "1"; },
     "1234/000000012", "0000000001-%1", "CA0", "ES0", ""},
    {"745 duplicata mercantil por indicação", "745",
     [](TblTitulo& t, TblContaBancaria&) { t.EspecieDocumento = edDuplicataMercantialIndicacao; t.NossoNumero = "1"; },
     "1234/000000000", "0000000001-%1", "CA0", "DMI", ""},
    {"479 brancos à esquerda e à direita", "479",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "9"; t.NossoNumero = "123"; },
     "1234/7654321", "           123-%1", "9  ", "DM", ""},
    {"756 sem dígito impresso", "756",
     [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "0001234"; t.Carteira = "1"; t.NossoNumero = "1234567"; },
     "1234/0012348", "1234567", "1", "DM", ""},
    {"756 com dígito impresso", "756",
     [](TblTitulo& t, TblContaBancaria& c) { c.ImprimirDigitoBoleto = 1; t.Carteira = "1"; t.NossoNumero = "1234567"; },
     "1234/6543218", "1234567-%1", "1", "DM", ""},
    {"001 convênio de 7 com dígito impresso", "001",
     [](TblTitulo& t, TblContaBancaria& c) { c.ImprimirDigitoBoleto = 1; c.UsoBanco = " x "; t.Cedente.CodigoConvenio = "1234567"; t.Carteira = "17"; t.NossoNumero = "1"; },
     "1234-5/07654321-8", "00000000000000001-%1", "17", "DM", "x"},
    {"001 convênio de 6 sem dígito", "001",
     [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoConvenio = "123456"; t.Carteira = "17"; t.NossoNumero = "1"; },
     "1234-5/07654321-8", "00000000001", "17", "DM", ""},
    {"104 fatura", "104",
     [](TblTitulo& t, TblContaBancaria&) { t.EspecieDocumento = edFatura; t.Cedente.CodigoCedente = "123456"; t.DigitoNossoNumero(); t.Carteira = "1"; t.NossoNumero = "1"; },
     "1234/123456-8", "00000000000000001-%1", "1 ", "FAT", ""},
    {"104 sete posições, espécie sem sigla", "104",
     [](TblTitulo& t, TblContaBancaria&) { t.Cedente.Cedente7posicoes = true; t.EspecieDocumento = edWarrant; t.Carteira = "14"; t.NossoNumero = "1"; },
     "1234/7654321-8", "00000000000000001-%1", "14", "", ""},
    {"347 recibo", "347",
     [](TblTitulo& t, TblContaBancaria&) { t.EspecieDocumento = edRecibo; t.Carteira = "1"; t.NossoNumero = "1"; },
     // Modulo10 of 0000000000001 + 1234 + 7654321: digit sum 41 -> 9
     "1234.7654321.9", "0000000000001", "1 ", "05", ""},
    {"409", "409",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "5"; t.NossoNumero = "1234567890"; },
     // digit 0 (Modulo11 of 1234567890); Modulo11 of 1 + 1234567890 + 0 = 7
     "1234-5/654321-8", "1/12345678900/7", "5  ", "DM", ""},
    {"453", "453",
     [](TblTitulo& t, TblContaBancaria& c) { c.TipoConta = "3"; c.UsoBanco = "77"; t.NossoNumero = "1"; },
     "1234 03.0012345-6", "0000001-%1", "CV", "DM", "0000000077"},
    {"643 sem hífen", "643",
     [](TblTitulo& t, TblContaBancaria& c) { c.UsoBanco = " u "; t.Carteira = "121"; t.NossoNumero = "1"; },
     "1234/7654321", "1234/121/0000000001%1", "121", "DM", " u "},
    {"707", "707",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "121"; t.NossoNumero = "1"; },
     "1234-5/7654321-8", "12345/121/0000000001-%1", "121", "DM", ""},
    {"748 uso do banco vazio não muda", "748",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "3"; t.NossoNumero = "24123456"; },
     "1234.07.54321", "24/123456-%1", "003", "DM", "US0"},
    {"021 dois dígitos", "021",
     [](TblTitulo& t, TblContaBancaria&) { t.Carteira = "2"; t.NossoNumero = "12345678"; },
     "1234/00007654321-8", "12345678-%1", "02", "DM", ""},
    {"094: o número que o código carrega", "094",
     [](TblTitulo& t, TblContaBancaria& c) { c.UsoBanco = "5"; t.Carteira = "9"; t.NossoNumero = "001234567890"; },
     "1234-5/7654321-8", "1234567890-%1", "09", "DM", "0000005"},
};

TEST(Exibicao, TextosImpressosPorBanco)
{
    for (const auto& caso : kCasos) {
        // A fresh title per row keeps the settings of one row from leaking into the next.
        TblTitulo t = tituloBase(caso.banco);
        caso.ajustar(t, t.Cedente.ContaBancaria);
        // The digit is read after the row's adjustments, since it depends on the number and other
        // fields they set. Taking it from the engine means the table checks where the digit is
        // printed and with which separator, not whether its value is right.
        const QString d = t.DigitoNossoNumero();
        const Textos x = formatar(t);
        EXPECT_EQ(x.ag, caso.ag) << caso.nome;
        // The replacement works on a copy because replace() changes its string in place and the
        // table is const. A row without "%1" passes through unchanged and so asserts that no digit
        // is printed, as for 756 without the print flag. For bank 021 the mark becomes two
        // characters.
        EXPECT_EQ(x.nn, QString(caso.nn).replace(QStringLiteral("%1"), d)) << caso.nome;
        EXPECT_EQ(x.cart, caso.cart) << caso.nome;
        EXPECT_EQ(x.esp, caso.esp) << caso.nome;
        EXPECT_EQ(x.uso, caso.uso) << caso.nome;
    }
}

// The printed nosso número is the number the bar code carries: for each
// bank its digits are the free field's positions that carry the number
// (a number that fits prints as it always did).
TEST(Exibicao, NossoNumeroImpressoEOQueOCodigoCarrega)
{
    const struct {
        const char* banco;
        QString nossoNumero;
        QString impresso; // "%1" stands for the digit
        // Positions count from 1 within the 25-character free field. For 745, start 14 and length
        // 11 mean positions 14 to 24.
        int inicio, tamanho; // the free-field positions that carry the number
    } casos[] = {
        {"745", "1", "0000000001-%1", 14, 11},
        {"745", "12345678901", "12345678901-%1", 14, 11},
        {"356", "1234567", "1234567", 13, 13},
        {"356", "1234567890123", "1234567890123", 13, 13},
        {"329", "12345678901", "12345678901-%1", 7, 11},
        {"329", "000012345678901", "12345678901-%1", 7, 11},
        {"094", "1234567890", "1234567890-%1", 13, 10},
        {"094", "0001234567890", "1234567890-%1", 13, 10},
        {"748", "24123456", "24/123456-%1", 3, 8},
        {"748", "123", "00/000123-%1", 3, 8},
        {"748", "0024123456", "24/123456-%1", 3, 8},
    };
    for (const auto& c : casos) {
        TblTitulo t = tituloBase(c.banco);
        t.Cedente.CodigoCedente = "54321";
        t.NossoNumero = c.nossoNumero;
        t.Carteira = "1";
        // The bar code holds a factor derived from the due date, and a new title has no valid
        // date, so one is set before the code is read.
        t.DataVencimento = QDate(2024, 7, 25);
        const std::string nome = std::string(c.banco) + " " + c.nossoNumero.toStdString();
        const Textos x = formatar(t);
        const QString d = t.DigitoNossoNumero();
        EXPECT_EQ(x.nn, QString(c.impresso).replace(QStringLiteral("%1"), d)) << nome;
        QString digitos = x.nn;
        // The hyphen and digit are cut just when they are there: 356 prints the bare number, and
        // an unconditional cut would remove two of its own digits.
        if (digitos.endsWith(u'-' + d))
            digitos.chop(d.size() + 1);
        // 748 prints "24/123456", while the bar code holds the eight digits without the slash.
        digitos.remove(u'/');
        // The free field begins at index 19 of the 44-character code, and the start counts from 1,
        // hence the -1. For 748, start 3 gives index 21 and the slice covers indexes 21 to 28.
        const QString carregado = t.CodigoBarra().Codigo.mid(19 + c.inicio - 1, c.tamanho);
        // The slice must end with the printed digits, and what stands before them must be all
        // zeros. For 356, "1234567" fills 7 of 13 places, so the first 6 must be zeros. A printed
        // number longer than the slice fails at endsWith, before the negative length is used.
        EXPECT_TRUE(carregado.endsWith(digitos) && carregado.left(c.tamanho - digitos.size()).count(u'0') == c.tamanho - digitos.size())
            << nome << ": " << x.nn.toStdString() << " vs " << carregado.toStdString();
    }
}

// Sorts the banks by how they answer a request for a collection file: refusing with a message,
// returning false without doing anything, or publishing operations of their own. A bank that gains
// real file support has to move from one list to another.
TEST(Exibicao, OperacoesDeArquivoPorBanco)
{
    const QStringList recusam{"001", "004", "021", "033", "212", "246", "275", "347", "356",
                              "399", "409", "422", "453", "479", "604", "643", "745"};
    const QStringList nadaFazem{"094", "224", "237", "329", "457", "707", "748", "756"};
    const QStringList comArquivosDepois{"341", "653", "104"};
    // The lists hold 17, 8 and 3 codes, which add up to the 28 built-in banks. The sum notices a
    // bank dropped from a list, but not one code standing in place of another.
    EXPECT_EQ(recusam.size() + nadaFazem.size() + comArquivosDepois.size(), 28);
    QStringList linhas;
    for (const QString& b : recusam) {
        // The expected name comes from the engine itself, so this loop checks the wording around
        // it; the literal text for 212 further down pins a complete message.
        const QString nome = NomeBanco(b);
        EXPECT_EQ(mensagemDe([&] { GerarRemessaDe(b, nullptr, linhas); }),
                  QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2").arg(b, nome));
        EXPECT_EQ(mensagemDe([&] { LerRetornoDe(b, nullptr, linhas); }),
                  QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2").arg(b, nome));
    }
    for (const QString& b : nadaFazem) {
        EXPECT_FALSE(GerarRemessaDe(b, nullptr, linhas)) << b.toStdString();
        EXPECT_FALSE(LerRetornoDe(b, nullptr, linhas)) << b.toStdString();
    }
    // The same list went through each call above, so this one check covers both groups: neither a
    // refusal nor a do-nothing operation may add a line.
    EXPECT_TRUE(linhas.isEmpty());
    // Their own collection files: both operations published.
    for (const QString& b : comArquivosDepois) {
        const TblClasseBanco* c = TblRegistroBancos::instancia().localizarPorCodigo(b);
        // ASSERT ends the test here, because the next line dereferences the pointer. The
        // operations of these banks are looked up but not called.
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->publica(u"GerarRemessa") && c->publica(u"LerRetorno")) << b.toStdString();
    }
    // Bank 212's name has a leading blank: two blanks after the hyphen.
    EXPECT_EQ(mensagemDe([&] { GerarRemessaDe(u"212", nullptr, linhas); }),
              QStringLiteral("Geração de arquivo remessa não está disponível para o banco 212 -  Banco Original S/A"));
    // An unregistered code gets a different text from a registered bank that refuses: it names
    // both directions at once and has no bank name to show.
    EXPECT_EQ(mensagemDe([&] { GerarRemessaDe(u"999", nullptr, linhas); }),
              QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível"));
}

TEST(Exibicao, DataJulianoDo399)
{
    const TblClasseBanco* c = TblRegistroBancos::instancia().localizar(u"TblBanco399");
    ASSERT_NE(c, nullptr);
    // The operation is a slot that may be empty, and it is empty for the other built-in banks, so
    // it is tested before being called.
    ASSERT_TRUE(c->ops.DataJuliano);
    // The result is the day of the year followed by the last digit of the year: 225 * 10 + 4. 2024
    // is a leap year, so 12 August is 213 + 12; in a common year it would be day 224.
    EXPECT_EQ(c->ops.DataJuliano(QDate(2024, 8, 12)), 2254); // day 225 of a year ending in 4
}

} // namespace
