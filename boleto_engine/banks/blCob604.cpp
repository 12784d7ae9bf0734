// Bank 604 ("BANCO INDUSTRIAL DO BRASIL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those shared by banks 707, 246, 212, 643, 224
// and 604 (see blCobranca.cpp); only the printed fields differ.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco604 {
public:
    static QString GetNomeBanco() { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoFamilia707(t);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        campoLivreFamilia707(t, o);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1) + "/" + F(t.Cedente.CodigoCedente, 8)
            + F(t.Cedente.DigitoCodigoCedente, 1);
        nn = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-"
            + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"604", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"604", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco604(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco604"), QStringLiteral("604"),
        {&TblBanco604::GetNomeBanco, &TblBanco604::CalcularDigitoNossoNumero,
         &TblBanco604::GetCampoLivreCodigoBarra, &TblBanco604::FormatarBoleto, &TblBanco604::GerarRemessa, &TblBanco604::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
