// The Bradesco PagFor reader: the columns of a record, the three roads of a
// lookup (transfer, tracking code and Q_LocalizaPagamento, payment item),
// the state rule on its fixed code lists by kind of file, the button rule,
// the stops and the refusal of a remittance file.
#include "proprios_fixture.h"

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

using Colunas = std::map<QString, QString>;

// Title 1002 gets a tracking code on top of the common test data, because the boleto cases look it
// up by "RASTRO502" and not by the number of its item, 502.
class PagforTest : public ProprioTest {
protected:
    void SetUp() override
    {
        ProprioTest::SetUp();
        exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_rastreamento = 'RASTRO502' "
             "WHERE sequencial_titulo_pagar = 1002");
    }
};

TEST_F(PagforTest, EachRecordGivesItsColumns)
{
    struct Caso {
        const char* nome;
        QByteArray linha;
        Colunas esperado;
    };
    // The amounts carry two implied decimals: 0001234567 at column 195 gives 12345.67, and 1234500
    // at 205 gives 12345, without trailing zeros. The first letter of the payment number becomes
    // TIPO and is taken off the key, so "D501" gives D and 501; a key without a letter gives X.
    // Leading zeros go from the account but stay in the agency, "01234".
    const Caso casos[] = {
        {"titulo com letra D", pagforDetalhe("D501", "01", "BW"),
         {{"ID", "1"}, {"SITUACAO", "OK"}, {"CGC", "011222333000181"}, {"FORNECEDOR", "ACOUGUE SAO JOAO LTDA"},
          {"BANCO", "341"}, {"AGENCIA", "01234"}, {"DIGITO_AGENCIA", "0"}, {"CONTA_CORRENTE", "56789"},
          {"DIGITO_CONTA_CORRENTE", "12"}, {"CAMPO_TOTAL", "341/01234-0/56789-12"}, {"NUMERO_PAGAMENTO", "501"},
          {"VALOR_DOCUMENTO", "12345.67"}, {"VALOR_PAGAMENTO", "12345"}, {"TIPO_DOCUMENTO", "1"},
          {"FORMA_PAGAMENTO", "1"}, {"DATA_VENCIMENTO", "14/03/2025"}, {"DATA_PAGAMENTO", "14/03/2025"},
          {"IR1", "BW"}, {"IR2", ""}, {"NUMERO_TITULO", "4521/1"}, {"TIPO", "D"}, {"CODIGO_BANCO", ""},
          {"ID_TITULO_PAGAR_MODALIDADE", "9001"}, {"PROCESSAR", ""}, {"AGENDAMENTO", ""}}},
        {"sem letra", pagforDetalhe("501", "01", "BW"), {{"TIPO", "X"}, {"NUMERO_PAGAMENTO", "501"}}},
        {"transferencia", pagforDetalhe("T505", "01", "BW"),
         {{"TIPO", "T"}, {"NUMERO_PAGAMENTO", "505"}, {"ID_TITULO_PAGAR_MODALIDADE", "0"}}},
        {"boleto por rastreamento", pagforDetalhe("DRASTRO502", "30", "HF"),
         {{"TIPO", "D"}, {"NUMERO_PAGAMENTO", "502"}, {"ID_TITULO_PAGAR_MODALIDADE", "9002"}, {"FORMA_PAGAMENTO", "30"},
          {"SITUACAO", "OK"}}},
        {"boleto sem letra", pagforDetalhe("RASTRO502", "30", "BW"), {{"TIPO", "X"}, {"NUMERO_PAGAMENTO", "502"}}},
        {"vencimento zerado", pagforDetalhe("D501", "01", "BW", {{166, "00000000"}}), {{"DATA_VENCIMENTO", ""}}},
        {"vencimento invalido", pagforDetalhe("D501", "01", "BW", {{166, "20250230"}}), {{"DATA_VENCIMENTO", ""}}},
        {"codigo na quinta posicao", pagforDetalhe("D501", "01", "AAABCCDDHF"),
         {{"SITUACAO", "OK"}, {"IR1", "AA"}, {"IR5", "HF"}}},
        {"BD num arquivo de pagamentos", pagforDetalhe("D501", "01", "BD"),
         {{"SITUACAO", "REJEITADO"}, {"DATA_PAGAMENTO", ""}}},
        {"pagamento zerado", pagforDetalhe("D501", "01", "BW", {{266, "00000000"}}),
         {{"SITUACAO", ""}, {"DATA_PAGAMENTO", ""}}},
        {"pagamento em branco, rejeitado", pagforDetalhe("D501", "01", "AJ", {{266, "        "}}),
         {{"SITUACAO", "REJEITADO"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(roda(ProcessaRetornoBradesco, pagfor({c.linha})), std::nullopt);
        ASSERT_EQ(linhas(), 1);
        // Only the columns named by the case are compared, so the short cases say nothing of the
        // others. Comparing one text makes a failure print all of those columns together.
        EXPECT_EQ(colunas(0, c.esperado), texto(c.esperado));
    }
}

// The state rule, by kind of file and the codes in any of the five places,
// and the button at the end.
TEST_F(PagforTest, StateRuleByKindOfFile)
{
    struct Caso {
        const char* tipo;
        QByteArray codigos;
        const char* situacao;
        bool botao; // a file of that one record
    };
    // One listed code in one of the five places is enough: "HFBW" is OK in kind 1 though BW alone
    // is rejected there. Kind 1 accepts BD, HA and HF; the other kinds accept BW and HF and reject
    // BD and HA. The button is off only for a kind 1 file whose record is OK; a rejected
    // scheduling turns it on.
    const Caso casos[] = {
        {"1", "BD", "OK", false},         {"1", "AABD", "OK", false},     {"1", "HA", "OK", false},
        {"1", "BW", "REJEITADO", true},   {"1", "AABBCCDDHF", "OK", false}, {"1", "HFBW", "OK", false},
        {"1", "", "REJEITADO", true},     {"2", "BW", "OK", true},        {"2", "HF", "OK", true},
        {"2", "BD", "REJEITADO", true},   {"2", "HA", "REJEITADO", true}, {"0", "BW", "OK", true},
        {"3", "BD", "REJEITADO", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codigos.toStdString());
        ASSERT_EQ(roda(ProcessaRetornoBradesco, pagfor({pagforDetalhe("D501", "01", c.codigos)}, c.tipo)), std::nullopt);
        EXPECT_EQ(coluna("SITUACAO"), QStringList{QString::fromLatin1(c.situacao)});
        EXPECT_EQ(form_.b_processa.Enabled, c.botao);
        // The digit of the header is kept as a number, also for the kinds 0 and 3, while the
        // caption only tells kind 1 from the rest.
        EXPECT_EQ(form_.ArquivoAgendamento, QByteArray(c.tipo).toInt());
        EXPECT_EQ(form_.Label8.Caption, QByteArray(c.tipo) == "1" ? QStringLiteral("Confirmação de Agendamento")
                                                                  : QStringLiteral("Confirmação de Pagamentos"));
    }
}

TEST_F(PagforTest, ButtonOfAFileWithoutDetails)
{
    // With no record there is no rejected scheduling, so kind 1 leaves the button off and kind 2
    // leaves it on.
    for (const char* tipo : {"1", "2"}) {
        SCOPED_TRACE(tipo);
        ASSERT_EQ(roda(ProcessaRetornoBradesco, pagfor({}, tipo)), std::nullopt);
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(form_.b_processa.Enabled, QByteArray(tipo) != "1");
    }
    // Without a payment date a record is no rejected scheduling.
    ASSERT_EQ(roda(ProcessaRetornoBradesco, pagfor({pagforDetalhe("D501", "01", "BW", {{266, "00000000"}})}, "1")),
              std::nullopt);
    // A zeroed payment date leaves SITUACAO empty. BW would be rejected in kind 1, but the empty
    // state does not count as a rejection and the button stays off.
    EXPECT_FALSE(form_.b_processa.Enabled);
}

TEST_F(PagforTest, RecordsNotFoundGiveNoRowAndUseTheirOrdinal)
{
    // Several of these keys would pass as 501 if they were converted to a number: "+501", "501.0"
    // and "5.01E2". They must find nothing, since the key has to be plain digits once its letter
    // is off.
    const std::pair<const char*, QByteArray> casos[] = {
        {"item inexistente", pagforDetalhe("D999", "01", "BW")},
        {"chave com sinal", pagforDetalhe("D+501", "01", "BW")},
        {"chave com ponto", pagforDetalhe("D501.0", "01", "BW")},
        {"chave com expoente", pagforDetalhe("5.01E2", "01", "BW")},
        {"chave com branco no meio", pagforDetalhe("D50 1", "01", "BW")},
        {"transferencia de um titulo", pagforDetalhe("T501", "01", "BW")},
        {"transferencia sem numero", pagforDetalhe("TABC", "01", "BW")},
        {"rastreamento desconhecido", pagforDetalhe("DRASTRO999", "30", "BW")},
        {"rastreamento em branco", pagforDetalhe("D", "30", "BW")},
    };
    for (const auto& [nome, l] : casos) {
        SCOPED_TRACE(nome);
        ASSERT_EQ(roda(ProcessaRetornoBradesco, pagfor({l, pagforDetalhe("T505", "01", "BW")})), std::nullopt);
        // The transfer 505 comes second and is found each time. Its ID 2 shows that the record not
        // found before it used up the number 1.
        EXPECT_EQ(coluna("ID"), QStringList{"2"});
        // A transfer after a title keeps modality 0.
        EXPECT_EQ(coluna("ID_TITULO_PAGAR_MODALIDADE"), QStringList{"0"});
    }
}

// The tracking-code road: the item Q_LocalizaPagamento gives names the row;
// without an item the boleto is listed with "0"; an item already returned
// is not listed again.
TEST_F(PagforTest, TrackingCodeRoad)
{
    // The boleto comes first, so the list also shows that a lookup by tracking code does not
    // disturb the item lookup of the next record.
    const QByteArray bytes = pagfor({pagforDetalhe("DRASTRO502", "30", "HF"), pagforDetalhe("D501", "01", "BW")});
    ASSERT_EQ(roda(ProcessaRetornoBradesco, bytes), std::nullopt);
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO"), (QStringList{"502", "501"}));
    EXPECT_TRUE(form_.Q_LocalizaPagamento.Active());

    // Both items are marked as returned and the same file is read again. The boleto then gives no
    // row at all, which differs from the case below where it has no item.
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento IN (501, 502)");
    ASSERT_EQ(rodaNoArquivo(ProcessaRetornoBradesco), std::nullopt);
    EXPECT_EQ(linhas(), 0);

    // Item 502 loses its link to the modality, so the tracking code still finds modality 9002 but
    // no item belongs to it. That gives the row with number "0"; item 501 is still marked as
    // returned and stays out.
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET id_titulo_pagar_modalidade = NULL WHERE sequencial_item_pagamento = 502");
    ASSERT_EQ(rodaNoArquivo(ProcessaRetornoBradesco), std::nullopt);
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO"), QStringList{"0"});
    EXPECT_EQ(coluna("ID_TITULO_PAGAR_MODALIDADE"), QStringList{"9002"});
}

TEST_F(PagforTest, StopsNameTheirLineAndKeepEarlierRows)
{
    // Each record has one field that cannot be read, from amounts to the account and the modality.
    // The blank payment date stops because BW is an OK code in a file of kind 2 and such a row
    // needs its date; with the rejected code AJ the same blank date gives a row.
    const QByteArray casos[] = {
        pagforDetalhe("D502", "01", "BW", {{195, "00000A2345"}}),
        pagforDetalhe("D502", "01", "BW", {{205, QByteArray(15, ' ')}}),
        pagforDetalhe("D502", "01", "BW", {{266, "20250230"}}),
        pagforDetalhe("D502", "01", "BW", {{266, "        "}}),
        pagforDetalhe("D502", "01", "BW", {{96, "3 1"}}),
        pagforDetalhe("D502", "01", "BW", {{105, "00000-0056789"}}),
        pagforDetalhe("D502", "01", "BW", {{250, "0X"}}),
        pagforDetalhe("D502", "0Y", "BW"),
    };
    for (const QByteArray& l : casos) {
        SCOPED_TRACE(l.toStdString());
        const auto erro = roda(ProcessaRetornoBradesco, pagfor({pagforDetalhe("D501", "01", "BW"), l, pagforDetalhe("D503", "01", "BW")}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith(QStringLiteral("Linha 3: "))) << erro->toStdString();
        EXPECT_EQ(coluna("ID"), QStringList{"1"});
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

TEST_F(PagforTest, HeaderKindThatIsNoDigitStops)
{
    // The kind is needed before the details can be judged, so the run stops at the header although
    // D501 behind it is good.
    const auto erro = roda(ProcessaRetornoBradesco,
                           arquivo({pagforCabecalho("X"), pagforDetalhe("D501", "01", "BW"), pagforTrailer()}));
    ASSERT_TRUE(erro);
    EXPECT_TRUE(erro->startsWith(QStringLiteral("Linha 1: "))) << erro->toStdString();
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(form_.b_processa.Enabled);
}

TEST_F(PagforTest, FileWithoutTrailerStopsNamingItsLastLine)
{
    // The last line is taken for the trailer and is not read as a detail. Here it is D502, so the
    // run stops with a message on the whole file and lists nothing, not even D501.
    const auto erro = roda(ProcessaRetornoBradesco,
                           arquivo({pagforCabecalho(), pagforDetalhe("D501", "01", "BW"), pagforDetalhe("D502", "01", "BW")}));
    ASSERT_TRUE(erro);
    EXPECT_EQ(*erro, QStringLiteral("Arquivo de retorno incompleto: a linha 3 não foi lida!"));
    EXPECT_EQ(linhas(), 0);
}

TEST_F(PagforTest, RemittanceFileIsRefused)
{
    // These values differ from what a file of kind 2 would set, so finding them unchanged at the
    // end shows that the refusal comes before the kind and the caption are written.
    form_.ArquivoAgendamento = 1;
    form_.Label8.Caption = QStringLiteral("Confirmação de Agendamento");
    // Column 106 holds "0" here instead of the "2" of the other headers; that alone makes the file
    // a remittance.
    const auto erro = roda(ProcessaRetornoBradesco,
                           arquivo({pagforCabecalho("2", "0"), pagforDetalhe("D501", "01", "BW"), pagforTrailer()}));
    ASSERT_TRUE(erro);
    // The reader ends by throwing Abort, whose own text comes back from `roda`. The words for the
    // user went through the message service and are checked there.
    EXPECT_EQ(*erro, QString::fromUtf8(kf::Abort().what()));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(form_.b_processa.Enabled);
    EXPECT_EQ(form_.ArquivoAgendamento, 1);
    EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Agendamento"));
}

} // namespace
