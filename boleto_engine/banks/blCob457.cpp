// Bank 457 ("UY3"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those bank 329's manual gives alike.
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

struct TblBanco457 {
    static constexpr char codigo[] = "457";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("UY3"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoRegraP(t, {{Carteira, 2}, {NossoNumero, 11}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, larguraCedente(t));
        b.nn = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + digitoTexto(t);
        b.cart = F(t.Carteira, 2);
        b.esp = QStringLiteral("DM");
        b.uso = conta(t).UsoBanco;
    }
};

void registrarTblBanco457(TblRegistroBancos& r) { registrar<TblBanco457>(r); }

} // namespace kf::boleto::bancos
