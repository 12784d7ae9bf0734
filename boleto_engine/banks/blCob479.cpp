// Bank 479 ("Bank Boston"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit covers the last eight characters of the nosso número while the
// free field carries fourteen.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 9, Cedente),
    campo(10, 14, NossoNumero),
    digitoNossoNumero(24),
    fixo(25, "8"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco479 {
    static constexpr char codigo[] = "479";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Bank Boston"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 8); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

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
