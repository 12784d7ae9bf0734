// Bank 004 ("BANCO DO NORDESTE"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// Lays agency, account, nosso número, its digit and the wallet out in a table that
// escreverCampoLivre turns into the bar code's free field. The widths 4, 7, 1, 7, 1, 2 and 3 add
// up to 25.
constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 7, Conta),
    campo(12, 1, DigitoConta),
    campo(13, 7, NossoNumero),
    digitoNossoNumero(20),
    campo(21, 2, Carteira),
    fixo(23, "000"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco004 {
    static constexpr char codigo[] = "004";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO DO NORDESTE"); }

    // The seven places here must match those in kCampoLivre and FormatarBoleto, or the digit would
    // belong to a different number from the one shown.
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 7); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, 7);
        b.nn = F(t.NossoNumero, 7) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco004(TblRegistroBancos& r) { registrar<TblBanco004>(r); }

} // namespace kf::boleto::bancos
