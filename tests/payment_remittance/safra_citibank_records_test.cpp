// The Safra 400 and Citibank PAY/TRL records: a golden file per layout
// (Safra's three forms, the boleto with and without document value and an
// unchecked transfer; Citibank's PAY at another bank and at 745 and its
// TRL), written once from the layout tables and checked by hand against the
// layouts' positions; the layouts' own cases at their columns; the counts;
// the file check of the written files, and of a line a value lengthened.
#include "payment_remittance/citibank_records.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/safra_records.h"
#include "qt_print.h"
#include "remessa_memoria.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::colunas;
using kf::test::escreveArquivoSemLotes;
using kf::test::linhas;

namespace {

// Builds one file in memory from a few items and compares it with a golden file or with literal
// text at given columns. safraDe and citibankDe join a fixed account, payment and clock to the
// items and pass the bank's record tables to the shared writer; linhas then splits the result and
// colunas reads a range of columns. The builders return fresh values, so a test changes its own
// copy and shares nothing with the others. Line indexes start at 0, columns at 1 with both ends
// included, and amounts are whole cents.
const QDate kHoje(2025, 3, 13);
// b gives n blanks and z gives n zeros, so an expected value shows its field widths: z(10) + "00"
// is a ten-digit field of zeros followed by a two-digit one.
QByteArray b(int n) { return QByteArray(n, ' '); }
QByteArray z(int n) { return QByteArray(n, '0'); }

ContaPagadora conta(const char* banco)
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = banco;
    c.BANCO = QString::fromUtf8("Banco Safra S.A.");
    c.CODIGO_AGENCIA = "0123";
    c.NUMERO_CONTA = "9876543";
    c.IDENTIFICACAO_EMPRESA = "7654321";
    // Safra's columns 2-17 join this type to the digits of the CNPJ below: "02" and
    // "12345678000195" give "0212345678000195", 16 columns with no punctuation.
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Indústria São João");
    return c;
}

PagamentoEnviado pagamento(const char* banco, const char* leiaute)
{
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 351;
    // One day after kHoje. The two dates differ so that a column shows which one it took: "140325"
    // is the payment date, "130325" the date of writing.
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "351";
    p.CODIGO_BANCO = banco;
    p.LEIAUTE_PAGFOR = leiaute;
    return p;
}

// A plain title of 100.00 without expenses, discount or late charges set. Callers choose the
// modality and then change just the fields their case is about; a change to a default here reaches
// both golden files and many column cases.
ItemRemessa titulo(const char* modalidade)
{
    ItemRemessa i;
    // "D" marks a title. The tests of transfers set "T", and Safra then writes the item's own
    // number with a T in front.
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "35101";
    i.SEQUENCIAL_TITULO_PAGAR = 3511;
    i.CODIGO_FORNECEDOR = 100;
    i.NUMERO_TITULO = "12-3/45678901";
    i.MODALIDADE_PAGAMENTO = modalidade;
    i.TIPO_DOCUMENTO = "nf";
    i.INDICATIVO_FORMA_PAGAMENTO = "1";
    i.TIPO_PESSOA = "J";
    // The two literals join into one text of 15 characters, "112223330001081": the CNPJ
    // 11222333000181 with a zero before its last two digits. Its first 14 characters would read
    // 11222333000108, so a column expecting 11222333000181 cannot be met by cutting this text.
    i.CPF_FORNECEDOR = "112223330001" "081";
    i.CPF_FAVORECIDO = "112223330001" "081";
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.RAZAO_SOCIAL_FORNECEDOR = QString::fromUtf8("Açougue São João Ltda");
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Açougue São João Ltda");
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Rua Getúlio Vargas 1200");
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Xanxerê");
    i.UF_FORNECEDOR = "sc";
    i.CEP_FORNECEDOR = "89820-000";
    i.CODIGO_COMPENSACAO = "237";
    i.CODIGO_BANCO_FORNECEDOR = "237";
    i.CODIGO_AGENCIA_FORNECEDOR = "1234";
    i.DIGITO_AGENCIA_FORNECEDOR = "5";
    i.CONTA_CORRENTE = "56789";
    i.CODIGO_ISPB = "60746948";
    i.CODIGO_FILIAL = "12";
    i.QTD_PAGAMENTOS = "1";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
    i.DATA_PAGAMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    // In cents: 10000 is 100.00. Gross and document value are equal here; the tests set
    // VALOR_DOCUMENTO to 0 to reach the boleto without one.
    i.VALOR_BRUTO = 10000;
    i.VALOR_DOCUMENTO = 10000;
    return i;
}

// The boleto of the layout's case: expenses 2.00 and a fixed discount of
// 5.00 due after the payment date.
ItemRemessa cobranca()
{
    ItemRemessa i = titulo("COB");
    i.DESPESAS = 200;
    i.DESCONTO = 500;
    i.DATA_DESCONTO1 = QDate(2025, 3, 15);
    // Twenty characters, of which Safra's columns 193-208 keep the last five, 67890, behind eleven
    // zeros. A number of 15 characters gives zeros there instead.
    i.NOSSO_NUMERO = "12345678901234567890";
    i.CODIGO_BARRA_BOLETO = "23791102000000100001234090000000012345678900";
    return i;
}

// Writes a Safra file at a fixed date and time, which keeps the golden file repeatable. The counts
// are filled only for a caller that passes c; tests that just read columns leave it null.
QByteArray safraDe(const std::vector<ItemRemessa>& itens, ContagemLotes* c = nullptr)
{
    const ContaPagadora ct = conta("422");
    const PagamentoEnviado p = pagamento("422", "CNAB 400");
    const ArquivoEmEscrita a{ct, p, QDateTime(kHoje, QTime(9, 5, 7))};
    return escreveArquivoSemLotes(safra::registros(), a, itens, c);
}

// The payment date is a parameter because the PAY record carries it. The layout name is empty for
// 745, and the file check is called with the same empty name.
QByteArray citibankDe(const std::vector<ItemRemessa>& itens, QDate dataPagamento = QDate(2025, 3, 14),
                      ContagemLotes* c = nullptr)
{
    const ContaPagadora ct = conta("745");
    PagamentoEnviado p = pagamento("745", "");
    p.DATA_PAGAMENTO = dataPagamento;
    const ArquivoEmEscrita a{ct, p, QDateTime(kHoje, QTime(9, 5, 7))};
    return escreveArquivoSemLotes(citibank::registros(), a, itens, c);
}

TEST(SafraCitibankRecords, TablesCoverTheirWidth)
{
    // layoutFault answers with an empty text for a sound table; otherwise its text appears in the
    // failure beside the layout's name.
    for (const kf::fixedwidth::Layout* l : safra::layouts())
        EXPECT_EQ(kf::fixedwidth::layoutFault(*l), QString()) << l->name;
    for (const kf::fixedwidth::Layout* l : citibank::layouts())
        EXPECT_EQ(kf::fixedwidth::layoutFault(*l), QString()) << l->name;
}

TEST(SafraRecords, TheThreeFormsAsTheGoldenFile)
{
    ItemRemessa semDocumento = cobranca();
    semDocumento.VALOR_DOCUMENTO = 0;
    // A transfer has no title key and here no modality either. An empty modality takes the boleto
    // form, so the six items cover the three forms, with two items in the first and three in the
    // last.
    ItemRemessa transferencia = titulo("");
    transferencia.TIPO = "T";
    transferencia.SEQUENCIAL_ITEM_PAGAMENTO = "123";
    transferencia.SEQUENCIAL_TITULO_PAGAR = 0;
    const std::vector<ItemRemessa> itens{titulo("CC"), titulo("DO"), titulo("CHQ"), cobranca(), semDocumento,
                                         transferencia};
    ContagemLotes c;
    const QByteArray arquivo = safraDe(itens, &c);
    kf::test::comparaComGolden(arquivo, QStringLiteral("safra_formas.txt"));
    for (const QByteArray& l : linhas(arquivo))
        EXPECT_EQ(l.size(), 400);
    EXPECT_EQ(c.QtdeDetalhesGerados, 6);
    TotaisRemessa t;
    t.ValorTotalGerado = c.ValorTotalGerado;
    // Six items of 10000 each. The boleto counts as 10000 too, although its amount column shows
    // 10300.
    t.ValorTotalArquivo = 6 * 10000;
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "422", "CNAB 400", t), QStringList());
    // Another layout name: the first line's length is refused.
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "422", "CNAB 240", t).value(0),
              QString::fromUtf8("Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!"));
}

// Header, item and trailer are numbered 1, 2 and 3 in columns 395-400. The amount has 13 digits in
// the item and 15 in the trailer, and the trailer's two other sums stay zero because the title has
// no expenses or discount.
TEST(SafraRecords, OneAccountTransferGivesThreeRecords)
{
    const QList<QByteArray> l = linhas(safraDe({titulo("CC")}));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(colunas(l[0], 395, 400), "000001");
    EXPECT_EQ(colunas(l[1], 127, 139), "0000000010000");
    EXPECT_EQ(colunas(l[1], 367, 379), "0000000010000");
    EXPECT_EQ(colunas(l[1], 395, 400), "000002");
    EXPECT_EQ(colunas(l[2], 125, 139), "000000000010000");
    EXPECT_EQ(colunas(l[2], 365, 379), "000000000010000");
    EXPECT_EQ(colunas(l[2], 249, 263), z(15));
    EXPECT_EQ(colunas(l[2], 346, 360), z(15));
    EXPECT_EQ(colunas(l[2], 395, 400), "000003");
}

// The written amount puts the discount back and takes the expenses off: 10000 + 500 - 200 = 10300,
// while columns 367-379 keep 10000. The item has the discount at 251-263 and the expenses at
// 348-360; the trailer has them the other way round, 200 ending at column 263 and 500 at column
// 360. Aligning the two records would break this.
TEST(SafraRecords, TheBoletosAmountsAndTheCrossedTrailerSums)
{
    const QList<QByteArray> l = linhas(safraDe({cobranca()}));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(colunas(l[1], 127, 139), "0000000010300");
    EXPECT_EQ(colunas(l[1], 251, 263), "0000000000500");
    EXPECT_EQ(colunas(l[1], 348, 360), "0000000000200");
    EXPECT_EQ(colunas(l[1], 367, 379), "0000000010000");
    EXPECT_EQ(colunas(l[2], 249, 263), "000000000000200");
    EXPECT_EQ(colunas(l[2], 346, 360), "000000000000500");
    ItemRemessa semDocumento = cobranca();
    // Without a document value nothing is adjusted: the amount stays 10000 and both the discount
    // and the expenses are written as zeros, though the item still carries them.
    semDocumento.VALOR_DOCUMENTO = 0;
    const QList<QByteArray> s = linhas(safraDe({semDocumento}));
    EXPECT_EQ(colunas(s[1], 127, 139), "0000000010000");
    EXPECT_EQ(colunas(s[1], 251, 263), z(13));
    EXPECT_EQ(colunas(s[1], 348, 360), z(13));
}

TEST(SafraRecords, TheFormOfEachModalityCode)
{
    struct Caso {
        const char* codigo;
        safra::Forma forma;
        qint64 escrito; // columns 127-139 of the layout's boleto case
    };
    using F = safra::Forma;
    // The boleto is the fallback: an empty or unknown code such as XYZ takes it. "D, C" takes the
    // same form but keeps 10000 where the others write 10300, so the form alone does not decide
    // the amount.
    const Caso casos[] = {
        {"CC", F::Transferencia, 10000}, {"DO", F::Transferencia, 10000}, {"TED", F::Transferencia, 10000},
        {"CHQ", F::Cheque, 10000},       {"COB", F::Boleto, 10300},       {"CAB", F::Boleto, 10300},
        {"", F::Boleto, 10300},          {"D, C", F::Boleto, 10000},      {"XYZ", F::Boleto, 10300},
    };
    for (const Caso& c : casos) {
        // The same boleto item serves all the codes, so a difference in the amount comes from the
        // code alone.
        ItemRemessa i = cobranca();
        i.MODALIDADE_PAGAMENTO = c.codigo;
        EXPECT_EQ(safra::forma(i.MODALIDADE_PAGAMENTO), c.forma) << c.codigo;
        EXPECT_EQ(safra::valores(i, QDate(2025, 3, 14), kHoje).escrito, c.escrito) << c.codigo;
    }
}

TEST(SafraRecords, TheLayoutsCasesAtTheirColumns)
{
    struct Caso {
        const char* nome;
        ItemRemessa item;
        // linha counts from 0: for Safra 0 is the header and 1 the item's record. primeira and
        // ultima are both included.
        int linha, primeira, ultima;
        QByteArray esperado;
    };
    ItemRemessa curto = cobranca();
    curto.NOSSO_NUMERO = "123456789012345";
    ItemRemessa t = titulo("CC");
    t.TIPO = "T";
    t.SEQUENCIAL_ITEM_PAGAMENTO = "123";
    // With person type F the 14 columns 63-76 take the first 14 of these 15 characters, so
    // 123456789000009 is written as 12345678900000 and its last 9 drops out.
    ItemRemessa favorecidoFisico = titulo("CC");
    favorecidoFisico.TIPO_PESSOA_FAVORECIDO = "F";
    favorecidoFisico.CPF_FAVORECIDO = "123456789000009";
    // The title number 12-3/45678901 loses its signs to become 12345678901, of which eight digits
    // and two blanks fill columns 80-89. The person type is written in form 1 only; for a cheque
    // its column stays blank and "C01" keeps its place.
    const Caso casos[] = {
        {"title number without its - and /", titulo("CC"), 1, 80, 89, "12345678  "},
        {"our number of 20 characters: its last five", cobranca(), 1, 193, 208, "0000000000067890"},
        {"our number of 15 characters: zeros", curto, 1, 193, 208, z(16)},
        {"a transfer's own number", t, 1, 38, 62, "T000000000000000000000123"},
        {"two-digit years: due date", titulo("CC"), 1, 121, 126, "200325"},
        {"two-digit years: payment date", titulo("CC"), 1, 361, 366, "140325"},
        {"two-digit years: header", titulo("CC"), 0, 95, 100, "130325"},
        {"the company's CNPJ digits", titulo("CC"), 1, 2, 17, "0212345678000195"},
        {"the favoured party's type and number", favorecidoFisico, 1, 63, 76, "12345678900000"},
        {"form 1: the person type", favorecidoFisico, 1, 107, 110, "1C01"},
        {"form 2: no person type", titulo("CHQ"), 1, 107, 110, " C01"},
        {"document type upper, not cut", titulo("CC"), 1, 77, 79, "NF "},
    };
    for (const Caso& c : casos) {
        const QList<QByteArray> l = linhas(safraDe({c.item}));
        // Stops the test before l[c.linha] is read, since an index past the end of a short file
        // would be undefined.
        ASSERT_EQ(l.size(), 3) << c.nome;
        EXPECT_EQ(colunas(l[c.linha], c.primeira, c.ultima), c.esperado) << c.nome;
    }
}

TEST(CitibankRecords, PayAtAnotherBankAndAt745AndTheTrailerAsTheGoldenFile)
{
    // The payee at the paying bank itself, 745; the other item keeps bank 237. The two fill
    // different account columns, so the golden file needs both.
    ItemRemessa proprio = titulo("073");
    proprio.TIPO_DOCUMENTO = "1";
    proprio.SEQUENCIAL_ITEM_PAGAMENTO = "35102";
    proprio.CODIGO_BANCO_FORNECEDOR = "745";
    proprio.CONTA_CORRENTE = "12345";
    proprio.QTD_PAGAMENTOS = "2";
    proprio.LINHA_DIGITAVEL_BOLETO = "74591234567890123456789012345678901234567890123";
    ItemRemessa outro = titulo("01");
    outro.TIPO_DOCUMENTO = "1";
    outro.QTD_PAGAMENTOS = "2";
    outro.DIAS_ATRASO = 3;
    outro.MULTA = 200;
    outro.VALOR_MORA = 30;
    ContagemLotes c;
    const QByteArray arquivo = citibankDe({outro, proprio}, QDate(2025, 3, 14), &c);
    kf::test::comparaComGolden(arquivo, QStringLiteral("citibank.txt"));
    const QList<QByteArray> l = linhas(arquivo);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].size(), 600);
    EXPECT_EQ(l[1].size(), 600);
    EXPECT_EQ(l[2].size(), 100);
    // One TRL counted as a control record and among the lines; the PAY
    // records as the records written.
    EXPECT_EQ(c.QtdeRegistrosGerados, 1);
    EXPECT_EQ(c.QtdeLancamentosGerados, 2);
    EXPECT_EQ(c.QtdeDetalhesGerados, 3);
    TotaisRemessa t;
    t.ValorTotalGerado = c.ValorTotalGerado;
    // The gross values of both items, 2 x 10000. The late charges of the first lower its payment
    // value but not this total.
    t.ValorTotalArquivo = 20000;
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "745", "", t), QStringList());
}

TEST(CitibankRecords, TheLayoutsCasesAtTheirColumns)
{
    struct Caso {
        const char* nome;
        ItemRemessa item;
        int linha, primeira, ultima;
        QByteArray esperado;
    };
    // The late charges come off the payment value: 10000 - 200 - 30 = 9770 in the PAY record. The
    // TRL still totals the gross 10000.
    ItemRemessa atraso = titulo("01");
    atraso.DIAS_ATRASO = 3;
    atraso.MULTA = 200;
    atraso.VALOR_MORA = 30;
    ItemRemessa proprio = titulo("01");
    proprio.CODIGO_BANCO_FORNECEDOR = "745";
    proprio.CONTA_CORRENTE = "12345";
    ItemRemessa tipo1 = titulo("01");
    tipo1.TIPO_DOCUMENTO = "1";
    // There is no header line, so index 0 is the PAY record and 1 the TRL, yet the first PAY
    // already bears number 2. A payee at another bank fills bank, agency and account at 313-338
    // and leaves 434-445 zero; at 745 it is the reverse, with 12345 written as ten digits and
    // followed by "01".
    const Caso casos[] = {
        {"the first PAY is record 2", titulo("01"), 0, 41, 48, "00000002"},
        {"TRL counts the items", titulo("01"), 1, 4, 18, "000000000000001"},
        {"TRL counts them again", titulo("01"), 1, 49, 63, "000000000000001"},
        {"the payment value: 100.00 less 2.30", atraso, 0, 76, 90, "000000000009770"},
        {"the TRL total: the gross values", atraso, 1, 19, 33, "000000000010000"},
        {"a payee at another bank", titulo("01"), 0, 313, 338, "2371234" + b(4) + "000000000056789"},
        {"a payee at another bank: no Citibank account", titulo("01"), 0, 434, 445, z(10) + "00"},
        {"a payee at 745: no bank, agency, account", proprio, 0, 313, 338, z(7) + b(4) + z(15)},
        {"a payee at 745: its account", proprio, 0, 434, 445, "000001234501"},
        {"the CNPJ's digits", titulo("01"), 0, 49, 62, "11222333000181"},
        {"document type 1", tipo1, 0, 163, 164, "01"},
        {"the state upper case", titulo("01"), 0, 292, 301, "SC89820000"},
    };
    for (const Caso& c : casos) {
        const QList<QByteArray> l = linhas(citibankDe({c.item}));
        ASSERT_EQ(l.size(), 2) << c.nome;
        EXPECT_EQ(colunas(l[c.linha], c.primeira, c.ultima), c.esperado) << c.nome;
    }
    // Year, month and day are all different in this date, so 240725 proves the order YYMMDD;
    // Safra's short dates run DDMMYY.
    EXPECT_EQ(colunas(linhas(citibankDe({titulo("01")}, QDate(2024, 7, 25)))[0], 17, 22), "240725");
}

// A document type longer than its two columns, which the layout does not
// cut, lengthens the PAY line; the file check names it.
TEST(CitibankRecords, AValueTooLongForItsFieldLengthensTheLine)
{
    ItemRemessa i = titulo("01");
    // Three characters in the two columns 163-164 push the rest of the line one to the right: 600
    // + 1 = 601.
    i.TIPO_DOCUMENTO = "123";
    const QByteArray arquivo = citibankDe({i});
    EXPECT_EQ(linhas(arquivo)[0].size(), 601);
    TotaisRemessa t;
    // Both totals are set to the item's 10000, so the line's length is the one thing left to
    // report.
    t.ValorTotalGerado = t.ValorTotalArquivo = 10000;
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "745", "", t),
              QStringList{QString::fromUtf8("Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!")});
}

} // namespace
