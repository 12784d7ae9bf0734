// The CNAB 240 return readers against the database, through the return
// window built as the host builds it: the fresh window, the course of a run
// (table emptied, kind of file, N - 2 limit, ID gaps, rows only in the
// cache), the state rule, the positions of each segment, the differences of
// Bradesco and Real, transfers, the chunked lookups, every stop and mend, a
// failing lookup, and a remittance file read like a return.
#include "retorno_fixture.h"

#include "core/db/query.h"
#include "core/util/conversion_error.h"

#include <QDir>

using namespace kf;
using namespace kf::payment_return;
using kf::test::registro;

namespace {

// The name is only a label for SCOPED_TRACE, so a failure inside a loop over the readers says
// which reader was running.
struct LeitorNomeado {
    const char* nome;
    kf::test::Leitor leitor;
};
// For the tests that expect the same outcome from every reader; where outcomes differ, a test
// lists the readers itself with their own expectations.
const LeitorNomeado kQuatro[] = {{"cnab240", ProcessaRetornoCNAB240},
                                 {"brasil", ProcessaRetornoBrasil},
                                 {"bradescocnab240", ProcessaRetornoBradescoCNAB240},
                                 {"real", ProcessaRetornoReal}};

// This local name hides the fixture of the same name, which the using directive below would
// otherwise bring in, so RetornoTest in the TEST_F lines means this class. It adds nothing to the
// shared fixture.
class RetornoTest : public kf::test::RetornoTest {};

using namespace kf::test;

// SetUp has already called FormCreate and no reader has run, so this is the state every other test
// starts from.
TEST_F(RetornoTest, AFreshWindowAwaitsItsFile)
{
    EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Agendamento"));
    EXPECT_FALSE(form_.b_processa.Enabled);
    EXPECT_EQ(form_.ArquivoAgendamento, 0);
    // Cached updates with three empty statements keep the rows in memory: the update object
    // exists, but it holds no SQL that could write a row back.
    EXPECT_TRUE(form_.Q_Retorno.CachedUpdates());
    ASSERT_NE(form_.Q_Retorno.UpdateObject(), nullptr);
    EXPECT_TRUE(form_.Q_Retorno.UpdateObject()->InsertSQL.isEmpty());
    EXPECT_TRUE(form_.Q_Retorno.UpdateObject()->ModifySQL.isEmpty());
    EXPECT_TRUE(form_.Q_Retorno.UpdateObject()->DeleteSQL.isEmpty());
    EXPECT_TRUE(form_.Q_Retorno.SQLText().contains(QStringLiteral("/*PRG# 3756*/")));
    form_.Q_Retorno.Open();
    // The count has to match before the loop, which addresses the fields by the index of
    // kColunasRetorno. Names and order must both agree with that table.
    ASSERT_EQ(form_.Q_Retorno.FieldCount(), int(kColunasRetorno.size()));
    for (size_t i = 0; i < kColunasRetorno.size(); ++i)
        EXPECT_EQ(form_.Q_Retorno.Fields(int(i)).FieldName().toUpper().toStdString(), std::string(kColunasRetorno[i].nome));
    // The query itself yields one row. A run empties the table first, which is why the row counts
    // in the tests of the readers do not include it.
    EXPECT_EQ(form_.Q_Retorno.RecordCount(), 1);
}

// The row writer gives the table the host's column rules: texts cut to
// their width, numbers from texts (empty stays empty, no number stops), read
// back in plain decimal form; a row not posted is cancelled.
TEST_F(RetornoTest, RowWriterCutsTextsAndTakesNumbers)
{
    // SetUp does not open the query, and the row writer needs an open table to add its row to.
    form_.Q_Retorno.Open();
    {
        // The writer's lifetime is one row: grava posts it, and leaving the block without grava
        // cancels it. The braces therefore belong to the test.
        LinhaRetorno l(form_.Q_Retorno);
        l.texto("TIPO", QStringLiteral("DT"));
        l.texto("FORNECEDOR", QString(30, QLatin1Char('x')));
        l.texto("CAMPO_TOTAL", QString(60, QLatin1Char('y')));
        // BANCO is a numeric column, so "001" reads back as "1". An empty text in CONTA_CORRENTE
        // stays empty and does not turn into 0.
        l.texto("BANCO", QStringLiteral("001"));
        l.texto("CONTA_CORRENTE", QString());
        // The decimal sign in the text is a comma, while the plain form read back uses a point and
        // drops leading and trailing zeros: "0012,50" gives "12.5".
        l.texto("VALOR_DOCUMENTO", QStringLiteral("0012,50"));
        // The argument is in hundredths: 123456789012345 becomes 1234567890123.45, so an amount of
        // 15 digits keeps its last cent.
        l.centavos("VALOR_PAGAMENTO", 123456789012345);
        l.inteiro("ID_TITULO_PAGAR_MODALIDADE", 9001);
        EXPECT_EQ(l.lido("TIPO"), "D");
        EXPECT_EQ(l.lido("FORNECEDOR"), QString(26, QLatin1Char('x')));
        EXPECT_EQ(l.lido("CAMPO_TOTAL"), QString(51, QLatin1Char('y')));
        EXPECT_EQ(l.lido("BANCO"), "1");
        EXPECT_EQ(l.lido("CONTA_CORRENTE"), "");
        EXPECT_EQ(l.lido("VALOR_DOCUMENTO"), "12.5");
        EXPECT_EQ(l.lido("VALOR_PAGAMENTO"), "1234567890123.45");
        EXPECT_EQ(l.lido("ID_TITULO_PAGAR_MODALIDADE"), "9001");
        // The failed conversion throws out of texto but leaves the row open, and grava below can
        // still post it.
        EXPECT_THROW(l.texto("FORMA_PAGAMENTO", QStringLiteral("0X")), ConversionError);
        l.grava();
    }
    // Taken after the post and compared with itself later, because the table also holds the row
    // the query brought.
    const int posted = form_.Q_Retorno.RecordCount();
    {
        // No grava here: the destructor must cancel the row, leaving the count as it was and the
        // table in Browse.
        LinhaRetorno l(form_.Q_Retorno);
        l.texto("TIPO", QStringLiteral("T"));
    }
    EXPECT_EQ(form_.Q_Retorno.RecordCount(), posted);
    EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
}

// The demo files answer batch 1: every reader lists its rows, the file's own
// bank in CODIGO_BANCO, nothing written to the database.
TEST_F(RetornoTest, DemoFilesGiveTheBatchsRows)
{
    // The four lists are whole columns in row order, so a missing, extra or swapped row shows up
    // in each of them.
    struct Caso {
        kf::test::Leitor leitor;
        const char* arquivo;
        QStringList ids, numeros, situacoes, tipos;
    };
    // An ID is given to a record when it is taken, before it is known whether an item exists. That
    // is why Real's list jumps from 1 to 3 and from 3 to 5: the transfer's key and the J-52 record
    // each used up a number without giving a row.
    const Caso casos[] = {
        {ProcessaRetornoCNAB240, "cnab240", {"1", "2", "3", "4", "5"}, {"1001", "505", "1002", "1004", "1003"},
         {"OK", "OK", "OK", "OK", "REJEITADO"}, {"D", "T", "D", "D", "D"}},
        {ProcessaRetornoBrasil, "brasil", {"1", "2", "3", "4", "5"}, {"1001", "505", "1002", "1004", "1003"},
         {"OK", "OK", "OK", "OK", "REJEITADO"}, {"D", "T", "D", "D", "D"}},
        {ProcessaRetornoBradescoCNAB240, "bradescocnab240", {"1", "2", "3", "4", "5"},
         {"1001", "505", "1002", "1004", "1003"}, {"OK", "OK", "OK", "OK", "REJEITADO"}, {"D", "T", "D", "D", "D"}},
        // Real: the transfer's bare key is no item; the J-52 record is taken
        // and finds nothing.
        {ProcessaRetornoReal, "real", {"1", "3", "5", "6"}, {"1001", "1002", "1004", "1003"},
         {"OK", "OK", "OK", "REJEITADO"}, {"D", "D", "D", "D"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // The demo file is read where it lies, so the path goes straight into Edit2 and
        // rodaNoArquivo is used instead of roda, which would write a temporary file.
        form_.Edit2.Text = QStringLiteral(KF_DEMO_RETORNO_DIR "/") + QLatin1String(c.arquivo) + QStringLiteral(".ret");
        ASSERT_EQ(rodaNoArquivo(c.leitor), std::nullopt);
        // A run leaves the cursor on the first row. This has to be checked before coluna, which
        // moves the cursor to the end.
        EXPECT_EQ(form_.Q_Retorno.RecNo(), 1);
        EXPECT_EQ(coluna("ID"), c.ids);
        EXPECT_EQ(coluna("NUMERO_TITULO"), c.numeros);
        EXPECT_EQ(coluna("SITUACAO"), c.situacoes);
        EXPECT_EQ(coluna("TIPO"), c.tipos);
        EXPECT_TRUE(form_.b_processa.Enabled);
        // The run changes the caption: the fresh window shows "Confirmação de Agendamento".
        EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Pagamentos"));
        EXPECT_EQ(form_.ArquivoAgendamento, 0);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.item_pagamento_eletronico WHERE retorno IS NOT NULL"), "0");
}

TEST_F(RetornoTest, RowsOfTheGenericReaderFromThePositions)
{
    // The seven details cover a key without an item, a key without its letter, and the segments A,
    // J, J-52, B, O and N. The batch header's "03" is the form of payment expected below.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D123"), segA("0000000501"), segJ("D502"), segJ52(), segB(),
                                                 segO("D504"), segN("D503")},
                                                "03")),
              std::nullopt);
    // D123 finds no item: a gap at ID 1; the J-52 and the B are not taken.
    ASSERT_EQ(linhas(), 4);
    // D123 used ID 1, while the J-52 and B records used none, so the four rows are numbered 2 to 5
    // without a further gap.
    EXPECT_EQ(coluna("ID"), QStringList({"2", "3", "4", "5"}));
    const auto a = linha(0);
    EXPECT_EQ(a.at("NUMERO_PAGAMENTO"), "0000000501");
    EXPECT_EQ(a.at("FORNECEDOR"), "FAVORECIDO DE DEMONSTRACAO");
    EXPECT_EQ(a.at("BANCO"), "1");
    // The agency is kept as text with its leading zero, whereas bank and account are numbers:
    // "001" becomes 1 and "000000123456" becomes 123456. CAMPO_TOTAL joins the values in these
    // forms.
    EXPECT_EQ(a.at("AGENCIA"), "01234");
    EXPECT_EQ(a.at("DIGITO_AGENCIA"), "5");
    EXPECT_EQ(a.at("CONTA_CORRENTE"), "123456");
    EXPECT_EQ(a.at("DIGITO_CONTA_CORRENTE"), "7");
    EXPECT_EQ(a.at("CAMPO_TOTAL"), "1/01234-5/123456-7");
    // Both amounts come from position 163 (12345 cents). Position 120 holds 11111, so a reader
    // looking at the wrong field would show 111.11.
    EXPECT_EQ(a.at("VALOR_DOCUMENTO"), "123.45");
    EXPECT_EQ(a.at("VALOR_PAGAMENTO"), "123.45");
    EXPECT_EQ(a.at("TIPO_DOCUMENTO"), "0");
    EXPECT_EQ(a.at("FORMA_PAGAMENTO"), "3");
    EXPECT_EQ(a.at("DATA_VENCIMENTO"), "13/03/2025");
    EXPECT_EQ(a.at("DATA_PAGAMENTO"), "14/03/2025");
    EXPECT_EQ(a.at("IR1"), "00");
    EXPECT_EQ(a.at("NUMERO_TITULO"), "1001");
    EXPECT_EQ(a.at("ID_TITULO_PAGAR_MODALIDADE"), "9001");
    EXPECT_EQ(a.at("TIPO"), "D");
    EXPECT_EQ(a.at("CODIGO_BANCO"), "1");
    EXPECT_EQ(a.at("CGC"), "");
    EXPECT_EQ(a.at("PROCESSAR"), "");
    const auto j = linha(1);
    EXPECT_EQ(j.at("NUMERO_PAGAMENTO"), "502");
    // The bank of a boleto is the first three digits of the code at position 18, not the 001 in
    // positions 1 to 3. With no agency or account, the total is made of bank and name.
    EXPECT_EQ(j.at("BANCO"), "237");
    EXPECT_EQ(j.at("AGENCIA"), "");
    EXPECT_EQ(j.at("CAMPO_TOTAL"), "237/CEDENTE DO BOLETO");
    // 256040 cents are 2560.40, and the plain form drops the last zero.
    EXPECT_EQ(j.at("VALOR_PAGAMENTO"), "2560.4");
    EXPECT_EQ(j.at("DATA_VENCIMENTO"), "10/03/2025");
    const auto o = linha(2);
    // Segment O also takes the first three digits of its code as BANCO, here 836. For this value
    // the account fields stay empty and the total uses the name.
    EXPECT_EQ(o.at("BANCO"), "836");
    EXPECT_EQ(o.at("CONTA_CORRENTE"), "");
    EXPECT_EQ(o.at("CAMPO_TOTAL"), "836/CONCESSIONARIA");
    EXPECT_EQ(o.at("VALOR_DOCUMENTO"), "845.1");
    const auto n = linha(3);
    // Segment N has no agency or account, yet its total keeps the separators. Its single date at
    // position 88 fills both the due date and the payment date.
    EXPECT_EQ(n.at("CAMPO_TOTAL"), "237/-/-");
    EXPECT_EQ(n.at("DATA_VENCIMENTO"), "14/03/2025");
    EXPECT_EQ(n.at("DATA_PAGAMENTO"), "14/03/2025");
    // The bank comes from positions 1 to 3 of the record itself: the headers of this file say 001,
    // the N record says 237.
    EXPECT_EQ(n.at("CODIGO_BANCO"), "237");
}

TEST_F(RetornoTest, SegmentOOfBank356TakesTheAccountFromTheBarCode)
{
    // Positions 38-41 and 42-48 of the line are the code's 21st to 31st digits.
    QByteArray codigo = QByteArray("356") + QByteArray(17, '0') + "1234" + "5678901" + QByteArray(13, '0');
    // The code has 44 digits (3 + 17 + 4 + 7 + 13) and starts at position 18, so its 21st digit
    // falls on position 38. The check digits are not in the code, hence the bare hyphens in the
    // total.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segO("D504", codigo)})), std::nullopt);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(linha(0).at("AGENCIA"), "1234");
    EXPECT_EQ(linha(0).at("CONTA_CORRENTE"), "5678901");
    EXPECT_EQ(linha(0).at("CAMPO_TOTAL"), "356/1234-/5678901-");
}

TEST_F(RetornoTest, LongNameIsCutAndTheTotalBuiltFromTheCutName)
{
    // The 30 letters and digits fill positions 62 to 91, right up to the due date. Cut to 26 and
    // put after "237/", they make a total of 30 characters, well below its limit of 51.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segJ("D502", {{62, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"}})})), std::nullopt);
    EXPECT_EQ(linha(0).at("FORNECEDOR"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(linha(0).at("CAMPO_TOTAL"), "237/ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// The state rule on the payment date D and IR1 (generic and Real).
TEST_F(RetornoTest, StateRule)
{
    // An empty expectation stands for a field the reader left unwritten. The date d goes into the
    // field each reader takes as payment date: position 88 of segment N for the generic reader, 94
    // of segment A for Real.
    struct Caso {
        const char* d;
        const char* ocorrencias;
        const char* situacao;    // "" not written
        const char* agendamento; // "" not written
        const char* pagamento;
        const char* situacaoReal;
        const char* agendamentoReal;
    };
    // Only the leading code counts: in "AG00" and "  00" a later 00 does not save the payment. A
    // rejected payment gets no payment date, and a date of zeros leaves state, scheduling flag and
    // date unwritten whatever the code.
    const Caso casos[] = {
        {"14032025", "00", "OK", "0", "14/03/2025", "OK", "0"},
        {"14032025", "BD", "OK", "1", "14/03/2025", "OK", "1"},
        {"14032025", "AG00", "REJEITADO", "0", "", "REJEITADO", "0"},
        {"14032025", "  00", "REJEITADO", "0", "", "REJEITADO", "0"},
        {"00000000", "00", "", "", "", "", ""},
        {"00000000", "AG", "", "", "", "", ""},
        // A blank date is "no date" for the template; Real rejects it.
        {"        ", "AG", "", "", "", "REJEITADO", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.d) + "/" + c.ocorrencias);
        const QByteArray oc = QByteArray(c.ocorrencias).leftJustified(10, ' ');
        // segN takes no overrides, so its record is swapped inside the finished file. The search
        // finds it after the two headers, at offset 484 (2 x 242), and replacing exactly 240 bytes
        // leaves the line end in place.
        ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segN("D503")}).replace(
                           lote({segN("D503")}).indexOf(segN("D503")), 240,
                           registro({{1, "237"}, {8, "3"}, {14, "N"}, {18, doc("D503")}, {88, c.d},
                                     {96, zeros(100, 15)}, {231, oc}}))),
                  std::nullopt);
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(linha(0).at("SITUACAO"), c.situacao);
        EXPECT_EQ(linha(0).at("AGENDAMENTO"), c.agendamento);
        EXPECT_EQ(linha(0).at("DATA_PAGAMENTO"), c.pagamento);
        // Real reads segment A's scheduled date (94-101).
        const QByteArray real = arquivo({cabecalhoArquivo(), cabecalhoLote("01"),
                                         segA("501", {{94, c.d}, {231, oc}}), trailerLote(), trailerArquivo()});
        // Position 155 of this record still holds 14032025, so the cases with a zero date would
        // come out as OK if Real read the date there.
        ASSERT_EQ(roda(ProcessaRetornoReal, real), std::nullopt);
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(linha(0).at("SITUACAO"), c.situacaoReal);
        EXPECT_EQ(linha(0).at("AGENDAMENTO"), c.agendamentoReal);
    }
}

// Which "J" records each reader takes: the record "52" by position 15 and
// 18-19 (generic), by 18-19 alone (Bradesco), or every one (Real).
TEST_F(RetornoTest, RecordFiftyTwoPerReader)
{
    // The J record always names an existing item, so a missing row can only mean that the reader
    // did not take the record.
    struct Caso {
        QByteArray posicao15;
        QByteArray posicoes18;
        int cnab240, bradesco, real; // rows (the record's key is item 502)
    };
    const Caso casos[] = {
        {" ", "52", 0, 0, 1},
        {"0", "52", 1, 0, 1},
        {" ", "23", 1, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.posicao15.toStdString() + c.posicoes18.toStdString());
        const QByteArray j = segJ("D502", {{15, c.posicao15}, {18, c.posicoes18}});
        // Real finds items by the bare number, so it gets the same record with 502 in place of
        // D502.
        const QByteArray jReal = segJ("502", {{15, c.posicao15}, {18, c.posicoes18}});
        // The A record behind the J record is the control: it always gives a row, and its ID tells
        // whether the J record was counted.
        ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({j, segA("D501")})), std::nullopt);
        EXPECT_EQ(linhas(), c.cnab240 + 1);
        // A record not taken does not count: the A row is ID 1 then.
        EXPECT_EQ(coluna("ID").last(), c.cnab240 ? "2" : "1");
        ASSERT_EQ(roda(ProcessaRetornoBradescoCNAB240, lote({j, segA("D501")})), std::nullopt);
        EXPECT_EQ(linhas(), c.bradesco + 1);
        ASSERT_EQ(roda(ProcessaRetornoReal, lote({jReal, segA("501")})), std::nullopt);
        EXPECT_EQ(linhas(), c.real + 1);
    }
}

// The document-number field as each reader reads it.
TEST_F(RetornoTest, KeysPerReader)
{
    // Each reader column holds the NUMERO_PAGAMENTO expected, which is the key in the form that
    // reader keeps it.
    struct Caso {
        QByteArray campo;
        const char* cnab240;  // NUMERO_PAGAMENTO, "-" no row
        const char* bradesco;
        const char* real;
    };
    // Bradesco turns the key into a number and loses the leading zeros, while the others keep the
    // text. The generic reader drops the letter and inner blanks; Real accepts neither. Letters or
    // a number too large for 64 bits give no row, but they do not stop the run.
    const Caso casos[] = {
        {"D501", "501", "501", "-"},
        {"0000000501", "0000000501", "501", "0000000501"},
        {"501", "501", "501", "501"},
        {"5 0 1", "501", "501", "-"},
        {"", "-", "-", "-"},                // Bradesco looks up item 0: none
        {"D99999999999999999999", "-", "-", "-"},
        {"Dabc", "-", "-", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        // An ASSERT inside the lambda leaves only the lambda, so after a failure the remaining
        // readers are still tried.
        const auto confere = [&](kf::test::Leitor leitor, const char* esperado) {
            ASSERT_EQ(roda(leitor, lote({segA(c.campo)})), std::nullopt);
            // Wrapped in QByteArray because comparing two const char pointers with == would
            // compare addresses, not texts.
            if (QByteArray(esperado) == "-") {
                EXPECT_EQ(linhas(), 0);
            } else {
                ASSERT_EQ(linhas(), 1);
                EXPECT_EQ(linha(0).at("NUMERO_PAGAMENTO"), esperado);
                EXPECT_EQ(linha(0).at("NUMERO_TITULO"), "1001");
            }
        };
        confere(ProcessaRetornoCNAB240, c.cnab240);
        confere(ProcessaRetornoBradescoCNAB240, c.bradesco);
        confere(ProcessaRetornoReal, c.real);
    }
    // Bradesco's item 0: a field without digits finds it.
    exec("INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_titulo_pagar) VALUES (0, 320, 1001)");
    ASSERT_EQ(roda(ProcessaRetornoBradescoCNAB240, lote({segA("        ")})), std::nullopt);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(linha(0).at("NUMERO_PAGAMENTO"), "0");
    // The generic reader gives no row for a blank field, even now that an item 0 exists.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("        ")})), std::nullopt);
    EXPECT_EQ(linhas(), 0);
}

TEST_F(RetornoTest, RealTakesTheScheduledAmountAndDateAndSkipsTheFirstLine)
{
    // The first line, a detail of item 501, is passed over.
    const QByteArray f = arquivo({segA("501"), cabecalhoLote("01"), segA("502"), trailerLote(), trailerArquivo()});
    // Had the first line been read, there would be two rows and the item 502 would have ID 2.
    ASSERT_EQ(roda(ProcessaRetornoReal, f), std::nullopt);
    ASSERT_EQ(linhas(), 1);
    const auto r = linha(0);
    EXPECT_EQ(r.at("NUMERO_TITULO"), "1002");
    // Real reads the amount at position 120 (11111 cents) and the date at 94, not the 12345 at 163
    // and the 14/03 at 155 that the generic reader uses. The one date fills both date columns.
    EXPECT_EQ(r.at("VALOR_DOCUMENTO"), "111.11");
    EXPECT_EQ(r.at("DATA_VENCIMENTO"), "13/03/2025");
    EXPECT_EQ(r.at("DATA_PAGAMENTO"), "13/03/2025");
    EXPECT_EQ(r.at("ID"), "1");
}

TEST_F(RetornoTest, AmountsAndDueDates)
{
    struct Caso {
        QByteArray valor, vencimento;
        const char* valorLido;
        const char* vencimentoLido;
    };
    // A due date that is zero, blank, impossible (31 February) or not numeric just stays empty.
    // The payment date is stricter: an impossible one stops the run, as StopsNameTheLine shows.
    const Caso casos[] = {
        {zeros(12345, 15), "13032025", "123.45", "13/03/2025"},
        {zeros(1, 15), "00000000", "0.01", ""},
        {"999999999999999", "31022025", "9999999999999.99", ""},
        {zeros(100, 15), "        ", "1", ""},
        {zeros(0, 15), "1303202X", "0", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D501", {{163, c.valor}, {94, c.vencimento}})})),
                  std::nullopt);
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(linha(0).at("VALOR_DOCUMENTO"), c.valorLido);
        EXPECT_EQ(linha(0).at("VALOR_PAGAMENTO"), c.valorLido);
        EXPECT_EQ(linha(0).at("DATA_VENCIMENTO"), c.vencimentoLido);
    }
}

TEST_F(RetornoTest, BatchHeaderGivesTheFormOfPaymentOfTheRecordsAfterIt)
{
    // The first detail stands before any batch header, so its form of payment is empty. Each later
    // one takes the form from the header last read, 3 and then 41.
    const QByteArray f = arquivo({cabecalhoArquivo(), segA("D501"), cabecalhoLote("03"), segA("D502"), trailerLote(),
                                  cabecalhoLote("41"), segA("D503"), trailerLote(), trailerArquivo()});
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, f), std::nullopt);
    EXPECT_EQ(coluna("FORMA_PAGAMENTO"), QStringList({"", "3", "41"}));
}

TEST_F(RetornoTest, TheTableIsEmptiedAndTwoRunsShareTheWindow)
{
    // These two rows must be gone after the next run, which has no details of its own to put in
    // their place.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D501"), segA("D502")})), std::nullopt);
    ASSERT_EQ(linhas(), 2);
    // Only header and trailers: empty, still enabled.
    ASSERT_EQ(roda(ProcessaRetornoBradescoCNAB240, lote({})), std::nullopt);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(form_.b_processa.Enabled);
    ASSERT_EQ(roda(ProcessaRetornoReal, lote({segA("503")})), std::nullopt);
    EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"1003"}));
    // Rows are in the cache only.
    EXPECT_TRUE(form_.Q_Retorno.UpdatesPending());
}

TEST_F(RetornoTest, DuplicatesGapsAndReturnedItems)
{
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento = 503");
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'X' WHERE sequencial_item_pagamento = 504");
    // An item whose retorno is 'O' is no longer listed, while one with 'X' still is. D999 and D503
    // use up the IDs 2 and 3 without a row, and the repeated D501 gives a second row of its own.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240,
                   lote({segA("D501"), segA("D999"), segA("D503"), segA("D504"), segA("D501")})),
              std::nullopt);
    EXPECT_EQ(coluna("ID"), QStringList({"1", "4", "5"}));
    EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"1001", "1004", "1001"}));
}

// The lookups in chunks give the rows one lookup per record gives.
TEST_F(RetornoTest, ChunkedLookupsGiveTheSameRows)
{
    // Eleven records with repeated keys, both kinds of item and two keys without an item (D777 and
    // D888), hence the nine rows expected.
    std::vector<QByteArray> detalhes;
    for (const char* k : {"D504", "D501", "D777", "D501", "D503", "T505", "D502", "D504", "T505", "D888", "D502"})
        detalhes.push_back(segA(k));
    PerfilRetorno umPorUm = perfilCNAB240();
    // One key per lookup is the plain reading that the larger chunks are measured against.
    umPorUm.chavesPorConsulta = 1;
    ASSERT_EQ(roda(umPorUm, lote(detalhes)), std::nullopt);
    // Whole rows are kept, IDs included, so a chunk that changed the order, the gaps or the
    // handling of repeated keys would show.
    const QStringList esperado = tabela();
    ASSERT_EQ(esperado.size(), 9);
    // 2 and 3 spread the keys over several lookups; 250 is more than the file has, so they all fit
    // in one.
    for (int n : {2, 3, 250}) {
        SCOPED_TRACE(n);
        PerfilRetorno p = perfilCNAB240();
        p.chavesPorConsulta = n;
        ASSERT_EQ(roda(p, lote(detalhes)), std::nullopt);
        EXPECT_EQ(tabela(), esperado);
    }
}

TEST_F(RetornoTest, TransferKeysAreMatchedAmongTheTransfers)
{
    // A title item with the transfer's number must not be taken for it.
    exec("INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_titulo_pagar) VALUES (506, 320, 1001)");
    // The number 506 now belongs to a title item and to a transfer, and only the letter of the key
    // tells them apart.
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_conta_destino, valor) VALUES (506, 1, 11, 10)");
    // Real is left out because it does not accept keys with a letter.
    for (kf::test::Leitor l : {ProcessaRetornoCNAB240, ProcessaRetornoBrasil, ProcessaRetornoBradescoCNAB240}) {
        ASSERT_EQ(roda(l, lote({segA("T505"), segA("T506"), segA("D506"), segA("T501")})), std::nullopt);
        // T501 gives no row: 501 exists only as a title item, and a T key is not looked up there.
        EXPECT_EQ(coluna("TIPO"), QStringList({"T", "T", "D"}));
        EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"505", "506", "1001"}));
        // A transfer's modality is written as 0. The title item 506 was inserted without one, so
        // its column is empty.
        EXPECT_EQ(coluna("ID_TITULO_PAGAR_MODALIDADE"), QStringList({"0", "0", ""}));
    }
    // The mark 'O' hides a returned transfer just as it hides a returned title item.
    exec("UPDATE kepra_fin.item_pagamento_transferencia SET retorno = 'O' WHERE sequencial_item_pagamento = 505");
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("T505")})), std::nullopt);
    EXPECT_EQ(linhas(), 0);
}

TEST_F(RetornoTest, RealStopsOnABareKeyOfATitleAndATransferOfOneBatch)
{
    // Title item 502 is also in batch 1, so the bare key 502 now fits two items of the same batch
    // and Real cannot choose.
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_conta_destino, valor) VALUES (502, 1, 11, 10)");
    const auto erro = roda(ProcessaRetornoReal, lote({segA("501"), segA("502")}));
    ASSERT_TRUE(erro);
    EXPECT_EQ(*erro, QStringLiteral("Linha 4: o número 502 é de um título e de uma transferência do pagamento 1; "
                                    "o registro é ambíguo e não foi listado!"));
    EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"1001"}));
    EXPECT_FALSE(form_.b_processa.Enabled);
    // In another batch it is no clash: the title's item is listed.
    exec("UPDATE kepra_fin.item_pagamento_transferencia SET sequencial_pagamento = 320 WHERE sequencial_item_pagamento = 502");
    ASSERT_EQ(roda(ProcessaRetornoReal, lote({segA("501"), segA("502")})), std::nullopt);
    EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"1001", "1002"}));
}

// Each stop names its line; rows before stay, the row being filled is
// cancelled, b_processa stays disabled even after an enabled run.
TEST_F(RetornoTest, StopsNameTheLine)
{
    struct Caso {
        QByteArray registro;
        QString mensagem;
    };
    const Caso casos[] = {
        {segA("D502", {{163, "00000000001234X"}}), "Linha 4: '00000000001234X' não é um valor inteiro válido"},
        {segA("D502", {{163, QByteArray(15, ' ')}}), "Linha 4: '' não é um valor inteiro válido"},
        {segA("D502", {{1, "0X1"}}), "Linha 4: '0X1' não é um valor inteiro válido"},
        {segA("D502", {{155, "31022025"}}), "Linha 4: '31022025' não é uma data válida"},
        {segA("D502", {{231, "BD"}, {155, "1403202 "}}), "Linha 4: '1403202' não é uma data válida"},
        {segA("D502", {{21, "0A1"}}), "Linha 4: '0A1' não é um valor numérico válido"},
        {segA("D502", {{30, "00001234-567"}}), "Linha 4: '00001234-567' não é um valor numérico válido"},
        {segA("D502", {{21, "0A1"}}), "Linha 4: '0A1' não é um valor numérico válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // A good run first, so that b_processa is enabled and the check at the end proves that the
        // failing run disabled it.
        ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D501")})), std::nullopt);
        ASSERT_TRUE(form_.b_processa.Enabled);
        const auto erro = roda(ProcessaRetornoCNAB240, lote({segA("D501"), c.registro, segA("D503")}));
        ASSERT_TRUE(erro);
        EXPECT_EQ(*erro, c.mensagem);
        // Only the record before the bad one remains: the row of D502 was cancelled, and D503
        // behind it was not reached.
        EXPECT_EQ(coluna("NUMERO_TITULO"), QStringList({"1001"}));
        EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
    // A bad amount or date of a record that finds no item stops nothing.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D999", {{163, "XXX"}, {155, "99999999"}}), segA("D501")})),
              std::nullopt);
    // The record of D999 still counted as ID 1, although its amount and date were not looked at.
    EXPECT_EQ(coluna("ID"), QStringList({"2"}));
    // With a rejecting code the payment date is not read.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, lote({segA("D501", {{155, "3102XXXX"}, {231, "AG"}})})), std::nullopt);
    EXPECT_EQ(coluna("SITUACAO"), QStringList({"REJEITADO"}));
}

TEST_F(RetornoTest, FileStops)
{
    form_.Edit2.Text = QString();
    auto erro = rodaNoArquivo(ProcessaRetornoCNAB240);
    ASSERT_TRUE(erro);
    EXPECT_EQ(*erro, QStringLiteral("Arquivo de retorno não informado!"));
    form_.Edit2.Text = dir_.filePath(QStringLiteral("nao_existe.ret"));
    erro = rodaNoArquivo(ProcessaRetornoReal);
    ASSERT_TRUE(erro);
    // Only the start is compared, because the reason after the colon is not fixed by this test.
    EXPECT_TRUE(erro->startsWith(QStringLiteral("Não foi possível ler o arquivo de retorno ") + form_.Edit2.Text + ": "))
        << erro->toStdString();
    // The path exists but is a directory, so it must end in the same message as a missing file.
    form_.Edit2.Text = dir_.path();
    erro = rodaNoArquivo(ProcessaRetornoBradescoCNAB240);
    ASSERT_TRUE(erro);
    EXPECT_TRUE(erro->startsWith(QStringLiteral("Não foi possível ler o arquivo de retorno "))) << erro->toStdString();
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(form_.b_processa.Enabled);
}

// N - 2 limit: a file of taken records only leaves its last two unread,
// which the run refuses to hide.
TEST_F(RetornoTest, IncompleteFileStopsAtTheFirstUnreadRecord)
{
    const auto erro = roda(ProcessaRetornoCNAB240, arquivo({segA("D501"), segA("D502"), segA("D503"), segA("D504")}));
    ASSERT_TRUE(erro);
    EXPECT_EQ(*erro, QStringLiteral("Arquivo de retorno incompleto: a linha 3 não foi lida!"));
    EXPECT_FALSE(form_.b_processa.Enabled);
    // Unread lines that hold no payment are no fault.
    ASSERT_EQ(roda(ProcessaRetornoCNAB240, arquivo({segA("D501"), segA("D502"), trailerLote(), trailerArquivo()})),
              std::nullopt);
    EXPECT_EQ(linhas(), 2);
    // Real counts its first line among the N.
    ASSERT_TRUE(roda(ProcessaRetornoReal, arquivo({cabecalhoArquivo(), segA("501"), segA("502")})));
}

TEST_F(RetornoTest, AFailingLookupStopsWithTheDatabasesMessage)
{
    // Renaming a column that the lookup uses makes the statement itself fail, which differs from a
    // lookup that finds nothing.
    exec("ALTER TABLE kepra_fin.item_pagamento_eletronico RENAME COLUMN retorno TO retorno_antigo");
    for (const LeitorNomeado& l : kQuatro) {
        SCOPED_TRACE(l.nome);
        // Both key forms are in the file so that each reader has a key to look up: Real passes
        // over D501 and would otherwise send no query.
        const auto erro = roda(l.leitor, lote({segA("D501"), segA("501")}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->contains(QStringLiteral("retorno"))) << erro->toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

// A remittance file is read like a return: its items are listed, without
// payment dates (the remittance carries none in the effective date field).
TEST_F(RetornoTest, ARemittanceFileIsReadLikeAReturn)
{
    QFile f(QStringLiteral(KF_REMESSA_GOLDEN));
    // Without this stop an unreadable file would yield empty bytes, and the readers would be run
    // on nothing.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray remessa = f.readAll();
    for (const LeitorNomeado& l : kQuatro) {
        SCOPED_TRACE(l.nome);
        // roda works on a temporary copy of the bytes, so the reference file itself is not
        // touched.
        ASSERT_EQ(roda(l.leitor, remessa), std::nullopt);
        EXPECT_TRUE(form_.b_processa.Enabled);
        // No row may claim a payment. The state is either unwritten, for want of a date, or
        // REJEITADO where a reader finds a date but no accepting code, as Real can with the
        // scheduled date.
        for (const QString& s : coluna("SITUACAO"))
            EXPECT_TRUE(s.isEmpty() || s == "REJEITADO") << s.toStdString();
    }
}

} // namespace
