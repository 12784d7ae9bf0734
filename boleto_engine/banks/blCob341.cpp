// Bank 341 ("Banco Itaú S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Its CNAB 400 collection files are those it shares with bank 653.
#include "boleto_engine/banks/blBanco.h"
#include "boleto_engine/banks/blCnab400Itau.h"

namespace kf::boleto::bancos {
namespace {

// The widths fill the 25 positions: 3+8+1+4+5+1+3. The rule at 22 reads positions 13-21, which are
// the agency and the account, so a change to either width has to change its range too.
constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 3, Carteira),
    campo(4, 8, NossoNumero),
    digitoNossoNumero(12),
    campo(13, 4, Agencia),
    campo(17, 5, Conta),
    regra(22, 1, "Modulo10(posições 13-21)", modulo10Das<13, 21>),
    fixo(23, "000"),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco341 {
    static constexpr char codigo[] = "341";
    // Proprios goes with the GerarRemessa and LerRetorno below; the banks here marked Recusa or
    // Nenhum define neither.
    static constexpr auto arquivos = ArquivosCobranca::Proprios;
    static QString GetNomeBanco() { return QStringLiteral("Banco Itaú S.A."); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        // Twenty characters with agency and account first, while the free field starts with wallet
        // and nosso número. The four widths equal those in kCampoLivre, so the digit covers the
        // same places the bar code carries.
        return digitoModulo10(t, {{Agencia, 4}, {Conta, 5}, {Carteira, 3}, {NossoNumero, 8}});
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
        b.ag = agenciaCedente(t, 5);
        b.nn = F(t.Carteira, 3) + "/" + F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 3);
    }
};

void registrarTblBanco341(TblRegistroBancos& r) { registrar<TblBanco341>(r); }

} // namespace kf::boleto::bancos
