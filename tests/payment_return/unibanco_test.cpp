// The Unibanco reader: the columns of each record type and kind, PROCESSAR,
// the state rule on IR1 and PROCESSAR, the two-digit years in the century
// window with a fixed today, records passed over, reading to the end, and
// the kind of file a run sets for the window.
#include "proprios_fixture.h"

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

using Colunas = std::map<QString, QString>;

class UnibancoTest : public ProprioTest {};

// As each case is a file with a single record, the row checked is row 0.
TEST_F(UnibancoTest, EachRecordGivesItsColumns)
{
    struct Caso {
        const char* nome;
        QByteArray linha;
        Colunas esperado;
    };
    // PROCESSAR is "1" for code 22 or 17 in type 1 and for 52 in type 2. With a payment, a filled
    // IR1 gives REJEITADO whatever PROCESSAR is; an empty IR1 gives OK when PROCESSAR is "1" and
    // an empty state when it is "0". With a zeroed payment date the state stays empty even if
    // there is a code. Kind '9' reads IR1 at 378 and its other codes at 380 and from 383, while
    // kinds '0' and '7' start at 384 and go on at 400. Its case is OK despite four filled codes,
    // because only IR1 decides.
    const Caso casos[] = {
        {"tipo 1 com 22", unibanco1("501", "22"),
         {{"ID", "1"}, {"SITUACAO", "OK"}, {"CGC", ""}, {"FORNECEDOR", "ACOUGUE SAO JOAO LTDA"}, {"BANCO", "341"},
          {"AGENCIA", "1234"}, {"DIGITO_AGENCIA", ""}, {"CONTA_CORRENTE", "56789"}, {"DIGITO_CONTA_CORRENTE", "2"},
          {"CAMPO_TOTAL", "341/1234/56789-2/ACOUGUE SAO JOAO LTDA"}, {"NUMERO_PAGAMENTO", "0000000501"},
          {"VALOR_DOCUMENTO", "15000"}, {"VALOR_PAGAMENTO", "14999"}, {"TIPO_DOCUMENTO", "0"}, {"FORMA_PAGAMENTO", ""},
          {"DATA_VENCIMENTO", "14/03/2025"}, {"DATA_PAGAMENTO", "14/03/2025"}, {"IR1", ""}, {"IR5", ""},
          {"NUMERO_TITULO", "1001"}, {"TIPO", "D"}, {"CODIGO_BANCO", "409"}, {"ID_TITULO_PAGAR_MODALIDADE", "9001"},
          {"PROCESSAR", "1"}, {"AGENDAMENTO", ""}}},
        {"tipo 1 com 17", unibanco1("501", "17"), {{"SITUACAO", "OK"}, {"PROCESSAR", "1"}}},
        {"tipo 1 com 52", unibanco1("501", "52"), {{"SITUACAO", ""}, {"PROCESSAR", "0"}, {"DATA_PAGAMENTO", ""}}},
        {"tipo 1 sem pagamento", unibanco1("501", "22", {{378, "000000"}}), {{"SITUACAO", ""}, {"PROCESSAR", "1"}}},
        {"tipo 2 conta, 52", unibanco2('0', "504", "52"),
         {{"SITUACAO", "OK"}, {"FORNECEDOR", "DISTRIBUIDORA SUL"}, {"BANCO", "237"}, {"AGENCIA", "0567"},
          {"DIGITO_AGENCIA", "4"}, {"CONTA_CORRENTE", "98765"}, {"DIGITO_CONTA_CORRENTE", "5"},
          {"CAMPO_TOTAL", "237/0567-4/98765-5"}, {"NUMERO_PAGAMENTO", "000000000000504"}, {"VALOR_DOCUMENTO", "2560.4"},
          {"VALOR_PAGAMENTO", "2560.4"}, {"DATA_VENCIMENTO", "01/02/2024"}, {"DATA_PAGAMENTO", "01/02/2024"},
          {"PROCESSAR", "1"}, {"NUMERO_TITULO", "1004"}}},
        {"tipo 2 conta, BD", unibanco2('0', "504", "52", {{384, "BD"}}),
         {{"SITUACAO", "REJEITADO"}, {"IR1", "BD"}, {"DATA_PAGAMENTO", ""}, {"PROCESSAR", "1"}}},
        {"tipo 2 conta, 00", unibanco2('0', "504", "00"), {{"SITUACAO", ""}, {"PROCESSAR", "0"}}},
        {"tipo 2 sem pagamento, com codigo", unibanco2('0', "504", "52", {{351, "000000"}, {384, "AG"}}),
         {{"SITUACAO", ""}, {"IR1", "AG"}}},
        {"tipo 2 codigos", unibanco2('7', "504", "00", {{384, "AABBCC"}, {400, "DDEE"}}),
         {{"SITUACAO", "REJEITADO"}, {"IR1", "AA"}, {"IR2", "BB"}, {"IR3", "CC"}, {"IR4", "DD"}, {"IR5", "EE"}}},
        {"tipo 2 sem agencia", unibanco2('9', "502", "52", {{378, "  BB"}, {383, "CCDDEE"}}),
         {{"SITUACAO", "OK"}, {"BANCO", "237"}, {"AGENCIA", ""}, {"DIGITO_AGENCIA", ""}, {"CONTA_CORRENTE", ""},
          {"DIGITO_CONTA_CORRENTE", ""}, {"CAMPO_TOTAL", "237/DISTRIBUIDORA SUL"}, {"NUMERO_PAGAMENTO", "000000000000502"},
          {"IR1", ""}, {"IR2", "BB"}, {"IR3", "CC"}, {"IR4", "DD"}, {"IR5", "EE"}, {"DATA_PAGAMENTO", "01/02/2024"}}},
        {"tipo 2 sem agencia, sem pagamento", unibanco2('9', "502", "52", {{100, "000000"}}), {{"SITUACAO", ""}}},
        {"tributo GPS", unibanco2('6', "503", "52"),
         {{"SITUACAO", "OK"}, {"FORNECEDOR", "RECEITA FEDERAL DO BRASIL"}, {"BANCO", "409"}, {"AGENCIA", "0123"},
          {"DIGITO_AGENCIA", ""}, {"CONTA_CORRENTE", "456789"}, {"DIGITO_CONTA_CORRENTE", "1"},
          {"CAMPO_TOTAL", "409/GPS/RECEITA FEDERAL DO BRASIL"}, {"NUMERO_PAGAMENTO", "00000000503"},
          {"DATA_VENCIMENTO", "15/03/2024"}, {"DATA_PAGAMENTO", "15/03/2024"}}},
        {"tributo DARF", unibanco2('6', "503", "52", {{334, "1"}}), {{"CAMPO_TOTAL", "409/DARF/RECEITA FEDERAL DO BRASIL"}}},
        {"tributo sem tipo", unibanco2('6', "503", "52", {{334, "3"}}), {{"CAMPO_TOTAL", ""}}},
        // Kind "6" has no payment date: its "000000" at 100-105 does not count.
        {"tributo sempre julgado", unibanco2('6', "503", "00", {{100, "000000"}, {384, "AG"}}),
         {{"SITUACAO", "REJEITADO"}}},
        {"vencimento invalido sem julgamento", unibanco2('0', "504", "00", {{253, "310224"}}),
         {{"DATA_VENCIMENTO", ""}, {"SITUACAO", ""}}},
        {"banco 0409", unibanco2('0', "504", "52", {{44, "0409"}}), {{"BANCO", "409"}, {"CAMPO_TOTAL", "409/0567-4/98765-5"}}},
    };
    for (const Caso& c : casos) {
        // Names the case in a failure, as the loop shares its assertions.
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(roda(ProcessaRetornoUnibanco, unibanco({c.linha})), std::nullopt);
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(colunas(0, c.esperado), texto(c.esperado));
    }
}

// Two-digit years fall in the hundred years that start 50 years before today.
TEST_F(UnibancoTest, CenturyWindowFollowsToday)
{
    // hoje is the day that the reader is told it is; vencimento goes into the record at 253.
    struct Caso {
        QDate hoje;
        QByteArray vencimento; // DDMMYY
        const char* esperado;
    };
    // The window goes by whole years and not by days. In 2026 it runs from 1976 to 2075, so "76"
    // is 1976 even for 1 February, which lies more than 50 years before 19 December 2026, and "75"
    // is 2075. In 2051 it runs from 2001 to 2100, so "00" moves from 2000 to 2100; 2100 is not a
    // leap year, and 29 February then gives an empty date.
    const Caso casos[] = {
        {{2026, 12, 19}, "010276", "01/02/1976"}, {{2026, 12, 19}, "010275", "01/02/2075"},
        {{2026, 12, 19}, "010200", "01/02/2000"}, {{2026, 1, 1}, "311299", "31/12/1999"},
        {{2051, 6, 1}, "010201", "01/02/2001"},   {{2051, 6, 1}, "010200", "01/02/2100"},
        {{2026, 12, 19}, "290200", "29/02/2000"}, {{2051, 6, 1}, "290200", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vencimento.toStdString());
        // Replaces the reader's source of today, so the results do not change with the day on
        // which the test runs.
        setHojeRetorno([&] { return c.hoje; });
        // Code "00" keeps the record without a state. With "52" an impossible due date would stop
        // the reading, and the last case could not show its empty column.
        ASSERT_EQ(roda(ProcessaRetornoUnibanco, unibanco({unibanco2('0', "504", "00", {{253, c.vencimento}})})), std::nullopt);
        EXPECT_EQ(coluna("DATA_VENCIMENTO"), QStringList{QString::fromLatin1(c.esperado)});
    }
}

// Lines of other types add no row and no ordinal; records not found use
// theirs; the reading goes to the end of the file, past the trailer.
TEST_F(UnibancoTest, OrdinalsAndReadingToTheEnd)
{
    // Ordinals go to the type 1 and type 2 records: the first 501 is 1, the unlisted kind 2,
    // "+501" is 3, "50 4" is 4, 999 is 5 and the record past the trailer 6. The header, the type 5
    // line and the trailer take none.
    const QByteArray bytes = arquivo({
        unibancoCabecalho(),
        unibanco1("501", "22"),
        registro({{1, "5"}}, 500),
        unibanco2('5', "504", "52"),            // kind not listed: no key
        unibanco1("+501", "22"),                // no number
        unibanco2('0', "50 4", "52"),           // no number
        unibanco1("999", "22"),                 // no item
        unibancoTrailer(),
        unibanco2('0', "504", "52"),
    });
    ASSERT_EQ(roda(ProcessaRetornoUnibanco, bytes), std::nullopt);
    // The "6" proves two things at once: the four records without a row used their ordinals, and
    // the trailer did not end the reading.
    EXPECT_EQ(coluna("ID"), (QStringList{"1", "6"}));
    EXPECT_TRUE(form_.b_processa.Enabled);
}

TEST_F(UnibancoTest, StopsNameTheirLine)
{
    // In order: a letter in an amount of type 1, blanks for the number at 66, 31 February as due
    // date, a letter in the bank and a hyphen in the account. Blanks stop this reader, whereas the
    // Safra reader takes a blank document amount as 0. The due date stops it only because the code
    // is "52"; the same date with "00" gives an empty column.
    const QByteArray casos[] = {
        unibanco1("502", "22", {{405, "00000000A2345"}}),
        unibanco2('0', "502", "52", {{66, QByteArray(13, ' ')}}),
        unibanco2('0', "502", "52", {{253, "310224"}}),
        unibanco2('0', "502", "52", {{44, "02X7"}}),
        unibanco1("502", "17", {{199, "05-789"}}),
    };
    for (const QByteArray& l : casos) {
        const auto erro = roda(ProcessaRetornoUnibanco, unibanco({unibanco1("501", "22"), l, unibanco1("503", "22")}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith(QStringLiteral("Linha 3: "))) << erro->toStdString();
        EXPECT_EQ(coluna("ID"), QStringList{"1"});
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

// In one window after a scheduling file; a remittance file is read like a
// return; an empty table still enables the button.
TEST_F(UnibancoTest, KindCaptionAndButton)
{
    // Starts from what a scheduling file leaves, so the values checked below must come from this
    // run.
    form_.ArquivoAgendamento = 1;
    form_.Label8.Caption = QStringLiteral("Confirmação de Agendamento");
    // A header and a trailer with nothing between them is a complete reading, so the button is
    // enabled although there is nothing to process.
    ASSERT_EQ(roda(ProcessaRetornoUnibanco, unibanco({})), std::nullopt);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(form_.b_processa.Enabled);
    EXPECT_EQ(form_.ArquivoAgendamento, 0);
    EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Pagamentos"));
    // Here the header's second column holds "1". The record is still listed and no message is
    // shown, unlike the Safra reader, which refuses a remittance.
    ASSERT_EQ(roda(ProcessaRetornoUnibanco, arquivo({registro({{1, "0"}, {2, "1"}}, 500), unibanco1("501", "22"),
                                                      unibancoTrailer()})),
              std::nullopt);
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(UnibancoTest, FileReadAgainAfterItsItemsWereReturned)
{
    // One record of each type, both looked up among the electronic items.
    ASSERT_EQ(roda(ProcessaRetornoUnibanco, unibanco({unibanco1("501", "22"), unibanco2('9', "502", "52")})), std::nullopt);
    EXPECT_EQ(coluna("ID"), (QStringList{"1", "2"}));
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento = 501");
    ASSERT_EQ(rodaNoArquivo(ProcessaRetornoUnibanco), std::nullopt);
    // Item 502 keeps ID "2", since the record of 501 still takes ordinal 1 when its item is no
    // longer found.
    EXPECT_EQ(coluna("ID"), QStringList{"2"});
}

} // namespace
