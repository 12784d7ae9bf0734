// Bank 643 ("Banco Pine S/A"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those shared by banks 707, 246, 212, 643, 224
// and 604 (see blCobranca.cpp); only the printed fields differ.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco643 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Pine S/A"); }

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
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 7);
        nn = F(c.CodigoAgencia, 4) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = c.UsoBanco;
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"643", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"643", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco643(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco643"), QStringLiteral("643"),
        {&TblBanco643::GetNomeBanco, &TblBanco643::CalcularDigitoNossoNumero,
         &TblBanco643::GetCampoLivreCodigoBarra, &TblBanco643::FormatarBoleto, &TblBanco643::GerarRemessa, &TblBanco643::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
