// Bank 237 ("BRADESCO S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The rules branch on the account's correspondent bank. Through correspondent
// 422 the year of the title's document date (today only when there is none)
// enters the digit, the free field and the printed number alike, so a reprint
// in another year gives the same bar code.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {
namespace {

// YY: the last two digits of the document's year.
void anoDoDocumento(const TblTitulo& t, char*, char* saida)
{
    const int yy = anoDocumento(t);
    saida[0] = char('0' + yy / 10);
    saida[1] = char('0' + yy % 10);
}

void modulo11VarianteDoNossoNumero(const TblTitulo&, char* campo, char* saida)
{
    *saida = char('0' + detail::modulo11Variante(posicoes(campo, 9, 16), 9));
}

// Correspondent "229" or "707": the beneficiary code takes the account's place.
constexpr PosicaoLivre kCampoLivre229e707[] = {
    campo(1, 4, Agencia),
    campo(5, 2, Carteira),
    campo(7, 11, NossoNumero),
    campo(18, 7, Cedente),
    fixo(25, "0"),
};
static_assert(cobreCampoLivre(kCampoLivre229e707));

// Correspondent "422".
constexpr PosicaoLivre kCampoLivre422[] = {
    campo(1, 4, Agencia),
    campo(5, 2, Carteira),
    regra(7, 2, "YY do documento", anoDoDocumento),
    campo(9, 8, NossoNumero),
    regra(17, 1, "Modulo11Variante(posições 9-16, 9)", modulo11VarianteDoNossoNumero),
    campo(18, 7, Conta),
    fixo(25, "0"),
};
static_assert(cobreCampoLivre(kCampoLivre422));

TabelaLivre campoLivreDo(const TblContaBancaria& c)
{
    if (c.BancoCorrespondente == u"422")
        return kCampoLivre422;
    if (c.BancoCorrespondente == u"229" || c.BancoCorrespondente == u"707")
        return kCampoLivre229e707;
    // No correspondent, or any other: the layout banks 329 and 457 share.
    return kCampoLivreCarteiraNossoNumeroConta;
}

} // namespace

struct TblBanco237 {
    static constexpr char codigo[] = "237";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("BRADESCO S.A."); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<24> x;
        x.F(t.Carteira, 2);
        if (c.BancoCorrespondente == u"320") {
            x.F(c.CodigoAgenciaCorrespondente, 2).F(t.NossoNumero, 9);
        } else if (c.BancoCorrespondente == u"422") {
            const int yy = anoDocumento(t);
            x.digito(yy / 10).digito(yy % 10).F(t.NossoNumero, 8);
            x.digito(detail::modulo11Variante(x.sub(4, 8), 9));
        } else {
            x.F(t.NossoNumero, 11);
        }
        return regraP(detail::modulo11Resto(x.v(), 7));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, campoLivreDo(conta(t)), o);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        const QString d = digitoTexto(t);
        b.ag = agenciaDigitoCedente(t, larguraCedente(t));
        b.esp = QStringLiteral("DM");
        if (c.BancoCorrespondente.isEmpty() && c.NossoNumeroRegraPadrao == 1) {
            b.nn = F(t.Carteira, 3) + "/" + F(t.NossoNumero.left(4), 4) + "/" + F(t.NossoNumero, 7) + "-" + d;
            b.cart = F(t.Carteira, 3);
            usoSeInformado(t, b);
        } else if (c.BancoCorrespondente == u"422") {
            b.nn = F(t.Carteira, 2) + "/" + F(anoDocumentoTexto(t), 2) + F(t.NossoNumero, 8)
                + Modulo11Variante(F(t.NossoNumero, 8), 9) + "-" + d;
            b.cart = F(t.Carteira, 2);
            const QString u = aparar(c.UsoBanco);
            b.uso = u.isEmpty() ? QStringLiteral("CIP130") : u;
        } else {
            b.nn = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + d;
            b.cart = F(t.Carteira, 2);
            b.uso = c.UsoBanco;
        }
    }
};

void registrarTblBanco237(TblRegistroBancos& r) { registrar<TblBanco237>(r); }

} // namespace kf::boleto::bancos
