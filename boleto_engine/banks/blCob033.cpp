// Bank 033 ("Santander"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A nosso número of more than seven characters (as stored) selects the
// 12-digit form.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco033 {
    static constexpr char codigo[] = "033";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Santander"); }

    static int larguraNossoNumero(const TblTitulo& t) { return t.NossoNumero.size() > 7 ? 12 : 7; }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo11(t.NossoNumero, larguraNossoNumero(t));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        o[0] = '9';
        fz(o + 1, t.Cedente.CodigoCedente, 7);
        if (t.NossoNumero.size() > 7) {
            fz(o + 8, t.NossoNumero, 12);
        } else {
            for (int i = 8; i < 13; ++i)
                o[i] = '0';
            fz(o + 13, t.NossoNumero, 7);
        }
        o[20] = DigitoNossoNumeroDe(t).c[0];
        o[21] = '0';
        fz(o + 22, t.Carteira, 3);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = F(conta(t).CodigoAgencia, 4) + "/"
            + F(t.Cedente.CodigoCedente, t.Cedente.CodigoCedente.size() > 7 ? 9 : 7);
        b.nn = F(t.NossoNumero, larguraNossoNumero(t)) + "-" + digitoTexto(t);
        textosPadrao(t, b, 3);
    }
};

void registrarTblBanco033(TblRegistroBancos& r) { registrar<TblBanco033>(r); }

} // namespace kf::boleto::bancos
