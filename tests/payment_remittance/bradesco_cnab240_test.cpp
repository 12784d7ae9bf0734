// The Bradesco CNAB 240 records: one golden file per case (a file of one
// batch with one item: A+B per account modality, the two PIX forms, boletos
// with a stored and a rebuilt bar code on either side of 22/02/2025, O with
// and without W, every part of segment N), written once from the layout
// tables and checked by hand against the layout's positions; the layout's
// own cases at their columns (the nominal value 992.50, the modality 18
// share, the U/R order of the names, the clearing-house codes, the
// agreement in the two headers, the PIX header); the counts of a batch.
#include "payment_remittance/bradesco_cnab240_records.h"
#include "payment_remittance/cnab240_comum.h"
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

ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "237";
    c.CODIGO_AGENCIA = "2856";
    c.DIGITO_AGENCIA = "4";
    c.NUMERO_CONTA = "123456";
    c.DIGITO_CONTA = "7x";
    c.CODIGO_CONVENIO_PAGAMENTO = "000987654321";
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Indústria São João");
    c.ENDERECO = "Rua das Flores 100";
    c.CIDADE = QString::fromUtf8("Chapecó");
    c.UF = "SC";
    c.CEP = "89801";
    c.COMPLEMENTO_CEP = "970";
    return c;
}

PagamentoEnviado pagamento(bool pix)
{
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 77;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "12";
    p.CODIGO_BANCO = "237";
    p.LEIAUTE_PAGFOR = "CNAB 240";
    p.REMESSA_PIX = pix;
    return p;
}

const QDate kHoje(2025, 3, 13);

// A title whose amounts are the layout's case: additions 32.50, discount
// 25.00 (5.00 rebate and 2 % of 1000.00), nominal value 992.50.
ItemRemessa titulo()
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "501";
    i.SEQUENCIAL_TITULO_PAGAR = 1001;
    i.CODIGO_FORNECEDOR = 100;
    i.NUMERO_TITULO = "12345-6/7";
    i.FINALIDADE_DOC = "01";
    i.TIPO_DOCUMENTO = "01";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "4321";
    i.DIGITO_AGENCIA_FORNECEDOR = "0";
    i.CONTA_CORRENTE = "55555";
    i.DIGITO_CONTA_CORRENTE = " 5 ";
    i.TIPO_CONTA_TITULO_PAGAR = "01";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Indústria São João");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Av. Getúlio Vargas 55");
    i.BAIRRO_FORNECEDOR = "Centro";
    i.CIDADE_FORNECEDOR = QString::fromUtf8("São Miguel");
    i.CEP_FORNECEDOR = "89900-000";
    i.UF_FORNECEDOR = "sc";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 10);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 10);
    i.VALOR_BRUTO = 100000;
    i.TAXA_BOLETO = 250;
    i.VALOR_MORA = 1000;
    i.MULTA = 2000;
    i.ABATIMENTO = 500;
    i.TIPO_DESCONTO = "P";
    i.DESCONTO = 200; // 2 %
    i.DATA_DESCONTO1 = QDate(2025, 3, 20);
    i.CODIGO_INDICE = "09";
    i.TIPO_PESSOA_PAGADOR = "J";
    i.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    i.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    return i;
}

void boleto(ItemRemessa& i)
{
    i.TIPO_PESSOA_SACADOR = "F";
    i.CNPJ_CPF_SACADOR = "123.456.789-09";
    i.RAZAO_SOCIAL_SACADOR = QString::fromUtf8("José da Silva");
    i.CAMPO_LIVRE = "1234090000000012345678900";
    i.DIGITO_CODIGO_BARRA = "7";
    i.FATOR_VENCIMENTO = "1020";
    i.CARTEIRA = "09";
    i.NOSSO_NUMERO = "00000001234";
}

void tributo(ItemRemessa& i)
{
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    i.CODIGO_RECEITA_TRIBUTO = "0561";
    i.TIPO_CONTRIBUINTE = "1";
    i.ID_CONTRIBUINTE = "12.345.678/0001-9A";
    i.EXERCICIO = "20250228";
    i.NUMERO_REFERENCIA_TRIBUTO = "1234567";
    i.VALOR_OUTRAS_ENTIDADES = 1200;
    i.VALOR_RECEITA_BRUTA_ACUMULADA = 10000000;
    i.INSCRICAO_ESTADUAL_TRIBUTO = "254.123.456.789";
    i.CODIGO_DIVIDA_ATIVA = "0001234567890";
    i.NUMERO_PARCELA_NOTIFICACAO = "12";
    i.NUMERO_TITULO = "NF-123/4";
}

void conta11(ItemRemessa& i, const char* fgts)
{
    tributo(i);
    i.CODIGO_BARRA_BOLETO = "858100000012345002401234567890123456789012349999";
    i.DATA_VENCIMENTO_BOLETO = QDate(2025, 3, 20);
    i.DATA_PAGAMENTO_BOLETO = QDate(2025, 3, 14);
    i.PAGAMENTO_FGTS = fgts;
    i.ID_FGTS = "1234567890123456";
    i.NUMERO_LACRE_CONECT_SOCIAL = "123456789";
    i.DIGITO_LACRE_CONECT_SOCIAL = "01";
    i.NOSSO_NUMERO = "NN-11";
}

struct Caso {
    const char* golden;
    const char* modalidade;
    const char* finalidade;
    std::function<void(ItemRemessa&)> prepara;
    bool remessaPix = false;
};

QByteArray arquivoDoCaso(const Caso& c, ContagemLotes* contagem = nullptr)
{
    static const ContaPagadora cp = conta();
    const PagamentoEnviado p = pagamento(c.remessaPix);
    const ArquivoEmEscrita a{cp, p, QDateTime(kHoje, QTime(9, 5, 7))};
    ItemRemessa i = titulo();
    i.MODALIDADE_PAGAMENTO = c.modalidade;
    i.FINALIDADE_DOC = c.finalidade;
    if (c.prepara)
        c.prepara(i);
    Lote l{c.modalidade, c.finalidade, 1, "1"};
    return escreveArquivo(bradesco240::registros(), a, {{l, {i}}}, contagem);
}

const Caso kCasos[] = {
    {"bradesco_01.txt", "01", "01", {}},
    {"bradesco_02.txt", "02", "01", {}},
    {"bradesco_03.txt", "03", "10", [](ItemRemessa& i) { i.TIPO_CONTA_TITULO_PAGAR = "12"; }},
    {"bradesco_41.txt", "41", "10", {}},
    {"bradesco_43.txt", "43", "10", [](ItemRemessa& i) { i.CODIGO_BANCO_FORNECEDOR = "237"; }},
    {"bradesco_44_transferencia.txt", "44", "10", [](ItemRemessa& i) {
         i.TIPO = "T";
         i.SEQUENCIAL_ITEM_PAGAMENTO = "505";
         i.TIPO_CONTA_TITULO_PAGAR = "02";
     }},
    {"bradesco_45.txt", "45", "01",
     [](ItemRemessa& i) {
         i.TIPO_CHAVE = "03";
         i.CHAVE_PIX = "financeiro@industria.com.br";
         i.INFORMACAO_PIX = "1122233300018160701190CC";
     },
     true},
    {"bradesco_47.txt", "47", "01",
     [](ItemRemessa& i) {
         i.TIPO_CHAVE = "04";
         i.CHAVE_PIX = "pix@industria.com.br";
         i.PIX_QRCODE = "00020126580014BR.GOV.BCB.PIX01";
         i.INFORMACAO_PIX = "1122233300018160701190CC";
     },
     true},
    {"bradesco_30_armazenado.txt", "30", "01", [](ItemRemessa& i) {
         boleto(i);
         i.VALOR_DOCUMENTO = 256040;
     }},
    {"bradesco_31_antes.txt", "31", "01", [](ItemRemessa& i) {
         boleto(i);
         i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 2, 20);
         i.VALOR_BRUTO = 15000;
     }},
    {"bradesco_31_depois.txt", "31", "01", [](ItemRemessa& i) {
         boleto(i);
         i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 2, 24);
         i.VALOR_BRUTO = 15000;
     }},
    {"bradesco_11.txt", "11", "01", [](ItemRemessa& i) { conta11(i, "0"); }},
    {"bradesco_11_fgts.txt", "11", "01", [](ItemRemessa& i) { conta11(i, "1"); }},
    {"bradesco_16.txt", "16", "01", tributo},
    {"bradesco_17.txt", "17", "01", tributo},
    {"bradesco_18.txt", "18", "01", [](ItemRemessa& i) {
         tributo(i);
         i.VALOR_BRUTO = 8500;
         i.VALOR_RECEITA_BRUTA_ACUMULADA = 100000;
     }},
    {"bradesco_21.txt", "21", "01", tributo},
    {"bradesco_22.txt", "22", "01", tributo},
    {"bradesco_24.txt", "24", "01", tributo},
};

QByteArray linhaDoCaso(const char* golden, int n)
{
    for (const Caso& c : kCasos)
        if (QByteArray(c.golden) == golden)
            return linhas(arquivoDoCaso(c)).value(n - 1);
    ADD_FAILURE() << golden;
    return {};
}

TEST(BradescoCnab240Records, EveryTableCoversTheRecordExactly)
{
    for (const kf::fixedwidth::Layout* l : bradesco240::layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(BradescoCnab240Records, GoldenFiles)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.golden);
        const QByteArray arquivo = arquivoDoCaso(c);
        for (const QByteArray& l : linhas(arquivo))
            EXPECT_EQ(l.size(), 240) << l.left(14).toStdString();
        kf::test::comparaComGolden(arquivo, QString::fromLatin1(c.golden));
    }
}

// The file check passes every case's file: a PIX payment's segment J does
// not count its value a second time.
TEST(BradescoCnab240Records, EveryCasePassesTheFileCheck)
{
    for (const Caso& c : kCasos) {
        ContagemLotes n;
        const QByteArray arquivo = arquivoDoCaso(c, &n);
        TotaisRemessa t;
        t.QtdeRegistrosGerados = n.QtdeRegistrosGerados;
        t.QtdeLancamentosGerados = n.QtdeLancamentosGerados;
        t.QtdeDetalhesGerados = n.QtdeDetalhesGerados;
        EXPECT_EQ(verificaArquivoRemessa(arquivo, "237", "CNAB 240", t), QStringList()) << c.golden;
    }
}

// The layout's own cases, at their columns (line 3 is the item's first segment).
TEST(BradescoCnab240Records, CasesAtTheirColumns)
{
    struct Coluna {
        const char* golden;
        int linha, primeira, ultima;
        const char* esperado;
    };
    const Coluna casos[] = {
        // Nominal value, discount, additions and amount paid of segment J.
        {"bradesco_30_armazenado.txt", 3, 100, 114, "000000000099250"},
        {"bradesco_30_armazenado.txt", 3, 115, 129, "000000000002500"},
        {"bradesco_30_armazenado.txt", 3, 130, 144, "000000000003250"},
        {"bradesco_30_armazenado.txt", 3, 153, 167, "000000000100000"},
        // The stored bar-code parts are written as they are.
        {"bradesco_30_armazenado.txt", 3, 18, 61, "34197102000002560401234090000000012345678900"},
        // Rebuilt: the FEBRABAN factor either side of 22/02/2025, the digit recomputed.
        {"bradesco_31_antes.txt", 3, 18, 61, "34196999800000150001234090000000012345678900"},
        {"bradesco_31_depois.txt", 3, 18, 61, "34198100200000150001234090000000012345678900"},
        // U before R in the headers, R before U in J-52.
        {"bradesco_01.txt", 1, 73, 102, "INDuSTRIA SaO JOaO            "},
        {"bradesco_30_armazenado.txt", 4, 92, 131, "INDUSTRIA SAO JOAO                      "},
        // The agreement whole in the file header, its first 9 in the batch header.
        {"bradesco_01.txt", 1, 33, 52, "000987654321        "},
        {"bradesco_01.txt", 2, 33, 52, "000987654           "},
        {"bradesco_01.txt", 1, 71, 72, "7X"},
        {"bradesco_01.txt", 1, 164, 171, "08901600"},
        {"bradesco_01.txt", 1, 172, 191, "                    "},
        {"bradesco_45.txt", 1, 172, 191, "PIX                 "},
        // Layout versions by modality.
        {"bradesco_01.txt", 2, 14, 16, "045"},
        {"bradesco_31_antes.txt", 2, 14, 16, "040"},
        {"bradesco_16.txt", 2, 14, 16, "012"},
        // Clearing-house codes, DOC and TED purposes, kind of account.
        {"bradesco_01.txt", 3, 18, 20, "000"},
        {"bradesco_03.txt", 3, 18, 20, "700"},
        {"bradesco_03.txt", 3, 218, 226, "10     PP"},
        {"bradesco_41.txt", 3, 18, 20, "018"},
        {"bradesco_41.txt", 3, 218, 226, "  00010CC"},
        {"bradesco_43.txt", 3, 18, 20, "000"},
        {"bradesco_45.txt", 3, 18, 43, "009                       "},
        {"bradesco_01.txt", 3, 42, 43, "5 "},
        // A transfer: no additions or discount, its number begins with "T".
        {"bradesco_44_transferencia.txt", 3, 74, 93, "T505                "},
        {"bradesco_44_transferencia.txt", 4, 166, 180, "000000000000000"},
        // PIX: the key's kind, address or QR code, the PIX data and the key.
        {"bradesco_45.txt", 3, 178, 217, "1122233300018160701190CC                "},
        {"bradesco_45.txt", 4, 15, 17, "03 "},
        {"bradesco_45.txt", 4, 33, 62, "AV. GETULIO VARGAS 55         "},
        {"bradesco_47.txt", 4, 33, 62, "00020126580014BR.GOV.BCB.PIX01"},
        {"bradesco_45.txt", 5, 18, 61, "00000000000000000000000000000000000000000000"},
        {"bradesco_45.txt", 6, 16, 19, "0152"},
        {"bradesco_47.txt", 6, 132, 240,
         "00020126580014BR.GOV.BCB.PIX01                                                 pix@industria.com.br          "},
        // Taxes: the share of modality 18, the taxpayer in N and W.
        {"bradesco_18.txt", 3, 158, 164, "0000850"},
        {"bradesco_16.txt", 3, 117, 132, "0101234567800019"}, // the letter dropped
        {"bradesco_11_fgts.txt", 4, 185, 200, "1 1234567800019A"},
        {"bradesco_21.txt", 3, 141, 156, "0000000000001234"},
        {"bradesco_11.txt", 3, 18, 61, "85810000001234500240123456789012345678901234"},
        {"bradesco_22.txt", 3, 202, 229, "0000000000220000000000002000"},
        // Consecutive numbers for O and W.
        {"bradesco_11_fgts.txt", 4, 9, 14, "00002W"},
    };
    for (const Coluna& c : casos)
        EXPECT_EQ(colunas(linhaDoCaso(c.golden, c.linha), c.primeira, c.ultima), QByteArray(c.esperado))
            << c.golden << " linha " << c.linha << " " << c.primeira << "-" << c.ultima;
}

// The daily discount counts from today, not from the payment date: paid five
// days from today and due ten days from today, 1.00 a day gives 10.00.
TEST(BradescoCnab240Records, TheDailyDiscountCountsFromToday)
{
    ContaPagadora cp = conta();
    cp.DIGITO_CONTA = "7";
    PagamentoEnviado p = pagamento(false);
    p.DATA_PAGAMENTO = kHoje.addDays(5);
    const ArquivoEmEscrita a{cp, p, QDateTime(kHoje, QTime(9, 5, 7))};
    ItemRemessa i = titulo();
    i.MODALIDADE_PAGAMENTO = "01";
    i.ABATIMENTO = 0;
    i.TIPO_DESCONTO.clear();
    i.DESCONTO = 0;
    i.DATA_DESCONTO1 = QDate();
    i.DESCONTO_DIARIO = 100;
    i.DATA_VENCIMENTO_ORIGINAL = kHoje.addDays(10);
    const QList<QByteArray> l = linhas(escreveArquivo(bradesco240::registros(), a, {{Lote{"01", "01", 1, "1"}, {i}}}));
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(colunas(l[3], 166, 180), "000000000001000");
    // A one-character account digit: the digit, then a blank.
    EXPECT_EQ(colunas(l[0], 71, 72), "7 ");
}

TEST(BradescoCnab240Records, CountsOfABatch)
{
    static const ContaPagadora cp = conta();
    const PagamentoEnviado p = pagamento(false);
    const ArquivoEmEscrita a{cp, p, QDateTime(kHoje, QTime(9, 5, 7))};
    ItemRemessa i1 = titulo(), i2 = titulo();
    i1.MODALIDADE_PAGAMENTO = i2.MODALIDADE_PAGAMENTO = "01";
    i2.SEQUENCIAL_ITEM_PAGAMENTO = "502";
    i2.VALOR_BRUTO = 50055;
    ContagemLotes c;
    const QList<QByteArray> l = linhas(escreveArquivo(
        bradesco240::registros(), a, {{Lote{"01", "01", 1, "2"}, {i1, i2}}, {Lote{"03", "10", 2, "2"}, {}}}, &c));
    ASSERT_EQ(l.size(), 10);
    for (int n = 3; n <= 6; ++n)
        EXPECT_EQ(colunas(l[n - 1], 9, 13), QByteArray::number(n - 2).rightJustified(5, '0'));
    EXPECT_EQ(colunas(l[6], 18, 41), "000006000000000000150055");
    // A batch without items: its header and a trailer of 2 records.
    EXPECT_EQ(colunas(l[8], 18, 41), "000002000000000000000000");
    EXPECT_EQ(colunas(l[9], 18, 29), "000002000010");
    EXPECT_EQ(c.QtdeDetalhesGerados, 4);
    EXPECT_EQ(c.QtdeLancamentosGerados, 10);
    EXPECT_EQ(c.QtdeRegistrosGerados, 6);
    EXPECT_EQ(c.ValorTotalGerado, 0); // counts only
}

} // namespace
