// Bank 094 ("Banco FINAXIS"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit is the scheme of bank 329 over a ten-digit nosso número.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco094 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco FINAXIS"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoFamilia329(t, 10);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        fz(o, t.Cedente.CodigoCedente, 12);
        fz(o + 12, t.NossoNumero, 10);
        fz(o + 22, t.Carteira, 2);
        o[24] = '3';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, larguraCedente(t)) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero.left(10), 10) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        if (!aparar(c.UsoBanco).isEmpty())
            uso = F(c.UsoBanco, 7);
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco094(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco094"), QStringLiteral("094"),
        {&TblBanco094::GetNomeBanco, &TblBanco094::CalcularDigitoNossoNumero,
         &TblBanco094::GetCampoLivreCodigoBarra, &TblBanco094::FormatarBoleto, &TblBanco094::GerarRemessa, &TblBanco094::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
