// Bank 745 ("CITIBANK"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco745 {
public:
    static QString GetNomeBanco() { return QStringLiteral("CITIBANK"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<11> x;
        x.F(t.NossoNumero, 11);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        o[0] = '3';
        fz(o + 1, t.Carteira, 3);
        fz(o + 4, t.Cedente.CodigoConvenio, 9); // F trims the blanks at both ends
        fz(o + 13, t.NossoNumero, 11);
        o[24] = DigitoNossoNumeroDe(t).c[0];
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoConvenio.trimmed(), 9);
        nn = F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        if (t.EspecieDocumento == edDuplicataMercantil)
            esp = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            esp = QStringLiteral("DMI");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"745", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"745", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco745(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco745"), QStringLiteral("745"),
        {&TblBanco745::GetNomeBanco, &TblBanco745::CalcularDigitoNossoNumero,
         &TblBanco745::GetCampoLivreCodigoBarra, &TblBanco745::FormatarBoleto, &TblBanco745::GerarRemessa, &TblBanco745::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
