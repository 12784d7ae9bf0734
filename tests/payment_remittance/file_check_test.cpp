// The file check as a table: line lengths per bank and layout, header and
// trailer records, record counts and totals, and the files refused whatever
// the bank (empty, no header or trailer, other line ends, NUL bytes, a
// byte-order mark, CNAB 240 trailers that do not match their records), with
// the messages the user sees.
#include "core/app/errors.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace kf::remittance;

namespace {

// Builds remittance files in memory, sound or spoilt in one place, and compares the messages of
// the file check with the expected list. One builder per format returns a file whose counts and
// totals agree unless an argument says otherwise, and a helper overwrites single columns of a CNAB
// 240 file. The table pairs each file with a bank, a layout and the totals the caller claims.
// Separate tests cover the exception for a field that is no number, the messages handed out before
// it, and the padding functions.
QByteArray line(const QByteArray& start, int width, char fill = ' ')
{
    QByteArray l = start;
    // The width is a minimum: a start that is already longer is kept whole and only gets its line
    // end.
    if (l.size() < width)
        l.append(width - l.size(), fill);
    return l + "\r\n";
}

// Puts a value at 1-based columns of a line.
QByteArray& put(QByteArray& l, int start, const QByteArray& value)
{
    // Overwrites as many bytes as the value has, so the line keeps its length while the field ends
    // inside it. Column 120 is index 119.
    l.replace(start - 1, value.size(), value);
    return l;
}

// Pads on the left and does not cut, so a number with more digits than the width would push the
// following columns along.
QByteArray digits(qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0'); }

// A CNAB 240 file: header, batch header, segment A details of 1.00 each
// (amount at columns 120-134), batch trailer with its count and total,
// trailer with its batch and record counts.
QByteArray cnab240(const QByteArray& bank, int details, char trailerType = '9', int lastWidth = 240)
{
    // Only the file trailer takes the variable width, which lets a case spoil the length of the
    // last line alone.
    QByteArray header(240, ' '), batch(240, ' '), batchTrailer(240, ' '), trailer(lastWidth, ' ');
    put(header, 1, bank + "00000");
    put(batch, 1, bank + "00011");
    QByteArray f = header + "\r\n" + batch + "\r\n";
    for (int i = 0; i < details; ++i) {
        QByteArray d(240, ' ');
        // The inner call writes the start of the record: bank, batch 0001, type 3, a five-digit
        // sequence from 1 and the segment letter at column 14. The outer one adds the amount, 100
        // cents.
        put(put(d, 1, bank + "00013" + digits(i + 1, 5) + "A"), 120, digits(100, 15));
        f += d + "\r\n";
    }
    // The count includes the batch header and this trailer: three details give 000005 and a total
    // of 300 cents.
    put(put(batchTrailer, 1, bank + "00015"), 18, digits(details + 2, 6) + digits(100 * details, 18));
    // One batch, and every line of the file: three details give 000007. A trailer type other than
    // 9 makes a file whose last line is no file trailer.
    put(put(trailer, 1, bank + "9999" + trailerType), 18, digits(1, 6) + digits(details + 4, 6));
    return f + batchTrailer + "\r\n" + trailer.left(lastWidth) + "\r\n";
}

QByteArray pagfor500(int details, int trailerSeq, int shortLine = 0)
{
    // The CR LF is cut off so that the six-digit sequence fills columns 495-500, and is then put
    // back after it.
    QByteArray f = line("0", 494) .chopped(2) + "000001\r\n";
    for (int i = 0; i < details; ++i)
        f += line("1", shortLine == i + 2 ? 499 : 500);
    // The trailer's sequence has to equal its line number: with two details the file has four
    // lines, so 4 passes and 3 reports missing lines.
    f += line("9", 494).chopped(2) + QByteArray::number(trailerSeq).rightJustified(6, '0') + "\r\n";
    return f;
}

// The trailer's count covers the lines before it and not itself: three PAY lines need 3, and one
// more line of another prefix makes it 4.
QByteArray citi(int pays, int count, bool otherPrefix = false)
{
    QByteArray f;
    for (int i = 0; i < pays; ++i)
        f += line("PAY", 600);
    if (otherPrefix)
        f += line("XYZ", 10); // not measured, but a line of the file
    f += line("TRL" + QByteArray::number(count).rightJustified(15, '0'), 100);
    return f;
}

const QString kTrailer341 = "Problemas com o registro Trailler(linha 7)! Tente gerá-lo novamente!";
const QString kLen3 = "Arquivo com erro na linha 3 (Tamanho inválido).\rTente gerá-lo novamente!";
const QString kLen1 = "Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!";
const QString kHeader = "Problemas com o Header do arquivo, tente gerá-lo novamente!";
const QString kFaltando = "Faltando linhas no arquivo, tente gerá-lo novamente!";
const QString kQtde = "A quantidade de títulos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!";
const QString kQtdeBB = "A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!";
const QString kVazio = "Arquivo vazio, tente gerá-lo novamente!";
const QString kSemTrailer = "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!";
// Fills in both the line number and the defect, for the messages that differ only in these two.
QString naLinha(int n, const char* defeito)
{
    return QString("Arquivo com erro na linha %1 (%2).\rTente gerá-lo novamente!").arg(n).arg(QString::fromUtf8(defeito));
}
// Takes one of the patterns below, which keep their %1 open because the trailer's line number
// depends on the number of details.
QString trailerLote(const char* what, int n)
{
    return QString::fromUtf8(what).arg(n);
}
const char* const kQtdeLote =
    "A quantidade de registros do lote não confere com o registro Trailler do Lote(linha %1)! Tente gerá-lo novamente!";
const char* const kValorLote = "O valor total do lote não confere com a soma dos valores de pagamento no registro "
                               "Trailler do Lote(linha %1)! Tente gerá-lo novamente!";
const char* const kLotes = "A quantidade de lotes não confere com o registro Trailler(linha %1)! Tente gerá-lo novamente!";
const char* const kRegistros =
    "A quantidade de registros do arquivo não confere com o registro Trailler(linha %1)! Tente gerá-lo novamente!";

// A file of lines of one character repeated (random-looking bytes of the right length).
QByteArray lines(int n, int width, char c = 'x')
{
    // An empty start makes the fill character cover the whole width, so the length test passes and
    // the header test is the one that refuses the file.
    QByteArray f;
    for (int i = 0; i < n; ++i)
        f += line(QByteArray(), width, c);
    return f;
}

// The same CNAB 240 file with one line's columns changed.
QByteArray changed(QByteArray f, int lineNo, int start, const QByteArray& value)
{
    f.replace((lineNo - 1) * 242 + start - 1, value.size(), value);
    return f;
}

QByteArray cnab400(bool header, bool trailer)
{
    // A header or trailer that is left out becomes a detail line, so the file keeps three lines of
    // the right length and only the record type is wrong.
    return line(header ? "0" : "1", 400) + line("1", 400) + line(trailer ? "9" : "1", 400);
}

const QString kTotal = "O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!";

// The messages are the complete expected list in order, and an empty list means the file is
// accepted.
struct Case {
    const char* name;
    QByteArray file;
    QString bank, layout;
    TotaisRemessa totals;
    QStringList messages;
};

// The arguments come in another order than the fields: entries, records and details here, but the
// two amounts, records, entries and details in the struct. The amounts default to equal zeros, so
// the total test stays silent unless a case sets them.
TotaisRemessa counts(int lanc, int regs, int det, qint64 gerado = 0, qint64 arquivo = 0)
{
    return {gerado, arquivo, regs, lanc, det};
}

TEST(FileCheck, TableOfCases)
{
    // Most cases break one thing, so that one message is expected. Where several are broken, the
    // list shows what ends the check: a wrong bank in the header hides the bad count and total
    // that follow, while a short line does not keep the total from being compared.
    const Case cases[] = {
        {"cnab240 ok", cnab240("001", 3), "1", "", counts(7, 4, 3), {}},
        {"cnab240 341 trailer at line 7", cnab240("341", 3, '5'), "341", "", counts(7, 4, 2), {kTrailer341, kQtde}},
        {"cnab240 bb missing trailer", cnab240("001", 2, '5'), "1", "",  counts(6, 4, 2),
         {"Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!"}},
        {"cnab240 bb count", cnab240("001", 2), "1", "", counts(6, 4, 1), {kQtdeBB}},
        {"cnab240 wrong bank in header: only length and header", cnab240("341", 2, '9', 239), "1", "",
         counts(0, 0, 9, 1, 2), {"Arquivo com erro na linha 6 (Tamanho inválido).\rTente gerá-lo novamente!", kHeader}},
        {"bradesco 240 by layout", cnab240("237", 1), "237", "CNAB 240", counts(5, 4, 1), {}},
        {"pagfor 500 ok", pagfor500(2, 4), "237", "CNAB 500", counts(0, 0, 2), {}},
        {"pagfor 500 sequence 3", pagfor500(2, 3), "237", "CNAB 500", counts(0, 0, 2), {kFaltando}},
        {"pagfor 500 short third line, later tests still run", pagfor500(2, 4, 3), "237", "CNAB 500",
         counts(0, 0, 2, 5, 6), {kLen3, kTotal}},
        {"citibank ok", citi(3, 3), "745", "", counts(0, 0, 0), {}},
        {"citibank count 4", citi(3, 4), "745", "", counts(0, 0, 0), {kFaltando}},
        {"citibank line of another prefix", citi(3, 4, true), "745", "", counts(0, 0, 0), {}},
        {"santander: no count test", cnab240("033", 1), "33", "", counts(1, 1, 1, 100, 100), {}},
        {"unknown bank and layout: line 1", cnab240("999", 0), "998", "CNAB 999", counts(0, 0, 0), {kLen1}},
        {"totals equal to the cent", cnab240("001", 1), "1", "", counts(5, 4, 1, 12345, 12345), {}},
        {"totals differ", cnab240("001", 1), "1", "", counts(5, 4, 1, 12345, 12346), {kTotal}},
        // Refused whatever the bank: an empty file, no header or trailer,
        // line ends other than CR LF, NUL bytes, a byte-order mark.
        {"empty, santander", "", "33", "", counts(0, 0, 0), {kVazio}},
        {"empty, sicoob", "", "756", "", counts(0, 0, 0), {kVazio}},
        {"empty, caixa", "", "104", "CNAB 240", counts(0, 0, 0), {kVazio}},
        {"empty, safra", "", "422", "CNAB 400", counts(0, 0, 0), {kVazio}},
        {"empty, unknown bank", "", "998", "", counts(0, 0, 0), {kVazio}},
        {"empty, banco do brasil", "", "1", "", counts(0, 0, 0), {kVazio}},
        {"random bytes, santander", lines(4, 240), "33", "", counts(0, 0, 0), {kHeader}},
        {"random bytes, sicoob", lines(4, 240), "756", "", counts(0, 0, 0), {kHeader}},
        {"random bytes, caixa", lines(4, 240), "104", "CNAB 240", counts(0, 0, 0), {kHeader}},
        {"santander without its batch header", changed(cnab240("033", 1), 2, 8, "3"), "33", "", counts(0, 0, 0),
         {"Problemas com o Header do Lote, tente gerá-lo novamente!"}},
        {"santander without its trailer", cnab240("033", 1, '5'), "33", "", counts(0, 0, 0),
         {"Problemas com o registro Trailler(linha 5)! Tente gerá-lo novamente!"}},
        {"safra with header and trailer", cnab400(true, true), "422", "CNAB 400", counts(0, 0, 0), {}},
        {"safra without header", cnab400(false, true), "422", "CNAB 400", counts(0, 0, 0), {kHeader}},
        {"safra without trailer", cnab400(true, false), "422", "CNAB 400", counts(0, 0, 0), {kSemTrailer}},
        {"unknown bank, empty lines", "\r\n\r\n", "998", "", counts(0, 0, 0), {kHeader}},
        {"line feeds only", QByteArray(cnab240("001", 1)).replace("\r\n", "\n"), "1", "", counts(5, 4, 1),
         {naLinha(1, "final de linha diferente de CR LF")}},
        {"last line without its end", cnab240("001", 1).chopped(2), "1", "", counts(5, 4, 1),
         {naLinha(5, "final de linha diferente de CR LF")}},
        {"a NUL byte ends the check", changed(cnab240("001", 1), 3, 50, QByteArray(1, '\0')), "1", "",
         counts(0, 0, 0), {naLinha(3, "caractere nulo")}},
        {"a byte-order mark ends the check", "\xEF\xBB\xBF" + cnab240("001", 1), "1", "", counts(0, 0, 0),
         {naLinha(1, "Tamanho inválido"), naLinha(1, "marca de ordem de bytes no início")}},
        // CNAB 240 trailers against the records.
        {"batch trailer count", changed(cnab240("001", 2), 5, 18, "000005"), "1", "", counts(6, 4, 2),
         {trailerLote(kQtdeLote, 5)}},
        {"batch trailer total", changed(cnab240("001", 2), 5, 24, digits(201, 18)), "1", "", counts(6, 4, 2),
         {trailerLote(kValorLote, 5)}},
        {"detail amount no number", changed(cnab240("001", 2), 3, 130, "12x45"), "1", "", counts(6, 4, 2),
         {trailerLote(kValorLote, 5)}},
        {"file trailer batch count", changed(cnab240("001", 2), 6, 18, "000002"), "1", "", counts(6, 4, 2),
         {trailerLote(kLotes, 6)}},
        {"file trailer record count", changed(cnab240("001", 2), 6, 24, "000007"), "1", "", counts(6, 4, 2),
         {trailerLote(kRegistros, 6)}},
        {"santander file trailer record count", changed(cnab240("033", 2), 6, 24, "000005"), "33", "",
         counts(0, 0, 0), {trailerLote(kRegistros, 6)}},
    };
    // Compares whole lists, so an extra, missing or reordered message fails, and goes on to the
    // next case after a failure.
    for (const Case& c : cases)
        EXPECT_EQ(verificaArquivoRemessa(c.file, c.bank, c.layout, c.totals), c.messages) << c.name;
}

TEST(FileCheck, ANonNumericTestedFieldStopsWithTheConversionError)
{
    QByteArray f = cnab240("001", 1);
    // Index 7 is column 8 of the first line, the record type. A letter there raises an exception
    // instead of adding a header message.
    f[7] = 'X';
    EXPECT_THROW(verificaArquivoRemessa(f, "1", "", counts(5, 4, 1)), kf::Error);
}

TEST(FileCheck, MessagesFoundBeforeAConversionErrorAreHandedOutFirst)
{
    QByteArray f = cnab240("001", 1, '9', 239);
    f[7] = 'X';
    QBuffer b(&f);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    QStringList vistas;
    // Uses the form that hands out each message as it is found, because a returned list would be
    // lost with the exception.
    EXPECT_THROW(verificaArquivoRemessa(b, "1", "", counts(5, 4, 1), [&](const QString& m) { vistas << m; }), kf::Error);
    EXPECT_EQ(vistas, QStringList{"Arquivo com erro na linha 5 (Tamanho inválido).\rTente gerá-lo novamente!"});
}

// A value longer than its width comes back whole, so callers that need a fixed width have to limit
// it themselves.
TEST(FileCheck, FillingNeverCuts)
{
    EXPECT_EQ(PreencheZeros("123", 5), "00123");
    EXPECT_EQ(PreencheZeros("123456", 5), "123456");
    EXPECT_EQ(PreencheBrancos("AB", 4), "AB  ");
    EXPECT_EQ(PreencheBrancos("ABCDE", 4), "ABCDE");
}

} // namespace
