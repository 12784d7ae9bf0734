// Bank 409 ("UNIBANCO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco409 {
    static constexpr char codigo[] = "409";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("UNIBANCO"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 10); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = '0';
        o[1] = '4';
        const QDate v = t.DataVencimento;
        const int partes[3] = {v.isValid() ? v.year() % 100 : 0, v.isValid() ? v.month() : 0, v.isValid() ? v.day() : 0};
        for (int i = 0; i < 3; ++i) {
            o[2 + 2 * i] = char('0' + partes[i] / 10);
            o[3 + 2 * i] = char('0' + partes[i] % 10);
        }
        fz(o + 8, c.CodigoAgencia, 4);
        fz(o + 12, c.DigitoAgencia, 1);
        fz(o + 13, t.NossoNumero, 10);
        o[23] = DigitoNossoNumeroDe(t).c[0];
        Texto<12> x;
        x.add('1').add(std::string_view(o + 13, 11));
        o[24] = char('0' + detail::modulo11(x.v(), 9));
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = B(c.CodigoAgencia, 4) + "-" + F(c.DigitoAgencia, 1) + "/" + F(t.Cedente.CodigoCedente, 6) + "-"
            + F(t.Cedente.DigitoCodigoCedente, 1);
        const QString base = F(t.NossoNumero, 10) + digitoTexto(t);
        b.nn = QStringLiteral("1/") + base + "/" + Modulo11(QStringLiteral("1") + base, 9);
        b.cart = BL(t.Carteira, 3);
        b.esp = QStringLiteral("DM");
        b.uso = aparar(c.UsoBanco);
    }
};

void registrarTblBanco409(TblRegistroBancos& r) { registrar<TblBanco409>(r); }

} // namespace kf::boleto::bancos
