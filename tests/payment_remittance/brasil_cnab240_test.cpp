// The Banco do Brasil CNAB 240 records: one golden file per case (a file of
// one batch with one item: A+B per account modality, 10 and 03 among them,
// boletos with a stored and a rebuilt bar code on either side of 22/02/2025,
// O with and without W, the five variants of segment N), written once from
// the layout tables and checked by hand against the layout's positions; the
// layout's own cases at their columns (the agreement, the clearing-house
// code at 4,999.99 and 5,000.00, segment J's amounts and keys, the boleto
// batch trailer); the counts of a batch.
#include "payment_remittance/brasil_cnab240_records.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"
#include "remessa_memoria.h"

#include <QDateTime>

#include <functional>

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::colunas;
using kf::test::escreveArquivo;
using kf::test::linhas;

namespace {

// Writes one-item Banco do Brasil files in memory and compares their bytes with golden files and
// with single column ranges. The account, the title and the helpers that add boleto or tax fields
// supply the input, and a case names its modality, purpose and last changes to the item. One
// function turns a case into a file, and another picks one line of it. The golden, file-check and
// column tests share the same case table, so changing a fixture value can move all three. The
// dates are fixed, which keeps the bytes the same on any day.
ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "1";
    c.CODIGO_AGENCIA = "3210";
    c.DIGITO_AGENCIA = "7";
    c.NUMERO_CONTA = "45679";
    c.DIGITO_CONTA = "x";
    c.CODIGO_CONVENIO_PAGAMENTO = "123456";
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
    c.ENDERECO = "Rodovia SC 283 km 5";
    c.CIDADE = QString::fromUtf8("Chapecó");
    c.UF = "SC";
    c.CEP = "89801";
    c.COMPLEMENTO_CEP = "970";
    return c;
}

// Generation date of the file, a day before the payment date of 14/03/2025, so that a record
// taking the wrong one of the two shows up in the comparison.
const QDate kHoje(2025, 3, 13);

// A title of the layout's case: 100.00 to pay, 2.00 fine, 5.00 rebate, so
// its document value is 103.00.
ItemRemessa titulo()
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "601";
    i.SEQUENCIAL_TITULO_PAGAR = 2001;
    i.CODIGO_FORNECEDOR = 100;
    i.NUMERO_TITULO = "NF-123/4";
    i.CODIGO_COMPENSACAO = "341";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "4321";
    i.DIGITO_AGENCIA_FORNECEDOR = "0";
    i.CONTA_CORRENTE = "55555";
    // Two characters on purpose: segment A's columns 24-43 expect agency 04321, digit 0, account
    // 000000055555 and then both characters, 12.
    i.DIGITO_CONTA_CORRENTE = "12";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Açougue São João Ltda");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Rua Getúlio Vargas 1200");
    i.BAIRRO_FORNECEDOR = "Centro";
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Xanxerê");
    i.CEP_FORNECEDOR = "89820-000";
    i.UF_FORNECEDOR = "SC";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 10);
    // Amounts are whole cents. The document value is worked back from the payment: 10000 - 200 +
    // 500 = 10300.
    i.VALOR_BRUTO = 10000;
    i.MULTA = 200;
    i.ABATIMENTO = 500;
    i.CODIGO_INDICE = "09";
    i.NOSSO_NUMERO = "12345678";
    return i;
}

void boleto(ItemRemessa& i)
{
    i.TIPO_PESSOA_PAGADOR = "J";
    i.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    i.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    // Left empty so that J-52 has to fall back: columns 132-147 expect a 2 followed by fifteen
    // zeros.
    i.TIPO_PESSOA_SACADOR = "";
    i.CAMPO_LIVRE = "1090000012345678901234560";
    // Digit and factor of the stored bar code. Modality 30 carries them through as 3 and 1026,
    // while the modality 31 cases start from the same values and still expect a digit and factor
    // of their own.
    i.DIGITO_CODIGO_BARRA = "3";
    i.FATOR_VENCIMENTO = "1026";
}

// Fills one set of fields for all the tax modalities, so the differences between their golden
// files come from the segment N variant and the modality, not from the input.
void tributo(ItemRemessa& i)
{
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    // Widened with zeros in the record: for modality 16, columns 111-134 read 000561, then
    // contributor type 01, the fourteen digits 12345678000195 and the modality 16.
    i.CODIGO_RECEITA_TRIBUTO = "0561";
    i.TIPO_CONTRIBUINTE = "1";
    i.ID_CONTRIBUINTE = "12.345.678/0001-95";
    i.EXERCICIO = "20250228";
    i.NUMERO_REFERENCIA_TRIBUTO = "1234567";
    i.VALOR_MORA = 300;
    i.VALOR_OUTRAS_ENTIDADES = 1200;
    i.VALOR_RECEITA_BRUTA_ACUMULADA = 100000;
    // Longer than its field in modality 21, where columns 133-140 keep only the first eight
    // digits, 25412345.
    i.INSCRICAO_ESTADUAL_TRIBUTO = "254.123.456.789";
    i.CODIGO_DIVIDA_ATIVA = "0001234567890";
    i.NUMERO_PARCELA_NOTIFICACAO = "12";
}

void conta11(ItemRemessa& i, const char* fgts)
{
    // Has to run first, because the contributor number set below replaces the one written here.
    tributo(i);
    i.CODIGO_BARRA_BOLETO = "85810000001234500240123456789012345678901234";
    i.PAGAMENTO_FGTS = fgts;
    i.ID_CONTRIBUINTE = "12.345.678/0001-9A";
    i.ID_FGTS = "1234567890123456";
    i.NUMERO_LACRE_CONECT_SOCIAL = "123456789";
    i.DIGITO_LACRE_CONECT_SOCIAL = "01";
}

// The golden name is also the key by which the column tests find a case, so it has to be unique: a
// second case of the same name would not be reached by that search.
struct Caso {
    const char* golden;
    const char* modalidade;
    const char* finalidade;
    std::function<void(ItemRemessa&)> prepara;
};

// Starts from a new title on each call, so no case sees another's changes. The modality and
// purpose go both into the item and into the batch, and the writer's counts come back through the
// pointer when one is given.
QByteArray arquivoDoCaso(const Caso& c, ContagemLotes* contagem = nullptr)
{
    static const ContaPagadora cp = conta();
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 88;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "21";
    p.CODIGO_BANCO = "1";
    const ArquivoEmEscrita a{cp, p, QDateTime(kHoje, QTime(9, 5, 7))};
    ItemRemessa i = titulo();
    i.MODALIDADE_PAGAMENTO = c.modalidade;
    i.FINALIDADE_DOC = c.finalidade;
    // Cases without changes hold an empty function, and calling an empty std::function throws. The
    // changes run last so that they can override what was set above.
    if (c.prepara)
        c.prepara(i);
    return escreveArquivo(brasil240::registros(), a, {{Lote{c.modalidade, c.finalidade, 1, "1"}, {i}}}, contagem);
}

const Caso kCasos[] = {
    {"brasil_01.txt", "01", "20", [](ItemRemessa& i) {
         i.CODIGO_COMPENSACAO = "018";
         // One cent below the limit. Together with the 500000 of modality 03 it pins both sides:
         // the same clearing code 018 is written as 700 here and stays 018 there.
         i.VALOR_BRUTO = 499999;
     }},
    {"brasil_02.txt", "02", "20", {}},
    {"brasil_03.txt", "03", "20", [](ItemRemessa& i) {
         i.CODIGO_COMPENSACAO = "018";
         i.VALOR_BRUTO = 500000;
     }},
    {"brasil_04.txt", "04", "30", {}},
    {"brasil_05.txt", "05", "01", [](ItemRemessa& i) { i.CODIGO_BANCO_FORNECEDOR = "001"; }},
    {"brasil_10.txt", "10", "20", {}},
    {"brasil_30_armazenado.txt", "30", "98", [](ItemRemessa& i) {
         boleto(i);
         i.CODIGO_BANCO_FORNECEDOR = "237";
         // Goes into the stored bar code as 0000010300, after bank 237, currency 9, digit 3 and
         // factor 1026.
         i.VALOR_DOCUMENTO = 10300;
     }},
    {"brasil_31_antes.txt", "31", "98", [](ItemRemessa& i) {
         boleto(i);
         // The last day of the old due-date count: the bar code expects factor 9999 and check
         // digit 4.
         i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 2, 21);
     }},
    {"brasil_31_depois.txt", "31", "98", [](ItemRemessa& i) {
         boleto(i);
         // The factor starts again at 1000 on this day, which also changes the check digit to 1.
         // The amount 0000010000 and the free field stay as they were the day before.
         i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 2, 22);
     }},
    {"brasil_11.txt", "11", "01", [](ItemRemessa& i) { conta11(i, ""); }},
    {"brasil_11_fgts.txt", "11", "01", [](ItemRemessa& i) { conta11(i, "1"); }},
    {"brasil_16.txt", "16", "01", tributo},
    {"brasil_17.txt", "17", "01", tributo},
    {"brasil_18.txt", "18", "01", tributo},
    {"brasil_21.txt", "21", "01", tributo},
    {"brasil_23.txt", "23", "01", tributo},
};

// Counts lines from 1. A line past the end gives an empty array, so the comparison fails instead
// of the program crashing, and an unknown golden name is reported as a failure.
QByteArray linhaDoCaso(const char* golden, int n)
{
    for (const Caso& c : kCasos)
        if (QByteArray(c.golden) == golden)
            return linhas(arquivoDoCaso(c)).value(n - 1);
    ADD_FAILURE() << golden;
    return {};
}

TEST(BrasilCnab240Records, EveryTableCoversTheRecordExactly)
{
    for (const kf::fixedwidth::Layout* l : brasil240::layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(BrasilCnab240Records, GoldenFiles)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.golden);
        const QByteArray arquivo = arquivoDoCaso(c);
        // Measures each line before the golden comparison, so a wrong width is reported with the
        // first 14 characters of its record and the comparison still runs.
        for (const QByteArray& l : linhas(arquivo))
            EXPECT_EQ(l.size(), 240) << l.left(14).toStdString();
        kf::test::comparaComGolden(arquivo, QString::fromLatin1(c.golden));
    }
}

TEST(BrasilCnab240Records, EveryCasePassesTheFileCheck)
{
    for (const Caso& c : kCasos) {
        ContagemLotes n;
        const QByteArray arquivo = arquivoDoCaso(c, &n);
        // The check gets the counts the writer itself returned, so a writer that miscounts its own
        // records fails here even when the bytes are right.
        TotaisRemessa t;
        t.QtdeRegistrosGerados = n.QtdeRegistrosGerados;
        t.QtdeLancamentosGerados = n.QtdeLancamentosGerados;
        t.QtdeDetalhesGerados = n.QtdeDetalhesGerados;
        EXPECT_EQ(verificaArquivoRemessa(arquivo, "1", "CNAB 240", t), QStringList()) << c.golden;
    }
}

TEST(BrasilCnab240Records, CasesAtTheirColumns)
{
    struct Coluna {
        const char* golden;
        int linha, primeira, ultima;
        const char* esperado;
    };
    // Columns count from 1 and include both ends, so 33-52 is twenty characters. In segment J,
    // 100-144 holds three amounts of fifteen digits, 10300, 500 and 200, and the payment at
    // 153-167 is 10300 - 500 + 200 = 10000.
    const Coluna casos[] = {
        // The agreement: its first 9 zero-filled to 9 and "0126", in both headers.
        {"brasil_01.txt", 1, 33, 52, "0001234560126       "},
        {"brasil_01.txt", 2, 33, 52, "0001234560126       "},
        {"brasil_01.txt", 1, 103, 132, "BANCO DO BRASIL               "},
        {"brasil_01.txt", 1, 164, 171, "03000000"},
        {"brasil_01.txt", 1, 223, 230, "   000  "},
        {"brasil_01.txt", 2, 14, 16, "020"},
        {"brasil_31_antes.txt", 2, 14, 16, "020"},
        // Clearing-house code: "018" from 5,000.00 on, "700" below, "000" for
        // Banco do Brasil accounts and modality 02; else the bank's code.
        {"brasil_01.txt", 3, 18, 20, "700"},
        {"brasil_03.txt", 3, 18, 20, "018"},
        {"brasil_02.txt", 3, 18, 20, "000"},
        {"brasil_05.txt", 3, 18, 20, "000"},
        {"brasil_04.txt", 3, 18, 20, "000"},
        {"brasil_10.txt", 3, 18, 20, "341"},
        // Modality 10 names no account, 03 no agency digit.
        {"brasil_10.txt", 3, 21, 43, "                       "},
        {"brasil_03.txt", 3, 24, 30, "04321 0"},
        {"brasil_01.txt", 3, 24, 43, "04321000000005555512"},
        {"brasil_01.txt", 3, 74, 93, "601                 "},
        // Segment J: the document value, deductions, additions, payment; the
        // item key alone and the boleto's number.
        {"brasil_30_armazenado.txt", 3, 100, 144, "000000000010300000000000000500000000000000200"},
        {"brasil_30_armazenado.txt", 3, 153, 167, "000000000010000"},
        {"brasil_30_armazenado.txt", 3, 183, 224, "601                 12345678            09"},
        {"brasil_30_armazenado.txt", 3, 18, 61, "23793102600000103001090000012345678901234560"},
        {"brasil_31_antes.txt", 3, 18, 61, "34194999900000100001090000012345678901234560"},
        {"brasil_31_depois.txt", 3, 18, 61, "34191100000000100001090000012345678901234560"},
        // J-52: the paying account's bank in 1-3, an empty person type as "2".
        {"brasil_30_armazenado.txt", 4, 1, 3, "001"},
        {"brasil_30_armazenado.txt", 4, 132, 147, "2000000000000000"},
        // The boleto batch trailer has zeros at 60-65, the others blanks.
        {"brasil_30_armazenado.txt", 5, 60, 65, "000000"},
        {"brasil_01.txt", 5, 60, 65, "      "},
        // Taxes.
        {"brasil_18.txt", 3, 158, 164, "0001000"},
        {"brasil_16.txt", 3, 18, 37, "601                 "},
        {"brasil_16.txt", 3, 111, 134, "000561011234567800019516"},
        {"brasil_21.txt", 3, 133, 156, "254123450000000000001234"},
        {"brasil_23.txt", 3, 133, 142, "2314032025"},
        {"brasil_11_fgts.txt", 4, 185, 200, "1 1234567800019A"},
        {"brasil_11.txt", 3, 92, 107, "1403202514032025"},
    };
    for (const Coluna& c : casos)
        EXPECT_EQ(colunas(linhaDoCaso(c.golden, c.linha), c.primeira, c.ultima), QByteArray(c.esperado))
            << c.golden << " linha " << c.linha << " " << c.primeira << "-" << c.ultima;
}

TEST(BrasilCnab240Records, CountsOfABatch)
{
    static const ContaPagadora cp = conta();
    PagamentoEnviado p;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    const ArquivoEmEscrita a{cp, p, QDateTime(kHoje, QTime(9, 5, 7))};
    ItemRemessa i = titulo();
    i.MODALIDADE_PAGAMENTO = "01";
    ContagemLotes c;
    const QList<QByteArray> l = linhas(escreveArquivo(brasil240::registros(), a, {{Lote{"01", "20", 1, "1"}, {i}}}, &c));
    // Stops the test on a wrong count, since the lines below index up to l[5]. The six are file
    // header, batch header, A, B, batch trailer and file trailer.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(colunas(l[2], 9, 14), "00001A");
    EXPECT_EQ(colunas(l[3], 9, 14), "00002B");
    // Six digits of record count and eighteen of total: 4 counts the batch header, A, B and the
    // batch trailer, and 10000 is the 100.00 of the item.
    EXPECT_EQ(colunas(l[4], 18, 41), "000004000000000000010000");
    // One batch and six records, the file's own header and trailer included.
    EXPECT_EQ(colunas(l[5], 18, 29), "000001000006");
    // Covers the batch's four records only, without the file header and trailer that make six
    // above.
    EXPECT_EQ(c.QtdeRegistrosGerados, 4);
    EXPECT_EQ(c.QtdeDetalhesGerados, 2);
    // No batch at all: the file trailer alone.
    const QList<QByteArray> vazio = linhas(escreveArquivo(brasil240::registros(), a, {}));
    ASSERT_EQ(vazio.size(), 1);
    // Zero batches and one record: the trailer counts itself.
    EXPECT_EQ(colunas(vazio[0], 1, 29), "00199999         000000000001");
}

} // namespace
