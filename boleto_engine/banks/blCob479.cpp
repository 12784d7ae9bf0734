// Bank 479 ("Bank Boston"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit covers the last eight characters of the nosso número while the
// free field carries fourteen.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco479 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Bank Boston"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        fz(o, t.Cedente.CodigoCedente, 9);
        fz(o + 9, t.NossoNumero, 14);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        o[24] = '8';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = c.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
        nn = B(t.NossoNumero, 14) + "-" + digitoTexto(t);
        cart = BL(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"479", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"479", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco479(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco479"), QStringLiteral("479"),
        {&TblBanco479::GetNomeBanco, &TblBanco479::CalcularDigitoNossoNumero,
         &TblBanco479::GetCampoLivreCodigoBarra, &TblBanco479::FormatarBoleto, &TblBanco479::GerarRemessa, &TblBanco479::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
