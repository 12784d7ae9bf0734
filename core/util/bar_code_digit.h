// The general check digit of the 44-digit boleto bar code, as arithmetic only.
// Header-only and free of Qt and of the rest of core/, so that the core's
// check-digit routines and the boleto engine (which links nothing of core/)
// share one copy of the rule. How a character becomes a digit, and what
// happens to one that is not a digit, is each caller's own rule: the caller
// hands in a function giving the digit at an index.
#pragma once

namespace kf::barcode {

inline constexpr int kTamanhoCodigo = 44;
// 0-based index of the general check digit (position 5).
inline constexpr int kIndiceDigitoGeral = 4;

// The general digit of the 44 digits digitAt(0) .. digitAt(43): positions 1-4
// and 6-44 weighted 2, 3, ..., 9, 2, ... from position 44 leftwards, the sum
// taken modulo 11; the digit is 11 - remainder, and 1 for the remainders 0, 1
// and 10 (so never 0). Position 5 is not read.
template <class DigitAt>
constexpr int digitoGeral(DigitAt digitAt)
{
    int soma = 0;
    int peso = 2;
    for (int i = kTamanhoCodigo - 1; i >= 0; --i) {
        if (i == kIndiceDigitoGeral)
            continue;
        soma += digitAt(i) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
}

namespace detail {
constexpr int digitoDeTexto(const char* s, int i) { return s[i] - '0'; }
} // namespace detail

// Compile-time checks of the rule on two codes worked by hand.
static_assert(digitoGeral([](int i) { return detail::digitoDeTexto("00193373700000001000500940144816060680935031", i); })
              == 3);
static_assert(digitoGeral([](int) { return 0; }) == 1); // remainder 0

} // namespace kf::barcode
