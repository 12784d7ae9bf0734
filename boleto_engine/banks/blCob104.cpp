// Bank 104 ("Caixa Econ. Federal"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Its CNAB 240 and CNAB 400 collection files come with the collection-file
// work; until then the class publishes no file operations.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco104 {
public:
    static QString GetNomeBanco() { return QStringLiteral("Caixa Econ. Federal"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<17> x;
        x.F(t.NossoNumero, 17);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        if (t.Cedente.Cedente7posicoes) {
            fz(o, t.Cedente.CodigoCedente, 7);
        } else {
            fz(o, t.Cedente.CodigoCedente, 6);
            fz(o + 6, t.Cedente.DigitoCodigoCedente, 1);
        }
        Texto<17> n;
        n.F(t.NossoNumero, 17);
        const char* N = n.d;
        o[7] = N[2]; o[8] = N[3]; o[9] = N[4];
        o[10] = N[0];
        o[11] = N[5]; o[12] = N[6]; o[13] = N[7];
        o[14] = N[1];
        for (int i = 0; i < 9; ++i)
            o[15 + i] = N[8 + i];
        o[24] = char('0' + detail::modulo11(std::string_view(o, 24), 9));
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, t.Cedente.Cedente7posicoes ? 7 : 6) + "-"
            + t.Cedente.DigitoCodigoCedente;
        nn = F(t.NossoNumero, 17) + "-" + digitoTexto(t);
        cart = BL(t.Carteira, 2);
        esp = especie104(t.EspecieDocumento);
        uso = aparar(c.UsoBanco);
    }
};

namespace bancos {

void registrarTblBanco104(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco104"), QStringLiteral("104"),
        {&TblBanco104::GetNomeBanco, &TblBanco104::CalcularDigitoNossoNumero,
         &TblBanco104::GetCampoLivreCodigoBarra, &TblBanco104::FormatarBoleto, nullptr, nullptr, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
