// Bank 745 ("CITIBANK"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The wallet is not printed, and the document kind only for the two kinds of
// duplicata; otherwise the caller's texts stay. The printed number is the one
// the bar code carries: ten places when it fits, all eleven otherwise.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// The agreement code with its blanks trimmed (F trims them at both ends).
constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "3"),
    campo(2, 3, Carteira),
    campo(5, 9, Convenio),
    campo(14, 11, NossoNumero),
    digitoNossoNumero(25),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco745 {
    static constexpr char codigo[] = "745";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("CITIBANK"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 11); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = F(conta(t).CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoConvenio.trimmed(), 9);
        b.nn = nossoNumeroDoCodigo(t, 11, 10) + "-" + digitoTexto(t);
        if (t.EspecieDocumento == edDuplicataMercantil)
            b.esp = QStringLiteral("DM");
        else if (t.EspecieDocumento == edDuplicataMercantialIndicacao)
            b.esp = QStringLiteral("DMI");
        b.uso = aparar(conta(t).UsoBanco);
    }
};

void registrarTblBanco745(TblRegistroBancos& r) { registrar<TblBanco745>(r); }

} // namespace kf::boleto::bancos
