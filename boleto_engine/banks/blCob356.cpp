// Bank 356 ("Banco Real ABN AMRO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Position 12 of the free field is its own modulo-10 digit (bank 275 carries
// the account digit there). The printed number is the one the bar code
// carries: seven places when it fits, all thirteen otherwise.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 7, Conta),
    regra(12, 1, "Modulo10(posições 13-25 e 1-11)", modulo10DasFaixas<13, 25, 1, 11>),
    campo(13, 13, NossoNumero),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco356 {
    static constexpr char codigo[] = "356";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Real ABN AMRO"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo10(t, {{NossoNumero, 15}, {Agencia, 4}, {Conta, 7}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-"
            + Modulo10(F(t.NossoNumero, 13) + F(c.CodigoAgencia, 4) + F(c.NumeroConta, 7));
        b.nn = nossoNumeroDoCodigo(t, 13, 7);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco356(TblRegistroBancos& r) { registrar<TblBanco356>(r); }

} // namespace kf::boleto::bancos
