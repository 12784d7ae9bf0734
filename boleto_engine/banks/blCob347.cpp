// Bank 347 ("SUDAMERIS"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The nosso-número digit is not part of the free field; position 12 is the
// free field's own modulo-10 digit.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco347 {
public:
    static QString GetNomeBanco() { return QStringLiteral("SUDAMERIS"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.Carteira, 2).F(t.NossoNumero, 6);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, c.CodigoAgencia, 4);
        fz(o + 4, t.Cedente.CodigoCedente, 7);
        Texto<24> x;
        x.F(t.NossoNumero, 13).add(std::string_view(o, 11));
        o[11] = char('0' + detail::modulo10(x.v()));
        fz(o + 12, t.NossoNumero, 13);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "." + F(t.Cedente.CodigoCedente, 7) + "."
            + Modulo10(F(t.NossoNumero, 13) + F(c.CodigoAgencia, 4) + F(t.Cedente.CodigoCedente, 7));
        nn = F(t.NossoNumero, 13);
        cart = BL(t.Carteira, 2);
        esp = especie347(t.EspecieDocumento);
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"347", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"347", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco347(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco347"), QStringLiteral("347"),
        {&TblBanco347::GetNomeBanco, &TblBanco347::CalcularDigitoNossoNumero,
         &TblBanco347::GetCampoLivreCodigoBarra, &TblBanco347::FormatarBoleto, &TblBanco347::GerarRemessa, &TblBanco347::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
