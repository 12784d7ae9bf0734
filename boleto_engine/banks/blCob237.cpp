// Bank 237 ("BRADESCO S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The rules branch on the account's correspondent bank. Through correspondent
// 422 the year of the title's document date (today only when there is none)
// enters the digit, the free field and the printed number alike, so a reprint
// in another year gives the same bar code.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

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
