// Bank 399 ("HSBC"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Registered and unregistered collection differ in digit and free field; the
// unregistered free field takes the caller's four-character Julian date.
// DataJuliano gives that form for a date: day of the year (three digits)
// followed by the last digit of the year.
// Through correspondent 637 the account digit decides where the account
// ends; it is read without the blanks a fixed-width column pads it with, and
// an empty one is refused (the field would carry a digit the account lacks).
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

// Registered: account in 16-20 and its digit in 21-22.
constexpr PosicaoLivre kCampoLivreRegistrada[] = {
    campo(1, 10, NossoNumero),
    digitoNossoNumero(11),
    campo(12, 4, Agencia),
    campo(16, 5, Conta),
    campo(21, 2, DigitoConta),
    fixo(23, "001"),
};
static_assert(cobreCampoLivre(kCampoLivreRegistrada));

// Registered through correspondent 637 with a one-digit account digit:
// account in 16-21, digit in 22.
constexpr PosicaoLivre kCampoLivreRegistrada637[] = {
    campo(1, 10, NossoNumero),
    digitoNossoNumero(11),
    campo(12, 4, Agencia),
    campo(16, 6, Conta),
    campo(22, 1, DigitoConta),
    fixo(23, "001"),
};
static_assert(cobreCampoLivre(kCampoLivreRegistrada637));

// The nosso número without its last three characters.
inline constexpr Fonte NossoNumeroSemFinal{"NossoNumero", [](const TblTitulo& t) {
                                               const qsizetype n = t.NossoNumero.size();
                                               return QStringView(t.NossoNumero).left(n > 3 ? n - 3 : 0);
                                           }};

// Unregistered.
constexpr PosicaoLivre kCampoLivreSemRegistro[] = {
    campo(1, 7, Cedente),
    campo(8, 13, NossoNumeroSemFinal),
    campo(21, 4, DataJuliana),
    fixo(25, "2"),
};
static_assert(cobreCampoLivre(kCampoLivreSemRegistro));

bool via637(const TblContaBancaria& c) { return c.BancoCorrespondente == u"637"; }

// The account digit without padding blanks.
QString digitoConta(const TblContaBancaria& c) { return aparar(c.DigitoConta); }

TabelaLivre campoLivreRegistrada(const TblContaBancaria& c)
{
    if (!via637(c))
        return kCampoLivreRegistrada;
    const QString digito = digitoConta(c);
    if (digito.isEmpty())
        throw EblErro(QStringLiteral("Cedente.ContaBancaria.DigitoConta: o dígito da conta não foi informado; a "
                                     "conta via correspondente 637 o exige no código de barras"));
    return digito.size() == 1 ? TabelaLivre(kCampoLivreRegistrada637) : TabelaLivre(kCampoLivreRegistrada);
}

} // namespace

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
        escreverCampoLivre(t, t.CobrancaRegistrada != 0 ? campoLivreRegistrada(conta(t)) : TabelaLivre(kCampoLivreSemRegistro), o);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.esp = QString();
        if (t.CobrancaRegistrada != 1)
            return;
        const QString digito = digitoConta(c);
        if (via637(c) && digito.size() == 1)
            b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 6) + "-" + digito;
        else
            b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 5) + "-" + F(digito, 2);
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
