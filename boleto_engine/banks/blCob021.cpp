// Bank 021 ("BANESTES"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The free field is the ASBACE key, ending in its two digits; the nosso
// número has a two-digit check. The account and its digit share positions
// 9-19: together they must fit there (leading zeros aside), else the title
// is refused rather than carrying a cut account.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// F(account followed by its digit, 11).
void contaEDigito(const TblTitulo& t, char*, char* saida)
{
    const auto& c = conta(t);
    const QString junto = aparar(c.NumeroConta) + aparar(c.DigitoConta);
    detail::formatarSemPerda(junto, 11, false, Conta.nome, saida);
}

// The two ASBACE digits of positions 1-23.
void digitosAsbace(const TblTitulo&, char* campo, char* saida)
{
    const std::string_view chave = posicoes(campo, 1, 23);
    int primeiro = detail::modulo10(chave);
    const int segundo = detail::digitoAsbace2(chave, primeiro);
    saida[0] = char('0' + primeiro);
    saida[1] = char('0' + segundo);
}

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 8, NossoNumero),
    regra(9, 11, "F(conta seguida do dígito, 11)", contaEDigito),
    fixo(20, "4"),
    fixo(21, "021"),
    regra(24, 2, "CalcularDigitosAsbace(posições 1-23)", digitosAsbace),
};
static_assert(cobreCampoLivre(kCampoLivre));

} // namespace

struct TblBanco021 {
    static constexpr char codigo[] = "021";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANESTES"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<9> x;
        x.F(t.NossoNumero, 8);
        const int d1 = detail::modulo11(x.v(), 9);
        x.digito(d1);
        const int d2 = detail::modulo11(x.v(), 10);
        TblDigito d;
        d.c[0] = char('0' + d1);
        d.c[1] = char('0' + d2);
        d.n = 2;
        return d;
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, 11);
        b.nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco021(TblRegistroBancos& r) { registrar<TblBanco021>(r); }

} // namespace kf::boleto::bancos
