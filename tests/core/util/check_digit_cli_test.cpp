// Tests of the host's codigo-barras and linha-digitavel sub-commands.
#include "core/util/check_digit_cli.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Calls the two sub-commands in-process with string-backed streams and compares exit code, output
// and error text. Code 0 means the digits are right, 1 that a digit is wrong and 2 that the input
// could not be judged. Verdicts, good or bad, go to the output; usage and format messages go to
// the error stream, with the output left empty.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kBarCode = "00193373700000001000500940144816060680935031";
// Holds the 44 digits of kBarCode rearranged, plus three field digits: 44 + 3 = 47. The field
// digits 5, 9 and 4 stand at positions 10, 21 and 32, and the general digit 3 at position 33.
const char* const kLine = "00190500954014481606906809350314337370000000100";

struct Outcome {
    int code;
    QString out, err;
};

// Takes the command as a function pointer, so both sub-commands share one way of being run.
Outcome run(int (*command)(const QStringList&, QTextStream&, QTextStream&), const QStringList& args)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = command(args, out, err);
    // QTextStream buffers what it writes. Without the flushes the strings could still be empty
    // when they are copied into the result.
    out.flush();
    err.flush();
    return {code, outText, errText};
}

TEST(CodigoBarrasCommand, PrintsDigitAndVerdict)
{
    const Outcome valid = run(kf::runCodigoBarrasCommand, {kBarCode});
    EXPECT_EQ(valid.code, 0);
    EXPECT_EQ(valid.out, u("Dígito geral calculado: 3; posição 5: 3, correto\n"));
    EXPECT_EQ(valid.err, u(""));

    QString wrong = u(kBarCode);
    // Index 4 is position 5 in the messages, which count from 1. The calculated digit stays 3, as
    // position 5 takes no part in the sum.
    wrong[4] = u'7';
    const Outcome invalid = run(kf::runCodigoBarrasCommand, {wrong});
    EXPECT_EQ(invalid.code, 1);
    EXPECT_EQ(invalid.out, u("Dígito geral calculado: 3; posição 5: 7, incorreto\n"));
    EXPECT_EQ(invalid.err, u(""));
}

TEST(LinhaDigitavelCommand, PrintsEachFieldAndVerdict)
{
    const Outcome valid = run(kf::runLinhaDigitavelCommand, {kLine});
    EXPECT_EQ(valid.code, 0);
    EXPECT_EQ(valid.out, u("Linha digitável válida: campo 1: 5 correto; campo 2: 9 correto; campo 3: 4 correto\n"));
    EXPECT_EQ(valid.err, u(""));

    QString wrong = u(kLine);
    // Position 21 is the check digit of field 2. The other two fields are still reported, so one
    // error does not hide their result.
    wrong[20] = u'1';
    const Outcome invalid = run(kf::runLinhaDigitavelCommand, {wrong});
    EXPECT_EQ(invalid.code, 1);
    EXPECT_EQ(invalid.out, u("Linha digitável inválida: campo 1: 5 correto; campo 2: calculado 9, posição 21: 1, "
                             "incorreto; campo 3: 4 correto\n"));
}

TEST(CheckDigitCommands, MalformedInputExitsWithTwo)
{
    struct Case {
        const char* name;
        int (*command)(const QStringList&, QTextStream&, QTextStream&);
        QStringList args;
        const char* err;
    };
    const QString code = u(kBarCode), line = u(kLine);
    // The length is judged before the characters: the punctuated line has 54 characters and is
    // refused for that, not for its dots. Blanks are not trimmed either, so one at the end is
    // reported at position 47. No argument and one too many both give the usage text.
    const Case cases[] = {
        {"bar code missing", kf::runCodigoBarrasCommand, {}, "Uso: kepra-host codigo-barras <44 dígitos>\n"},
        {"bar code twice", kf::runCodigoBarrasCommand, {code, code}, "Uso: kepra-host codigo-barras <44 dígitos>\n"},
        {"bar code short", kf::runCodigoBarrasCommand, {code.left(43)},
         "O código de barras deve ter 44 dígitos; foram informados 43 caracteres.\n"},
        {"bar code long", kf::runCodigoBarrasCommand, {code + u("0")},
         "O código de barras deve ter 44 dígitos; foram informados 45 caracteres.\n"},
        {"bar code non-digit", kf::runCodigoBarrasCommand, {code.left(10) + u("x") + code.mid(11)},
         "O código de barras deve ter só dígitos; a posição 11 contém 'x'.\n"},
        {"line missing", kf::runLinhaDigitavelCommand, {}, "Uso: kepra-host linha-digitavel <47 dígitos>\n"},
        {"line short", kf::runLinhaDigitavelCommand, {line.left(46)},
         "A linha digitável deve ter 47 dígitos; foram informados 46 caracteres.\n"},
        {"line punctuated", kf::runLinhaDigitavelCommand, {u("00190.50095 40144.816069 06809.350314 3 37370000000100")},
         "A linha digitável deve ter 47 dígitos; foram informados 54 caracteres.\n"},
        {"line non-digit", kf::runLinhaDigitavelCommand, {line.left(46) + u(" ")},
         "A linha digitável deve ter só dígitos; a posição 47 contém ' '.\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.command, c.args);
        // Code 2 keeps malformed input apart from a well-formed number whose digit is wrong, which
        // gives 1.
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, u("")) << c.name;
        EXPECT_EQ(r.err, u(c.err)) << c.name;
    }
}

} // namespace
