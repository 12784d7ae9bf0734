// Bank 094 ("Banco FINAXIS"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit is the scheme of bank 329 over a ten-digit nosso número.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco094 {
    static constexpr char codigo[] = "094";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("Banco FINAXIS"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoFamilia329(t, 10); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        fz(o, t.Cedente.CodigoCedente, 12);
        fz(o + 12, t.NossoNumero, 10);
        fz(o + 22, t.Carteira, 2);
        o[24] = '3';
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, larguraCedente(t));
        b.nn = F(t.NossoNumero.left(10), 10) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 2);
    }
};

void registrarTblBanco094(TblRegistroBancos& r) { registrar<TblBanco094>(r); }

} // namespace kf::boleto::bancos
