// Bank 422 ("Banco Safra"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// The widths fill the 25 positions: 1+5+8+1+8+1+1. Position 15 takes DigitoCedente, although the
// account stands right before it.
constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "7"),
    campo(2, 5, Agencia),
    campo(7, 8, Conta),
    campo(15, 1, DigitoCedente),
    campo(16, 8, NossoNumero),
    digitoNossoNumero(24),
    fixo(25, "2"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco422 {
    static constexpr char codigo[] = "422";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Safra"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        // Eight places fill x exactly and match the row at 16. The digit comes from
        // modulo11Variante, a separate routine from the modulo11 that bank 409 calls.
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11Variante(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        // The beneficiary code is printed in eight places where the bar code carries the account,
        // so the two show the same number only when code and account agree.
        b.ag = F(conta(t).CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + "-"
            + F(t.Cedente.DigitoCodigoCedente, 1);
        b.nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco422(TblRegistroBancos& r) { registrar<TblBanco422>(r); }

} // namespace kf::boleto::bancos
