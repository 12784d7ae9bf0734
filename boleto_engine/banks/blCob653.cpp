// Bank 653 ("Banco Indusval S. A. - Voiter"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The nosso-número digit is not part of the free field. Its CNAB 400
// collection files come with the collection-file work; until then the class
// publishes no file operations.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco653 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo10(x.v()));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        for (int i = 0; i < 5; ++i)
            o[i] = i == 0 ? '3' : '0';
        fz(o + 5, t.NossoNumero, 8);
        fz(o + 13, t.Cedente.CodigoEmpresaBanco, 8);
        o[21] = o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero, 8);
        cart = F(t.Carteira, 3);
        esp = QStringLiteral("DM");
        uso = aparar(c.UsoBanco);
    }
};

namespace bancos {

void registrarTblBanco653(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco653"), QStringLiteral("653"),
        {&TblBanco653::GetNomeBanco, &TblBanco653::CalcularDigitoNossoNumero,
         &TblBanco653::GetCampoLivreCodigoBarra, &TblBanco653::FormatarBoleto, nullptr, nullptr, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
