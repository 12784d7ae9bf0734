// Bank 094 ("Banco FINAXIS"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The digit is the P rule over the wallet and a ten-digit nosso número (the
// scheme of bank 329 over ten digits). The printed number is the one the bar
// code carries.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 12, Cedente),
    campo(13, 10, NossoNumero),
    campo(23, 2, Carteira),
    fixo(25, "3"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco094 {
    static constexpr char codigo[] = "094";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("Banco FINAXIS"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoRegraP(t, {{Carteira, 2}, {NossoNumero, 10}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, larguraCedente(t));
        b.nn = F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 2);
    }
};

void registrarTblBanco094(TblRegistroBancos& r) { registrar<TblBanco094>(r); }

} // namespace kf::boleto::bancos
