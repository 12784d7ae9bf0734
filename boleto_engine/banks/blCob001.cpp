// Bank 001 ("Banco do Brasil SA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// An agreement code of exactly seven characters selects the 17-digit
// nosso número.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco001 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco do Brasil SA"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<17> x;
        if (t.Cedente.CodigoConvenio.size() == 7)
            x.F(t.NossoNumero, 17);
        else
            x.F(t.NossoNumero, 11);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        if (t.Cedente.CodigoConvenio.size() == 7) {
            for (int i = 0; i < 6; ++i)
                o[i] = '0';
            fz(o + 6, t.NossoNumero, 17);
        } else {
            fz(o, t.NossoNumero, 11);
            fz(o + 11, c.CodigoAgencia, 4);
            fz(o + 15, t.Cedente.CodigoCedente, 8);
        }
        fz(o + 23, t.Carteira, 2);
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, 8) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero, t.Cedente.CodigoConvenio.size() == 7 ? 17 : 11);
        if (c.ImprimirDigitoBoleto == 1)
            nn += QStringLiteral("-") + digitoTexto(t);
        cart = F(t.Carteira, 2);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"001", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"001", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco001(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco001"), QStringLiteral("001"),
        {&TblBanco001::GetNomeBanco, &TblBanco001::CalcularDigitoNossoNumero,
         &TblBanco001::GetCampoLivreCodigoBarra, &TblBanco001::FormatarBoleto, &TblBanco001::GerarRemessa, &TblBanco001::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
