// Bank 275 ("Banco Real S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Position 12 of the free field carries the account digit (bank 356 computes
// a digit there instead).
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 7, Conta),
    campo(12, 1, DigitoConta),
    campo(13, 13, NossoNumero),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco275 {
    static constexpr char codigo[] = "275";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Real S.A."); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo10(t, {{NossoNumero, 15}, {Agencia, 4}, {Conta, 7}});
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-" + c.DigitoConta;
        b.nn = F(t.NossoNumero, 15) + "-" + digitoTexto(t);
        b.cart = F(t.Carteira, 1);
        b.esp = QString();
        b.uso = aparar(c.UsoBanco);
    }
};

void registrarTblBanco275(TblRegistroBancos& r) { registrar<TblBanco275>(r); }

} // namespace kf::boleto::bancos
