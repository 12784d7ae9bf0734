// Bank 457 ("UY3"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 329 (see blCobranca.cpp).
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco457 {
public:
    static QString GetNomeBanco() { return QStringLiteral("UY3"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoFamilia329(t, 11);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        campoLivreFamilia329(t, o);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, larguraCedente(t)) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = c.UsoBanco;
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco457(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco457"), QStringLiteral("457"),
        {&TblBanco457::GetNomeBanco, &TblBanco457::CalcularDigitoNossoNumero,
         &TblBanco457::GetCampoLivreCodigoBarra, &TblBanco457::FormatarBoleto, &TblBanco457::GerarRemessa, &TblBanco457::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
