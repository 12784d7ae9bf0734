// Bank 104 ("Caixa Econ. Federal"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The free field spreads the 17-digit nosso número (N below) over its
// positions. Its CNAB 240 and CNAB 400 collection files are in
// blCob104Arquivos.cpp.
#include "boleto_engine/banks/blBanco.h"
#include "boleto_engine/banks/blCob104Arquivos.h"

namespace kf::boleto::bancos {
namespace {

// Beneficiary code of seven positions.
constexpr PosicaoLivre kCampoLivreCedente7[] = {
    campo(1, 7, Cedente),
    trecho(8, 3, NossoNumero, 17, 3),  // N positions 3-5
    trecho(11, 1, NossoNumero, 17, 1), // N position 1
    trecho(12, 3, NossoNumero, 17, 6), // N positions 6-8
    trecho(15, 1, NossoNumero, 17, 2), // N position 2
    trecho(16, 9, NossoNumero, 17, 9), // N positions 9-17
    regra(25, 1, "Modulo11(posições 1-24, 9)", modulo11Das<1, 24>),
};
static_assert(cobreCampoLivre(kCampoLivreCedente7));

// Beneficiary code of six positions and its digit.
constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 6, Cedente),
    campo(7, 1, DigitoCedente),
    trecho(8, 3, NossoNumero, 17, 3),  // N positions 3-5
    trecho(11, 1, NossoNumero, 17, 1), // N position 1
    trecho(12, 3, NossoNumero, 17, 6), // N positions 6-8
    trecho(15, 1, NossoNumero, 17, 2), // N position 2
    trecho(16, 9, NossoNumero, 17, 9), // N positions 9-17
    regra(25, 1, "Modulo11(posições 1-24, 9)", modulo11Das<1, 24>),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco104 {
    static constexpr char codigo[] = "104";
    static constexpr auto arquivos = ArquivosCobranca::Proprios;
    static QString GetNomeBanco() { return QStringLiteral("Caixa Econ. Federal"); }

    static bool GerarRemessa(TblCobranca* c, QStringList& r) { return gerarRemessa104(c, r); }
    static bool LerRetorno(TblCobranca* c, const QStringList& r) { return lerRetorno104(c, r); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 17); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, t.Cedente.Cedente7posicoes ? TabelaLivre(kCampoLivreCedente7) : TabelaLivre(kCampoLivre), o);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, t.Cedente.Cedente7posicoes ? 7 : 6);
        b.nn = F(t.NossoNumero, 17) + "-" + digitoTexto(t);
        b.cart = BL(t.Carteira, 2);
        b.esp = especie104(t.EspecieDocumento);
        b.uso = aparar(conta(t).UsoBanco);
    }
};

void registrarTblBanco104(TblRegistroBancos& r) { registrar<TblBanco104>(r); }

} // namespace kf::boleto::bancos
