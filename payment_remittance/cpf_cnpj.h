// Check digits of the Brazilian taxpayer numbers: CPF (11 digits, natural
// persons) and CNPJ (14 digits, legal persons), by their published rules.
// Punctuation is ignored ("123.456.789-09" and "12345678909" are the same
// number); a number of one repeated digit is refused although its digits
// would add up, as the Receita Federal never issues one. These are the
// verdicts the CNPJ and CPF check components give the remittance pre-check.
#pragma once

#include <QString>

namespace kf {

namespace detail {
inline QString soDigitos(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d.append(c);
    return d;
}
// The check digit over the first n digits, with weights from `peso` down to 2
// and then, when `volta` is given, again from `volta` down to 2.
inline int digitoModulo11(const QString& d, int n, int peso, int volta)
{
    int soma = 0;
    for (int i = 0; i < n; ++i) {
        soma += (d[i].unicode() - '0') * peso;
        peso = peso == 2 && volta > 0 ? volta : peso - 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace detail

inline bool ValidaCPF(const QString& numero)
{
    const QString d = detail::soDigitos(numero);
    if (d.size() != 11 || d == QString(11, d[0]))
        return false;
    return detail::digitoModulo11(d, 9, 10, 0) == d[9].unicode() - '0' &&
           detail::digitoModulo11(d, 10, 11, 0) == d[10].unicode() - '0';
}

inline bool ValidaCNPJ(const QString& numero)
{
    const QString d = detail::soDigitos(numero);
    if (d.size() != 14 || d == QString(14, d[0]))
        return false;
    return detail::digitoModulo11(d, 12, 5, 9) == d[12].unicode() - '0' &&
           detail::digitoModulo11(d, 13, 6, 9) == d[13].unicode() - '0';
}

} // namespace kf
