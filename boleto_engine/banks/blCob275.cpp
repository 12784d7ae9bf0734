// Bank 275 ("Banco Real S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco275 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Real S.A."); }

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
        fz(o + 11, c.DigitoConta, 1);
        fz(o + 12, t.NossoNumero, 13);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-" + c.DigitoConta;
        nn = F(t.NossoNumero, 15) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 1);
        esp = QString();
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"275", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"275", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco275(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco275"), QStringLiteral("275"),
        {&TblBanco275::GetNomeBanco, &TblBanco275::CalcularDigitoNossoNumero,
         &TblBanco275::GetCampoLivreCodigoBarra, &TblBanco275::FormatarBoleto, &TblBanco275::GerarRemessa, &TblBanco275::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
