// Check digits of what users type and of what is sent to banks: the general
// digit of the 44-digit boleto bar code, the three field digits of the
// 47-digit typeable line, the modulo-11 digit of agency and account numbers,
// and a general modulo-10/11 digit. Independent of the boleto engine's own rules;
// the bar code's general digit shares its arithmetic with the engine
// (core/util/bar_code_digit.h), each side keeping its own rule for a
// character that is not a digit: here DigitoCodigoBarras counts it as 0 and
// ValidaCodigoBarras raises ConversionError.
#pragma once

#include <QString>

namespace kf {

// The general check digit (1 to 9) of a bar code: the text is trimmed of
// blanks, cut to 44 characters and filled with '0' on the right; a character
// that is not a digit counts as 0. Position 5 does not take part.
int DigitoCodigoBarras(const QString& barCode);

// True when the digit at position 5 equals the general check digit. Reads the
// first 44 characters (callers refuse longer texts); missing positions count
// as 0. Throws ConversionError on a character that is not a digit.
bool ValidaCodigoBarras(const QString& barCode);

// True when the check digits at positions 10, 21 and 32 of the typeable line
// (punctuation removed) are right; positions 33 to 47 are not verified. Reads
// the first 47 characters; missing positions count as 0. Throws
// ConversionError on a character that is not a digit.
bool ValidaLinhaDigitavel(const QString& line);

// The modulo-11 check digit ("0" to "9") of an agency or account number of up
// to 7 digits, weights 2, 7, 6, 5, 4, 3, 2 over the number zero-filled to 7.
// Blanks around the number and leading zeros are ignored. Throws
// ConversionError on a character that is not a digit, and when more than 7
// significant digits remain (rather than giving a wrong digit).
QString DigitoAgenciaConta(const QString& number);

// The modulo-10 (weights 2, 1, ... from the right, each product's two digits
// added) or modulo-11 (weights 2 to 9 from the right) check digit, 0 to 9, of
// the digits of the text; other characters are skipped. Any other modulus gives 0.
int DigitoModulo(const QString& digits, int modulus);

} // namespace kf
