// Bank 033 ("Santander"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A nosso número of more than seven characters (as stored) selects the
// 12-digit form.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco033 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Santander"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<12> x;
        if (t.NossoNumero.size() > 7)
            x.F(t.NossoNumero, 12);
        else
            x.F(t.NossoNumero, 7);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        o[0] = '9';
        fz(o + 1, t.Cedente.CodigoCedente, 7);
        if (t.NossoNumero.size() > 7) {
            fz(o + 8, t.NossoNumero, 12);
        } else {
            for (int i = 8; i < 13; ++i)
                o[i] = '0';
            fz(o + 13, t.NossoNumero, 7);
        }
        o[20] = DigitoNossoNumeroDe(t).c[0];
        o[21] = '0';
        fz(o + 22, t.Carteira, 3);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, t.Cedente.CodigoCedente.size() > 7 ? 9 : 7);
        nn = F(t.NossoNumero, t.NossoNumero.size() > 7 ? 12 : 7) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"033", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"033", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco033(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco033"), QStringLiteral("033"),
        {&TblBanco033::GetNomeBanco, &TblBanco033::CalcularDigitoNossoNumero,
         &TblBanco033::GetCampoLivreCodigoBarra, &TblBanco033::FormatarBoleto, &TblBanco033::GerarRemessa, &TblBanco033::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
