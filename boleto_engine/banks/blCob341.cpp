// Bank 341 ("Banco Itaú S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Its CNAB 400 collection files come with the collection-file work; until
// then the class publishes no file operations.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco341 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Itaú S.A."); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<20> x;
        x.F(c.CodigoAgencia, 4).F(c.NumeroConta, 5).F(t.Carteira, 3).F(t.NossoNumero, 8);
        return digito(detail::modulo10(x.v()));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, t.Carteira, 3);
        fz(o + 3, t.NossoNumero, 8);
        o[11] = DigitoNossoNumeroDe(t).c[0];
        fz(o + 12, c.CodigoAgencia, 4);
        fz(o + 16, c.NumeroConta, 5);
        o[21] = char('0' + detail::modulo10(std::string_view(o + 12, 9)));
        o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 5) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = F(t.Carteira, 3) + "/" + F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
};

namespace bancos {

void registrarTblBanco341(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco341"), QStringLiteral("341"),
        {&TblBanco341::GetNomeBanco, &TblBanco341::CalcularDigitoNossoNumero,
         &TblBanco341::GetCampoLivreCodigoBarra, &TblBanco341::FormatarBoleto, nullptr, nullptr, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
