// Bank 224 ("BANCO FIBRA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those the manuals of 707, 246, 212, 643, 224 and
// 604 give alike: agency, wallet, agreement and a ten-digit nosso número.
// The bank use is printed as stored.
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

struct TblBanco224 {
    static constexpr char codigo[] = "224";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("BANCO FIBRA"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo10(t, {{Agencia, 4}, {Carteira, 3}, {NossoNumero, 10}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + t.Cedente.DigitoCodigoCedente;
        b.nn = nossoNumeroAgenciaCarteira(t, F(c.CodigoAgencia, 4), "-");
        textosCarteira3(t, b, false);
    }
};

void registrarTblBanco224(TblRegistroBancos& r) { registrar<TblBanco224>(r); }

} // namespace kf::boleto::bancos
