// Bank 409 ("UNIBANCO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco409 {
public:
    static QString GetNomeBanco() { return QStringLiteral("UNIBANCO"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<10> x;
        x.F(t.NossoNumero, 10);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = '0';
        o[1] = '4';
        const QDate v = t.DataVencimento;
        const int partes[3] = {v.isValid() ? v.year() % 100 : 0, v.isValid() ? v.month() : 0, v.isValid() ? v.day() : 0};
        for (int i = 0; i < 3; ++i) {
            o[2 + 2 * i] = char('0' + partes[i] / 10);
            o[3 + 2 * i] = char('0' + partes[i] % 10);
        }
        fz(o + 8, c.CodigoAgencia, 4);
        fz(o + 12, c.DigitoAgencia, 1);
        fz(o + 13, t.NossoNumero, 10);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        Texto<12> x;
        x.add('1').add(std::string_view(o + 13, 11));
        o[24] = char('0' + detail::modulo11(x.v(), 9));
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = B(c.CodigoAgencia, 4) + "-" + F(c.DigitoAgencia, 1) + "/" + F(t.Cedente.CodigoCedente, 6) + "-"
            + F(t.Cedente.DigitoCodigoCedente, 1);
        const QString base = F(t.NossoNumero, 10) + digitoTexto(t);
        nn = QStringLiteral("1/") + base + "/" + Modulo11(QStringLiteral("1") + base, 9);
        cart = BL(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"409", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"409", GetNomeBanco()); }
};

namespace bancos {

void registrarTblBanco409(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco409"), QStringLiteral("409"),
        {&TblBanco409::GetNomeBanco, &TblBanco409::CalcularDigitoNossoNumero,
         &TblBanco409::GetCampoLivreCodigoBarra, &TblBanco409::FormatarBoleto, &TblBanco409::GerarRemessa, &TblBanco409::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
