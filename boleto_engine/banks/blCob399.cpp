// Bank 399 ("HSBC"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Registered and unregistered collection differ in digit and free field; the
// unregistered free field takes the caller's four-character Julian date.
// DataJuliano gives that form for a date: day of the year (three digits)
// followed by the last digit of the year.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco399 {
    static constexpr char codigo[] = "399";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("HSBC"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        if (t.CobrancaRegistrada != 0)
            return digitoModulo11(t.NossoNumero, 10, 7);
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
                // which is F(digit, 2) for every digit that keeps the field 25 long;
                // a longer one cannot be carried and is refused.
                if (c.BancoCorrespondente == u"637" && c.DigitoConta.trimmed().size() > 2)
                    throw EblErro(QStringLiteral("Cedente.ContaBancaria.DigitoConta: o dígito da conta \"%1\" tem mais "
                                                 "de 2 caracteres e não cabe no código de barras")
                                      .arg(c.DigitoConta));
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

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.esp = QString();
        if (t.CobrancaRegistrada != 1)
            return;
        if (c.BancoCorrespondente == u"637" && c.DigitoConta.size() == 1)
            b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 6) + "-" + c.DigitoConta;
        else
            b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 5) + "-" + F(c.DigitoConta, 2);
        b.nn = F(t.NossoNumero, 10) + "-" + digitoTexto(t);
        b.uso = aparar(c.UsoBanco);
    }

    static qint32 DataJuliano(const QDate& DT)
    {
        return DT.isValid() ? DT.dayOfYear() * 10 + DT.year() % 10 : 0;
    }
};

void registrarTblBanco399(TblRegistroBancos& r) { registrar<TblBanco399>(r); }

} // namespace kf::boleto::bancos
