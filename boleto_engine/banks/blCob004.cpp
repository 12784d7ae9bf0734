// Bank 004 ("BANCO DO NORDESTE"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco004 {
public:
    static QString GetNomeBanco() { return QStringLiteral("BANCO DO NORDESTE"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<7> x;
        x.F(t.NossoNumero, 7);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, c.CodigoAgencia, 4);
        fz(o + 4, c.NumeroConta, 7);
        fz(o + 11, c.DigitoConta, 1);
        fz(o + 12, t.NossoNumero, 7);
        o[19] = DigitoNossoNumeroDe(t).c[0];
        fz(o + 20, t.Carteira, 2);
        o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, 7) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero, 7) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"004", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"004", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco004(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco004"), QStringLiteral("004"),
        {&TblBanco004::GetNomeBanco, &TblBanco004::CalcularDigitoNossoNumero,
         &TblBanco004::GetCampoLivreCodigoBarra, &TblBanco004::FormatarBoleto, &TblBanco004::GerarRemessa, &TblBanco004::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
