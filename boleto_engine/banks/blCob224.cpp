// Bank 224 ("BANCO FIBRA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those shared by banks 707, 246, 212, 643, 224
// and 604 (see blCobranca.cpp); only the printed fields differ.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco224 {
public:
    static QString GetNomeBanco() { return QStringLiteral("BANCO FIBRA"); }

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
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + t.Cedente.DigitoCodigoCedente;
        nn = F(c.CodigoAgencia, 4) + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = c.UsoBanco;
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco224(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco224"), QStringLiteral("224"),
        {&TblBanco224::GetNomeBanco, &TblBanco224::CalcularDigitoNossoNumero,
         &TblBanco224::GetCampoLivreCodigoBarra, &TblBanco224::FormatarBoleto, &TblBanco224::GerarRemessa, &TblBanco224::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
