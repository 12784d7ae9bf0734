// Bank 422 ("Banco Safra"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco422 {
    static constexpr char codigo[] = "422";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Safra"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11Variante(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = '7';
        fz(o + 1, c.CodigoAgencia, 5);
        fz(o + 6, c.NumeroConta, 8);
        fz(o + 14, t.Cedente.DigitoCodigoCedente, 1);
        fz(o + 15, t.NossoNumero, 8);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        o[24] = '2';
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = F(conta(t).CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + "-"
            + F(t.Cedente.DigitoCodigoCedente, 1);
        b.nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco422(TblRegistroBancos& r) { registrar<TblBanco422>(r); }

} // namespace kf::boleto::bancos
