// Check digits of the Brazilian taxpayer numbers: CPF (11 digits, natural
// persons) and CNPJ (14 digits, legal persons), by their published rules.
// Punctuation is ignored ("123.456.789-09" and "12345678909" are the same
// number); a number of one repeated digit is refused although its digits
// would add up, as the Receita Federal never issues one. These are the
// verdicts the CNPJ and CPF check components give the remittance pre-check.
// The CNPJ digits follow the general modulo-11 rule (weights 2 to 9 from the
// right, repeating), so they come from core/util's DigitoModulo; the CPF's
// weights run up to 10 and 11 without repeating, so it keeps its own sum.
#pragma once

#include "core/util/check_digit.h"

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
// The CPF check digit over the first n digits, weights n + 1 down to 2.
inline int digitoCPF(const QString& d, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += (d[i].unicode() - '0') * (n + 1 - i);
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace detail

inline bool ValidaCPF(const QString& numero)
{
    const QString d = detail::soDigitos(numero);
    if (d.size() != 11 || d == QString(11, d[0]))
        return false;
    return detail::digitoCPF(d, 9) == d[9].unicode() - '0' && detail::digitoCPF(d, 10) == d[10].unicode() - '0';
}

inline bool ValidaCNPJ(const QString& numero)
{
    const QString d = detail::soDigitos(numero);
    if (d.size() != 14 || d == QString(14, d[0]))
        return false;
    return DigitoModulo(d.left(12), 11) == d[12].unicode() - '0' &&
           DigitoModulo(d.left(13), 11) == d[13].unicode() - '0';
}

} // namespace kf
