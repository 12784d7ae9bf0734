// The Safra reader: the columns of each payment form, the occurrence codes
// and the state they give, the lines that are looked up and those that are
// not, transfers, the stops, the refusal of a remittance file, and the kind
// of file a run sets for the window whatever an earlier run left.
#include "proprios_fixture.h"

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

using Colunas = std::map<QString, QString>;

// The inherited roda hands a file's bytes to a reader and gives std::nullopt when the reading ends
// well, or the error text when it stops. The row checks (linhas, coluna, colunas) come after it,
// because they look at what that reading left in the table.
class SafraTest : public ProprioTest {};

// Each case is a file of its own with one detail line, so the row is always row 0 and its ID is 1.
// The first case goes through the columns broadly; the later ones list only what sets them apart.
TEST_F(SafraTest, EachLineGivesItsColumns)
{
    struct Caso {
        const char* nome;
        QByteArray linha;
        // Only the columns named here are compared, so a column left out of a case is not checked
        // by it.
        Colunas esperado;
    };
    // The pairs in braces overwrite the line from a 1-based column. IR2 is read at 166-168; the
    // text from 169 is trimmed at both ends and cut in threes into IR3, IR4 and IR5. A piece that
    // the trimmed text does not fully reach gives "00": "AG BF CC" has eight characters, so IR5,
    // which needs the ninth, is "00". A piece inside the text that is all blanks gives "" instead,
    // as in form C, where the "XYZ" at 271 keeps the text long.
    const Caso casos[] = {
        {"forma C: sem data de pagamento", safraDetalhe("501", 'C', "00"),
         {{"ID", "1"}, {"SITUACAO", ""}, {"CGC", "22333444000105"}, {"FORNECEDOR", "DISTRIBUIDORA SUL"},
          {"BANCO", "341"}, {"AGENCIA", "0004321"}, {"CONTA_CORRENTE", "98765"}, {"CAMPO_TOTAL", "341/0004321/98765"},
          {"NUMERO_PAGAMENTO", "501"}, {"VALOR_DOCUMENTO", "2560.4"}, {"VALOR_PAGAMENTO", "2560.4"},
          {"TIPO_DOCUMENTO", "0"}, {"FORMA_PAGAMENTO", "0"}, {"DATA_VENCIMENTO", "15/03/2024"}, {"DATA_PAGAMENTO", ""},
          {"IR1", "00"}, {"IR5", "00"}, {"NUMERO_TITULO", "NF88123"}, {"TIPO", "D"}, {"CODIGO_BANCO", ""},
          {"ID_TITULO_PAGAR_MODALIDADE", "9001"}, {"PROCESSAR", ""}, {"AGENDAMENTO", ""}}},
        {"forma L paga", safraDetalhe("502", 'L', "00"),
         {{"SITUACAO", "OK"}, {"BANCO", "237"}, {"AGENCIA", "0001234"}, {"CONTA_CORRENTE", "12345"},
          {"CAMPO_TOTAL", "237/0001234/12345"}, {"VALOR_DOCUMENTO", "2560.4"}, {"VALOR_PAGAMENTO", "2560"},
          {"DATA_PAGAMENTO", "14/03/2025"}, {"IR1", "00"}, {"ID_TITULO_PAGAR_MODALIDADE", "9002"}}},
        {"forma L rejeitada, tres codigos", safraDetalhe("502", 'L', "12", {{166, "BE "}, {169, "AG1BF2CC3"}}),
         {{"SITUACAO", "REJEITADO"}, {"DATA_PAGAMENTO", ""}, {"IR1", "12"}, {"IR2", "BE"}, {"IR3", "AG1"},
          {"IR4", "BF2"}, {"IR5", "CC3"}}},
        {"texto de oito caracteres", safraDetalhe("502", 'L', "12", {{169, "AG BF CC"}}),
         {{"IR3", "AG"}, {"IR4", "BF"}, {"IR5", "00"}}},
        // Form L's amount paid (218-230) and bank data (247-269) are not part
        // of its rejection text, which ends at 217; the other forms read it
        // to 273.
        {"forma L, um codigo de rejeicao", safraDetalhe("502", 'L', "12", {{166, "00 "}, {169, "AG "}, {271, "XYZ"}}),
         {{"SITUACAO", "REJEITADO"}, {"IR1", "12"}, {"IR2", "00"}, {"IR3", "AG"}, {"IR4", "00"}, {"IR5", "00"},
          {"BANCO", "237"}, {"VALOR_PAGAMENTO", "2560"}, {"CONTA_CORRENTE", "12345"}}},
        {"forma L, codigos ate 217", safraDetalhe("502", 'L', "12", {{169, QByteArray(40, ' ') + "XYZ"}}),
         {{"IR3", "XYZ"}, {"IR4", "00"}}},
        {"forma C, texto de rejeicao ate 273", safraDetalhe("501", 'C', "21", {{169, "AG "}, {271, "XYZ"}}),
         {{"SITUACAO", ""}, {"IR1", "21"}, {"IR3", "AG"}, {"IR4", ""}, {"IR5", ""}}},
        {"ocorrencia '1 ' nao e da lista", safraDetalhe("502", 'L', "1 ", {{166, "BE "}, {169, "AG "}}),
         {{"SITUACAO", "OK"}, {"IR1", "00"}, {"IR2", "00"}, {"IR3", "00"}}},
        {"ocorrencia '1,' nao e da lista", safraDetalhe("502", 'L', "1,"), {{"SITUACAO", "OK"}, {"IR1", "00"}}},
        {"ocorrencia ',1' nao e da lista", safraDetalhe("502", 'L', ",1"), {{"SITUACAO", "OK"}, {"IR1", "00"}}},
        {"forma K", safraDetalhe("504", 'K', "00"),
         {{"SITUACAO", "OK"}, {"BANCO", ""}, {"AGENCIA", ""}, {"DIGITO_AGENCIA", ""}, {"CONTA_CORRENTE", ""},
          {"CAMPO_TOTAL", "/DISTRIBUIDORA SUL"}, {"VALOR_DOCUMENTO", "845.1"}, {"VALOR_PAGAMENTO", "845.1"},
          {"DATA_PAGAMENTO", "13/03/2025"}, {"ID_TITULO_PAGAR_MODALIDADE", "9004"}}},
        {"forma K rejeitada por 15", safraDetalhe("504", 'K', "15"), {{"SITUACAO", "REJEITADO"}, {"IR1", "15"}}},
        {"outra forma", safraDetalhe("503", 'X', "00"),
         {{"SITUACAO", ""}, {"BANCO", ""}, {"AGENCIA", ""}, {"CAMPO_TOTAL", ""}, {"VALOR_DOCUMENTO", "0"},
          {"VALOR_PAGAMENTO", "0"}}},
        {"transferencia", safraTransferencia("505"),
         {{"TIPO", "X"}, {"ID_TITULO_PAGAR_MODALIDADE", "0"}, {"NUMERO_PAGAMENTO", "0"}, {"CAMPO_TOTAL", "/DISTRIBUIDORA SUL"},
          {"VALOR_DOCUMENTO", "845.1"}, {"SITUACAO", "OK"}}},
        {"transferencia de forma L", safraTransferencia("505", 'L'),
         {{"TIPO", "X"}, {"BANCO", "237"}, {"VALOR_PAGAMENTO", "2560"}}},
        {"vencimento zerado", safraDetalhe("501", 'C', "00", {{147, "000000"}}), {{"DATA_VENCIMENTO", ""}}},
        {"vencimento invalido", safraDetalhe("501", 'C', "00", {{147, "311324"}}), {{"DATA_VENCIMENTO", ""}}},
        {"valor em branco", safraDetalhe("501", 'C', "00", {{153, QByteArray(13, ' ')}}), {{"VALOR_DOCUMENTO", "0"}}},
        {"data de pagamento em branco, rejeitada", safraDetalhe("502", 'L', "12", {{385, "      "}}),
         {{"SITUACAO", "REJEITADO"}, {"DATA_PAGAMENTO", ""}}},
    };
    // SCOPED_TRACE names the case in a failure, since the assertions are the same lines for all of
    // them. A failed ASSERT leaves the whole test, so the cases after it do not run.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(roda(ProcessaRetornoSafra, safra({c.linha})), std::nullopt);
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(colunas(0, c.esperado), texto(c.esperado));
    }
}

TEST_F(SafraTest, LinesNotLookedUpOrNotFoundGiveNoRow)
{
    // "+501" and "5.01E2" equal 501 as numbers, and item 501 exists, so a lenient conversion would
    // find it and add a second row. The same holds for "505.0" and transfer 505. Only plain digits
    // may count as a key. Form K with occurrence 11 is passed over although item 504 exists, while
    // occurrence 15 lists it as rejected.
    const std::pair<const char*, QByteArray> casos[] = {
        {"forma A", safraDetalhe("501", 'A', "00")},
        {"chave 0", safraDetalhe("0", 'L', "00")},
        {"chave sem numero", safraDetalhe("ABC", 'L', "00")},
        {"chave com sinal", comMais(safraDetalhe("0", 'L', "00"), {{39, QByteArray("+501").rightJustified(24, ' ')}})},
        {"chave com expoente", comMais(safraDetalhe("0", 'L', "00"), {{39, QByteArray("5.01E2").rightJustified(24, ' ')}})},
        {"chave com branco no meio", comMais(safraDetalhe("0", 'L', "00"), {{39, QByteArray("50 1").rightJustified(24, ' ')}})},
        {"forma K com 11", safraDetalhe("504", 'K', "11")},
        {"item inexistente", safraDetalhe("999", 'L', "00")},
        {"transferencia inexistente", safraTransferencia("999")},
        {"transferencia com ponto", comMais(safraTransferencia("0"), {{121, QByteArray("505.0").rightJustified(15, ' ')}})},
    };
    for (const auto& [nome, l] : casos) {
        SCOPED_TRACE(nome);
        // After a found line: a line not looked up does not inherit it.
        ASSERT_EQ(roda(ProcessaRetornoSafra, safra({safraDetalhe("501", 'C', "00"), l})), std::nullopt);
        // The one ID is that of the 501 line in front. A row for the line under test would show as
        // a second entry, "2".
        EXPECT_EQ(coluna("ID"), QStringList{"1"});
    }
}

TEST_F(SafraTest, ItemWithoutModalityIsListedAsX)
{
    // Item 503 loses its modality before the file is read, because the reader takes it from the
    // database and not from the line. The row then carries the same TIPO and modality as a
    // transfer, "X" and "0".
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET id_titulo_pagar_modalidade = NULL WHERE sequencial_item_pagamento = 503");
    ASSERT_EQ(roda(ProcessaRetornoSafra, safra({safraDetalhe("503", 'L', "00")})), std::nullopt);
    const Colunas esperado{{"TIPO", "X"}, {"ID_TITULO_PAGAR_MODALIDADE", "0"}};
    EXPECT_EQ(colunas(0, esperado), texto(esperado));
}

TEST_F(SafraTest, StopsNameTheirLineAndKeepEarlierRows)
{
    // In order: a letter in form L's amount paid, a blank payment date, 31 February as payment
    // date, a letter in the bank and a hyphen in the account. The two dates stop the reading
    // because the line is paid ("00"); with occurrence "12" a blank payment date only leaves the
    // column empty. A bad due date does not stop it either, as EachLineGivesItsColumns shows.
    const std::pair<QByteArray, const char*> casos[] = {
        {safraDetalhe("502", 'L', "00", {{218, "0000000025A00"}}), "Linha 3: "},
        {safraDetalhe("502", 'L', "00", {{385, "      "}}), "Linha 3: "},
        {safraDetalhe("502", 'L', "00", {{385, "310225"}}), "Linha 3: "},
        {safraDetalhe("502", 'C', "00", {{127, "3X1"}}), "Linha 3: "},
        {safraDetalhe("502", 'C', "00", {{353, "00000-8765"}}), "Linha 3: "},
    };
    for (const auto& [l, parada] : casos) {
        SCOPED_TRACE(l.mid(120, 20).toStdString());
        const auto erro = roda(ProcessaRetornoSafra, safra({safraDetalhe("501", 'C', "00"), l, safraDetalhe("503", 'C', "00")}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith(QLatin1String(parada))) << erro->toStdString();
        // The row read before the stop stays in the table, but the button is disabled, so the
        // partial list cannot be processed from it.
        EXPECT_EQ(coluna("ID"), QStringList{"1"});
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

TEST_F(SafraTest, FileWithoutTrailerStopsNamingItsLastLine)
{
    const auto erro = roda(ProcessaRetornoSafra,
                           arquivo({safraCabecalho(), safraDetalhe("501", 'C', "00"), safraDetalhe("502", 'L', "00"), "  "}));
    ASSERT_TRUE(erro);
    EXPECT_EQ(*erro, QStringLiteral("Arquivo de retorno incompleto: a linha 3 não foi lida!"));
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(form_.b_processa.Enabled);
}

TEST_F(SafraTest, RemittanceFileIsRefused)
{
    // The button starts enabled and the caption starts with another kind's text, so the checks
    // below can tell a change from a value that was there already. A refusal must disable the
    // button but leave the caption alone.
    form_.b_processa.Enabled = true;
    form_.Label8.Caption = QStringLiteral("Confirmação de Agendamento");
    const auto erro = roda(ProcessaRetornoSafra,
                           arquivo({safraCabecalho("1"), safraDetalhe("501", 'C', "00"), safraTrailer()}));
    ASSERT_TRUE(erro);
    // The reason goes to the user in the message box; the error that comes back is only the text
    // of kf::Abort.
    EXPECT_EQ(*erro, QString::fromUtf8(kf::Abort().what()));
    // An ASSERT, because shown[0] below must exist.
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    EXPECT_EQ(mensagens_.shown[0].buttons, unsigned(mbOK));
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(form_.b_processa.Enabled);
    EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Agendamento"));
}

// In one window, after a file that confirmed schedulings: the kind of file
// is this one's, and the button ends enabled.
TEST_F(SafraTest, KindAndCaptionFollowThisFile)
{
    // Both values start as a scheduling file leaves them, the opposite of what is expected, so the
    // test fails if the reader does not set them itself.
    form_.ArquivoAgendamento = 1;
    form_.Label8.Caption = QStringLiteral("Confirmação de Agendamento");
    ASSERT_EQ(roda(ProcessaRetornoSafra, safra({safraDetalhe("502", 'L', "00")})), std::nullopt);
    EXPECT_EQ(form_.ArquivoAgendamento, 0);
    EXPECT_EQ(form_.Label8.Caption, QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(form_.b_processa.Enabled);
}

// Read again after the host marked its items returned: nothing is listed and
// the reading goes on to the end.
TEST_F(SafraTest, FileReadAgainAfterItsItemsWereReturned)
{
    // Two electronic items and a transfer, since the returned mark is kept in a separate table for
    // each sort and both lookups must heed it.
    const QByteArray bytes = safra({safraDetalhe("501", 'C', "00"), safraDetalhe("502", 'L', "00"), safraTransferencia("505")});
    ASSERT_EQ(roda(ProcessaRetornoSafra, bytes), std::nullopt);
    EXPECT_EQ(coluna("ID"), (QStringList{"1", "2", "3"}));
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento = 501");
    exec("UPDATE kepra_fin.item_pagamento_transferencia SET retorno = 'O' WHERE sequencial_item_pagamento = 505");
    // Reads the same file again without writing it anew, now against the changed database.
    ASSERT_EQ(rodaNoArquivo(ProcessaRetornoSafra), std::nullopt);
    // The remaining row keeps ID "2". The ID counts the line's place among the details, so a line
    // that is no longer found still uses its number and the rows after it do not move up.
    EXPECT_EQ(coluna("ID"), QStringList{"2"});
    EXPECT_TRUE(form_.b_processa.Enabled);
}

} // namespace
