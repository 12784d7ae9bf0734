// Bank 409 ("UNIBANCO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// DataVencimento as YYMMDD.
void vencimentoAAMMDD(const TblTitulo& t, char*, char* saida)
{
    // An invalid date gives "000000" instead of an error; 7 March 2025 splits into 25, 3 and 7 and
    // gives "250307". Exactly six characters are written, the width of the row at position 3, with
    // no terminator.
    const QDate v = t.DataVencimento;
    const int partes[3] = {v.isValid() ? v.year() % 100 : 0, v.isValid() ? v.month() : 0, v.isValid() ? v.day() : 0};
    for (int i = 0; i < 3; ++i) {
        saida[2 * i] = char('0' + partes[i] / 10);
        saida[2 * i + 1] = char('0' + partes[i] % 10);
    }
}

// Modulo11("1" + positions 14-24, 9): over the nosso número and its digit.
void digitoSobreUm(const TblTitulo&, char* campo, char* saida)
{
    // Twelve places hold the "1" and the eleven characters of 14-24. Position 24 is the
    // nosso-número digit, so it has to be in the field before this runs.
    Texto<12> x;
    x.add('1').add(posicoes(campo, 14, 24));
    *saida = char('0' + detail::modulo11(x.v(), 9));
}

constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "04"),
    regra(3, 6, "DataVencimento AAMMDD", vencimentoAAMMDD),
    campo(9, 4, Agencia),
    campo(13, 1, DigitoAgencia),
    campo(14, 10, NossoNumero),
    digitoNossoNumero(24),
    regra(25, 1, "Modulo11(\"1\" + posições 14-24, 9)", digitoSobreUm),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco409 {
    static constexpr char codigo[] = "409";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("UNIBANCO"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 10); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        // The beneficiary code and its digit are only printed; no row of the free field carries
        // them.
        b.ag = B(c.CodigoAgencia, 4) + "-" + F(c.DigitoAgencia, 1) + "/" + F(t.Cedente.CodigoCedente, 6) + "-"
            + F(t.Cedente.DigitoCodigoCedente, 1);
        const QString base = F(t.NossoNumero, 10) + digitoTexto(t);
        // Same calculation as digitoSobreUm, done on text: "1", the number in ten places and its
        // digit. The printed last digit therefore matches position 25 of the free field, and the
        // two have to change together.
        b.nn = QStringLiteral("1/") + base + "/" + Modulo11(QStringLiteral("1") + base, 9);
        b.cart = BL(t.Carteira, 3);
        b.esp = QStringLiteral("DM");
        b.uso = aparar(c.UsoBanco);
    }
};

void registrarTblBanco409(TblRegistroBancos& r) { registrar<TblBanco409>(r); }

} // namespace kf::boleto::bancos
