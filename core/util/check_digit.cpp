// Check digits; see check_digit.h.
#include "core/util/check_digit.h"

#include "core/util/bar_code_digit.h"
#include "core/util/conversion_error.h"
#include "core/util/string_utils.h"

#include <algorithm>
#include <array>

namespace kf {

namespace {
// Computes and verifies modulo-10 and modulo-11 check digits held in QString text. The Valida
// functions convert their text through strictDigits, which throws on a non-digit, while
// DigitoCodigoBarras converts leniently by itself. Both bar-code functions then share
// generalDigit, ValidaLinhaDigitavel uses fieldDigit, and the agency and general routines weigh
// the text directly. No state is kept between calls.
constexpr int kBarCodeLength = barcode::kTamanhoCodigo;
constexpr int kLineLength = 47;

// ASCII digits only: QChar::isDigit would also accept other scripts' digits, and subtracting '0'
// from those does not give 0 to 9.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of the first `length` characters, missing positions as 0; a
// character that is not a digit raises the conversion error.
template <int length>
std::array<int, length> strictDigits(const QString& text)
{
    // The value-initialisation supplies the zeros for positions the text does not reach.
    std::array<int, length> digits{};
    const qsizetype n = std::min<qsizetype>(text.size(), length);
    for (qsizetype i = 0; i < n; ++i) {
        if (!isDigit(text[i]))
            throw ConversionError::notAnInteger(QString(text[i]));
        digits[i] = text[i].unicode() - u'0';
    }
    return digits;
}

// The general rule (core/util/bar_code_digit.h) over 44 digits already
// converted by this unit's own rule for the character.
int generalDigit(const std::array<int, kBarCodeLength>& digits)
{
    return barcode::digitoGeral([&](int i) { return digits[size_t(i)]; });
}

// Modulo-10 digit of digits [first, last] (indexes into the line): weights 2,
// 1, ... from the right, products above 9 reduced to the sum of their digits.
int fieldDigit(const std::array<int, kLineLength>& digits, int first, int last)
{
    int sum = 0;
    int weight = 2;
    for (int i = last; i >= first; --i) {
        const int product = digits[i] * weight;
        // A product is at most 18, so tens plus units is enough: 7 * 2 = 14 adds 1 + 4 = 5.
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    // A sum ending in 0 is handled apart, since 10 - 0 would not be a single digit.
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}
} // namespace

int DigitoCodigoBarras(const QString& barCode)
{
    // Trimming comes before the cut, so leading blanks take up no positions; the cut keeps the
    // loop inside the array.
    const QString text = TrimTexto(barCode).left(kBarCodeLength);
    std::array<int, kBarCodeLength> digits{};
    for (qsizetype i = 0; i < text.size(); ++i)
        digits[i] = isDigit(text[i]) ? text[i].unicode() - u'0' : 0;
    return generalDigit(digits);
}

bool ValidaCodigoBarras(const QString& barCode)
{
    const auto digits = strictDigits<kBarCodeLength>(barCode);
    // generalDigit is never 0, so a text too short to reach position 5 is always refused.
    return digits[4] == generalDigit(digits);
}

bool ValidaLinhaDigitavel(const QString& line)
{
    const auto digits = strictDigits<kLineLength>(line);
    // The first field has nine digits and the others ten; each starts again with weight 2 at its
    // own right end.
    return fieldDigit(digits, 0, 8) == digits[9] && fieldDigit(digits, 10, 19) == digits[20]
           && fieldDigit(digits, 21, 30) == digits[31];
}

QString DigitoAgenciaConta(const QString& number)
{
    const QString filled = ZerosEsquerda(number, 7);
    for (QChar c : filled)
        if (!isDigit(c))
            throw ConversionError::notAnInteger(QString(c));
    // Leading zeros go before the length test, so only significant digits count towards the seven.
    // An all-zero number leaves nothing here and is refilled to seven zeros.
    qsizetype firstSignificant = 0;
    while (firstSignificant < filled.size() && filled[firstSignificant] == u'0')
        ++firstSignificant;
    const QString significant = filled.mid(firstSignificant);
    if (significant.size() > 7)
        throw ConversionError(
            QStringLiteral("'%1' não é um número de agência ou conta válido: tem mais de 7 dígitos").arg(number));
    const QString seven = QString(7 - significant.size(), u'0') + significant;
    static constexpr int weights[7] = {2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (seven[i].unicode() - u'0') * weights[i];
    const int remainder = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, hence 0. For 0001234 the sum is 5 + 8 + 9 + 8 = 30,
    // remainder 8, digit 3.
    const int digit = remainder <= 1 ? 0 : 11 - remainder;
    return QString(QChar(u'0' + digit));
}

int DigitoModulo(const QString& digits, int modulus)
{
    if (modulus != 10 && modulus != 11)
        return 0;
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // A skipped character does not advance the weight, so "12-3" gives the same digit as
        // "123".
        if (!isDigit(digits[i]))
            continue;
        const int product = (digits[i].unicode() - u'0') * weight;
        if (modulus == 10) {
            sum += product / 10 + product % 10;
            weight = 3 - weight;
        } else {
            sum += product;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    if (sum == 0)
        return 0;
    const int remainder = sum % modulus;
    if (modulus == 10)
        return remainder == 0 ? 0 : 10 - remainder;
    // "123" in modulo 11 sums 6 + 6 + 4 = 16, remainder 5, digit 6.
    return remainder <= 1 ? 0 : 11 - remainder;
}

} // namespace kf
