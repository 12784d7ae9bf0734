// Bank 453 ("BANCO RURAL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// The widths fill the 25 positions: 1+3+2+7+1+7+1+3. The agency has three places here but four in
// the digit calculation and in print.
constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "0"),
    campo(2, 3, Agencia),
    campo(5, 2, TipoContrato),
    campo(7, 7, NumeroContrato),
    campo(14, 1, DigitoContrato),
    campo(15, 7, NossoNumero),
    digitoNossoNumero(22),
    fixo(23, "000"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco453 {
    static constexpr char codigo[] = "453";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO RURAL"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<21> x;
        // The parts add up to the capacity of x: 4+2+7+1+7 = 21. Their order is that of the free
        // field, so the weights fall on the right characters only if it is kept.
        x.F(c.CodigoAgencia, 4).F(c.TipoContrato, 2).F(c.NumeroContrato, 7).F(c.DigitoContrato, 1).F(t.NossoNumero, 7);
        const int r = detail::modulo10Pesos1973(x.v());
        // The digit is what the remainder lacks to ten: 3 gives 7. Zero is handled apart because
        // 10 - 0 would not fit in one digit.
        return digito(r == 0 ? 0 : 10 - r);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        // The account type, number and digit are printed, while the bar code carries the contract
        // fields.
        b.ag = F(c.CodigoAgencia, 4) + " " + F(c.TipoConta, 2) + "." + F(c.NumeroConta, 7) + "-" + c.DigitoConta;
        b.nn = F(t.NossoNumero, 7) + "-" + digitoTexto(t);
        b.cart = QStringLiteral("CV");
        b.esp = QStringLiteral("DM");
        b.uso = F(c.UsoBanco, 10);
    }
};

void registrarTblBanco453(TblRegistroBancos& r) { registrar<TblBanco453>(r); }

} // namespace kf::boleto::bancos
