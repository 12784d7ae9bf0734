// Property test: many random titles per bank, each checked for the shape of
// its bar code and typeable line, and for a factor that a reader decodes back
// to the due date. Fields are drawn mostly within their places and sometimes
// longer: a title is then either refused, naming a field whose significant
// characters indeed exceed the places the message gives, or built; and
// leading zeros added to a field never change a bar code.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

using namespace kf::boleto;

namespace {

const QDate kBase(1997, 10, 7);

// How a reader turns a factor back into a date: the factor repeats every
// 9000 days from 1000 on, so it takes the candidate nearest a date it knows
// to be close (here the document date).
QDate decodificarFator(int fator, const QDate& referencia)
{
    if (fator < 1000)
        return kBase.addDays(fator);
    QDate melhor = kBase.addDays(fator);
    for (int k = 1; k < 10; ++k) {
        const QDate c = kBase.addDays(fator + 9000LL * k);
        if (qAbs(c.daysTo(referencia)) < qAbs(melhor.daysTo(referencia)))
            melhor = c;
    }
    return melhor;
}

class Gerador {
public:
    explicit Gerador(unsigned semente) : m_rng(semente) {}
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }
    QString digitos(int minimo, int maximo)
    {
        const int n = entre(minimo, maximo);
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + entre(0, 9));
        return s;
    }
    template <typename T>
    const T& um(std::initializer_list<T> l) { return *(l.begin() + entre(0, int(l.size()) - 1)); }

private:
    std::mt19937 m_rng;
};

// Mostly short (within every bank's places), now and then up to `longo`
// digits; sometimes led by zeros.
QString campo(Gerador& g, int curto, int longo)
{
    QString s = g.entre(0, 4) == 0 ? g.digitos(1, longo) : g.digitos(1, curto);
    if (g.entre(0, 4) == 0)
        s.prepend(QString(g.entre(1, 3), u'0'));
    return s;
}

TblTitulo tituloAleatorio(Gerador& g, const QString& banco)
{
    TblTitulo t;
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(banco);
    c.CodigoAgencia = campo(g, 3, 5);
    c.DigitoAgencia = g.digitos(1, 1);
    c.PostoAgencia = g.digitos(1, 2);
    c.NumeroConta = campo(g, 5, 9);
    c.DigitoConta = g.digitos(1, 2);
    c.BancoCorrespondente = g.um({QString(), QStringLiteral("320"), QStringLiteral("422"), QStringLiteral("229"),
                                  QStringLiteral("707"), QStringLiteral("637")});
    c.CodigoAgenciaCorrespondente = g.digitos(0, 3);
    c.TipoContrato = g.digitos(0, 2);
    c.NumeroContrato = g.digitos(0, 7);
    c.DigitoContrato = g.digitos(0, 1);
    t.Cedente.CodigoCedente = g.entre(0, 9) == 0 ? QStringLiteral("00000") : campo(g, 5, 12);
    t.Cedente.DigitoCodigoCedente = g.digitos(0, 1);
    t.Cedente.CodigoConvenio = g.digitos(6, 7);
    t.Cedente.CodigoEmpresaBanco = g.digitos(0, 8);
    t.Cedente.Cedente7posicoes = g.entre(0, 1) == 1;
    t.NossoNumero = campo(g, 7, 17);
    t.Carteira = g.digitos(1, 1);
    t.Parcela = g.digitos(0, 3);
    t.DataJuliana = g.digitos(4, 4);
    t.CobrancaRegistrada = g.entre(0, 1);
    t.DataVencimento = kBase.addDays(g.entre(1, 30000));
    t.DataDocumento = t.DataVencimento.addDays(-g.entre(0, 3000));
    t.DataProcessamento = t.DataDocumento;
    t.ValorDocumento = TblMoeda::fromRaw(qint64(g.entre(0, 999999)) * 10000000LL / 10 + g.entre(0, 9999) * 1LL
                                         + qint64(g.entre(0, 9)) * 1000000000LL / 10);
    return t;
}

// A refusal of a field that does not fit: the field's significant characters
// (without blanks and leading zeros) are more than the places it names.
void conferirRecusa(const QString& mensagem, const std::string& contexto)
{
    static const QRegularExpression forma(
        QString::fromUtf8(R"re(^([A-Za-z.]+): o valor "(.*)" não cabe nas (\d+) posições)re"));
    const QRegularExpressionMatch m = forma.match(mensagem);
    ASSERT_TRUE(m.hasMatch()) << contexto << " " << mensagem.toStdString();
    QString valor = m.captured(2).trimmed();
    while (valor.startsWith(u'0'))
        valor.remove(0, 1);
    EXPECT_GT(valor.size(), m.captured(3).toInt()) << contexto << " " << mensagem.toStdString();
}

TEST(Propriedades, TitulosAleatoriosDeTodosOsBancos)
{
    Gerador g(20240725);
    const QStringList bancos = TblRegistroBancos::instancia().nomes().mid(0, 28);
    ASSERT_EQ(bancos.size(), 28);
    for (const QString& nome : bancos) {
        const QString banco = nome.mid(8);
        int construidos = 0;
        for (int i = 0; i < 400; ++i) {
            TblTitulo t = tituloAleatorio(g, banco);
            if (t.ValorDocumento.centavos() >= Q_INT64_C(10000000000))
                continue;
            const std::string contexto = (banco + u' ' + t.NossoNumero).toStdString();
            QString codigo;
            try {
                codigo = t.CodigoBarra().Codigo;
            } catch (const EblErro& e) {
                conferirRecusa(e.mensagem(), contexto);
                continue;
            }
            ++construidos;
            ASSERT_EQ(codigo.size(), 44) << contexto;
            EXPECT_EQ(codigo.mid(19).size(), 25);
            EXPECT_EQ(codigo.left(3), banco);
            EXPECT_TRUE(ValidaCodigoBarras(codigo)) << contexto;
            const QString linha = TblCobCodBar(codigo).LinhaDigitavel();
            EXPECT_EQ(linha.size(), 54);
            EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << contexto;
            EXPECT_EQ(CodigoBarrasDaLinha(linha), codigo) << contexto;
            EXPECT_EQ(codigo.mid(9, 10).toLongLong(), t.ValorDocumento.centavos());
            const int fator = codigo.mid(5, 4).toInt();
            EXPECT_EQ(decodificarFator(fator, t.DataDocumento), t.DataVencimento) << contexto;
            const QString digito = t.DigitoNossoNumero();
            EXPECT_EQ(digito.size(), banco == u"021" ? 2 : 1) << contexto;
            // Leading zeros are not significant (bank 033 branches on the
            // stored length of the nosso número).
            TblTitulo zeros = t;
            auto& c = zeros.Cedente.ContaBancaria;
            c.CodigoAgencia.prepend(u"00");
            c.NumeroConta.prepend(u"000");
            if (banco != u"033")
                zeros.NossoNumero.prepend(u"0000");
            EXPECT_EQ(zeros.CodigoBarra().Codigo, codigo) << contexto;
        }
        // Most titles are built, so the properties above are exercised.
        EXPECT_GT(construidos, 100) << banco.toStdString();
    }
}
} // namespace
