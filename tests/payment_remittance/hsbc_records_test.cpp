// HSBC's CNAB 240 records against a golden file written once from the
// layout's tables and checked by hand: a whole file through the shared batch
// writer with credits (A+B, one a transfer), modalities 02 and 07 with their
// fixed account columns, social security (A+B+D) and boletos (J, with the
// deductions or the additions), one item number for every segment of an
// item. The file passes the file check with the writer's counts, the batch
// totals summing W while ValorTotalGerado sums G. Besides: the width of every
// table and the due date written from the date, whatever the text column.
#include "remessa_memoria.h"
#include "payment_remittance/hsbc_records.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::LoteDeTeste;
using kf::test::comparaComGolden;
using kf::test::escreveArquivo;
using kf::test::numerados;

namespace {

ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "399";
    c.BANCO = "HSBC Bank Brasil S.A.";
    c.CODIGO_AGENCIA = "0123";
    c.NUMERO_CONTA = "1234567";
    c.DIGITO_CONTA = "89";
    c.NUMERO_CONTA_HSBC = "12345678";
    c.DIGITO_CONTA_HSBC = "9";
    c.IDENTIFICACAO_EMPRESA = "123456";
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
    c.ENDERECO = "Rua das Flores 100";
    c.CIDADE = QString::fromUtf8("Chapecó");
    c.UF = "SC";
    c.CEP = "89801";
    c.COMPLEMENTO_CEP = "970";
    return c;
}

const QDate kHoje(2025, 3, 13);

ItemRemessa item(const char* chave, const char* modalidade, qint64 valor)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = chave;
    i.MODALIDADE_PAGAMENTO = modalidade;
    i.VALOR_BRUTO = valor;
    i.CODIGO_COMPENSACAO = "399";
    i.CODIGO_BANCO_FORNECEDOR = "399";
    i.CODIGO_AGENCIA_FORNECEDOR = "0987";
    i.CONTA_CORRENTE = "5544332";
    i.DIGITO_CONTA_CORRENTE = "10";
    i.CONTA_CORRENTE_HSBC = "55443321";
    i.DIGITO_CONTA_CORRENTE_HSBC = "0";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Cooperativa Agrícola Vale Ltda");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "44.555.666/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Av. Getúlio Vargas 3000");
    i.BAIRRO_FORNECEDOR = QString::fromUtf8("Jardim América");
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Chapecó");
    i.CEP_FORNECEDOR = "89803-000";
    i.UF_FORNECEDOR = "sc";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 18);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 18);
    return i;
}

ItemRemessa boleto(const char* chave, qint64 valor)
{
    ItemRemessa i = item(chave, "31", valor);
    i.CODIGO_BANCO_FORNECEDOR = "399";
    i.DIGITO_CODIGO_BARRA = "1";
    i.FATOR_VENCIMENTO = "1030";
    i.VALOR_DOCUMENTO = 99000;
    i.CAMPO_LIVRE = "3991234567890123456789012";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 22);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 22);
    return i;
}

struct Escrito {
    QByteArray linhas;
    ContagemLotes contagem;
};

Escrito escreve(std::vector<LoteDeTeste> lotes)
{
    static const ContaPagadora c = conta();
    static const PagamentoEnviado p = [] {
        PagamentoEnviado p;
        p.DATA_PAGAMENTO = QDate(2025, 3, 14);
        p.NUMERO_PAGAMENTO = "4";
        p.CODIGO_BANCO = "399";
        return p;
    }();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    Escrito e;
    e.linhas = escreveArquivo(hsbc::registros(), a, numerados(std::move(lotes)), &e.contagem);
    return e;
}

std::vector<LoteDeTeste> lotes()
{
    // 100,00 three days late with a fine of 2,00 and interest of 0,30:
    // A = 2,30, segment A writes 97,70.
    ItemRemessa atrasado = item("601", "01", 10000);
    atrasado.DIAS_ATRASO = 3;
    atrasado.MULTA = 200;
    atrasado.VALOR_MORA = 30;
    ItemRemessa transferencia = item("620", "01", 123450);
    transferencia.TIPO = "T";
    ItemRemessa semConta = item("602", "02", 5000);
    ItemRemessa cartao = item("603", "07", 27500);
    cartao.CODIGO_BANCO_FORNECEDOR = "1";
    cartao.CODIGO_COMPENSACAO = "001";
    ItemRemessa inss = item("604", "34", 132000);
    inss.CODIGO_PARAMETRO_PAG_INSS = "2100";
    inss.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    inss.DESPESAS = 1500;
    // Deductions 5,00 and additions 2,00: J shows the deductions only.
    ItemRemessa comDesconto = boleto("605", 99000);
    comDesconto.DESPESAS = 200;
    comDesconto.DATA_DESCONTO1 = QDate(2025, 3, 14);
    comDesconto.DESCONTO = 500;
    // No deductions: J shows the additions.
    ItemRemessa semDesconto = boleto("606", 99000);
    semDesconto.DESPESAS = 200;
    return {{"01", {atrasado, transferencia}}, {"02", {semConta}}, {"07", {cartao}}, {"34", {inss}},
            {"31", {comDesconto, semDesconto}}};
}

TEST(HsbcRecords, EveryTableCoversTheRecordExactly)
{
    for (const kf::fixedwidth::Layout* l : hsbc::layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(HsbcRecords, WholeFileMatchesItsGoldenFileAndPassesTheCheck)
{
    const std::vector<LoteDeTeste> l = lotes();
    const Escrito e = escreve(l);
    comparaComGolden(e.linhas, QStringLiteral("hsbc_lotes.txt"));
    qint64 total = 0;
    for (const LoteDeTeste& x : l)
        for (const ItemRemessa& i : x.itens)
            total += i.VALOR_BRUTO;
    // ValorTotalGerado sums G (the 100,00, not the 97,70 written).
    EXPECT_EQ(e.contagem.ValorTotalGerado, total);
    TotaisRemessa t;
    t.ValorTotalGerado = e.contagem.ValorTotalGerado;
    t.ValorTotalArquivo = total;
    t.QtdeRegistrosGerados = e.contagem.QtdeRegistrosGerados;
    t.QtdeLancamentosGerados = e.contagem.QtdeLancamentosGerados;
    t.QtdeDetalhesGerados = e.contagem.QtdeDetalhesGerados;
    EXPECT_EQ(verificaArquivoRemessa(e.linhas, "399", "CNAB 240", t), QStringList());
}

// A boleto batch's header carries "01" as its kind of service whatever the
// DOC purpose; any other batch its purpose.
TEST(HsbcRecords, BoletoBatchHeaderCarriesServiceKind01)
{
    const ContaPagadora c = conta();
    const PagamentoEnviado p;
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    const struct {
        const char* modalidade;
        const char* finalidade;
        const char* colunas10a13;
    } casos[] = {{"30", "05", "0130"}, {"31", "07", "0131"}, {"01", "05", "0501"}, {"34", "11", "1134"}};
    for (const auto& x : casos) {
        const Lote l{x.modalidade, x.finalidade, 1, "1"};
        QByteArray out;
        hsbc::batchHeader(out, CabecalhoLote{a, l, nullptr, nullptr});
        EXPECT_EQ(out.mid(9, 4), x.colunas10a13) << x.modalidade;
    }
}

TEST(HsbcRecords, ModalitiesChooseTheirSegments)
{
    const struct {
        const char* codigo;
        int registros;
    } casos[] = {{"01", 2}, {"07", 2}, {"34", 3}, {"30", 1}, {"31", 1}, {"1", 2}, {"", 2}};
    for (const auto& c : casos) {
        ItemRemessa i;
        i.MODALIDADE_PAGAMENTO = c.codigo;
        EXPECT_EQ(hsbc::registrosDoItem(i), c.registros) << c.codigo;
    }
}

} // namespace
