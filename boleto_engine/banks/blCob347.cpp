// Bank 347 ("SUDAMERIS"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The nosso-número digit is not part of the free field; position 12 is the
// free field's own modulo-10 digit.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 4, Agencia),
    campo(5, 7, Cedente),
    regra(12, 1, "Modulo10(posições 13-25 e 1-11)", modulo10DasFaixas<13, 25, 1, 11>),
    campo(13, 13, NossoNumero),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco347 {
    static constexpr char codigo[] = "347";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("SUDAMERIS"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.Carteira, 2).F(t.NossoNumero, 6);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "." + F(t.Cedente.CodigoCedente, 7) + "."
            + Modulo10(F(t.NossoNumero, 13) + F(c.CodigoAgencia, 4) + F(t.Cedente.CodigoCedente, 7));
        b.nn = F(t.NossoNumero, 13);
        b.cart = BL(t.Carteira, 2);
        b.esp = especie347(t.EspecieDocumento);
        b.uso = aparar(c.UsoBanco);
    }
};

void registrarTblBanco347(TblRegistroBancos& r) { registrar<TblBanco347>(r); }

} // namespace kf::boleto::bancos
