// Bank 356 ("Banco Real ABN AMRO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Position 12 of the free field is computed (bank 275 carries the account
// digit there).
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco356 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Real ABN AMRO"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<26> x;
        x.F(t.NossoNumero, 15).F(c.CodigoAgencia, 4).F(c.NumeroConta, 7);
        return digito(detail::modulo10(x.v()));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, c.CodigoAgencia, 4);
        fz(o + 4, c.NumeroConta, 7);
        Texto<24> x;
        x.F(t.NossoNumero, 13).F(c.CodigoAgencia, 4).F(c.NumeroConta, 7);
        o[11] = char('0' + detail::modulo10(x.v()));
        fz(o + 12, t.NossoNumero, 13);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-"
            + Modulo10(F(t.NossoNumero, 7) + F(c.CodigoAgencia, 4) + F(c.NumeroConta, 7));
        nn = F(t.NossoNumero, 7);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"356", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"356", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco356(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco356"), QStringLiteral("356"),
        {&TblBanco356::GetNomeBanco, &TblBanco356::CalcularDigitoNossoNumero,
         &TblBanco356::GetCampoLivreCodigoBarra, &TblBanco356::FormatarBoleto, &TblBanco356::GerarRemessa, &TblBanco356::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
