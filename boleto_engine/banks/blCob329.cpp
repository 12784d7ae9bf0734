// Bank 329 ("QI SCD"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those bank 457's manual gives alike. The printed
// number is the eleven places the bar code carries.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 2, Carteira),
    campo(7, 11, NossoNumero),
    campo(18, 7, Conta),
    fixo(25, "0"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco329 {
    static constexpr char codigo[] = "329";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("QI SCD"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoRegraP(t, {{Carteira, 2}, {NossoNumero, 11}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, larguraCedente(t));
        b.nn = F(t.NossoNumero, 11) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 3);
    }
};

void registrarTblBanco329(TblRegistroBancos& r) { registrar<TblBanco329>(r); }

} // namespace kf::boleto::bancos
