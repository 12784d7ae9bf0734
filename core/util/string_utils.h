// Small text routines shared by the remittance generators, return readers,
// print jobs and database routines. Texts are QStrings; a "character" is one
// UTF-16 unit and positions count from 1. A "blank" is U+0020 only: tabs and
// line breaks are not blanks here.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kf {

// The characters '0' to '9' of the text, in order (digits of other scripts are dropped).
QString SoNumeros(const QString& text);
// The characters '0' to '9', 'A' to 'Z' and 'a' to 'z' of the text, in order
// (accented letters and letters of other scripts are dropped).
QString SoAlfanumericos(const QString& text);
// The digits of the text read as a number, written with at least 15 (8) digits,
// zeros in front; the all-zero text when there is no digit. Longer numbers are not cut.
QString SoNumerosFormatado15(const QString& text);
QString SoNumerosFormatado8(const QString& text);
// The number the digits of the text form; 0 when there is none. Used for
// document-number keys, never for money: a digit string longer than the
// floating-point precision loses its last digits.
double SoNumerosParaFloat(const QString& text);

// The text without its leading and trailing blanks.
QString TrimTexto(const QString& text);
// (width - length of the untrimmed text) blanks, then the trimmed text: a text
// with blanks around it comes out shorter than width, a longer one is not cut.
QString AlinhaDireita(const QString& text, int width);
// The same with '0' in place of the blank.
QString ZerosEsquerda(const QString& text, int width);

// Repetitions; empty when count is 0 or less.
QString RepeteCaractere(QChar c, int count);
QString RepeteTexto(const QString& text, int count);
QString Espacos(int count);

// "Janeiro" .. "Dezembro" for 1 to 12; empty text for any other number.
QString NomeMes(int month);

// Splits a date-time into its parts. An invalid date-time gives zeros.
void DecodificaDataHora(const QDateTime& dateTime, int& year, int& month, int& day, int& hour, int& minute,
                        int& second, int& millisecond);

// Maps accented and special characters to plain ones (a blank for quotes and
// some signs); the result has the length of the text. Ü and ü become U and u.
QString RemoveAcentos(const QString& text);
// RemoveAcentos of one character, for writers that map a value into a buffer
// of their own instead of a new text.
QChar RemoveAcento(QChar c);
// Every old character replaced by the new one.
QString TrocaCaractere(const QString& text, QChar oldChar, QChar newChar);
// Deletes count characters from position on; a position outside the text or a
// count of 0 or less leaves the text unchanged; a count beyond the end deletes to the end.
QString RemoveTrecho(const QString& text, int position, int count);
// Every occurrence of old (case-sensitive, left to right, never overlapping,
// the inserted text never searched again) replaced by new; an empty old replaces nothing.
QString SubstituiTexto(const QString& text, const QString& oldText, const QString& newText);
// The text without the characters ! : < > ? Ç ç
QString RemoveCaracteresInvalidos(const QString& text);
// Each of " * / : < > ? \ | replaced by "-".
QString TrocaCaracteresEspeciais(const QString& text);
// Removes every CR LF, then every CR, then every LF (lines joined without a
// blank), and splits at each character of separators. Empty pieces stay, so n
// separators give n + 1 pieces. A text that is empty, or becomes empty once its
// line breaks are gone, gives no pieces.
QStringList DivideLinhas(const QString& text, const QString& separators);
// Whole cents as exact decimal text with two decimals: 123456 -> "1234.56",
// -5 -> "-0.05"; the separator "." is what a numeric field or parameter takes.
QString TextoCentavos(qint64 centavos, QChar separador = QLatin1Char('.'));

} // namespace kf
