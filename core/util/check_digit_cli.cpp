// The host's check-digit sub-commands; see check_digit_cli.h.
#include "core/util/check_digit_cli.h"

#include "core/util/check_digit.h"

#include <optional>

namespace kf {

namespace {
// Checks a sub-command's argument, runs the check-digit routines on it and turns the outcome into
// an exit code. Both commands pass through digitArgument first; what it returns has the exact
// length and only ASCII digits, so the Valida functions cannot throw here and digitAt can index
// without a check. The Valida function alone decides the verdict and exit code, while the computed
// digits shown beside it come from a separate calculation.
constexpr int kValid = 0;
constexpr int kInvalid = 1;
constexpr int kMalformed = 2;

// The single argument when it is exactly `length` digits; otherwise writes why on err.
std::optional<QString> digitArgument(const QStringList& args, const QString& command, const QString& what,
                                     int length, QTextStream& err)
{
    if (args.size() != 1) {
        err << QStringLiteral("Uso: kepra-host %1 <%2 dígitos>").arg(command).arg(length) << Qt::endl;
        return std::nullopt;
    }
    const QString& text = args.first();
    // The text is compared as received: blanks or the line's usual punctuation count as characters
    // and make it malformed. This test also keeps an empty argument from passing the digit loop.
    if (text.size() != length) {
        err << QStringLiteral("%1 deve ter %2 dígitos; foram informados %3 caracteres.")
                   .arg(what)
                   .arg(length)
                   .arg(text.size())
            << Qt::endl;
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            err << QStringLiteral("%1 deve ter só dígitos; a posição %2 contém '%3'.")
                       .arg(what)
                       .arg(i + 1)
                       .arg(text[i])
                << Qt::endl;
            return std::nullopt;
        }
    }
    return text;
}

// Positions count from 1, as in the messages, so position 5 reads text[4]. The caller guarantees
// the range and that the character is a digit.
int digitAt(const QString& text, int position) { return text[position - 1].unicode() - u'0'; }
} // namespace

int runCodigoBarrasCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto code =
        digitArgument(args, QStringLiteral("codigo-barras"), QStringLiteral("O código de barras"), 44, err);
    if (!code)
        return kMalformed;
    // For 00193373700000001000500940144816060680935031 the computed digit is 3 and position 5
    // holds 3, so the command prints "correto" and returns 0.
    const int computed = DigitoCodigoBarras(*code);
    const int found = digitAt(*code, 5);
    const bool valid = ValidaCodigoBarras(*code);
    out << QStringLiteral("Dígito geral calculado: %1; posição 5: %2, %3")
               .arg(computed)
               .arg(found)
               .arg(valid ? QStringLiteral("correto") : QStringLiteral("incorreto"))
        << Qt::endl;
    return valid ? kValid : kInvalid;
}

int runLinhaDigitavelCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto line =
        digitArgument(args, QStringLiteral("linha-digitavel"), QStringLiteral("A linha digitável"), 47, err);
    if (!line)
        return kMalformed;
    const bool valid = ValidaLinhaDigitavel(*line);
    // Per-field detail: each field digit follows the modulo-10 rule of DigitoModulo.
    struct Field {
        // Positions count from 1 and both ends are inclusive.
        int first, last, checkPosition;
    };
    // These are ValidaLinhaDigitavel's ranges shifted by one (its 10 to 19 is 11 to 20 here). The
    // two must stay in step, or the detail could contradict the verdict.
    static constexpr Field fields[3] = {{1, 9, 10}, {11, 20, 21}, {22, 31, 32}};
    QStringList parts;
    for (int f = 0; f < 3; ++f) {
        const Field& field = fields[f];
        // mid takes a 0-based start and a length: the second field, 11 to 20, becomes mid(10, 10),
        // which leaves out its check digit at position 21.
        const int computed = DigitoModulo(line->mid(field.first - 1, field.last - field.first + 1), 10);
        const int found = digitAt(*line, field.checkPosition);
        parts << (computed == found
                      ? QStringLiteral("campo %1: %2 correto").arg(f + 1).arg(computed)
                      : QStringLiteral("campo %1: calculado %2, posição %3: %4, incorreto")
                            .arg(f + 1)
                            .arg(computed)
                            .arg(field.checkPosition)
                            .arg(found));
    }
    out << (valid ? QStringLiteral("Linha digitável válida: ") : QStringLiteral("Linha digitável inválida: "))
        << parts.join(QStringLiteral("; ")) << Qt::endl;
    // The verdict covers the three field digits only, so a line with a wrong digit in positions 33
    // to 47 can still return 0.
    return valid ? kValid : kInvalid;
}

} // namespace kf
