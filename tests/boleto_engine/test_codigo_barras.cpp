// Bar code, typeable line, bar pattern and image, and the refusals of a
// title the bar code cannot be right for.
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blDigitos.h"
#include "boleto_engine/blModelo.h"
#include "boleto_teste.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::boleto;
using kf::boleto::teste::mensagemDe;

namespace {

// Bank 001 with a seven-character agreement: free field "000000" + 17-digit
// nosso número + wallet = «0000001234567890123456717».
TblTitulo tituloExemplo()
{
    TblTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("001");
    t.Cedente.CodigoConvenio = "1234567";
    t.NossoNumero = "12345678901234567";
    t.Carteira = "17";
    t.DataVencimento = QDate(2024, 7, 25);
    // Raw amounts carry four decimals: 1234500 is 123,45, which enters the bar code as the ten
    // cents digits 0000012345.
    t.ValorDocumento = TblMoeda::fromRaw(1234500);
    return t;
}

// Follows one title through both representations and back: the bar code is built from the title,
// the typeable line from the bar code, and the last check rebuilds the bar code from the line.
TEST(CodigoBarras, ExemploBanco001)
{
    TblTitulo t = tituloExemplo();
    const TblCobCodBar c = t.CodigoBarra();
    // Reads as bank 001, currency 9, general digit 6, factor 9788, ten digits of cents and the
    // 25-character free field: 3 + 1 + 1 + 4 + 10 + 25 = 44.
    EXPECT_EQ(c.Codigo, "00196978800000123450000001234567890123456717");
    // The free field is split 5 + 10 + 10 over the first three groups, each closed by its own
    // modulo-10 digit. For the first, 001900000 sums 9 + 2 = 11, which gives 9. The general digit,
    // the factor and the amount follow.
    EXPECT_EQ(c.LinhaDigitavel(), "00190.00009 01234.567897 01234.567178 6 97880000012345");
    // 47 digits plus three dots and four spaces.
    EXPECT_EQ(c.LinhaDigitavel().size(), 54);
    EXPECT_EQ(c.LinhaDigitavelNumeros(), "00190000090123456789701234567178697880000012345");
    EXPECT_TRUE(ValidaCodigoBarras(c.Codigo));
    EXPECT_TRUE(ValidaLinhaDigitavel(c.LinhaDigitavel()));
    EXPECT_EQ(CodigoBarrasDaLinha(c.LinhaDigitavel()), c.Codigo);
}

TEST(CodigoBarras, ValorArredondaMeioParaCima)
{
    TblTitulo t = tituloExemplo();
    t.ValorDocumento = TblMoeda::fromRaw(1234550); // 123,455 -> 12346 cents
    // Index 9 starts the amount field. Here 12345,5 cents goes up, while 12345,49 below goes down.
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000012346");
    t.ValorDocumento = TblMoeda::fromRaw(1234549);
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000012345");
}

TEST(CodigoBarras, DigitoGeralNuncaZero)
{
    // Among consecutive amounts some give remainders 0 or 1: the digit is 1.
    TblTitulo t = tituloExemplo();
    // Counts how often the special case comes up, so that the test can't pass without having met
    // it.
    int vistos = 0;
    for (int cents = 1; cents < 400; ++cents) {
        t.ValorDocumento = TblMoeda::fromCentavos(cents);
        const QString c = t.CodigoBarra().Codigo;
        // Leaves out index 4, the general digit itself, before summing. The last argument asks for
        // the raw remainder instead of the digit derived from it.
        const int r = Modulo11(c.left(4) + c.mid(5), 9, true).toInt();
        // 11 - r would be 11 or 10 here, and neither fits the single position.
        if (r <= 1) {
            EXPECT_EQ(c[4], u'1') << c.toStdString();
            ++vistos;
        } else {
            EXPECT_EQ(c[4].unicode() - '0', 11 - r);
        }
    }
    EXPECT_GT(vistos, 0);
}

TEST(CodigoBarras, FatorDepoisDe9999)
{
    TblTitulo t = tituloExemplo();
    t.DataVencimento = QDate(2025, 2, 22);
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), "1000");
    t.DataVencimento = QDate(2025, 2, 21);
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), "9999");
    t.DataVencimento = QDate(1997, 10, 8);
    // One day after the base date the factor is 1, padded with zeros to the field's four
    // positions.
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), "0001");
}

TEST(CodigoBarras, RecusaTituloQueOCodigoNaoComporta)
{
    const struct {
        QDate vencimento;
        qint64 raw;
        // Name that must open the message, before the colon; it shows which field caused the
        // refusal.
        QString campo;
    } casos[] = {
        {QDate(), 1234500, "DataVencimento"},                 // a new title's date
        {QDate(1997, 10, 6), 1234500, "DataVencimento"},      // before the base date
        {QDate(1899, 12, 30), 1234500, "DataVencimento"},     // "date 0"
        {QDate(1997, 10, 7), 1234500, "DataVencimento"},      // factor 0000: "no due date"
        {QDate(2024, 7, 25), Q_INT64_C(1000000000000), "ValorDocumento"}, // 100.000.000,00
        {QDate(2024, 7, 25), Q_INT64_C(999999999950), "ValorDocumento"},  // rounds to 100.000.000,00
        {QDate(2024, 7, 25), -1, "ValorDocumento"},
    };
    for (const auto& c : casos) {
        TblTitulo t = tituloExemplo();
        t.DataVencimento = c.vencimento;
        // The raw value -1 is a hundredth of a cent below zero. It would round to 0 cents, so the
        // sign has to be judged on the unrounded amount.
        t.ValorDocumento = TblMoeda::fromRaw(c.raw);
        const QString m = mensagemDe([&] { t.CodigoBarra(); });
        EXPECT_TRUE(m.startsWith(c.campo + QStringLiteral(":"))) << m.toStdString();
    }
    TblTitulo maximo = tituloExemplo();
    maximo.ValorDocumento = TblMoeda::fromRaw(Q_INT64_C(999999999949));
    // 9999999999,49 cents rounds down and is the largest raw amount that still fits ten digits;
    // one raw unit more needs eleven.
    EXPECT_EQ(maximo.CodigoBarra().Codigo.mid(9, 10), "9999999999");
}

// The factor repeats every 9,000 days: a due date further than that past
// the processing date (the clock's day when there is none) is refused.
TEST(CodigoBarras, VencimentoDistanteDaDataDeProcessamento)
{
    // This day has count 9764. Exactly 9000 days later the count is 18764 and the factor is 9764
    // again; that day is still accepted, the next one is not.
    const QDate dia(2024, 7, 1);
    const struct {
        QDate processamento;
        int diasAteVencimento;
        bool aceito;
    } casos[] = {
        {dia, 9000, true},
        {dia, 9001, false},
        {QDate(), 9000, true}, // the clock gives the day
        {QDate(), 9001, false},
        {dia, -9000, true},    // a past due date is the reader's to judge
        {dia, 30000, false},
    };
    for (const auto& c : casos) {
        TblTitulo t = tituloExemplo();
        // Fixes the clock, since the cases with no processing date would otherwise depend on the
        // day the test runs.
        t.setRelogio([dia] { return dia; });
        t.DataProcessamento = c.processamento;
        t.DataVencimento = dia.addDays(c.diasAteVencimento);
        // Yields the text of the error thrown by the lambda, or "<no error>" when it returns
        // normally. A refusal also has to quote the reference day as dd/mm/yyyy.
        const QString m = mensagemDe([&] { t.CodigoBarra(); });
        if (c.aceito)
            EXPECT_EQ(m, "<no error>") << c.diasAteVencimento;
        else
            EXPECT_TRUE(m.startsWith(u"DataVencimento:") && m.contains(u"01/07/2024")) << m.toStdString();
    }
}

// The engine's general-digit routines keep the engine's rule for a
// non-digit: the invalid-integer error, never a digit counted as 0.
TEST(CodigoBarras, DigitoGeralRecusaNaoDigito)
{
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    EXPECT_EQ(DigitoCodigoBarras(codigo), 3);
    EXPECT_TRUE(ValidaCodigoBarras(codigo));
    // replace() edits in place, so it works on a copy and leaves codigo intact for the checks
    // below. Index 4 holds the right digit, 3.
    EXPECT_FALSE(ValidaCodigoBarras(QString(codigo).replace(4, 1, u'4')));
    // A wrong length gives false, unlike a non-digit, which throws.
    EXPECT_FALSE(ValidaCodigoBarras(codigo.left(43)));
    // Positions count from 1: the first character, the general digit and the last character. The
    // general digit takes no part in the sum, yet a non-digit there must still raise the error.
    for (int posicao : {1, 5, 44}) {
        const QString ruim = QString(codigo).replace(posicao - 1, 1, u'x');
        EXPECT_EQ(mensagemDe([&] { ValidaCodigoBarras(ruim); }), "'x' não é um valor inteiro válido") << posicao;
    }
    EXPECT_EQ(mensagemDe([&] { DigitoCodigoBarras(QString(codigo).replace(10, 1, u' ')); }),
              "' ' não é um valor inteiro válido");
}

// CodigoBarra() also writes ChaveASBACE, so the refusal has to come before that write for the
// title to keep its earlier key.
TEST(CodigoBarras, RecusaNaoMexeNaChaveAsbace)
{
    TblTitulo t = tituloExemplo();
    t.ChaveASBACE = "antiga";
    t.DataVencimento = QDate();
    EXPECT_THROW(t.CodigoBarra(), EblErro);
    EXPECT_EQ(t.ChaveASBACE, "antiga");
}

TEST(CodigoBarras, ChaveAsbaceDoBanco021)
{
    TblTitulo t = tituloExemplo();
    t.Cedente.ContaBancaria.Banco.setCodigo("021");
    t.NossoNumero = "12345678";
    const QString c = t.CodigoBarra().Codigo;
    // Index 19 to the end is the free field, which for this bank is also the key stored on the
    // title.
    EXPECT_EQ(t.ChaveASBACE, c.mid(19, 25));
    // Reuses the same title with another bank: the key left by 021 must be emptied, or it would
    // pass for this bank's.
    t.Cedente.ContaBancaria.Banco.setCodigo("341");
    t.CodigoBarra();
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());
}

TEST(LinhaDigitavel, CodigoQueNaoTem44DigitosEErroClaro)
{
    // The last entry has 44 characters but ends in a letter, so checking the length alone would
    // not be enough.
    for (const QString& c : {QString(), QString(43, u'1'), QString(45, u'1'), QString(43, u'1') + u'a'}) {
        const QString m = mensagemDe([&] { TblCobCodBar(c).LinhaDigitavel(); });
        EXPECT_TRUE(m.startsWith(u"O código de barras deve ter 44 dígitos")) << m.toStdString();
    }
}

TEST(Barras, Padrao)
{
    // 0123: start 0000; pair (0,1): bars 00110 with spaces 10001 -> 0100101001;
    // pair (2,3): bars 01001 with spaces 11000 -> 0111000010; stop 100
    EXPECT_EQ(TblCobCodBar("123").GetPadraoBarras(), "0000" "0100101001" "0111000010" "100");
    EXPECT_EQ(TblCobCodBar("12a").GetPadraoBarras(), "Erro");
    const QString p = TblCobCodBar("00196978800000123450000001234567890123456717").GetPadraoBarras();
    // 4 for the start, 22 pairs of 10 elements and 3 for the stop.
    EXPECT_EQ(p.size(), 227);
    // Each digit has two wide elements out of five: 44 * 2 = 88, plus the wide bar of the stop.
    EXPECT_EQ(p.count(u'1'), 89);
}

TEST(Barras, Imagem)
{
    const TblImagemBarras img = TblCobCodBar("00196978800000123450000001234567890123456717").Imagem();
    // The 89 wide elements take 3 px and the other 138 take 1 px: 267 + 138 = 405, with no quiet
    // margin included.
    EXPECT_EQ(img.largura, 405);
    EXPECT_EQ(img.imagem.width(), 405);
    EXPECT_EQ(img.imagem.height(), 50);
    // start: narrow bar, narrow space, narrow bar, narrow space
    EXPECT_EQ(img.imagem.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.imagem.pixel(1, 25), qRgb(255, 255, 255));
    EXPECT_EQ(img.imagem.pixel(2, 49), qRgb(0, 0, 0));
    EXPECT_EQ(img.imagem.pixel(3, 0), qRgb(255, 255, 255));
    // stop: wide bar (3 px), narrow space, narrow bar at the right edge
    EXPECT_EQ(img.imagem.pixel(404, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.imagem.pixel(403, 10), qRgb(255, 255, 255));
    EXPECT_EQ(img.imagem.pixel(400, 10), qRgb(0, 0, 0));

    // A non-digit raises no error here: the caller sees width 0, a null image and the pattern's
    // "Erro" as the text.
    const TblImagemBarras erro = TblCobCodBar("12a").Imagem();
    EXPECT_EQ(erro.largura, 0);
    EXPECT_TRUE(erro.imagem.isNull());
    EXPECT_EQ(erro.texto, "Erro");
}

} // namespace
