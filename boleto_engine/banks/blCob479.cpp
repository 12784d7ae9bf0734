// Bank 479 ("Bank Boston"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit covers the last eight characters of the nosso número while the
// free field carries fourteen.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco479 {
    static constexpr char codigo[] = "479";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Bank Boston"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 8); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        fz(o, t.Cedente.CodigoCedente, 9);
        fz(o + 9, t.NossoNumero, 14);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        o[24] = '8';
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = conta(t).CodigoAgencia + "/" + t.Cedente.CodigoCedente;
        b.nn = B(t.NossoNumero, 14) + "-" + digitoTexto(t);
        b.cart = BL(t.Carteira, 3);
        b.esp = QStringLiteral("DM");
        b.uso = aparar(conta(t).UsoBanco);
    }
};

void registrarTblBanco479(TblRegistroBancos& r) { registrar<TblBanco479>(r); }

} // namespace kf::boleto::bancos
