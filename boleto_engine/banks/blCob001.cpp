// Bank 001 ("Banco do Brasil SA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// An agreement code of exactly seven characters selects the 17-digit
// nosso número.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// Agreement code of exactly seven characters.
constexpr PosicaoLivre kCampoLivreConvenio7[] = {
    fixo(1, "000000"),
    campo(7, 17, NossoNumero),
    campo(24, 2, Carteira),
};
static_assert(cobreCampoLivre(kCampoLivreConvenio7));

// Any other agreement code.
constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 11, NossoNumero),
    campo(12, 4, Agencia),
    campo(16, 8, Cedente),
    campo(24, 2, Carteira),
};
static_assert(cobreCampoLivre(kCampoLivre));

bool convenio7(const TblTitulo& t) { return t.Cedente.CodigoConvenio.size() == 7; }

} // namespace

struct TblBanco001 {
    static constexpr char codigo[] = "001";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco do Brasil SA"); }

    static int larguraNossoNumero(const TblTitulo& t) { return convenio7(t) ? 17 : 11; }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo11(t.NossoNumero, larguraNossoNumero(t));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, convenio7(t) ? TabelaLivre(kCampoLivreConvenio7) : TabelaLivre(kCampoLivre), o);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, 8);
        b.nn = F(t.NossoNumero, larguraNossoNumero(t));
        if (conta(t).ImprimirDigitoBoleto == 1)
            b.nn += QStringLiteral("-") + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco001(TblRegistroBancos& r) { registrar<TblBanco001>(r); }

} // namespace kf::boleto::bancos
