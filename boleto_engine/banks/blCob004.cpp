// Bank 004 ("BANCO DO NORDESTE"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco004 {
    static constexpr char codigo[] = "004";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO DO NORDESTE"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 7); }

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

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, 7);
        b.nn = F(t.NossoNumero, 7) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco004(TblRegistroBancos& r) { registrar<TblBanco004>(r); }

} // namespace kf::boleto::bancos
