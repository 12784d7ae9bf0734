// Bank 237 ("BRADESCO S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The rules branch on the account's correspondent bank. Through correspondent
// 422 the year of the title's document date (today only when there is none)
// enters the digit, the free field and the printed number alike, so a reprint
// in another year gives the same bar code.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco237 {
public:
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
        const auto& c = conta(t);
        fz(o, c.CodigoAgencia, 4);
        fz(o + 4, t.Carteira, 2);
        if (c.BancoCorrespondente == u"422") {
            const int yy = anoDocumento(t);
            o[6] = char('0' + yy / 10);
            o[7] = char('0' + yy % 10);
            fz(o + 8, t.NossoNumero, 8);
            o[16] = char('0' + detail::modulo11Variante(std::string_view(o + 8, 8), 9));
        } else {
            fz(o + 6, t.NossoNumero, 11);
        }
        if (c.BancoCorrespondente == u"229" || c.BancoCorrespondente == u"707")
            fz(o + 17, t.Cedente.CodigoCedente, 7);
        else
            fz(o + 17, c.NumeroConta, 7);
        o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        const QString d = digitoTexto(t);
        ag = F(c.CodigoAgencia, 4) + "-" + c.DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, larguraCedente(t)) + "-"
            + t.Cedente.DigitoCodigoCedente;
        esp = QStringLiteral("DM");
        if (c.BancoCorrespondente.isEmpty() && c.NossoNumeroRegraPadrao == 1) {
            nn = F(t.Carteira, 3) + "/" + F(t.NossoNumero.left(4), 4) + "/" + F(t.NossoNumero, 7) + "-" + d;
            cart = F(t.Carteira, 3);
            if (!aparar(c.UsoBanco).isEmpty())
                uso = F(c.UsoBanco, 7);
        } else if (c.BancoCorrespondente == u"422") {
            nn = F(t.Carteira, 2) + "/" + F(anoDocumentoTexto(t), 2) + F(t.NossoNumero, 8)
                + Modulo11Variante(t.NossoNumero, 9) + "-" + d;
            cart = F(t.Carteira, 2);
            const QString u = aparar(c.UsoBanco);
            uso = u.isEmpty() ? QStringLiteral("CIP130") : u;
        } else {
            nn = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + d;
            cart = F(t.Carteira, 2);
            uso = c.UsoBanco;
        }
    }
    // No collection files: nothing is produced and nothing is read.
    static bool GerarRemessa(TblCobranca*, QStringList&) { return false; }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return false; }
};

namespace bancos {

void registrarTblBanco237(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco237"), QStringLiteral("237"),
        {&TblBanco237::GetNomeBanco, &TblBanco237::CalcularDigitoNossoNumero,
         &TblBanco237::GetCampoLivreCodigoBarra, &TblBanco237::FormatarBoleto, &TblBanco237::GerarRemessa, &TblBanco237::LerRetorno, nullptr}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
