// The HSBC, Itaú and Santander return readers against the database, through
// the return window built as the host builds it: the rows of each segment
// from the banks' positions, the kind of file, caption and button by the
// codes, transfers, keys, J-52 records, blank and zeroed payment dates,
// remittance files, every stop, runs sharing one window, and a file read
// again after its items were returned.
#include "retorno_fixture.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "payment_return/retorno_banco.h"

#include <QRandomGenerator>

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

using Campos = std::initializer_list<std::pair<int, QByteArray>>;

// A detail record of a bank: its fields, then the occurrence codes at 231.
QByteArray detalhe(const QByteArray& banco, char segmento, Campos campos, const QByteArray& codigos)
{
    // The fixed part comes first and the caller's fields are laid over it, so a field may replace
    // it too: {15, " "} blanks the first of the three zeros at 15-17.
    QByteArray r = registro({{1, banco}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, QByteArray(1, segmento)}, {15, "000"}});
    for (const auto& [c, t] : campos)
        r.replace(c - 1, t.size(), t);
    // Index 230 is column 231. Two columns make one code, so "AGBD" fills the first two places and
    // the rest stay blank; ten characters fill all five up to column 240. The codes go in after
    // the fields.
    r.replace(230, codigos.size(), codigos);
    return r;
}

// A whole file: its header, batches of (service type and form, details), trailers.
struct Lote {
    // Columns 10-11 and 12-13 of the batch header. The details do not repeat them, so a reader has
    // to carry them from the header to each row of the batch.
    QByteArray servico, forma;
    std::vector<QByteArray> detalhes;
};
QByteArray arquivoBanco(const QByteArray& banco, Campos cabecalho, const std::vector<Lote>& lotes)
{
    QByteArray h = registro({{1, banco}, {4, "0000"}, {8, "0"}});
    for (const auto& [c, t] : cabecalho)
        h.replace(c - 1, t.size(), t);
    std::vector<QByteArray> l{h};
    for (const Lote& lote : lotes) {
        l.push_back(registro({{1, banco}, {4, "0001"}, {8, "1"}, {9, "C"}, {10, lote.servico}, {12, lote.forma}}));
        l.insert(l.end(), lote.detalhes.begin(), lote.detalhes.end());
        // Every batch gets its own trailer, and the file trailer follows once after the last one.
        // A file of one batch so ends with two lines that hold no detail.
        l.push_back(registro({{1, banco}, {4, "0001"}, {8, "5"}}));
    }
    l.push_back(registro({{1, banco}, {4, "9999"}, {8, "9"}}));
    return arquivo(l);
}

// ---- HSBC -------------------------------------------------------------------

QByteArray hsbcA(const QByteArray& chave, const QByteArray& codigo = "00", Campos mais = {})
{
    // HSBC splits the amount: whole part at 122-132 and cents at 133-134, here 15000 and 25 for
    // 15000.25. The 777 at 163-177 is a lure: a reader that used the amount columns of the other
    // two banks would give 7.77.
    QByteArray r = detalhe("399", 'A',
                           {{21, "341"}, {24, "01234"}, {29, "9"}, {30, "000000056789"}, {42, "1"},
                            {44, "ACOUGUE SAO JOAO LTDA"}, {74, chave.leftJustified(16, ' ')}, {94, "14032025"},
                            {122, "00000015000"}, {133, "25"}, {163, zeros(777, 15)}},
                           codigo);
    // These fields are written after the codes as well, so {233, "AG"} adds a second code behind
    // the "00" at 231.
    for (const auto& [c, t] : mais)
        r.replace(c - 1, t.size(), t);
    return r;
}
QByteArray hsbcJ(const QByteArray& chave, const QByteArray& codigo = "00", Campos mais = {})
{
    // The whole part is at 155-165 and the cents at 166-167, giving 2560.40. The "99" at 153-154
    // stands right before it, so reading from 153 as the other banks do would give a wrong amount.
    QByteArray r = detalhe("399", 'J',
                           {{18, "23791102000002560401234090000000012345678900"}, {62, "CEDENTE DO BOLETO"},
                            {92, "10032025"}, {145, "14032025"}, {153, "99"}, {155, "00000002560"}, {166, "40"},
                            {183, doc(chave)}},
                           codigo);
    for (const auto& [c, t] : mais)
        r.replace(c - 1, t.size(), t);
    return r;
}
// Column 181 of the file header carries the kind of file, which the HSBC reader needs before it
// can judge a code.
QByteArray hsbc(const QByteArray& tipo, const std::vector<Lote>& lotes) { return arquivoBanco("399", {{181, tipo}}, lotes); }

// ---- Itaú ---------------------------------------------------------------------

QByteArray itauA(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // The two amounts and the two dates differ (111.11 and 123.45, 13/03 and 14/03), so a reader
    // that mixes up the columns of the document and of the payment is caught.
    return detalhe("341", 'A',
                   {{21, "001"}, {24, "01234"}, {29, "5"}, {30, "000000123456"}, {42, "7"}, {44, "FAVORECIDO ITAU"},
                    {74, doc(chave)}, {94, "13032025"}, {120, zeros(11111, 15)}, {155, "14032025"}, {163, zeros(12345, 15)}},
                   codigos);
}
QByteArray itauJ(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // The document amount at 100 is 2500.00 and the amount paid at 153 is 2560.40; the bank of the
    // row comes from the first three digits of the bar code, 237.
    return detalhe("341", 'J',
                   {{18, "23791102000002560401234090000000012345678900"}, {62, "CEDENTE DO BOLETO"}, {92, "10032025"},
                    {100, zeros(250000, 15)}, {145, "14032025"}, {153, zeros(256040, 15)}, {183, doc(chave)}},
                   codigos);
}
QByteArray itauO(const QByteArray& chave, const QByteArray& codigoBarras, const QByteArray& codigos = "00")
{
    // The bar code is a parameter because its first three digits decide whether an agency and an
    // account are read out of it.
    return detalhe("341", 'O',
                   {{18, codigoBarras}, {66, "CONCESSIONARIA"}, {96, "17032025"}, {122, zeros(84510, 15)},
                    {137, "14032025"}, {175, doc(chave)}},
                   codigos);
}
QByteArray itauN(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // The amount paid takes 86-100 and its date starts at 101 without a gap. It is the one date of
    // the record, so the due date of the row shows it too.
    return detalhe("341", 'N',
                   {{44, zeros(321000, 15)}, {86, zeros(321055, 15)}, {101, "14032025"}, {166, "CONTRIBUINTE"},
                    {196, doc(chave)}},
                   codigos);
}
// The batch always has service 98 and form 01, and no kind of file is written to the header: the
// Itaú reader finds it from the codes of the records.
QByteArray itau(const std::vector<QByteArray>& detalhes) { return arquivoBanco("341", {}, {{"98", "01", detalhes}}); }

// ---- Santander ---------------------------------------------------------------

QByteArray santA(const QByteArray& chave, const QByteArray& codigos = "00")
{
    return detalhe("033", 'A',
                   {{21, "001"}, {24, "01234"}, {29, "5"}, {30, "000000123456"}, {42, "7"}, {44, "FAVORECIDO SANTANDER"},
                    {74, doc(chave)}, {94, "13032025"}, {120, zeros(11111, 15)}, {155, "14032025"}, {163, zeros(12345, 15)}},
                   codigos);
}
QByteArray santI(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // The segment has one amount and one date, which fill both the document and the payment
    // columns of the row. The name is longer than its field on purpose of the check: only columns
    // 33-58 come back, 26 characters, ending in "SEGMENTO I C".
    return detalhe("033", 'I',
                   {{33, "FORNECEDOR DO SEGMENTO I COM NOME LONGO"}, {113, zeros(50005, 15)}, {128, "14032025"},
                    {136, doc(chave)}},
                   codigos);
}
QByteArray santJ(const QByteArray& chave, const QByteArray& codigos = "00")
{
    return detalhe("033", 'J',
                   {{18, "23791102000002560401234090000000012345678900"}, {62, "CEDENTE DO BOLETO"}, {92, "10032025"},
                    {100, zeros(250000, 15)}, {145, "14032025"}, {153, zeros(256040, 15)}, {183, doc(chave)}},
                   codigos);
}
QByteArray santO(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // Due date, payment date, amount and key stand in other columns than in Itaú's segment O: the
    // amount is at 108 here and at 122 there, the key at 123 and not at 175.
    return detalhe("033", 'O',
                   {{18, "35690000008451000820000123456789012345678901"}, {62, "CONCESSIONARIA"}, {92, "17032025"},
                    {100, "14032025"}, {108, zeros(84510, 15)}, {123, doc(chave)}},
                   codigos);
}
QByteArray santN(const QByteArray& chave, const QByteArray& codigos = "00")
{
    // The key comes first in this segment, at 18, and a single amount and a single date fill both
    // pairs of columns in the row.
    return detalhe("033", 'N', {{18, doc(chave)}, {58, "CONTRIBUINTE"}, {88, "14032025"}, {96, zeros(321055, 15)}},
                   codigos);
}
QByteArray santander(const std::vector<QByteArray>& detalhes, const QByteArray& remessaRetorno = "2")
{
    // Column 143 tells a return ("2") from a remittance ("1"); only the test of remittance files
    // passes the second.
    return arquivoBanco("033", {{143, remessaRetorno}}, {{"98", "01", detalhes}});
}

// The messages a run shows, kept.
class Mensagens : public MessageService {
public:
    // The answer comes at once, so a reader that shows a message goes on without a window waiting
    // for a click.
    int show(const Message& m) override
    {
        mostradas.push_back(m);
        return mrOk;
    }
    // No file and no text is ever chosen; both questions are answered as if the user had
    // cancelled.
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }
    std::vector<Message> mostradas;
};

class RetornoBancosTest : public kf::test::RetornoTest {
protected:
    void SetUp() override
    {
        kf::test::RetornoTest::SetUp();
        // The service points into this fixture, so TearDown must clear it before the fixture goes
        // away; otherwise a later message would reach a destroyed object.
        setMessageService(&mensagens_);
    }
    void TearDown() override
    {
        setMessageService(nullptr);
        kf::test::RetornoTest::TearDown();
    }
    Mensagens mensagens_;
};

// The row as the text "COLUMN=value" of the columns named, in that order.
QString colunas(const std::map<QString, QString>& linha, const QStringList& nomes)
{
    QStringList r;
    // The order is that of `nomes`, not that of the map, so the expected strings can follow
    // kColunas. A name the row does not have throws in `at`.
    for (const QString& n : nomes)
        r << n + QLatin1Char('=') + linha.at(n);
    return r.join(QLatin1Char(' '));
}

// The expected strings of the three row tests are written in exactly this order; a column added or
// moved here has to be changed in all of them. Columns not named, such as CGC and PROCESSAR, are
// not compared.
const QStringList kColunas = {"ID", "SITUACAO", "FORNECEDOR", "BANCO", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE",
                              "DIGITO_CONTA_CORRENTE", "CAMPO_TOTAL", "NUMERO_PAGAMENTO", "VALOR_DOCUMENTO",
                              "VALOR_PAGAMENTO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "DATA_VENCIMENTO",
                              "DATA_PAGAMENTO", "IR1", "IR2", "IR3", "NUMERO_TITULO", "TIPO", "CODIGO_BANCO",
                              "ID_TITULO_PAGAR_MODALIDADE", "AGENDAMENTO"};

TEST_F(RetornoBancosTest, HsbcRowsFromItsPositions)
{
    // The second batch has service 50 and form 41, a transfer batch. In its J record, 505 is
    // written at 74, twelve columns into the name, so "CEDENTE DO BOLETO" becomes "CEDENTE DO
    // B505"; 505 finds the transfer while the row keeps 99, the key of column 183, as its payment
    // number.
    ASSERT_EQ(roda(ProcessaRetornoHSBC,
                   hsbc("2", {{"98", "03", {hsbcA("501", "00", {{233, "AG"}}), hsbcJ("502")}},
                              {"50", "41", {hsbcA("505"), hsbcJ("99", "00", {{74, QByteArray("505").leftJustified(16)}})}}})),
              std::nullopt);
    ASSERT_EQ(linhas(), 4);
    const QStringList esperado = {
        // The agency digit is never read; only IR1 is; 163-177 is no HSBC amount.
        "ID=1 SITUACAO=OK FORNECEDOR=ACOUGUE SAO JOAO LTDA BANCO=341 AGENCIA=01234 DIGITO_AGENCIA= CONTA_CORRENTE=56789 "
        "DIGITO_CONTA_CORRENTE=1 CAMPO_TOTAL=341/01234-/56789-1 NUMERO_PAGAMENTO=501 VALOR_DOCUMENTO=15000.25 "
        "VALOR_PAGAMENTO=15000.25 TIPO_DOCUMENTO=98 FORMA_PAGAMENTO=3 DATA_VENCIMENTO=14/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1001 TIPO=D CODIGO_BANCO=399 "
        "ID_TITULO_PAGAR_MODALIDADE=9001 AGENDAMENTO=",
        "ID=2 SITUACAO=OK FORNECEDOR=CEDENTE DO BOLETO BANCO=237 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=237/CEDENTE DO BOLETO NUMERO_PAGAMENTO=502 VALOR_DOCUMENTO=2560.4 "
        "VALOR_PAGAMENTO=2560.4 TIPO_DOCUMENTO=98 FORMA_PAGAMENTO=3 DATA_VENCIMENTO=10/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1002 TIPO=D CODIGO_BANCO=399 "
        "ID_TITULO_PAGAR_MODALIDADE=9002 AGENDAMENTO=",
        // A transfer batch: looked up among the transfers by 74-89, whatever the segment.
        "ID=3 SITUACAO=OK FORNECEDOR=ACOUGUE SAO JOAO LTDA BANCO=341 AGENCIA=01234 DIGITO_AGENCIA= CONTA_CORRENTE=56789 "
        "DIGITO_CONTA_CORRENTE=1 CAMPO_TOTAL=341/01234-/56789-1 NUMERO_PAGAMENTO=505 VALOR_DOCUMENTO=15000.25 "
        "VALOR_PAGAMENTO=15000.25 TIPO_DOCUMENTO=50 FORMA_PAGAMENTO=41 DATA_VENCIMENTO=14/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=505 TIPO=T CODIGO_BANCO=399 "
        "ID_TITULO_PAGAR_MODALIDADE=0 AGENDAMENTO=",
        // Segment J's key of a transfer lies inside its name (62-91).
        "ID=4 SITUACAO=OK FORNECEDOR=CEDENTE DO B505 BANCO=237 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=237/CEDENTE DO B505 NUMERO_PAGAMENTO=99 VALOR_DOCUMENTO=2560.4 "
        "VALOR_PAGAMENTO=2560.4 TIPO_DOCUMENTO=50 FORMA_PAGAMENTO=41 DATA_VENCIMENTO=10/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=505 TIPO=T CODIGO_BANCO=399 "
        "ID_TITULO_PAGAR_MODALIDADE=0 AGENDAMENTO=",
    };
    // Comparing the whole row as one text also checks the columns that must stay empty, such as
    // IR2, which the extra "AG" at 233 would have filled.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colunas(linha(i), kColunas).toStdString(), esperado[i].toStdString());
    EXPECT_EQ(form_.Label8.Caption, "Confirmação de Pagamentos");
    EXPECT_EQ(form_.ArquivoAgendamento, 2);
    EXPECT_TRUE(form_.b_processa.Enabled);
}

// Position 181 of the header: the kind of file, the code that is "OK", the
// caption and the button.
TEST_F(RetornoBancosTest, HsbcKindOfFileCaptionAndButton)
{
    struct Caso {
        const char* tipo;
        std::vector<QByteArray> codigos; // of items 501, 502, ...
        const char* situacoes;           // per row
        const char* agendamentos;
        const char* legenda;
        bool botao;
    };
    // In kind 1 BD is the good code and sets AGENDAMENTO to 1, while 00 is rejected; in kind 0 it
    // is the other way round. The button of a kind 1 file needs a rejected row, so two good
    // schedulings or no detail leave it off. The other kinds turn it on even without a detail.
    const Caso casos[] = {
        {"1", {"BD", "BD"}, "OK,OK", "1,1", "Consistência de Arquivo", false},
        {"1", {"BD", "00"}, "OK,REJEITADO", "1,", "Consistência de Arquivo", true},
        {"1", {}, "", "", "Consistência de Arquivo", false},
        {"0", {"00", "BD"}, "OK,REJEITADO", ",", "Confirmação de Pagamentos", true},
        {"2", {}, "", "", "Confirmação de Pagamentos", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.situacoes);
        std::vector<QByteArray> detalhes;
        // The codes go to the items 501, 502 and so on in order, so every record finds its own
        // item and none is missing from the joined lists.
        for (size_t i = 0; i < c.codigos.size(); ++i)
            detalhes.push_back(hsbcA(QByteArray::number(501 + int(i)), c.codigos[i]));
        // The button starts as the opposite of what is expected, so a reader that leaves it alone
        // fails.
        form_.b_processa.Enabled = !c.botao;
        ASSERT_EQ(roda(ProcessaRetornoHSBC, hsbc(c.tipo, {{"98", "01", detalhes}})), std::nullopt);
        EXPECT_EQ(coluna("SITUACAO").join(','), c.situacoes);
        // Empty values count in the joined text: "1," is a scheduling followed by a row without
        // the mark, and "," is two rows without it.
        EXPECT_EQ(coluna("AGENDAMENTO").join(','), c.agendamentos);
        EXPECT_EQ(form_.Label8.Caption, c.legenda);
        EXPECT_EQ(form_.ArquivoAgendamento, QByteArray(c.tipo).toInt());
        EXPECT_EQ(form_.b_processa.Enabled, c.botao);
    }
}

TEST_F(RetornoBancosTest, HsbcHeaderWithoutAKindStops)
{
    // Neither value can come from a file, so finding them again after the stop shows that the
    // header was judged before the window was touched. The button is the exception: a stop leaves
    // it off.
    form_.Label8.Caption = QStringLiteral("antes");
    form_.ArquivoAgendamento = 7;
    for (const QByteArray& tipo : {QByteArray(" "), QByteArray("X")}) {
        SCOPED_TRACE(tipo.toStdString());
        const auto erro = roda(ProcessaRetornoHSBC, hsbc(tipo, {{"98", "01", {hsbcA("501")}}}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith("Linha 1: ")) << erro->toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(form_.Label8.Caption, "antes");
        EXPECT_EQ(form_.ArquivoAgendamento, 7);
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

// Every J record is an HSBC record, the "52" too; other segments are not.
TEST_F(RetornoBancosTest, HsbcTakesEveryJAndOnlyAAndJ)
{
    // The record has "52" where a normal J has its bar code and carries no date, amount or code.
    // It does hold the key of 502, so HSBC lists it as a rejected row.
    const QByteArray j52 =
        detalhe("399", 'J', {{15, " "}, {18, "52"}, {155, "00000000000"}, {166, "00"}, {183, doc("502")}}, "  ");
    // Its key 503 would find an item if the segment were read. It takes no ordinal either: the J
    // record after it is ID 2 and not 3.
    const QByteArray o = detalhe("399", 'O', {{74, "503"}}, "00");
    ASSERT_EQ(roda(ProcessaRetornoHSBC, hsbc("2", {{"98", "01", {hsbcA("501"), o, j52, hsbcA("9999"), hsbcA("504")}}})),
              std::nullopt);
    // 501 is ID 1, the J-52 of 502 ID 2 (no code, a blank date: rejected), 9999 is not found, 504 ID 4.
    EXPECT_EQ(coluna("ID").join(','), "1,2,4");
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(','), "501,502,504");
    EXPECT_EQ(coluna("SITUACAO").join(','), "OK,REJEITADO,OK");
}

// ---- Itaú ---------------------------------------------------------------------

TEST_F(RetornoBancosTest, ItauRowsFromItsPositions)
{
    // The bar code starts at column 18, so its digits 21-24 are columns 38-41 and its digits 25-31
    // columns 42-48. That gives agency 0001 and account 2345678. The second code has the same
    // digits there, and its bank 836 must leave both fields empty.
    const QByteArray barras341 = "34190000008451000820000123456789012345678901";
    const QByteArray barras836 = "83670000008451000820000123456789012345678901";
    // Item 504 comes twice and gives two rows: reading a file does not mark an item as returned,
    // so the second record still finds it.
    ASSERT_EQ(roda(ProcessaRetornoItau,
                   itau({itauA("501"), itauJ("502"), itauO("504", barras341), itauO("504", barras836), itauN("503")})),
              std::nullopt);
    ASSERT_EQ(linhas(), 5);
    // Itaú gives TIPO_DOCUMENTO 0 although the batch says service 98, where HSBC gives 98. The
    // bank loses its leading zeros, "001" to 1, and the account too, while the agency keeps them
    // as 01234.
    const QStringList esperado = {
        "ID=1 SITUACAO=OK FORNECEDOR=FAVORECIDO ITAU BANCO=1 AGENCIA=01234 DIGITO_AGENCIA=5 CONTA_CORRENTE=123456 "
        "DIGITO_CONTA_CORRENTE=7 CAMPO_TOTAL=1/01234-5/123456-7 NUMERO_PAGAMENTO=501 VALOR_DOCUMENTO=111.11 "
        "VALOR_PAGAMENTO=123.45 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=13/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1001 TIPO=D CODIGO_BANCO=341 "
        "ID_TITULO_PAGAR_MODALIDADE=9001 AGENDAMENTO=",
        "ID=2 SITUACAO=OK FORNECEDOR=CEDENTE DO BOLETO BANCO=237 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=237/CEDENTE DO BOLETO NUMERO_PAGAMENTO=502 VALOR_DOCUMENTO=2500 "
        "VALOR_PAGAMENTO=2560.4 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=10/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1002 TIPO=D CODIGO_BANCO=341 "
        "ID_TITULO_PAGAR_MODALIDADE=9002 AGENDAMENTO=",
        // Bank 341: agency 38-41 and account 42-48 of the bar code.
        "ID=3 SITUACAO=OK FORNECEDOR=CONCESSIONARIA BANCO=341 AGENCIA=0001 DIGITO_AGENCIA= CONTA_CORRENTE=2345678 "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=341/0001-/2345678- NUMERO_PAGAMENTO=504 VALOR_DOCUMENTO=845.1 "
        "VALOR_PAGAMENTO=845.1 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=17/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1004 TIPO=D CODIGO_BANCO=341 "
        "ID_TITULO_PAGAR_MODALIDADE=9004 AGENDAMENTO=",
        "ID=4 SITUACAO=OK FORNECEDOR=CONCESSIONARIA BANCO=836 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=836/CONCESSIONARIA NUMERO_PAGAMENTO=504 VALOR_DOCUMENTO=845.1 "
        "VALOR_PAGAMENTO=845.1 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=17/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1004 TIPO=D CODIGO_BANCO=341 "
        "ID_TITULO_PAGAR_MODALIDADE=9004 AGENDAMENTO=",
        // Segment N: the amount paid at 86-100, its date in the 8 columns after it.
        "ID=5 SITUACAO=OK FORNECEDOR=CONTRIBUINTE BANCO=341 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=341/-/- NUMERO_PAGAMENTO=503 VALOR_DOCUMENTO=3210 "
        "VALOR_PAGAMENTO=3210.55 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=14/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1003 TIPO=D CODIGO_BANCO=341 "
        "ID_TITULO_PAGAR_MODALIDADE=9003 AGENDAMENTO=",
    };
    // ASSERT_EQ on the number of rows above has to come first, since `linha(i)` needs all five
    // rows to exist.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(colunas(linha(i), kColunas).toStdString(), esperado[i].toStdString());
}

// Each record judges the kind of file by its five codes; the end follows
// what the records carried.
TEST_F(RetornoBancosTest, ItauCodesKindOfFileAndButton)
{
    struct Caso {
        // One code field for each record, paired by index with `chaves`; both lists need the same
        // length.
        std::vector<QByteArray> codigos; // of items 501, 502, ... ("9..." keys find nothing)
        std::vector<QByteArray> chaves;
        const char* situacoes;
        const char* agendamentos;
        int tipo;
        const char* legenda;
        bool botao;
    };
    // A 00 in one of the places makes the record a payment, so "BD00" gives no scheduling mark.
    // Without a 00, a BD in one of the places makes it an accepted scheduling, as in the fifth
    // place of "        BD". One 00 in the file turns the final kind to 0, even from a record that
    // finds no item (9999). A file without details ends as kind 1 with the button off.
    const Caso casos[] = {
        {{"BD00"}, {"501"}, "OK", "", 0, "Confirmação de Pagamentos", true},
        {{"AGBD"}, {"501"}, "OK", "1", 1, "Confirmação de Agendamento", false},
        {{"BD", "  AG"}, {"501", "502"}, "OK,REJEITADO", "1,", 1, "Confirmação de Agendamento", true},
        // A mixed file: the scheduling stays a scheduling; the caption follows the final kind.
        {{"00", "BD"}, {"501", "502"}, "OK,OK", ",1", 0, "Confirmação de Pagamentos", true},
        {{"BD", "00"}, {"501", "9999"}, "OK", "1", 0, "Confirmação de Pagamentos", true},
        {{"        BD"}, {"501"}, "OK", "1", 1, "Confirmação de Agendamento", false},
        {{}, {}, "", "", 1, "Confirmação de Agendamento", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacoes);
        std::vector<QByteArray> detalhes;
        for (size_t i = 0; i < c.codigos.size(); ++i)
            detalhes.push_back(itauA(c.chaves[i], c.codigos[i]));
        // The caption is put back to a text no reader writes, so each case proves that the run set
        // it and did not inherit it from the case before.
        form_.Label8.Caption = QStringLiteral("antes");
        ASSERT_EQ(roda(ProcessaRetornoItau, itau(detalhes)), std::nullopt);
        EXPECT_EQ(coluna("SITUACAO").join(','), c.situacoes);
        EXPECT_EQ(coluna("AGENDAMENTO").join(','), c.agendamentos);
        EXPECT_EQ(form_.ArquivoAgendamento, c.tipo);
        EXPECT_EQ(form_.Label8.Caption, c.legenda);
        EXPECT_EQ(form_.b_processa.Enabled, c.botao);
    }
}

// ---- Santander ---------------------------------------------------------------

TEST_F(RetornoBancosTest, SantanderRowsFromItsPositions)
{
    ASSERT_EQ(roda(ProcessaRetornoSantander,
                   santander({santA("D501"), santI("D502"), santJ("502"), santO("504"), santN("5.0-3")})),
              std::nullopt);
    ASSERT_EQ(linhas(), 5);
    // The J rows show bank 33, that of the file, although the bar code starts with 237; this is
    // where Santander parts from Itaú on the same kind of record.
    const QStringList esperado = {
        "ID=1 SITUACAO=OK FORNECEDOR=FAVORECIDO SANTANDER BANCO=1 AGENCIA=01234 DIGITO_AGENCIA=5 CONTA_CORRENTE=123456 "
        "DIGITO_CONTA_CORRENTE=7 CAMPO_TOTAL=1/01234-5/123456-7 NUMERO_PAGAMENTO=501 VALOR_DOCUMENTO=111.11 "
        "VALOR_PAGAMENTO=123.45 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=13/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1001 TIPO=D CODIGO_BANCO=33 "
        "ID_TITULO_PAGAR_MODALIDADE=9001 AGENDAMENTO=",
        "ID=2 SITUACAO=OK FORNECEDOR=FORNECEDOR DO SEGMENTO I C BANCO=33 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=33/FORNECEDOR DO SEGMENTO I C NUMERO_PAGAMENTO=502 VALOR_DOCUMENTO=500.05 "
        "VALOR_PAGAMENTO=500.05 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=14/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1002 TIPO=D CODIGO_BANCO=33 "
        "ID_TITULO_PAGAR_MODALIDADE=9002 AGENDAMENTO=",
        // J and O: the bank of the file, no agency from the bar code.
        "ID=3 SITUACAO=OK FORNECEDOR=CEDENTE DO BOLETO BANCO=33 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=33/CEDENTE DO BOLETO NUMERO_PAGAMENTO=502 VALOR_DOCUMENTO=2500 "
        "VALOR_PAGAMENTO=2560.4 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=10/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1002 TIPO=D CODIGO_BANCO=33 "
        "ID_TITULO_PAGAR_MODALIDADE=9002 AGENDAMENTO=",
        "ID=4 SITUACAO=OK FORNECEDOR=CONCESSIONARIA BANCO=33 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=33/CONCESSIONARIA NUMERO_PAGAMENTO=504 VALOR_DOCUMENTO=845.1 "
        "VALOR_PAGAMENTO=845.1 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=17/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1004 TIPO=D CODIGO_BANCO=33 "
        "ID_TITULO_PAGAR_MODALIDADE=9004 AGENDAMENTO=",
        "ID=5 SITUACAO=OK FORNECEDOR=CONTRIBUINTE BANCO=33 AGENCIA= DIGITO_AGENCIA= CONTA_CORRENTE= "
        "DIGITO_CONTA_CORRENTE= CAMPO_TOTAL=33/-/- NUMERO_PAGAMENTO=503 VALOR_DOCUMENTO=3210.55 "
        "VALOR_PAGAMENTO=3210.55 TIPO_DOCUMENTO=0 FORMA_PAGAMENTO=1 DATA_VENCIMENTO=14/03/2025 "
        "DATA_PAGAMENTO=14/03/2025 IR1=00 IR2= IR3= NUMERO_TITULO=1003 TIPO=D CODIGO_BANCO=33 "
        "ID_TITULO_PAGAR_MODALIDADE=9003 AGENDAMENTO=",
    };
    // The five rows follow the order of the records, and their IDs run from 1 to 5 because no
    // record was passed over.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(colunas(linha(i), kColunas).toStdString(), esperado[i].toStdString());
}

TEST_F(RetornoBancosTest, SantanderCodesKindOfFileAndButton)
{
    struct Caso {
        std::vector<QByteArray> codigos;
        std::vector<QByteArray> chaves;
        const char* situacoes;
        int tipo;
        const char* legenda;
        bool botao;
    };
    // BD is never good here: it gives REJEITADO and leaves kind 1, the old caption and the button
    // off, even beside a rejected AG. A 00 in one of the places is OK, as in "AGBD00". As with
    // Itaú, a 00 on a record without an item (9999) still makes the file one of payments, kind 0.
    const Caso casos[] = {
        {{"BD"}, {"501"}, "REJEITADO", 1, "antes", false},
        {{"AGBD00"}, {"501"}, "OK", 0, "Confirmação de Pagamentos", true},
        {{"BD", "AG"}, {"501", "502"}, "REJEITADO,REJEITADO", 1, "antes", false},
        {{"BD", "00"}, {"501", "9999"}, "REJEITADO", 0, "Confirmação de Pagamentos", true},
        {{}, {}, "", 1, "antes", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacoes);
        std::vector<QByteArray> detalhes;
        for (size_t i = 0; i < c.codigos.size(); ++i)
            detalhes.push_back(santA(c.chaves[i], c.codigos[i]));
        form_.Label8.Caption = QStringLiteral("antes");
        // 5 is no kind a reader sets, so a final 1 shows that the reader wrote it, also for the
        // file without details whose caption stays "antes".
        form_.ArquivoAgendamento = 5;
        ASSERT_EQ(roda(ProcessaRetornoSantander, santander(detalhes)), std::nullopt);
        EXPECT_EQ(coluna("SITUACAO").join(','), c.situacoes);
        // No Santander row carries the scheduling mark, whatever its codes; the loop checks each
        // row and passes over a file without rows.
        for (const QString& a : coluna("AGENDAMENTO"))
            EXPECT_EQ(a, "");
        EXPECT_EQ(form_.ArquivoAgendamento, c.tipo);
        EXPECT_EQ(form_.Label8.Caption, c.legenda);
        EXPECT_EQ(form_.b_processa.Enabled, c.botao);
    }
}

TEST_F(RetornoBancosTest, SantanderPassesOverTheRecordFiftyTwo)
{
    // Both records have "52" at column 18. This one is blank at column 15 and has no date or
    // amount; it is skipped without using an ordinal, which is why 501 after it is ID 1.
    const QByteArray j52 = detalhe("033", 'J', {{15, " "}, {18, "52"}, {183, doc("502")}}, "00");
    // With "0" at column 15 and with its date and amounts filled, the record is read as an
    // ordinary J and lists item 502.
    const QByteArray j52Com15 = detalhe("033", 'J', {{15, "0"}, {18, "52"}, {183, doc("502")}, {145, "14032025"},
                                                     {153, zeros(1, 15)}, {100, zeros(1, 15)}},
                                        "00");
    ASSERT_EQ(roda(ProcessaRetornoSantander, santander({j52, santA("501"), j52Com15})), std::nullopt);
    EXPECT_EQ(coluna("ID").join(','), "1,2");
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(','), "501,502");
}

// A file header with "1" at 143 is a remittance: Santander refuses it with
// its warning, the other two read it like a return.
TEST_F(RetornoBancosTest, RemittanceFiles)
{
    // Column 143 marks the remittance and 181 gives HSBC the kind it needs; Itaú gets the same
    // header fields to show that it looks at neither. The blank codes of a remittance make the
    // rows REJEITADO.
    const QByteArray remessa = arquivoBanco("341", {{143, "1"}, {181, "0"}}, {{"98", "01", {itauA("501", "  ")}}});
    ASSERT_EQ(roda(ProcessaRetornoItau, remessa), std::nullopt);
    EXPECT_EQ(coluna("SITUACAO").join(','), "REJEITADO");
    ASSERT_EQ(roda(ProcessaRetornoHSBC, arquivoBanco("399", {{143, "1"}, {181, "0"}}, {{"98", "01", {hsbcA("501", "  ")}}})),
              std::nullopt);
    EXPECT_EQ(coluna("SITUACAO").join(','), "REJEITADO");
    // Checked before the Santander run, so the one message counted further down is known to be
    // Santander's.
    EXPECT_TRUE(mensagens_.mostradas.empty());

    form_.Label8.Caption = QStringLiteral("antes");
    form_.b_processa.Enabled = true;
    // A reader takes the address of the window variable. It is called here without `roda`, so the
    // type of the exception itself can be checked.
    TF_Processar_Retorno* variavel = &form_;
    form_.Edit2.Text = grava(santander({santA("501")}, "1"));
    EXPECT_THROW(ProcessaRetornoSantander(&variavel), kf::Abort);
    ASSERT_EQ(mensagens_.mostradas.size(), 1u);
    EXPECT_EQ(mensagens_.mostradas[0].text, "Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");
    EXPECT_EQ(mensagens_.mostradas[0].type, MsgType::Warning);
    EXPECT_EQ(mensagens_.mostradas[0].buttons, unsigned(mbOK));
    EXPECT_EQ(linhas(), 0);
    // Before this run HSBC had left kind 0, so the 1 was written by Santander ahead of its
    // refusal. The caption keeps "antes", so it is set later than the kind.
    EXPECT_EQ(form_.ArquivoAgendamento, 1);
    EXPECT_EQ(form_.Label8.Caption, "antes");
    EXPECT_FALSE(form_.b_processa.Enabled);
}

// ---- the three readers alike -------------------------------------------------

struct Leitor3 {
    const char* nome;
    // Also used to tell the readers apart: the tests compare this pointer where one bank has its
    // own columns or its own rule.
    kf::test::Leitor leitor;
    // A file of one payment batch holding the details; a found record of item
    // 501 with its payment date (the positions given) and codes.
    std::function<QByteArray(const std::vector<QByteArray>&)> arquivo;
    // The codes are required here, while the record functions have a default for them. Through
    // this member a test can build a record without knowing the bank.
    std::function<QByteArray(const QByteArray& chave, const QByteArray& codigos)> registro;
    // Counted from 1: 94 for HSBC, whose single date is also the due date, and 155 for the other
    // two.
    int data; // first column of segment A's payment date
    const char* ok;
    const char* rejeitado;
};

const std::vector<Leitor3>& leitores3()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid. The lambdas are needed because a function pointer does not carry default arguments;
    // `itau` has none and goes in directly. The rejected code differs by bank, as Itaú takes BD
    // for an accepted scheduling.
    static const std::vector<Leitor3> l = {
        {"hsbc", ProcessaRetornoHSBC,
         [](const std::vector<QByteArray>& d) { return hsbc("2", {{"98", "01", d}}); },
         [](const QByteArray& k, const QByteArray& c) { return hsbcA(k, c); }, 94, "00", "AG"},
        {"itau", ProcessaRetornoItau, itau, [](const QByteArray& k, const QByteArray& c) { return itauA(k, c); }, 155,
         "00", "AG"},
        {"santander", ProcessaRetornoSantander, [](const std::vector<QByteArray>& d) { return santander(d); },
         [](const QByteArray& k, const QByteArray& c) { return santA(k, c); }, 155, "00", "BD"},
    };
    return l;
}

// A zeroed payment date gives no state; a blank one is judged: a rejected
// row is whole, an "OK" row needs its date and stops without it.
TEST_F(RetornoBancosTest, ZeroedAndBlankPaymentDates)
{
    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        struct Caso {
            QByteArray data;
            const char* codigo;
            const char* situacao; // nullptr: a stop
        };
        // Zeros give an empty state whatever the code. A blank date and the impossible 31/02
        // behave alike: the rejected row is listed without a date, and the OK row stops.
        const Caso casos[] = {
            {"00000000", l.ok, ""},
            {"00000000", l.rejeitado, ""},
            {"        ", l.rejeitado, "REJEITADO"},
            {"        ", l.ok, nullptr},
            {"31022025", l.ok, nullptr},
            {"31022025", l.rejeitado, "REJEITADO"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.data.toStdString() + " " + c.codigo);
            QByteArray r = l.registro("501", c.codigo);
            // Exactly eight bytes are replaced, the width of a DDMMYYYY date, so the record keeps
            // its length and the columns after the date stay in place.
            r.replace(l.data - 1, 8, c.data);
            const auto erro = roda(l.leitor, l.arquivo({l.registro("502", l.ok), r}));
            if (!c.situacao) {
                ASSERT_TRUE(erro);
                EXPECT_TRUE(erro->startsWith("Linha 4: ")) << erro->toStdString();
                EXPECT_EQ(linhas(), 1);
                EXPECT_FALSE(form_.b_processa.Enabled);
                // A stop leaves no second row, so the checks on `linha(1)` below must not run.
                continue;
            }
            // The text after << is only evaluated when the check fails, that is when `erro` holds
            // a message, so the dereference never meets an empty value.
            ASSERT_EQ(erro, std::nullopt) << erro->toStdString();
            ASSERT_EQ(linhas(), 2);
            EXPECT_EQ(linha(1).at("SITUACAO"), c.situacao);
            // The payment date stays empty in each case that gives a row, whether it was zeroed,
            // blank or impossible.
            EXPECT_EQ(linha(1).at("DATA_PAGAMENTO"), "");
        }
    }
}

// Keys: HSBC and Itaú take the trimmed field when it is digits alone;
// Santander its digits.
TEST_F(RetornoBancosTest, KeysPerReader)
{
    struct Caso {
        QByteArray campo;
        const char* hsbc; // NUMERO_PAGAMENTO, "-" no row
        const char* itau;
        const char* santander;
    };
    // "501.0" fails even for Santander, because its digits are 5010. From "5E2" Santander takes
    // 52, which no item has; HSBC and Itaú refuse it as no plain number, so it never counts as
    // 500.
    const Caso casos[] = {
        {"501", "501", "501", "501"},
        {"  000501", "000501", "000501", "000501"},
        {"+501", "-", "-", "501"},
        {"5E2", "-", "-", "52"},
        {"501.0", "-", "-", "-"},
        {"5 01", "-", "-", "501"},
        {"D501", "-", "-", "501"},
        {"", "-", "-", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        for (const Leitor3& l : leitores3()) {
            SCOPED_TRACE(l.nome);
            // The expected value is chosen by the reader's function pointer; the last branch is
            // Santander's.
            const char* esperado = l.leitor == ProcessaRetornoHSBC ? c.hsbc
                                   : l.leitor == ProcessaRetornoItau ? c.itau
                                                                     : c.santander;
            ASSERT_EQ(roda(l.leitor, l.arquivo({l.registro(c.campo, l.ok)})), std::nullopt);
            // "52" is the key Santander looks up and not a row to expect, so it is checked like
            // "-": the run ends without a stop and lists nothing.
            if (QByteArray(esperado) == "-" || QByteArray(esperado) == "52") {
                EXPECT_EQ(linhas(), 0);
            } else {
                ASSERT_EQ(linhas(), 1);
                EXPECT_EQ(linha(0).at("NUMERO_PAGAMENTO"), esperado);
                // The title proves which item was found: "000501" keeps its zeros in
                // NUMERO_PAGAMENTO and still belongs to title 1001 of item 501.
                EXPECT_EQ(linha(0).at("NUMERO_TITULO"), "1001");
            }
        }
    }
}

TEST_F(RetornoBancosTest, StopsNameTheLineAndKeepTheRowsBefore)
{
    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        struct Caso {
            const char* nome;
            int coluna;
            QByteArray valor;
        };
        // The letter of the amount falls on column 176, inside the cents of 163-177; that of the
        // bank code on column 2.
        const Caso casos[] = {
            {"amount", 163, "0000000001234X5"},
            {"bank code", 1, "3X9"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            QByteArray r = l.registro("501", l.ok);
            // HSBC does not read 163-177, so damage there would go unnoticed. The letter goes into
            // its own amount at 122-134 instead, on column 130.
            if (l.leitor == ProcessaRetornoHSBC && c.coluna == 163)
                r.replace(121, 13, "00000001X3400");
            else
                r.replace(c.coluna - 1, c.valor.size(), c.valor);
            const auto erro = roda(l.leitor, l.arquivo({l.registro("502", l.ok), r}));
            ASSERT_TRUE(erro);
            EXPECT_TRUE(erro->startsWith("Linha 4: ")) << erro->toStdString();
            EXPECT_EQ(linhas(), 1);
            EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
            EXPECT_FALSE(form_.b_processa.Enabled);
        }
        // A form of payment that is no number.
        QByteArray arq = l.arquivo({l.registro("501", l.ok)});
        // The offset skips the first line, 240 columns and its two end characters, and then 11
        // bytes to reach column 12 of the batch header, the form of payment.
        arq.replace(240 + 2 + 11, 2, "X1");
        const auto erro = roda(l.leitor, arq);
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->startsWith("Linha 3: ")) << erro->toStdString();
        EXPECT_EQ(linhas(), 0);
    }
}

TEST_F(RetornoBancosTest, IncompleteFileAndAFailingLookupStop)
{
    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        // Header and details only: the N - 2 limit leaves line 3 unread.
        QByteArray arq = l.arquivo({l.registro("501", l.ok)});
        // 240 columns and "\r\n", so the piece is the file header as a complete line.
        const QByteArray cabecalho = arq.left(242);
        const auto erro = roda(l.leitor, cabecalho + l.registro("501", l.ok) + "\r\n" + l.registro("502", l.ok) + "\r\n");
        ASSERT_TRUE(erro);
        EXPECT_EQ(*erro, "Arquivo de retorno incompleto: a linha 3 não foi lida!");
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
    // The lookup asks for the column `retorno`, so renaming it makes the query fail in the
    // database. The error must reach the caller with the column's name in it and not pass as an
    // item that was not found.
    exec("ALTER TABLE kepra_fin.item_pagamento_eletronico RENAME COLUMN retorno TO retorno_antigo");
    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        const auto erro = roda(l.leitor, l.arquivo({l.registro("501", l.ok)}));
        ASSERT_TRUE(erro);
        EXPECT_TRUE(erro->contains(QStringLiteral("retorno"))) << erro->toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

// One window for several runs: each run's kind of file, caption and button
// come from its own file; a file read again after its items were returned
// lists nothing.
TEST_F(RetornoBancosTest, RunsInOneWindowAndAFileReadTwice)
{
    // The first run leaves kind 1 and the button off, both the opposite of what the HSBC file
    // after it must set.
    ASSERT_EQ(roda(ProcessaRetornoItau, itau({itauA("501", "BD")})), std::nullopt);
    EXPECT_EQ(form_.ArquivoAgendamento, 1);
    EXPECT_FALSE(form_.b_processa.Enabled);
    ASSERT_EQ(roda(ProcessaRetornoHSBC, hsbc("2", {{"98", "01", {hsbcA("502")}}})), std::nullopt);
    EXPECT_EQ(form_.ArquivoAgendamento, 2);
    EXPECT_EQ(form_.Label8.Caption, "Confirmação de Pagamentos");
    EXPECT_TRUE(form_.b_processa.Enabled);
    // This run brings back kind 1, the scheduling caption and the disabled button, so the
    // Santander run after it has to change all three. Item 501 is found again each time because no
    // reader marks it as returned.
    ASSERT_EQ(roda(ProcessaRetornoItau, itau({itauA("501", "BD")})), std::nullopt);
    ASSERT_EQ(roda(ProcessaRetornoSantander, santander({santA("501")})), std::nullopt);
    EXPECT_EQ(form_.ArquivoAgendamento, 0);
    EXPECT_EQ(form_.Label8.Caption, "Confirmação de Pagamentos");
    EXPECT_TRUE(form_.b_processa.Enabled);
    EXPECT_EQ(coluna("NUMERO_PAGAMENTO").join(','), "501");

    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        // The pass of the reader before left 501 marked as returned; without this reset the next
        // reader would list one row and not two.
        exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = NULL WHERE sequencial_pagamento = 1");
        const QByteArray arq = l.arquivo({l.registro("501", l.ok), l.registro("502", l.ok)});
        ASSERT_EQ(roda(l.leitor, arq), std::nullopt);
        EXPECT_EQ(linhas(), 2);
        // Only 501 is marked, as if its payment had been processed. The second reading must drop
        // it and keep 502, still as ID 2, since a record that finds no open item uses up its
        // ordinal.
        exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento = 501");
        ASSERT_EQ(roda(l.leitor, arq), std::nullopt);
        EXPECT_EQ(coluna("ID").join(','), "2");
    }
}

// Bad files against the three readers: rows or a stop naming the line (or
// the file), never a crash or a half-filled row.
TEST_F(RetornoBancosTest, HostileFiles)
{
    for (const Leitor3& l : leitores3()) {
        SCOPED_TRACE(l.nome);
        const QByteArray bom = l.arquivo({l.registro("501", l.ok), l.registro("502", l.ok)});
        // The file header with its line end, 240 + 2 bytes; a file of this one line gives no row
        // and no stop, also for HSBC, as the kind is in it.
        const QByteArray cabecalho = bom.left(242);
        QByteArray nul = l.registro("501", l.ok);
        // Column 51, inside the name that starts at 44. A NUL there must not end the record early,
        // so the amounts and the date behind it are still read.
        nul[50] = '\0';
        QByteArray lf = bom, cr = bom;
        lf.replace("\r\n", "\n");
        cr.replace("\r\n", "\r");
        struct Caso {
            const char* nome;
            QByteArray bytes;
            int linhas;
            const char* parada;
        };
        const bool hsbcLeitor = l.leitor == ProcessaRetornoHSBC;
        const Caso casos[] = {
            // HSBC needs the kind of file of its header.
            {"vazio", {}, 0, hsbcLeitor ? "Linha 1: " : nullptr},
            {"so cabecalho", cabecalho, 0, nullptr},
            {"cortado no registro", l.arquivo({l.registro("501", l.ok), l.registro("502", l.ok).left(125)}), 1,
             "Linha 4: "},
            {"LF", lf, 2, nullptr},
            {"CR", cr, 2, nullptr},
            {"sem fim de linha na ultima", bom.chopped(2), 2, nullptr},
            {"linhas acima de 240", l.arquivo({l.registro("501", l.ok) + QByteArray(500, 'X')}), 1, nullptr},
            {"NUL no nome", l.arquivo({nul}), 1, nullptr},
            {"1 MiB sem fim de linha", QByteArray(1 << 20, '3'), 0, "Linha 1: o arquivo não é um arquivo de retorno!"},
            {"so fins de linha", QByteArray(5000, '\n'), 0, hsbcLeitor ? "Linha 1: " : nullptr},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            const auto erro = roda(l.leitor, c.bytes);
            if (c.parada) {
                ASSERT_TRUE(erro) << linhas();
                EXPECT_TRUE(erro->startsWith(QString::fromUtf8(c.parada))) << erro->toStdString();
                EXPECT_FALSE(form_.b_processa.Enabled);
            } else {
                // As above, the message is only read when the check fails and `erro` holds one.
                ASSERT_EQ(erro, std::nullopt) << erro->toStdString();
            }
            // The rows are counted after a stop as well: those of the lines before it have to
            // remain, whole and with no insert left open.
            EXPECT_EQ(linhas(), c.linhas);
            EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
        }
    }
}

// Random bytes and cuts of each reader's good file (fixed seed): rows, a
// stop naming a line or the file, or Santander's refusal; nothing else.
TEST_F(RetornoBancosTest, RandomBytesGiveRowsOrALineStop)
{
    // The same seed gives the same files on every run. The generator goes on from one reader to
    // the next, so a round can only be repeated with the rounds before it.
    QRandomGenerator aleatorio(20261219);
    for (const Leitor3& l : leitores3()) {
        // One record carries the rejected code of its bank, so that path meets damaged bytes too.
        // Each reader gets its own good file, as the layouts differ.
        const QByteArray bom = l.arquivo({l.registro("501", l.ok), l.registro("502", l.rejeitado),
                                          l.registro("503", l.ok), l.registro("504", l.ok)});
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(std::string(l.nome) + " " + std::to_string(i));
            QByteArray bytes = bom;
            // The damage may hit line ends as well as fields, so lines can be joined or split and
            // not only hold bad values. Two draws may fall on the same byte.
            for (int k = 0; k < 30; ++k)
                bytes[int(aleatorio.bounded(bytes.size()))] = char(aleatorio.bounded(256));
            // Every second file is also cut at a random place. The new length can be 0, which
            // gives an empty file.
            if (i % 2)
                bytes.truncate(int(aleatorio.bounded(bytes.size())));
            form_.Edit2.Text = grava(bytes);
            TF_Processar_Retorno* variavel = &form_;
            // The reader is called directly, because `roda` turns an Abort into a text like the
            // other errors and the two need different checks here.
            try {
                l.leitor(&variavel);
            } catch (const kf::Abort&) {
                // A random "1" on column 143 can turn the file into a remittance, and only
                // Santander refuses one; an Abort from another reader is a failure. This handler
                // stands first because handlers are tried in order.
                EXPECT_EQ(l.leitor, ProcessaRetornoSantander);
            } catch (const std::exception& e) {
                const QString erro = QString::fromUtf8(e.what());
                EXPECT_TRUE(erro.startsWith(QStringLiteral("Linha ")) || erro.startsWith(QStringLiteral("Arquivo de retorno incompleto")))
                    << erro.toStdString();
                // The button must be off after each stop. A run that goes through is not checked
                // for it, since the damaged codes decide its value.
                EXPECT_FALSE(form_.b_processa.Enabled);
            }
            EXPECT_LE(linhas(), 4);
            EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
        }
    }
}

} // namespace
