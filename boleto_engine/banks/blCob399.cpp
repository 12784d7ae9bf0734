// Bank 399 ("HSBC"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Registered and unregistered collection differ in digit and free field; the
// unregistered free field takes the caller's four-character Julian date.
// DataJuliano gives that form for a date: day of the year (three digits)
// followed by the last digit of the year.
#include "boleto_engine/blCobranca.h"

namespace kf::boleto {

using namespace regras;
using detail::Texto;

class TblBanco399 {
public:
    static QString GetNomeBanco() { return QStringLiteral("HSBC"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        if (t.CobrancaRegistrada != 0) {
            Texto<10> x;
            x.F(t.NossoNumero, 10);
            return digito(detail::modulo11(x.v(), 7));
        }
        const QByteArray nn = t.NossoNumero.toLatin1();
        return digito(detail::modulo11(std::string_view(nn.constData(), size_t(nn.size())), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        if (t.CobrancaRegistrada != 0) {
            fz(o, t.NossoNumero, 10);
            o[10] = DigitoNossoNumeroDe(t).c[0];
            fz(o + 11, c.CodigoAgencia, 4);
            if (c.BancoCorrespondente == u"637" && c.DigitoConta.size() == 1) {
                fz(o + 15, c.NumeroConta, 6);
                fz(o + 21, c.DigitoConta, 1);
            } else {
                // Correspondent 637 with a two-character digit carries it as stored,
                // which is F(digit, 2) for every digit that keeps the field 25 long.
                fz(o + 15, c.NumeroConta, 5);
                fz(o + 20, c.DigitoConta, 2);
            }
            o[22] = '0';
            o[23] = '0';
            o[24] = '1';
        } else {
            fz(o, t.Cedente.CodigoCedente, 7);
            const qsizetype n = t.NossoNumero.size() > 3 ? t.NossoNumero.size() - 3 : 0;
            fz(o + 7, QStringView(t.NossoNumero).left(n), 13);
            fz(o + 20, t.DataJuliana, 4);
            o[24] = '2';
        }
    }

    static void FormatarBoleto(const TblTitulo& t, [[maybe_unused]] QString& ag, [[maybe_unused]] QString& nn,
                               [[maybe_unused]] QString& cart, [[maybe_unused]] QString& esp,
                               [[maybe_unused]] QString& uso)
    {
        const auto& c = conta(t);
        esp = QString();
        if (t.CobrancaRegistrada != 1)
            return;
        if (c.BancoCorrespondente == u"637" && c.DigitoConta.size() == 1)
            ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 6) + "-" + c.DigitoConta;
        else
            ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 5) + "-" + F(c.DigitoConta, 2);
        nn = F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        uso = aparar(c.UsoBanco);
    }
    static bool GerarRemessa(TblCobranca*, QStringList&) { return recusarRemessa(u"399", GetNomeBanco()); }
    static bool LerRetorno(TblCobranca*, const QStringList&) { return recusarRetorno(u"399", GetNomeBanco()); }

    static qint32 DataJuliano(const QDate& DT)
    {
        return DT.isValid() ? DT.dayOfYear() * 10 + DT.year() % 10 : 0;
    }
};

namespace bancos {

void registrarTblBanco399(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{
        QStringLiteral("TblBanco399"), QStringLiteral("399"),
        {&TblBanco399::GetNomeBanco, &TblBanco399::CalcularDigitoNossoNumero,
         &TblBanco399::GetCampoLivreCodigoBarra, &TblBanco399::FormatarBoleto, &TblBanco399::GerarRemessa, &TblBanco399::LerRetorno, &TblBanco399::DataJuliano}};
    r.registrar(classe);
}

} // namespace bancos
} // namespace kf::boleto
