// Property test: many random titles per bank, each checked for the shape of
// its bar code and typeable line, and for a factor that a reader decodes back
// to the due date.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"
#include "qt_print.h"

#include <gtest/gtest.h>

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

TblTitulo tituloAleatorio(Gerador& g, const QString& banco)
{
    TblTitulo t;
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(banco);
    c.CodigoAgencia = g.digitos(1, 5);
    c.DigitoAgencia = g.digitos(1, 1);
    c.PostoAgencia = g.digitos(1, 2);
    c.NumeroConta = g.digitos(1, 9);
    c.DigitoConta = g.digitos(1, 2);
    c.BancoCorrespondente = g.um({QString(), QStringLiteral("320"), QStringLiteral("422"), QStringLiteral("229"),
                                  QStringLiteral("707"), QStringLiteral("637")});
    c.CodigoAgenciaCorrespondente = g.digitos(0, 3);
    c.TipoContrato = g.digitos(0, 2);
    c.NumeroContrato = g.digitos(0, 7);
    c.DigitoContrato = g.digitos(0, 1);
    t.Cedente.CodigoCedente = g.entre(0, 9) == 0 ? QStringLiteral("00000") : g.digitos(1, 12);
    t.Cedente.DigitoCodigoCedente = g.digitos(0, 1);
    t.Cedente.CodigoConvenio = g.digitos(6, 7);
    t.Cedente.CodigoEmpresaBanco = g.digitos(0, 8);
    t.Cedente.Cedente7posicoes = g.entre(0, 1) == 1;
    t.NossoNumero = g.digitos(1, 17);
    t.Carteira = g.digitos(1, 3);
    t.Parcela = g.digitos(0, 3);
    t.DataJuliana = g.digitos(4, 4);
    t.CobrancaRegistrada = g.entre(0, 1);
    t.DataVencimento = kBase.addDays(g.entre(0, 30000));
    t.DataDocumento = t.DataVencimento.addDays(-g.entre(0, 3000));
    t.ValorDocumento = TblMoeda::fromRaw(qint64(g.entre(0, 999999)) * 10000000LL / 10 + g.entre(0, 9999) * 1LL
                                         + qint64(g.entre(0, 9)) * 1000000000LL / 10);
    return t;
}

TEST(Propriedades, TitulosAleatoriosDeTodosOsBancos)
{
    Gerador g(20240725);
    const QStringList bancos = TblRegistroBancos::instancia().nomes().mid(0, 28);
    ASSERT_EQ(bancos.size(), 28);
    for (const QString& nome : bancos) {
        const QString banco = nome.mid(8);
        for (int i = 0; i < 400; ++i) {
            TblTitulo t = tituloAleatorio(g, banco);
            if (t.ValorDocumento.centavos() >= Q_INT64_C(10000000000))
                continue;
            const QString codigo = t.CodigoBarra().Codigo;
            const QString contexto = banco + u' ' + t.NossoNumero + u' ' + codigo;
            ASSERT_EQ(codigo.size(), 44) << contexto.toStdString();
            EXPECT_EQ(codigo.mid(19).size(), 25);
            EXPECT_EQ(codigo.left(3), banco);
            EXPECT_TRUE(ValidaCodigoBarras(codigo)) << contexto.toStdString();
            const QString linha = TblCobCodBar(codigo).LinhaDigitavel();
            EXPECT_EQ(linha.size(), 54);
            EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << contexto.toStdString();
            EXPECT_EQ(CodigoBarrasDaLinha(linha), codigo) << contexto.toStdString();
            EXPECT_EQ(codigo.mid(9, 10).toLongLong(), t.ValorDocumento.centavos());
            const int fator = codigo.mid(5, 4).toInt();
            EXPECT_EQ(decodificarFator(fator, t.DataDocumento), t.DataVencimento) << contexto.toStdString();
            const QString digito = t.DigitoNossoNumero();
            EXPECT_EQ(digito.size(), banco == u"021" ? 2 : 1) << contexto.toStdString();
        }
    }
}

} // namespace
