// Bank 246 ("ABC do Brasil"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those shared by banks 707, 246, 212, 643, 224
// and 604 (see blCobranca.cpp); only the printed fields differ.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco246 {
public:
    static QString GetNomeBanco() { return QStringLiteral("ABC do Brasil"); }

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
        ag = F(c.CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + t.Cedente.DigitoCodigoCedente;
        nn = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-"
            + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"246", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"246", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco246(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco246"), QStringLiteral("246"),
        {&TblBanco246::GetNomeBanco, &TblBanco246::CalcularDigitoNossoNumero,
         &TblBanco246::GetCampoLivreCodigoBarra, &TblBanco246::FormatarBoleto, &TblBanco246::GerarRemessa, &TblBanco246::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
