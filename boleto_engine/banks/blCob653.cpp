// Bank 653 ("Banco Indusval S. A. - Voiter"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The nosso-número digit is not part of the free field. Its CNAB 400
// collection files are those it shares with bank 341.
#include "boleto_engine/banks/blBanco.h"
#include "boleto_engine/banks/blCnab400Itau.h"

namespace kf::boleto::bancos {
namespace {

constexpr PosicaoLivre kCampoLivre[] = {
    fixo(1, "30000"),
    campo(6, 8, NossoNumero),
    campo(14, 8, CodigoEmpresaBanco),
    fixo(22, "0000"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco653 {
    static constexpr char codigo[] = "653";
    static constexpr auto arquivos = ArquivosCobranca::Proprios;
    static QString GetNomeBanco() { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo10(x.v()));
    }

    // CNAB 400 collection files (banks/blCnab400Itau.cpp).
    static bool GerarRemessa(TblCobranca* c, QStringList& r)
    {
        return gerarRemessaCnab400Itau({codigo, GetNomeBanco()}, c, r);
    }
    static bool LerRetorno(TblCobranca* c, const QStringList& r)
    {
        return lerRetornoCnab400Itau({codigo, GetNomeBanco()}, c, r);
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, 9);
        b.nn = F(t.NossoNumero, 8);
        textosPadrao(t, b, 3);
    }
};

void registrarTblBanco653(TblRegistroBancos& r) { registrar<TblBanco653>(r); }

} // namespace kf::boleto::bancos
