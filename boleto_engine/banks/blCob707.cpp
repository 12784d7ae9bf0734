// Bank 707 ("DAYCOVAL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those shared by banks 707, 246, 212, 643, 224
// and 604 (see blCobranca.cpp); only the printed fields differ.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco707 {
public:
    static QString GetNomeBanco() { return QStringLiteral("DAYCOVAL"); }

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
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, 7) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(c.CodigoAgencia, 4) + c.DigitoAgencia + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = c.UsoBanco;
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco707(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco707"), QStringLiteral("707"),
        {&TblBanco707::GetNomeBanco, &TblBanco707::CalcularDigitoNossoNumero,
         &TblBanco707::GetCampoLivreCodigoBarra, &TblBanco707::FormatarBoleto, &TblBanco707::GerarRemessa, &TblBanco707::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
