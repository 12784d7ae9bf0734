// Unibanco's 320-column records against a golden file written once from the
// layout's tables and checked by hand: header, one detail of each of the
// nine modalities and the trailer, through the shared writer of layouts
// without batches. The file passes the file check of bank 409 with the
// writer's counts. Besides: the layout's own cases (record numbers and the
// trailer's counts, surcharges subtracted and deductions added, the control
// number in exact integers, the payee account of a two-character digit, the
// purpose codes of modality 02, the bank code of modality 03, the gross
// revenue share) and what an item of another modality gives.
#include "remessa_memoria.h"
#include "core/app/errors.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/unibanco_records.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::colunas;
using kf::test::comparaComGolden;
using kf::test::linhas;

namespace {

const QDate kHoje(2025, 7, 24);
const QDate kPagamento(2025, 7, 25);

ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "409";
    c.CODIGO_AGENCIA = "0123";
    c.NUMERO_CONTA = "456789";
    c.DIGITO_CONTA = "3";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
    return c;
}

PagamentoEnviado pagamento()
{
    PagamentoEnviado p;
    p.DATA_PAGAMENTO = kPagamento;
    p.CODIGO_BANCO = "409";
    return p;
}

ItemRemessa item(const char* chave, const char* modalidade, qint64 valor)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = chave;
    i.SEQUENCIAL_TITULO_PAGAR = 3551;
    i.MODALIDADE_PAGAMENTO = modalidade;
    i.VALOR_BRUTO = valor;
    i.QTD_PAGAMENTOS = "9";
    i.NUMERO_TITULO = QString::fromUtf8("nf-1001/ação");
    i.FINALIDADE_DOC = "1";
    i.TIPO_DOCUMENTO = "01";
    i.CODIGO_COMPENSACAO = "7";
    i.CODIGO_BANCO_FORNECEDOR = "409";
    i.CODIGO_AGENCIA_FORNECEDOR = "0987";
    i.DIGITO_AGENCIA_FORNECEDOR = "x";
    i.CONTA_CORRENTE = "5544332";
    i.DIGITO_CONTA_CORRENTE = "1";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Cooperativa Agrícola Vale Ltda");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "44.555.666/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Av. Getúlio Vargas 3000");
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Chapecó");
    i.CEP_FORNECEDOR = "89803-120";
    i.UF_FORNECEDOR = "sc";
    i.NOME_BANCO_FORNECEDOR = QString::fromUtf8("União");
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 7, 30);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 7, 28);
    return i;
}

ItemRemessa tributo(const char* chave, const char* modalidade, qint64 valor)
{
    ItemRemessa i = item(chave, modalidade, valor);
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    i.ID_CONTRIBUINTE = "12.345.678/0001-95";
    i.TIPO_CONTRIBUINTE = "1";
    i.CODIGO_RECEITA_TRIBUTO = "2089";
    i.EXERCICIO = "202506";
    i.NUMERO_REFERENCIA_TRIBUTO = "12345678901234567";
    i.VALOR_RECEITA_BRUTA_ACUMULADA = 1000000;
    i.MULTA = 150;
    i.VALOR_MORA = 75;
    return i;
}

// One item of each modality, in the layout's order.
std::vector<ItemRemessa> itensDeCadaModalidade()
{
    ItemRemessa credito = item("35501", "01", 123456);
    credito.CODIGO_BANCO_FORNECEDOR = "237";
    credito.CODIGO_COMPENSACAO = "3";
    ItemRemessa doc = item("35502", "02", 50000);
    doc.FINALIDADE_DOC = "2";
    ItemRemessa oc = item("35503", "03", 75000);
    oc.NUMERO_TITULO_BANCO = QString::fromUtf8("OC-4471.ç9");
    ItemRemessa semConta = item("35504", "04", 20000);
    ItemRemessa darfSimples = tributo("35505", "05", 45000);
    ItemRemessa darf = tributo("35506", "06", 32000);
    darf.TIPO_CONTRIBUINTE = "2";
    ItemRemessa gps = tributo("35507", "07", 12000);
    gps.DESPESAS = 500;
    gps.ABATIMENTO = 300;
    ItemRemessa cobranca = item("35508", "30", 99000);
    cobranca.NOSSO_NUMERO = "12345678901";
    cobranca.VALOR_DOCUMENTO = 99000;
    cobranca.CAMPO_LIVRE = "1234567890123456789012345";
    ItemRemessa boleto = item("35509", "31", 99000);
    boleto.CODIGO_BANCO_FORNECEDOR = "237";
    boleto.CODIGO_COMPENSACAO = "3";
    boleto.DIGITO_CODIGO_BARRA = "1";
    boleto.FATOR_VENCIMENTO = "1030";
    boleto.VALOR_DOCUMENTO = 99000;
    boleto.CAMPO_LIVRE = "2371234567890123456789012";
    boleto.NOSSO_NUMERO = "00012345";
    return {credito, doc, oc, semConta, darfSimples, darf, gps, cobranca, boleto};
}

struct Escrito {
    QByteArray arquivo;
    ContagemLotes dialogo;
    qint64 valorTotalArquivo = 0;
};

Escrito escreve(const std::vector<ItemRemessa>& itens)
{
    static const ContaPagadora c = conta();
    static const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    size_t proximo = 0;
    const FonteItens fonte = [&](ItemRemessa& i) {
        if (proximo >= itens.size())
            return false;
        i = itens[proximo++];
        return true;
    };
    Escrito e;
    ContagemItens contagem;
    escreveItens(fonte, unibanco::registros(), a, e.arquivo, [] {}, contagem);
    unibanco::registros().totais(contagem, e.dialogo, e.valorTotalArquivo);
    return e;
}

TotaisRemessa totais(const Escrito& e)
{
    TotaisRemessa t;
    t.ValorTotalGerado = e.dialogo.ValorTotalGerado;
    t.ValorTotalArquivo = e.valorTotalArquivo;
    t.QtdeRegistrosGerados = e.dialogo.QtdeRegistrosGerados;
    t.QtdeLancamentosGerados = e.dialogo.QtdeLancamentosGerados;
    t.QtdeDetalhesGerados = e.dialogo.QtdeDetalhesGerados;
    return t;
}

// The line of one item's detail (line 2 of a file of that item alone).
QByteArray detalheDe(const ItemRemessa& i) { return linhas(escreve({i}).arquivo).value(1); }

} // namespace

TEST(UnibancoRecords, EveryTableCoversTheRecordExactly)
{
    for (const kf::fixedwidth::Layout* l : unibanco::layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(UnibancoRecords, WholeFileMatchesItsGoldenFileAndPassesTheCheck)
{
    const Escrito e = escreve(itensDeCadaModalidade());
    comparaComGolden(e.arquivo, QStringLiteral("unibanco_modalidades.txt"));
    EXPECT_EQ(verificaArquivoRemessa(e.arquivo, "409", "", totais(e)), QStringList());
}

// A file of one title: header, detail 2 and trailer 3; the trailer counts
// one item and three records.
TEST(UnibancoRecords, RecordNumbersAndTheTrailersCounts)
{
    ItemRemessa i = item("35501", "01", 10000);
    i.QTD_PAGAMENTOS = "1";
    const Escrito e = escreve({i});
    const QList<QByteArray> l = linhas(e.arquivo);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(colunas(l[0], 315, 320), "000001");
    EXPECT_EQ(colunas(l[1], 315, 320), "000002");
    EXPECT_EQ(colunas(l[2], 1, 1), "9");
    EXPECT_EQ(colunas(l[2], 2, 7), "000001");
    EXPECT_EQ(colunas(l[2], 8, 20), "0000000010000");
    EXPECT_EQ(colunas(l[2], 21, 26), "000003");
    EXPECT_EQ(colunas(l[2], 315, 320), "000003");
    EXPECT_EQ(verificaArquivoRemessa(e.arquivo, "409", "", totais(e)), QStringList());
}

// Surcharges are subtracted from the payment value and deductions added.
TEST(UnibancoRecords, PaymentValueSubtractsSurchargesAndAddsDeductions)
{
    ItemRemessa atrasado = item("35501", "01", 10000);
    atrasado.DIAS_ATRASO = 3;
    atrasado.MULTA = 200;
    atrasado.MORA_DIARIA = 10;
    atrasado.VALOR_MORA = 30;
    ItemRemessa comDesconto = item("35502", "01", 20000);
    comDesconto.TIPO_DESCONTO = "P";
    comDesconto.DESCONTO = 500; // 5%
    comDesconto.DATA_DESCONTO1 = kPagamento;
    const struct {
        ItemRemessa i;
        const char* valor;
    } casos[] = {{atrasado, "0000000009770"}, {comDesconto, "0000000021000"}};
    for (const auto& c : casos)
        EXPECT_EQ(colunas(detalheDe(c.i), 55, 67), c.valor) << c.i.SEQUENCIAL_ITEM_PAGAMENTO.toStdString();
}

// The control number: (payee data + amount) x operation, last 18 digits.
TEST(UnibancoRecords, ControlNumberInExactIntegers)
{
    ItemRemessa boleto = item("35509", "31", 123456);
    boleto.CODIGO_BANCO_FORNECEDOR = "237";
    boleto.CODIGO_COMPENSACAO = "3";
    ItemRemessa transferencia = item("35510", "01", 50000);
    transferencia.TIPO = "T";
    transferencia.CODIGO_COMPENSACAO = "";
    ItemRemessa simples = tributo("35505", "05", 45000);
    ItemRemessa gps = tributo("35507", "07", 12000);
    gps.CODIGO_COMPENSACAO = "5";
    ItemRemessa darf = tributo("35506", "06", 100);
    darf.CODIGO_COMPENSACAO = "2";
    ItemRemessa semConta = item("35504", "04", 1);
    semConta.CODIGO_COMPENSACAO = "9";
    // A bank of five digits is zero-filled to 4, never cut: 19 digits of payee data.
    ItemRemessa bancoLongo = item("35511", "31", 100);
    bancoLongo.CODIGO_BANCO_FORNECEDOR = "99999";
    bancoLongo.CODIGO_COMPENSACAO = "9";
    const struct {
        const char* nome;
        ItemRemessa i;
        const char* controle;
    } casos[] = {
        {"31 of bank 237", boleto, "071100000000370368"},
        {"transfer without operation", transferencia, "000000000000000000"},
        {"05 without payee data", simples, "000000000000000000"},
        {"07: the amount alone", gps, "000000000000060000"},
        {"06: the tax reference and 0", darf, "246913578024691540"},
        {"04: bank and agency", semConta, "368188830000000009"},
        {"31 with a five-digit bank", bancoLongo, "999100000000000900"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(unibanco::numeroControle(c.i, c.i.VALOR_BRUTO), QLatin1String(c.controle)) << c.nome;
        const QByteArray l = detalheDe(c.i);
        // The five-digit bank is written whole in columns 33-36 and 125-127:
        // the line grows by 3 and the check rejects it.
        EXPECT_EQ(l.size(), c.i.CODIGO_BANCO_FORNECEDOR.size() == 5 ? 323 : 320) << c.nome;
        if (c.i.MODALIDADE_PAGAMENTO != QLatin1String("05") && l.size() == 320) {
            EXPECT_EQ(colunas(l, 263, 280), c.controle) << c.nome;
        }
    }
    ItemRemessa letras = item("35512", "02", 100);
    letras.CONTA_CORRENTE = "12A45";
    EXPECT_THROW(unibanco::numeroControle(letras, 100), kf::Error);
}

// Modality 01's payee account and digit; modality 02's purpose code; 03's
// code by the payee's bank; the bank's name in 01; the share of 05.
TEST(UnibancoRecords, ColumnsChosenByTheItemsData)
{
    ItemRemessa digitoDuplo = item("35501", "01", 100);
    digitoDuplo.CONTA_CORRENTE = "1234567890";
    digitoDuplo.DIGITO_CONTA_CORRENTE = "1X";
    ItemRemessa digitoSimples = item("35501", "01", 100);
    ItemRemessa doc2 = item("35502", "02", 100);
    doc2.FINALIDADE_DOC = "2";
    ItemRemessa docVazio = item("35502", "02", 100);
    docVazio.FINALIDADE_DOC = "";
    ItemRemessa oc409 = item("35503", "03", 100);
    ItemRemessa ocOutro = item("35503", "03", 100);
    ocOutro.TIPO = "T";
    ocOutro.CODIGO_BANCO_FORNECEDOR = "0341";
    ItemRemessa simples = tributo("35505", "05", 45000);
    ItemRemessa meio = tributo("35505", "05", 1);
    meio.VALOR_RECEITA_BRUTA_ACUMULADA = 20000; // 0.5 of a unit: to the even 0
    ItemRemessa meio3 = tributo("35505", "05", 3);
    meio3.VALOR_RECEITA_BRUTA_ACUMULADA = 20000; // 1.5: to the even 2
    const struct {
        const char* nome;
        ItemRemessa i;
        int primeira, ultima;
        const char* esperado;
    } casos[] = {
        {"01 account, digit of two", digitoDuplo, 41, 50, "1234567891"},
        {"01 account digit, digit of two", digitoDuplo, 314, 314, "X"},
        {"01 account, digit of one", digitoSimples, 41, 50, "0005544332"},
        {"01 account digit, digit of one", digitoSimples, 314, 314, "1"},
        {"01 bank name of 5", digitoSimples, 197, 216, "AGENCIA UNIAO       "},
        {"01 CEP", digitoSimples, 30, 32, "120"},
        {"02 purpose 2", doc2, 307, 311, "00636"},
        {"02 no purpose", docVazio, 307, 311, "     "},
        {"03 bank 409", oc409, 237, 241, "77445"},
        {"03 other bank", ocOutro, 237, 241, "77500"},
        {"05 share", simples, 46, 50, "00450"},
        {"05 half to even, down", meio, 46, 50, "00000"},
        {"05 half to even, up", meio3, 46, 50, "00002"},
        {"header date, two-digit year", digitoSimples, 83, 88, "240725"},
        {"payment date", digitoSimples, 89, 94, "250725"},
    };
    for (const auto& c : casos) {
        const QByteArray l = detalheDe(c.i);
        EXPECT_EQ(l.size(), 320) << c.nome;
        EXPECT_EQ(colunas(l, c.primeira, c.ultima), c.esperado) << c.nome;
    }
    EXPECT_EQ(colunas(linhas(escreve({digitoSimples}).arquivo).value(0), 85, 90), "240725");
}

// An item of a modality outside the nine gets no record but keeps its
// record number: the check then finds the trailer's count one too high and
// the value missing (the pre-checks keep such an item out of the run).
TEST(UnibancoRecords, AnItemOfAnotherModalityWritesNothing)
{
    const Escrito e = escreve({item("35501", "01", 100), item("35502", "41", 200)});
    const QList<QByteArray> l = linhas(e.arquivo);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(colunas(l[2], 315, 320), "000004");
    EXPECT_EQ(e.dialogo.ValorTotalGerado, 100);
    EXPECT_EQ(e.valorTotalArquivo, 300);
    EXPECT_EQ(verificaArquivoRemessa(e.arquivo, "409", "", totais(e)),
              QStringList({"Faltando linhas no arquivo, tente gerá-lo novamente!",
                           "O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!"}));
}
