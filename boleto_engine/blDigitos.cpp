// Check digits, due-date factor and field formatting of the boleto engine.
// Every digit routine converts each character on its own and refuses a
// non-digit with the invalid-integer error, so a blank or letter inside a
// field never turns silently into a zero.
#include "boleto_engine/blDigitos.h"

#include "boleto_engine/blTipos.h"
#include "core/util/mascara_edicao.h"

#include <QChar>

namespace kf::boleto {
namespace detail {

namespace {

const QDate kDataBase(1997, 10, 7);

inline bool ehAlfanumericoAscii(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

char mapearUnicode(char16_t u)
{
    const char16_t up = QChar(u).toUpper().unicode();
    switch (up) {
    case 0x00C0: case 0x00C1: case 0x00C2: case 0x00C3: case 0x00C4:
        return 'A';
    case 0x00C7:
        return 'C';
    case 0x00C8: case 0x00C9: case 0x00CA: case 0x00CB:
        return 'E';
    case 0x00CC: case 0x00CD: case 0x00CE: case 0x00CF:
        return 'I';
    case 0x00D1:
        return 'N';
    case 0x00D2: case 0x00D3: case 0x00D4: case 0x00D5: case 0x00D6:
        return 'O';
    case 0x00D9: case 0x00DA: case 0x00DB: case 0x00DC:
        return 'U';
    default:
        return ' ';
    }
}

void formatar(QStringView texto, int largura, bool esquerda, char fill, char* out)
{
    if (largura <= 0)
        return;
    if (!ehAlfanumericoAscii(char16_t(fill)))
        fill = ' ';
    if (fill >= 'a' && fill <= 'z')
        fill = char(fill - 'a' + 'A');
    formatarDireto(texto, largura, esquerda, fill, out);
}

void erroNaoCabe(std::string_view campo, QStringView texto, int largura)
{
    throw EblErro(QStringLiteral("%1: o valor \"%2\" não cabe nas %3 posições que o código de barras lhe reserva")
                      .arg(QString::fromLatin1(campo.data(), qsizetype(campo.size())), texto.toString())
                      .arg(largura));
}

void erroInteiroInvalido(QChar c)
{
    throw EblErro(QStringLiteral("'%1' não é um valor inteiro válido").arg(c));
}




int modulo11(std::string_view d, int pesoMaximo)
{
    const int r = modulo11Resto(d, pesoMaximo);
    return r <= 1 ? 0 : 11 - r;
}

int modulo11Variante(std::string_view d, int pesoMaximo)
{
    const int r = modulo11Resto(d, pesoMaximo);
    if (r == 0)
        return 1;
    if (r == 1)
        return 0;
    return 11 - r;
}

int modulo10Pesos1973(std::string_view d)
{
    static constexpr int kPesos[21] = {0, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3};
    int soma = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const int v = valorDigito(d[i]);
        if (i >= 21) // the weight pattern ends here: the index is out of range
            throw EblErro(QStringLiteral("Modulo10Pesos1973: o texto tem mais de 21 dígitos"));
        soma += v * kPesos[i];
    }
    return soma % 10;
}

int digitoAsbace2(std::string_view d, int& primeiro)
{
    char buf[64];
    const size_t n = d.size() < sizeof buf - 1 ? d.size() : sizeof buf - 1;
    for (size_t i = 0; i < n; ++i)
        buf[i] = d[i];
    for (;;) {
        buf[n] = char('0' + primeiro);
        const int r = modulo11Resto(std::string_view(buf, n + 1), 7);
        if (r == 1) {
            primeiro = (primeiro + 1) % 10;
            continue;
        }
        return r == 0 ? 0 : 11 - r;
    }
}

int sicoob(std::string_view agencia4, std::string_view cliente10, std::string_view nn7)
{
    static constexpr int kPesos[4] = {3, 1, 9, 7};
    int soma = 0;
    int i = 0;
    for (std::string_view parte : {agencia4, cliente10, nn7})
        for (char c : parte)
            soma += valorDigito(c) * kPesos[i++ % 4];
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

qint64 diasDesdeBase(const QDate& d)
{
    return d.toJulianDay() - kDataBase.toJulianDay();
}

int fatorDeDias(qint64 dias)
{
    if (dias <= 9999)
        return int(dias);
    return int((dias - 10000) % 9000) + 1000;
}

} // namespace detail

using namespace detail;

namespace {

// The text as ASCII for the digit routines: a non-Latin-1 character becomes
// a character the digit check refuses.
template <typename Fn>
auto comAscii(QStringView s, Fn fn)
{
    char pequeno[128];
    std::string grande;
    char* p = pequeno;
    if (s.size() > qsizetype(sizeof pequeno)) {
        grande.resize(size_t(s.size()));
        p = grande.data();
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u >= '0' && u <= '9')
            p[i] = char(u);
        else if (u < 0x80)
            p[i] = char(u);
        else
            erroInteiroInvalido(s[i]);
    }
    return fn(std::string_view(p, size_t(s.size())));
}

QString digitoTexto(int v) { return QString::number(v); }

} // namespace

QString CalcularFatorVencimento(const QDate& vencimento)
{
    if (!vencimento.isValid())
        throw EblErro(QStringLiteral("A data de vencimento não foi informada"));
    return QString::number(fatorDeDias(diasDesdeBase(vencimento)));
}

QString Modulo10(QStringView digitos)
{
    return digitoTexto(comAscii(digitos, [](std::string_view d) { return modulo10(d); }));
}

QString Modulo11(QStringView digitos, int pesoMaximo, bool somenteResto)
{
    return digitoTexto(comAscii(digitos, [&](std::string_view d) {
        return somenteResto ? modulo11Resto(d, pesoMaximo) : modulo11(d, pesoMaximo);
    }));
}

QString Modulo11Peso9(QStringView digitos)
{
    return Modulo11(digitos, 9, false);
}

QString Modulo11Variante(QStringView digitos, int pesoMaximo, bool somenteResto)
{
    return digitoTexto(comAscii(digitos, [&](std::string_view d) {
        return somenteResto ? modulo11Resto(d, pesoMaximo) : modulo11Variante(d, pesoMaximo);
    }));
}

QString Modulo10Pesos1973(QStringView digitos)
{
    return digitoTexto(comAscii(digitos, [](std::string_view d) { return modulo10Pesos1973(d); }));
}

// Steps: (1) a fill character that is not an ASCII digit or letter becomes a
// blank; (2) upper-case and trim blanks and control characters at both ends;
// (3) characters outside printable ASCII (and "?") become their unaccented
// letter or a blank; (4) keep the first (left) or last (right) `largura`
// characters, filling the rest; (5) upper-case (a letter fill comes out upper).
QString FormatarCampo(QStringView texto, int largura, bool alinharEsquerda, QChar preenchimento)
{
    if (largura <= 0)
        return QString();
    QByteArray buf(largura, ' ');
    const char16_t f = preenchimento.unicode();
    formatar(texto, largura, alinharEsquerda, f < 0x80 ? char(f) : ' ', buf.data());
    return QString::fromLatin1(buf);
}

QString F(QStringView texto, int largura) { return FormatarCampo(texto, largura, false, u'0'); }
QString FL(QStringView texto, int largura) { return FormatarCampo(texto, largura, true, u'0'); }
QString B(QStringView texto, int largura) { return FormatarCampo(texto, largura, false, u' '); }
QString BL(QStringView texto, int largura) { return FormatarCampo(texto, largura, true, u' '); }

// The rules of the edit masks are the core's (core/util/mascara_edicao.h).
QString FormatarMascara(QStringView mascara, QStringView texto)
{
    return kf::util::MascaraEdicao(mascara).formatar(texto);
}

QString RemoverZerosEsquerda(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'-' || (c >= u'1' && c <= u'9'))
            return texto.mid(i).toString();
    }
    return QString();
}

int DigitoAsbace1(QStringView digitos)
{
    // Products above 9 count as product - 9: the same as adding their digits.
    return comAscii(digitos, [](std::string_view d) { return modulo10(d); });
}

int DigitoAsbace2(QStringView digitos, int& primeiroDigito)
{
    return comAscii(digitos, [&](std::string_view d) { return digitoAsbace2(d, primeiroDigito); });
}

QString CalcularDigitosAsbace(QStringView digitos)
{
    int primeiro = DigitoAsbace1(digitos);
    const int segundo = DigitoAsbace2(digitos, primeiro);
    return QString::number(primeiro) + QString::number(segundo);
}

QString CalcularDigitoSicoob(QStringView agencia, QStringView cliente, QStringView nossoNumero)
{
    Texto<21> t;
    t.F(agencia, 4).F(cliente, 10).F(nossoNumero, 7);
    return QString::number(sicoob(t.sub(0, 4), t.sub(4, 10), t.sub(14, 7)));
}

} // namespace kf::boleto
