// The amount in words (see the header for the decisions).
#include "core/util/extenso.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace kf {

namespace {

const std::array<const char*, 20> kUnidades = {"",       "um",      "dois",      "três",      "quatro",
                                               "cinco",  "seis",    "sete",      "oito",      "nove",
                                               "dez",    "onze",    "doze",      "treze",     "quatorze",
                                               "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const std::array<const char*, 10> kDezenas = {"",        "",         "vinte",    "trinta",  "quarenta",
                                              "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const std::array<const char*, 10> kCentenas = {"",           "cento",      "duzentos",  "trezentos",
                                               "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                               "oitocentos",  "novecentos"};

// The groups of three digits above the units, from "mil" up.
struct Escala {
    const char* singular;
    const char* plural;
};
const std::array<Escala, 4> kEscalas = {{{"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"},
                                         {"trilhão", "trilhões"}}};

QString u8(const char* text) { return QString::fromUtf8(text); }

// 1 to 999, with "e" between hundreds, tens and units.
QString grupo(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << u8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << u8(kDezenas[resto / 10]);
        if (resto % 10)
            partes << u8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << u8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// A group with its scale: "mil" alone for one thousand, "um milhão", "dois milhões".
QString grupoComEscala(int n, int escala)
{
    if (escala == 0)
        return grupo(n);
    const Escala& e = kEscalas[escala - 1];
    if (escala == 1 && n == 1)
        return u8(e.singular);
    return grupo(n) + QLatin1Char(' ') + u8(n == 1 ? e.singular : e.plural);
}

// The whole part in words; "e" before the last group when it is below 100
// or a whole hundred, a blank between the others.
QString inteiroPorExtenso(qint64 inteiro)
{
    struct Parte {
        int valor;
        QString texto;
    };
    std::vector<Parte> partes;
    for (int escala = 4; escala >= 0; --escala) {
        qint64 divisor = 1;
        for (int i = 0; i < escala; ++i)
            divisor *= 1000;
        const int valor = int((inteiro / divisor) % 1000);
        if (valor > 0)
            partes.push_back({valor, grupoComEscala(valor, escala)});
    }
    QString texto;
    for (size_t i = 0; i < partes.size(); ++i) {
        if (i > 0) {
            const bool ultima = i + 1 == partes.size();
            const int v = partes[i].valor;
            texto += ultima && (v < 100 || v % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
        }
        texto += partes[i].texto;
    }
    return texto;
}

bool emBranco(const QString& palavra) { return palavra.trimmed().isEmpty(); }

// The number's shortest decimal text rounded to cents, half away from zero;
// the magnitude only (the sign is the caller's). Beyond 17 digits of cents the
// limit is exceeded anyway: LimiteCentavos + 1 stands for any such amount.
qint64 centavosDoTexto(double magnitude)
{
    const std::string s = QString::number(magnitude, 'e', QLocale::FloatingPointShortest).toStdString();
    const size_t e = s.find('e');
    std::string digitos = s.substr(0, e);
    digitos.erase(std::remove(digitos.begin(), digitos.end(), '.'), digitos.end());
    const int expoente = std::stoi(s.substr(e + 1));
    // value = digitos × 10^(expoente − (n − 1)); cents shift that by 2.
    const int inteiros = expoente + 1 + 2; // digits of the cents left of the point
    if (inteiros > 17)
        return TExtenso::LimiteCentavos + 1;
    qint64 centavos = 0;
    for (int i = 0; i < inteiros; ++i)
        centavos = centavos * 10 + (i < int(digitos.size()) ? digitos[size_t(i)] - '0' : 0);
    if (inteiros >= 0 && inteiros < int(digitos.size()) && digitos[size_t(inteiros)] >= '5')
        ++centavos;
    return centavos;
}

} // namespace

QString FormataCentavos(qint64 centavos)
{
    const bool negativo = centavos < 0;
    const quint64 m = negativo ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    QString inteiro = QString::number(m / 100);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

void TExtenso::SetCentavos(qint64 centavos)
{
    if (centavos < 0 || centavos > LimiteCentavos)
        throw ExtensoError(QStringLiteral("O valor %1 não pode ser escrito por extenso: o extenso vai de 0,00 a %2!")
                               .arg(FormataCentavos(centavos), FormataCentavos(LimiteCentavos)));
    centavos_ = centavos;
}

void TExtenso::SetValue(double value)
{
    if (!std::isfinite(value))
        throw ExtensoError(QStringLiteral("O valor %1 não pode ser escrito por extenso: o extenso vai de 0,00 a %2!")
                               .arg(QString::number(value), FormataCentavos(LimiteCentavos)));
    const qint64 m = centavosDoTexto(std::fabs(value));
    SetCentavos(value < 0 ? -m : m);
}

QString TExtenso::Text() const
{
    const qint64 inteiro = centavos_ / 100;
    const int centavos = int(centavos_ % 100);
    const auto comPalavra = [](QString texto, const QString& ligacao, const QString& palavra) {
        return emBranco(palavra) ? texto : texto + ligacao + palavra;
    };
    if (inteiro == 0 && centavos == 0)
        return comPalavra(QStringLiteral("zero"), QStringLiteral(" "), MoedaPlural);
    QStringList partes;
    if (inteiro > 0) {
        const bool milhoesRedondos = inteiro >= 1'000'000 && inteiro % 1'000'000 == 0;
        partes << comPalavra(inteiroPorExtenso(inteiro), milhoesRedondos ? QStringLiteral(" de ") : QStringLiteral(" "),
                             inteiro == 1 ? MoedaSingular : MoedaPlural);
    }
    if (centavos > 0)
        partes << comPalavra(grupo(centavos), QStringLiteral(" "), centavos == 1 ? CentavoSingular : CentavoPlural);
    return partes.join(QStringLiteral(" e "));
}

} // namespace kf
