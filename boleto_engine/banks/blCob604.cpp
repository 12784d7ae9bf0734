// Bank 604 ("BANCO INDUSTRIAL DO BRASIL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those the manuals of 707, 246, 212, 643, 224 and
// 604 give alike: agency, wallet, agreement and a ten-digit nosso número.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 3, Carteira),
    campo(8, 7, Convenio),
    campo(15, 10, NossoNumero),
    digitoNossoNumero(25),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco604 {
    static constexpr char codigo[] = "604";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo10(t, {{Agencia, 4}, {Carteira, 3}, {NossoNumero, 10}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        const QString agencia = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1);
        b.ag = agencia + "/" + F(t.Cedente.CodigoCedente, 8) + F(t.Cedente.DigitoCodigoCedente, 1);
        b.nn = nossoNumeroAgenciaCarteira(t, agencia, "-");
        textosCarteira3(t, b, true);
    }
};

void registrarTblBanco604(TblRegistroBancos& r) { registrar<TblBanco604>(r); }

} // namespace kf::boleto::bancos
