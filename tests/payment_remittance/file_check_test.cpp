// The file check as a table: line lengths per bank and layout, header and
// trailer records, record counts and totals, with the messages the user sees.
#include "core/app/errors.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace kf::remittance;

namespace {

QByteArray line(const QByteArray& start, int width, char fill = ' ')
{
    QByteArray l = start;
    if (l.size() < width)
        l.append(width - l.size(), fill);
    return l + "\r\n";
}

// A CNAB 240 file: header, batch header, details, batch trailer, trailer.
QByteArray cnab240(const QByteArray& bank, int details, char trailerType = '9', int lastWidth = 240)
{
    QByteArray f = line(bank + "00000", 240) + line(bank + "00011", 240);
    for (int i = 0; i < details; ++i)
        f += line(bank + "00013", 240);
    f += line(bank + "00015", 240);
    f += line(bank + "9999" + trailerType, lastWidth);
    return f;
}

QByteArray pagfor500(int details, int trailerSeq, int shortLine = 0)
{
    QByteArray f = line("0", 494) .chopped(2) + "000001\r\n";
    for (int i = 0; i < details; ++i)
        f += line("1", shortLine == i + 2 ? 499 : 500);
    f += line("9", 494).chopped(2) + QByteArray::number(trailerSeq).rightJustified(6, '0') + "\r\n";
    return f;
}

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
const QString kTotal = "O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!";

struct Case {
    const char* name;
    QByteArray file;
    QString bank, layout;
    TotaisRemessa totals;
    QStringList messages;
};

TotaisRemessa counts(int lanc, int regs, int det, qint64 gerado = 0, qint64 arquivo = 0)
{
    return {gerado, arquivo, regs, lanc, det};
}

TEST(FileCheck, TableOfCases)
{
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
        {"santander: length and total only", cnab240("033", 1, '5'), "33", "", counts(1, 1, 1, 100, 100), {}},
        {"unknown bank and layout: line 1", cnab240("999", 0), "998", "CNAB 999", counts(0, 0, 0), {kLen1}},
        {"totals equal to the cent", cnab240("001", 1), "1", "", counts(5, 4, 1, 12345, 12345), {}},
        {"totals differ", cnab240("001", 1), "1", "", counts(5, 4, 1, 12345, 12346), {kTotal}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verificaArquivoRemessa(c.file, c.bank, c.layout, c.totals), c.messages) << c.name;
}

TEST(FileCheck, ANonNumericTestedFieldStopsWithTheConversionError)
{
    QByteArray f = cnab240("001", 1);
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
    EXPECT_THROW(verificaArquivoRemessa(b, "1", "", counts(5, 4, 1), [&](const QString& m) { vistas << m; }), kf::Error);
    EXPECT_EQ(vistas, QStringList{"Arquivo com erro na linha 5 (Tamanho inválido).\rTente gerá-lo novamente!"});
}

TEST(FileCheck, FillingNeverCuts)
{
    EXPECT_EQ(PreencheZeros("123", 5), "00123");
    EXPECT_EQ(PreencheZeros("123456", 5), "123456");
    EXPECT_EQ(PreencheBrancos("AB", 4), "AB  ");
    EXPECT_EQ(PreencheBrancos("ABCDE", 4), "ABCDE");
}

} // namespace
