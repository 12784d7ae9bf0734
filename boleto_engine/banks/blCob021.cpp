// Bank 021 ("BANESTES"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The free field is the ASBACE key, ending in its two digits; the nosso
// número has a two-digit check.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco021 {
public:
    static QString GetNomeBanco() { return QStringLiteral("BANESTES"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<9> x;
        x.F(t.NossoNumero, 8);
        const int d1 = detail::modulo11(x.v(), 9);
        x.digito(d1);
        const int d2 = detail::modulo11(x.v(), 10);
        TblDigito d;
        d.c[0] = char('0' + d1);
        d.c[1] = char('0' + d2);
        d.n = 2;
        return d;
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, t.NossoNumero, 8);
        // F(first 11 characters of the account followed by its digit, 11)
        char16_t ct[80];
        const qsizetype n = qMin<qsizetype>(c.NumeroConta.size(), 11);
        for (qsizetype i = 0; i < n; ++i)
            ct[i] = c.NumeroConta[i].unicode();
        const qsizetype m = qMin<qsizetype>(c.DigitoConta.size(), 60);
        for (qsizetype i = 0; i < m; ++i)
            ct[n + i] = c.DigitoConta[i].unicode();
        fz(o + 8, QStringView(ct, n + m), 11);
        o[19] = '4';
        o[20] = '0';
        o[21] = '2';
        o[22] = '1';
        const std::string_view chave(o, 23);
        int primeiro = detail::modulo10(chave);
        const int segundo = detail::digitoAsbace2(chave, primeiro);
        o[23] = char('0' + primeiro);
        o[24] = char('0' + segundo);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 11) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"021", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"021", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco021(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco021"), QStringLiteral("021"),
        {&TblBanco021::GetNomeBanco, &TblBanco021::CalcularDigitoNossoNumero,
         &TblBanco021::GetCampoLivreCodigoBarra, &TblBanco021::FormatarBoleto, &TblBanco021::GerarRemessa, &TblBanco021::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
