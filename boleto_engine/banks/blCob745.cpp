// Bank 745 ("CITIBANK"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The wallet is not printed, and the document kind only for the two kinds of
// duplicata; otherwise the caller's texts stay.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco745 {
    static constexpr char codigo[] = "745";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("CITIBANK"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 11); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        o[0] = '3';
        fz(o + 1, t.Carteira, 3);
        fz(o + 4, t.Cedente.CodigoConvenio, 9); // F trims the blanks at both ends
        fz(o + 13, t.NossoNumero, 11);
        o[24] = DigitoNossoNumeroDe(t).c[0];
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = F(conta(t).CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoConvenio.trimmed(), 9);
        b.nn = F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        if (t.EspecieDocumento == edDuplicataMercantil)
            b.esp = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            b.esp = QStringLiteral("DMI");
        b.uso = aparar(conta(t).UsoBanco);
    }
};

void registrarTblBanco745(TblRegistroBancos& r) { registrar<TblBanco745>(r); }

} // namespace kf::boleto::bancos
