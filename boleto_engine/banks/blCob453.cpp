// Bank 453 ("BANCO RURAL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco453 {
public:
    static QString GetNomeBanco() { return QStringLiteral("BANCO RURAL"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<21> x;
        x.F(c.CodigoAgencia, 4).F(c.TipoContrato, 2).F(c.NumeroContrato, 7).F(c.DigitoContrato, 1).F(t.NossoNumero, 7);
        const int r = detail::modulo10Pesos1973(x.v());
        return digito(r == 0 ? 0 : 10 - r);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = '0';
        fz(o + 1, c.CodigoAgencia, 3);
        fz(o + 4, c.TipoContrato, 2);
        fz(o + 6, c.NumeroContrato, 7);
        fz(o + 13, c.DigitoContrato, 1);
        fz(o + 14, t.NossoNumero, 7);
        o[21] = DigitoNossoNumeroDe(t).c[0];
        o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + " " + F(c.TipoConta, 2) + "." + F(c.NumeroConta, 7) + "-" + c.DigitoConta;
        nn = F(t.NossoNumero, 7) + "-" + digitoTexto(t);
        cart = QStringLiteral("CV");
        esp = QStringLiteral("DM");
        uso = F(c.UsoBanco, 10);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"453", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"453", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco453(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco453"), QStringLiteral("453"),
        {&TblBanco453::GetNomeBanco, &TblBanco453::CalcularDigitoNossoNumero,
         &TblBanco453::GetCampoLivreCodigoBarra, &TblBanco453::FormatarBoleto, &TblBanco453::GerarRemessa, &TblBanco453::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
