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
    t.ValorDocumento = TblMoeda::fromRaw(1234500);
    return t;
}

TEST(CodigoBarras, ExemploBanco001)
{
    TblTitulo t = tituloExemplo();
    const TblCobCodBar c = t.CodigoBarra();
    EXPECT_EQ(c.Codigo, "00196978800000123450000001234567890123456717");
    EXPECT_EQ(c.LinhaDigitavel(), "00190.00009 01234.567897 01234.567178 6 97880000012345");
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
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000012346");
    t.ValorDocumento = TblMoeda::fromRaw(1234549);
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000012345");
}

TEST(CodigoBarras, DigitoGeralNuncaZero)
{
    // Among consecutive amounts some give remainders 0 or 1: the digit is 1.
    TblTitulo t = tituloExemplo();
    int vistos = 0;
    for (int cents = 1; cents < 400; ++cents) {
        t.ValorDocumento = TblMoeda::fromCentavos(cents);
        const QString c = t.CodigoBarra().Codigo;
        const int r = Modulo11(c.left(4) + c.mid(5), 9, true).toInt();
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
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), "0001");
}

TEST(CodigoBarras, RecusaTituloQueOCodigoNaoComporta)
{
    const struct {
        QDate vencimento;
        qint64 raw;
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
        t.ValorDocumento = TblMoeda::fromRaw(c.raw);
        const QString m = mensagemDe([&] { t.CodigoBarra(); });
        EXPECT_TRUE(m.startsWith(c.campo + QStringLiteral(":"))) << m.toStdString();
    }
    TblTitulo maximo = tituloExemplo();
    maximo.ValorDocumento = TblMoeda::fromRaw(Q_INT64_C(999999999949));
    EXPECT_EQ(maximo.CodigoBarra().Codigo.mid(9, 10), "9999999999");
}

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
    EXPECT_EQ(t.ChaveASBACE, c.mid(19, 25));
    t.Cedente.ContaBancaria.Banco.setCodigo("341");
    t.CodigoBarra();
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());
}

TEST(LinhaDigitavel, CodigoQueNaoTem44DigitosEErroClaro)
{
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
    EXPECT_EQ(p.size(), 227);
    EXPECT_EQ(p.count(u'1'), 89);
}

TEST(Barras, Imagem)
{
    const TblImagemBarras img = TblCobCodBar("00196978800000123450000001234567890123456717").Imagem();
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

    const TblImagemBarras erro = TblCobCodBar("12a").Imagem();
    EXPECT_EQ(erro.largura, 0);
    EXPECT_TRUE(erro.imagem.isNull());
    EXPECT_EQ(erro.texto, "Erro");
}

} // namespace
