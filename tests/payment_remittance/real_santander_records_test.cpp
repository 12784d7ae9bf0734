// The Real and Santander CNAB 240 records against golden files written once
// from the layouts' tables and checked by hand: a whole file of each through
// the shared batch writer, every segment form (Real: A+B for 01 and 20, J
// rebuilt and stored, O with and without W, each form of N; Santander: A+B,
// I, J+J-52, each N with its B, O), the file passing the file check with the
// writer's counts. Besides, the layouts' cases: the account digits in the
// headers, each batch version, Santander's batch header only before a first
// item and its counts, the due-date factor either side of 22/02/2025, the
// deductions of an abatement and a dated discount, a "P" discount in money.
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/real_records.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/santander_records.h"
#include "qt_print.h"
#include "remessa_memoria.h"

#include <functional>

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::colunas;
using kf::test::comparaComGolden;
using kf::test::escreveArquivo;
using kf::test::LoteDeTeste;
using kf::test::linhas;
using kf::test::numerados;

namespace {

const QDate kHoje(2025, 3, 13);

ContaPagadora conta(const char* banco)
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = banco;
    c.CODIGO_AGENCIA = "0732";
    c.DIGITO_AGENCIA = "5";
    c.NUMERO_CONTA = "1234567";
    c.DIGITO_CONTA = "89";
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
    c.ENDERECO = "Rua das Flores 100";
    c.CIDADE = QString::fromUtf8("Chapecó");
    c.UF = "SC";
    c.CEP = "89801";
    c.COMPLEMENTO_CEP = "970";
    c.CODIGO_CONVENIO_SANTANDER = "330732";
    return c;
}

PagamentoEnviado pagamento()
{
    PagamentoEnviado p;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "340";
    return p;
}

ItemRemessa item(const char* chave, const char* modalidade, qint64 valor)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = chave;
    i.MODALIDADE_PAGAMENTO = modalidade;
    i.FINALIDADE_DOC = "01";
    i.VALOR_BRUTO = valor;
    i.CODIGO_COMPENSACAO = "341";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "0987";
    i.DIGITO_AGENCIA_FORNECEDOR = "6";
    i.CONTA_CORRENTE = "5544332";
    i.DIGITO_CONTA_CORRENTE = "10";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Cooperativa Agrícola Vale Ltda");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "44.555.666/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Av. Getúlio Vargas 3000");
    i.BAIRRO_FORNECEDOR = QString::fromUtf8("Jardim América");
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Chapecó");
    i.CEP_FORNECEDOR = "89803-000";
    i.UF_FORNECEDOR = "sc";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
    i.DATA_PAGAMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    i.CODIGO_RECEITA_TRIBUTO = "0561";
    i.TIPO_CONTRIBUINTE = "01";
    i.ID_CONTRIBUINTE = "12.345.678/0001-95";
    i.EXERCICIO = "2025";
    return i;
}

ItemRemessa tributo(const char* chave, const char* modalidade, qint64 valor)
{
    ItemRemessa i = item(chave, modalidade, valor);
    i.NUMERO_REFERENCIA_TRIBUTO = "1234567";
    i.VALOR_RECEITA_BRUTA_ACUMULADA = 10000000;
    i.INSCRICAO_ESTADUAL_TRIBUTO = "254.123.456";
    i.CODIGO_DIVIDA_ATIVA = "0001234567890";
    i.NUMERO_PARCELA_NOTIFICACAO = "12";
    i.RENAVAM = "123456789";
    i.UNIDADE_FEDERATIVA = "SC";
    i.CODIGO_MUNICIPIO = "42042";
    i.PLACA = "MLK1234";
    i.NOVO_RENAVAM = "00123456789";
    return i;
}

// A boleto of bank 237 whose bar code is rebuilt from its due date.
ItemRemessa boletoMontado(const char* chave, const QDate& vencimento)
{
    ItemRemessa i = item(chave, "30", 103000);
    i.CODIGO_BANCO_FORNECEDOR = "237";
    i.CAMPO_LIVRE = "1234090000000012345678900";
    i.DATA_VENCIMENTO_SEM_FORMATO = vencimento;
    i.NOSSO_NUMERO = "00012345";
    return i;
}

QByteArray escreve(const RegistrosLotes& r, const ContaPagadora& c, std::vector<LoteDeTeste> lotes,
                   ContagemLotes* contagem = nullptr)
{
    static const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    return escreveArquivo(r, a, numerados(std::move(lotes)), contagem);
}

// The file check with the writer's counts; ValorTotalArquivo the items' G.
QStringList verifica(const QByteArray& arquivo, const char* banco, const ContagemLotes& c,
                     const std::vector<LoteDeTeste>& lotes)
{
    TotaisRemessa t;
    for (const LoteDeTeste& l : lotes)
        for (const ItemRemessa& i : l.itens)
            t.ValorTotalArquivo += i.VALOR_BRUTO;
    t.ValorTotalGerado = c.ValorTotalGerado;
    t.QtdeRegistrosGerados = c.QtdeRegistrosGerados;
    t.QtdeLancamentosGerados = c.QtdeLancamentosGerados;
    t.QtdeDetalhesGerados = c.QtdeDetalhesGerados;
    return verificaArquivoRemessa(arquivo, banco, "CNAB 240", t);
}

std::vector<LoteDeTeste> lotesReal()
{
    // An abatement of 10,00 and a discount of 5,00 up to the payment date:
    // deductions 15,00, V = 515,00.
    ItemRemessa comDeducoes = item("3402", "20", 50000);
    comDeducoes.ABATIMENTO = 1000;
    comDeducoes.DESCONTO = 500;
    comDeducoes.DATA_DESCONTO1 = QDate(2025, 3, 14);
    // Three days late: the fine and the interest are the additions (V = 97,70).
    ItemRemessa atrasado = item("3401", "01", 10000);
    atrasado.DIAS_ATRASO = 3;
    atrasado.MULTA = 200;
    atrasado.VALOR_MORA = 30;
    atrasado.DIGITO_CONTA_CORRENTE = "7";
    ItemRemessa armazenado = boletoMontado("3404", QDate(2025, 3, 20));
    armazenado.CODIGO_BANCO_FORNECEDOR = "341";
    armazenado.DIGITO_CODIGO_BARRA = "5";
    armazenado.FATOR_VENCIMENTO = "1030";
    armazenado.VALOR_DOCUMENTO = 103000;
    armazenado.CAMPO_LIVRE = "1090000012345678901234560";
    ItemRemessa fgts = item("3405", "11", 104000);
    fgts.CODIGO_BARRA_BOLETO = "85810000001040000240123456789012345678901234";
    fgts.PAGAMENTO_FGTS = "1";
    fgts.ID_CONTRIBUINTE = "12.345.678/0001-95";
    fgts.ID_FGTS = "1234567890123456";
    fgts.NUMERO_LACRE_CONECT_SOCIAL = "123456789";
    fgts.DIGITO_LACRE_CONECT_SOCIAL = "01";
    ItemRemessa conta = fgts;
    conta.SEQUENCIAL_ITEM_PAGAMENTO = "3406";
    conta.PAGAMENTO_FGTS = "0";
    return {{"01", {atrasado}},
            {"20", {comDeducoes}},
            {"30", {boletoMontado("3403", QDate(2025, 3, 20)), armazenado}},
            {"11", {fgts, conta}},
            {"16", {tributo("3416", "16", 105000)}},
            {"17", {tributo("3417", "17", 106000)}},
            {"18", {tributo("3418", "18", 107000)}},
            {"22", {tributo("3422", "22", 108000)}},
            {"25", {tributo("3425", "25", 109000)}},
            {"26", {tributo("3426", "26", 110000)}},
            {"27", {tributo("3427", "27", 111000)}}};
}

std::vector<LoteDeTeste> lotesSantander()
{
    // "P": 2% of 500,00 gives a discount of 10,00 in segment B.
    ItemRemessa percentual = item("3452", "01", 50000);
    percentual.TIPO_DESCONTO = "P";
    percentual.DESCONTO = 200;
    percentual.DATA_DESCONTO1 = QDate(2025, 3, 14);
    percentual.NOSSO_NUMERO = "345200";
    percentual.OBSERVACAO_PAGFOR = QString::fromUtf8("Pagamento de março");
    ItemRemessa oct = item("3453", "35", 202000);
    ItemRemessa boleto = item("3454", "30", 110500);
    boleto.CODIGO_BARRA_BOLETO = "03391100000001105009123456700000012345670101";
    boleto.TIPO_PESSOA_PAGADOR = "J";
    boleto.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    boleto.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    boleto.TIPO_PESSOA_SACADOR = "F";
    boleto.CNPJ_CPF_SACADOR = "123.456.789-09";
    boleto.RAZAO_SOCIAL_SACADOR = QString::fromUtf8("José da Silva");
    ItemRemessa conta = item("3455", "11", 204000);
    conta.CODIGO_BARRA_BOLETO = "83640000002040000240123456789012345678901234";
    return {{"01", {item("3451", "01", 201050), percentual}},
            {"35", {oct}},
            {"30", {boleto}},
            {"11", {conta}},
            {"16", {tributo("3416", "16", 105000)}},
            {"17", {tributo("3417", "17", 106000)}},
            {"18", {tributo("3418", "18", 107000)}},
            {"22", {tributo("3422", "22", 108000)}},
            {"26", {tributo("3426", "26", 110000)}}};
}

TEST(RealSantanderRecords, EveryTableCoversTheRecordExactly)
{
    for (const auto& lista : {real::layouts(), santander::layouts()})
        for (const kf::fixedwidth::Layout* l : lista)
            EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(RealSantanderRecords, WholeFilesMatchTheirGoldenFilesAndPassTheCheck)
{
    const struct {
        const char* nome;
        const RegistrosLotes& registros;
        const char* banco;
        std::vector<LoteDeTeste> lotes;
        const char* golden;
    } casos[] = {{"Real", real::registros(), "356", lotesReal(), "real_lotes.txt"},
                 {"Santander", santander::registros(), "33", lotesSantander(), "santander_lotes.txt"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ContagemLotes contagem;
        const QByteArray arquivo = escreve(c.registros, conta(c.banco), c.lotes, &contagem);
        comparaComGolden(arquivo, QLatin1String(c.golden));
        EXPECT_EQ(verifica(arquivo, c.banco, contagem, c.lotes), QStringList());
    }
}

TEST(RealSantanderRecords, EachModalityGetsItsBatchVersion)
{
    const struct {
        const char* modalidade;
        const char* real;
        const char* santander;
    } casos[] = {{"01", "030", "031"}, {"03", "030", "031"}, {"05", "030", "031"}, {"10", "030", "031"},
                 {"20", "010", "031"}, {"35", "030", "030"}, {"30", "030", "030"}, {"31", "030", "030"},
                 {"11", "010", "010"}, {"16", "010", "010"}, {"17", "010", "010"}, {"18", "010", "010"},
                 {"19", "010", ""},    {"21", "030", ""},    {"22", "010", "010"}, {"24", "010", "010"},
                 {"25", "010", ""},    {"26", "010", "010"}, {"27", "010", ""},    {"13", "030", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(real::versaoLote(c.modalidade), QLatin1String(c.real)) << c.modalidade;
        EXPECT_EQ(santander::versaoLote(c.modalidade), QLatin1String(c.santander)) << c.modalidade;
    }
}

// Real: the digit's first and second characters (72 blank for one);
// Santander: its first, "0" when there is none, and 72 blank.
TEST(RealSantanderRecords, TheAccountDigitsFillTheHeaders)
{
    const struct {
        const char* banco;
        const char* agencia;
        const char* digito;
        const char* col58;
        const char* col71a72;
    } casos[] = {{"356", "5", "89", "5", "89"}, {"356", "5", "8", "5", "8 "},  {"356", "", "", " ", "  "},
                 {"33", "5", "x", "5", "X "},   {"33", "", "", "0", "0 "},      {"33", "5", "89", "5", "8 "}};
    const PagamentoEnviado p = pagamento();
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + "/" + c.digito);
        ContaPagadora conta = ::conta(c.banco);
        conta.DIGITO_AGENCIA = c.agencia;
        conta.DIGITO_CONTA = c.digito;
        const ArquivoEmEscrita a{conta, p, QDateTime(kHoje, QTime(9, 5, 7))};
        const Lote l{"01", "01", 1, "1"};
        QByteArray arquivo, lote;
        const ItemRemessa primeiro = item("1", "01", 100);
        if (QByteArray(c.banco) == "356") {
            real::fileHeader(arquivo, a);
            real::batchHeader(lote, CabecalhoLote{a, l, nullptr, nullptr});
        } else {
            santander::fileHeader(arquivo, a);
            santander::batchHeader(lote, CabecalhoLote{a, l, &primeiro, nullptr});
        }
        for (const QByteArray& r : {arquivo, lote}) {
            EXPECT_EQ(colunas(r, 58, 58), c.col58);
            EXPECT_EQ(colunas(r, 71, 72), c.col71a72);
        }
    }
    // Real's 33-52: agency (4) and account (7) zero-filled, then "PG".
    QByteArray h;
    real::fileHeader(h, ArquivoEmEscrita{conta("356"), p, QDateTime(kHoje, QTime(9, 5, 7))});
    EXPECT_EQ(colunas(h, 33, 52), "07321234567PG       ");
}

// The rebuilt bar code's factor (columns 23-26 of segment J): 9999 on
// 21/02/2025, 1000 again from 22/02/2025.
TEST(RealSantanderRecords, TheRebuiltFactorRestartsAt1000)
{
    const struct {
        QDate vencimento;
        const char* fator;
    } casos[] = {{QDate(2025, 2, 21), "9999"}, {QDate(2025, 2, 22), "1000"}, {QDate(2025, 3, 20), "1026"},
                 {QDate(2000, 7, 3), "1000"}};
    const ContaPagadora c = conta("356");
    const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    const Lote l{"30", "01", 1, "1"};
    for (const auto& x : casos) {
        const ItemRemessa i = boletoMontado("1", x.vencimento);
        QByteArray out;
        real::segmentJ(out, Detalhe{a, l, i, 1});
        EXPECT_EQ(colunas(out, 23, 26), x.fator) << x.vencimento.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(kf::remittance::cnab240::codigoBarrasValido(QString::fromLatin1(colunas(out, 18, 61))));
    }
}

// Santander's batch header comes with the batch's first item (its version
// by the batch's segments): A 1, B 2, A 3, B 4 and a trailer counting 6
// records and the two gross values; the file trailer counts 8.
TEST(RealSantanderRecords, SantanderCountsItsBatchFromTheHeaderWrittenWithTheFirstItem)
{
    const std::vector<LoteDeTeste> lotes = {{"01", {item("1", "01", 10000), item("2", "01", 25050)}}};
    const QList<QByteArray> l = linhas(escreve(santander::registros(), conta("33"), lotes));
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(colunas(l[1], 8, 8) + colunas(l[1], 14, 16), "1031");
    const char* segmentos[] = {"00001A", "00002B", "00003A", "00004B"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(colunas(l[2 + k], 9, 14), segmentos[k]);
    EXPECT_EQ(colunas(l[6], 8, 8) + colunas(l[6], 18, 41), "5000006000000000000035050");
    EXPECT_EQ(colunas(l[7], 18, 29), "000001000008");
}

// Real: a batch of one A+B item counts 4 records and the item's V; the file 6.
TEST(RealSantanderRecords, RealCountsOneCreditBatch)
{
    ItemRemessa i = item("1", "01", 10000);
    i.ABATIMENTO = 1000;
    const QList<QByteArray> l = linhas(escreve(real::registros(), conta("356"), {{"01", {i}}}));
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(colunas(l[4], 18, 41), "000004000000000000011000");
    EXPECT_EQ(colunas(l[5], 18, 29), "000001000006");
}

// Segment B's deductions: an abatement of 10,00 and a discount of 5,00 up
// to the payment date give 15,00 (Real, 166-180); Santander writes a "P"
// discount of 2% on 500,00 as 10,00 (166-180).
TEST(RealSantanderRecords, SegmentBCarriesTheDeductionsInMoney)
{
    const PagamentoEnviado p = pagamento();
    ItemRemessa r = item("1", "20", 50000);
    r.ABATIMENTO = 1000;
    r.DESCONTO = 500;
    r.DATA_DESCONTO1 = QDate(2025, 3, 14);
    ItemRemessa s = item("2", "01", 50000);
    s.TIPO_DESCONTO = "P";
    s.DESCONTO = 200;
    s.DATA_DESCONTO1 = QDate(2025, 3, 14);
    const ContaPagadora cr = conta("356"), cs = conta("33");
    const ArquivoEmEscrita ar{cr, p, QDateTime(kHoje, QTime(9, 5, 7))}, as{cs, p, QDateTime(kHoje, QTime(9, 5, 7))};
    const Lote l{"01", "01", 1, "1"};
    QByteArray br, bs;
    real::segmentB(br, Detalhe{ar, l, r, 2});
    santander::segmentB(bs, Detalhe{as, l, s, 2});
    EXPECT_EQ(colunas(br, 166, 180), "000000000001500");
    EXPECT_EQ(colunas(bs, 166, 180), "000000000001000");
    // Santander's B: V (500,00 + 10,00) at 136-150, the run's HHNN, "0183".
    EXPECT_EQ(colunas(bs, 136, 150), "000000000051000");
    EXPECT_EQ(colunas(bs, 211, 214) + colunas(bs, 226, 229), "09050183");
}

// Values the layouts never cut lengthen their line, and the file check
// refuses the file (the run then marks nothing).
TEST(RealSantanderRecords, AValueTooLongForItsFieldGetsTheFileRejected)
{
    const struct {
        const char* nome;
        const RegistrosLotes& registros;
        const char* banco;
        std::function<void(ItemRemessa&, ContaPagadora&)> muda;
        int linha; // the first line that grows
    } casos[] = {
        {"Real UF_FORNECEDOR", real::registros(), "356", [](ItemRemessa& i, ContaPagadora&) { i.UF_FORNECEDOR = "SCX"; }, 4},
        {"Santander UF_FORNECEDOR", santander::registros(), "33",
         [](ItemRemessa& i, ContaPagadora&) { i.UF_FORNECEDOR = "SCX"; }, 4},
        {"Santander NOSSO_NUMERO", santander::registros(), "33",
         [](ItemRemessa& i, ContaPagadora&) { i.NOSSO_NUMERO = "123456789012345678901"; }, 3},
        {"Santander IDENTIFICACAO_EMPRESA", santander::registros(), "33",
         [](ItemRemessa& i, ContaPagadora& c) {
             i.MODALIDADE_PAGAMENTO = "11";
             c.IDENTIFICACAO_EMPRESA = "123456789012345678901";
         },
         3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ItemRemessa i = item("1", "01", 10000);
        ContaPagadora conta = ::conta(c.banco);
        c.muda(i, conta);
        const std::vector<LoteDeTeste> lotes = {{i.MODALIDADE_PAGAMENTO, {i}}};
        ContagemLotes contagem;
        const QByteArray arquivo = escreve(c.registros, conta, lotes, &contagem);
        EXPECT_EQ(verifica(arquivo, c.banco, contagem, lotes).value(0),
                  QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).\rTente gerá-lo novamente!").arg(c.linha));
    }
}

// The discount per day counts (due date - today) days, from a due date not
// before the payment date, and is never negative; with an abatement it
// follows it (Real's segment B, deductions at 166-180; the run is on
// 13/03/2025, paid 14/03/2025).
TEST(RealSantanderRecords, TheDiscountPerDayIsNeverNegative)
{
    const struct {
        QDate vencimento;
        qint64 abatimento;
        const char* deducoes;
    } casos[] = {{QDate(2025, 3, 20), 0, "000000000000700"}, {QDate(2025, 3, 14), 0, "000000000000100"},
                 {QDate(2025, 3, 10), 0, "000000000000000"}, {QDate(2025, 3, 20), 1000, "000000000001700"},
                 {QDate(2025, 3, 10), 1000, "000000000001000"}};
    const ContaPagadora c = conta("356");
    const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    const Lote l{"01", "01", 1, "1"};
    for (const auto& x : casos) {
        ItemRemessa i = item("1", "01", 50000);
        i.DATA_VENCIMENTO_ORIGINAL = x.vencimento;
        i.DESCONTO_DIARIO = 100;
        i.ABATIMENTO = x.abatimento;
        QByteArray b;
        real::segmentB(b, Detalhe{a, l, i, 2});
        EXPECT_EQ(colunas(b, 166, 180), x.deducoes) << x.vencimento.toString(Qt::ISODate).toStdString() << " " << x.abatimento;
    }
}

} // namespace
