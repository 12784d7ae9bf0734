// Bank 422 ("Banco Safra"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco422 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Safra"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11Variante(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = '7';
        fz(o + 1, c.CodigoAgencia, 5);
        fz(o + 6, c.NumeroConta, 8);
        fz(o + 14, t.Cedente.DigitoCodigoCedente, 1);
        fz(o + 15, t.NossoNumero, 8);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        o[24] = '2';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + "-" + F(t.Cedente.DigitoCodigoCedente, 1);
        nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"422", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"422", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco422(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco422"), QStringLiteral("422"),
        {&TblBanco422::GetNomeBanco, &TblBanco422::CalcularDigitoNossoNumero,
         &TblBanco422::GetCampoLivreCodigoBarra, &TblBanco422::FormatarBoleto, &TblBanco422::GerarRemessa, &TblBanco422::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
