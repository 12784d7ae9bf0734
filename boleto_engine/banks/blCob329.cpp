// Bank 329 ("QI SCD"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 457 (see blCobranca.cpp).
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco329 {
public:
    static QString GetNomeBanco() { return QStringLiteral("QI SCD"); }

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
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, larguraCedente(t)) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero.left(11), 11) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        if (!aparar(c.UsoBanco).isEmpty())
            uso = F(c.UsoBanco, 7);
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco329(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco329"), QStringLiteral("329"),
        {&TblBanco329::GetNomeBanco, &TblBanco329::CalcularDigitoNossoNumero,
         &TblBanco329::GetCampoLivreCodigoBarra, &TblBanco329::FormatarBoleto, &TblBanco329::GerarRemessa, &TblBanco329::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
