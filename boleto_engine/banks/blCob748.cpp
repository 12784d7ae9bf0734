// Bank 748 ("SICREDI"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A beneficiary code of zeros gives way to the account number in the digit
// and in the free field. The printed number is the one the bar code carries.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// Position 1: "1" for registered collection, otherwise "3".
void tipoCobranca(const TblTitulo& t, char*, char* saida) { *saida = t.CobrancaRegistrada == 1 ? '1' : '3'; }

// F(nosso número followed by its digit, 9): the number in eight places, then
// the digit.
void nossoNumeroEDigito(const TblTitulo& t, char*, char* saida)
{
    detail::formatarSemPerda(t.NossoNumero, 8, false, NossoNumero.nome, saida);
    saida[8] = DigitoNossoNumeroDe(t).c[0];
}

constexpr PosicaoLivre kCampoLivre[] = {
    regra(1, 1, "1 registrada, 3 sem registro", tipoCobranca),
    campo(2, 1, Carteira),
    regra(3, 9, "F(nosso número seguido do dígito, 9)", nossoNumeroEDigito),
    campo(12, 4, Agencia),
    campo(16, 2, Posto),
    campo(18, 5, Cedente),
    fixo(23, "10"),
    regra(25, 1, "Modulo11(posições 1-24, 9)", modulo11Das<1, 24>),
};
static_assert(cobreCampoLivre(kCampoLivre));

// Beneficiary code of zeros: the account in its place.
constexpr PosicaoLivre kCampoLivreConta[] = {
    regra(1, 1, "1 registrada, 3 sem registro", tipoCobranca),
    campo(2, 1, Carteira),
    regra(3, 9, "F(nosso número seguido do dígito, 9)", nossoNumeroEDigito),
    campo(12, 4, Agencia),
    campo(16, 2, Posto),
    campo(18, 5, Conta),
    fixo(23, "10"),
    regra(25, 1, "Modulo11(posições 1-24, 9)", modulo11Das<1, 24>),
};
static_assert(cobreCampoLivre(kCampoLivreConta));

// Whether the beneficiary code is empty or zeros only (F(code, 5) is "00000"
// and stands for no code rather than for a longer code cut).
bool cedenteZerado(const TblTitulo& t)
{
    for (QChar ch : aparar(t.Cedente.CodigoCedente))
        if (ch != u'0')
            return false;
    return true;
}

} // namespace

struct TblBanco748 {
    static constexpr char codigo[] = "748";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("SICREDI"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<19> x;
        x.F(c.CodigoAgencia, 4).F(c.PostoAgencia, 2);
        x.F(cedenteZerado(t) ? QStringView(c.NumeroConta) : QStringView(t.Cedente.CodigoCedente), 5);
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, cedenteZerado(t) ? TabelaLivre(kCampoLivreConta) : TabelaLivre(kCampoLivre), o);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        const QString carregado = F(t.NossoNumero, 8);
        b.ag = F(c.CodigoAgencia, 4) + "." + c.PostoAgencia + "." + F(t.Cedente.CodigoCedente, 5);
        b.nn = carregado.left(2) + "/" + carregado.mid(2) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 3);
    }
};

void registrarTblBanco748(TblRegistroBancos& r) { registrar<TblBanco748>(r); }

} // namespace kf::boleto::bancos
