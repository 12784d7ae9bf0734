// Bank 033 ("Santander"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A nosso número of more than seven characters (as stored) selects the
// 12-digit form.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// Nosso número of more than seven characters.
constexpr PosicaoLivre kCampoLivreLongo[] = {
    fixo(1, "9"),
    campo(2, 7, Cedente),
    campo(9, 12, NossoNumero),
    digitoNossoNumero(21),
    fixo(22, "0"),
    campo(23, 3, Carteira),
};
static_assert(cobreCampoLivre(kCampoLivreLongo));

// Any other nosso número.
constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "9"),
    campo(2, 7, Cedente),
    fixo(9, "00000"),
    campo(14, 7, NossoNumero),
    digitoNossoNumero(21),
    fixo(22, "0"),
    campo(23, 3, Carteira),
};
static_assert(cobreCampoLivre(kCampoLivre));

bool nossoNumeroLongo(const TblTitulo& t) { return t.NossoNumero.size() > 7; }

} // namespace

struct TblBanco033 {
    static constexpr char codigo[] = "033";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Santander"); }

    static int larguraNossoNumero(const TblTitulo& t) { return nossoNumeroLongo(t) ? 12 : 7; }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo11(t.NossoNumero, larguraNossoNumero(t));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, nossoNumeroLongo(t) ? TabelaLivre(kCampoLivreLongo) : TabelaLivre(kCampoLivre), o);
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
