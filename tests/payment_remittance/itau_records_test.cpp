// Itaú's CNAB 240 records against golden files written once from the
// layout's tables and checked by hand: whole files through the shared batch
// writer, one per group of modalities (the favoured account's three forms,
// PIX, bills by typeable line, the six tax forms with their segment B and
// trailers, boletos). Each file also passes the file check with the counts
// the writer kept. Besides: the width of every table, the exact comparison
// of modality codes, and the values the layout never cuts, which lengthen
// their line so that the check rejects the file.
#include "remessa_memoria.h"
#include "payment_remittance/itau_records.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"

#include <QFile>

#include <functional>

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
    c.CODIGO_BANCO = "341";
    c.BANCO = QString::fromUtf8("Itaú Unibanco S.A.");
    c.CODIGO_AGENCIA = "1500";
    c.NUMERO_CONTA = "12345";
    c.DIGITO_CONTA = ""; // column 72 then holds "0"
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

PagamentoEnviado pagamento()
{
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 3;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "3";
    p.CODIGO_BANCO = "341";
    p.LEIAUTE_PAGFOR = "CNAB 240";
    return p;
}

const QDate kHoje(2025, 3, 13);

ItemRemessa base(const char* chave, qint64 valor)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = chave;
    i.VALOR_BRUTO = valor;
    i.VALOR_TOTAL = valor;
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("José Açougue ME");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Av. Getúlio Vargas 55");
    i.BAIRRO_FORNECEDOR = "Centro";
    i.CIDADE_FORNECEDOR = QString::fromUtf8("São Miguel");
    i.CEP_FORNECEDOR = "89900-000";
    i.UF_FORNECEDOR = "sc";
    i.EMAIL_FORNECEDOR = QString::fromUtf8("compras@açougue.com.br");
    i.DATA_PAGAMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 14);
    return i;
}

ItemRemessa credito(const char* chave, qint64 valor, const char* banco, const char* agencia, const char* conta,
                    const char* digito)
{
    ItemRemessa i = base(chave, valor);
    i.CODIGO_BANCO_FORNECEDOR = banco;
    i.CODIGO_AGENCIA_FORNECEDOR = agencia;
    i.CONTA_CORRENTE = conta;
    i.DIGITO_CONTA_CORRENTE = digito;
    return i;
}

ItemRemessa pix(const char* chave, qint64 valor)
{
    ItemRemessa i = credito(chave, valor, "237", "", "", "");
    i.CODIGO_ISPB = "60746948";
    i.TIPO_CHAVE = "02";
    i.CHAVE_PIX = "financeiro@sul.com.br";
    i.PIX_QRCODE = "00020126580014br.gov.bcb.pix0121financeiro@sul.com.br5204000053039865802BR";
    i.TIPO_PESSOA_PAGADOR = "J";
    i.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    i.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    return i;
}

ItemRemessa conta_de_consumo(const char* chave, qint64 valor)
{
    ItemRemessa i = base(chave, valor);
    i.LINHA_DIGITAVEL_BOLETO = "836700000082451000820008012345678901234567890127";
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Celesc Distribuição S.A.");
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 17);
    return i;
}

ItemRemessa tributo(const char* chave, qint64 valor)
{
    ItemRemessa i = base(chave, valor);
    i.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    i.CODIGO_RECEITA_TRIBUTO = "0561";
    i.TIPO_CONTRIBUINTE = "2";
    i.ID_CONTRIBUINTE = "12.345.678/0001-95";
    i.EXERCICIO = "20250228";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
    i.FONE_FORNECEDOR = "(61) 3412-5000";
    return i;
}

ItemRemessa boleto(const char* chave, qint64 valor)
{
    ItemRemessa i = base(chave, valor);
    i.CODIGO_BANCO_FORNECEDOR = "237";
    i.DIGITO_CODIGO_BARRA = "1";
    i.FATOR_VENCIMENTO = "1020";
    i.VALOR_DOCUMENTO = 256040;
    i.CAMPO_LIVRE = "1234090000000012345678900";
    i.TIPO_PESSOA_PAGADOR = "J";
    i.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    i.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    i.TIPO_PESSOA_SACADOR = "F";
    i.CNPJ_CPF_SACADOR = "123.456.789-09";
    i.RAZAO_SOCIAL_SACADOR = QString::fromUtf8("Márcio Lima");
    return i;
}

struct Escrito {
    QByteArray linhas;
    ContagemLotes contagem;
};

Escrito escreve(std::vector<LoteDeTeste> lotes)
{
    static const ContaPagadora c = conta();
    static const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    Escrito e;
    e.linhas = escreveArquivo(itau::registros(), a, numerados(std::move(lotes)), &e.contagem);
    return e;
}

// What the file check says of the file, with the writer's counts and the
// items' total as the run's.
QStringList verifica(const Escrito& e, qint64 valorTotalArquivo)
{
    TotaisRemessa t;
    t.ValorTotalGerado = e.contagem.ValorTotalGerado;
    t.ValorTotalArquivo = valorTotalArquivo;
    t.QtdeRegistrosGerados = e.contagem.QtdeRegistrosGerados;
    t.QtdeLancamentosGerados = e.contagem.QtdeLancamentosGerados;
    t.QtdeDetalhesGerados = e.contagem.QtdeDetalhesGerados;
    return verificaArquivoRemessa(e.linhas, "341", "CNAB 240", t);
}

struct CasoArquivo {
    const char* golden;
    std::function<std::vector<LoteDeTeste>()> lotes;
};

std::vector<LoteDeTeste> contas()
{
    ItemRemessa transferencia = credito("505", 500000, "341", "0457", "22334", "5");
    transferencia.TIPO = "T";
    return {{"01", {credito("501", 150000, "341", "12345", "56789", " 12 "), transferencia}},
            {"02", {credito("502", 10000, "341", "1234", "56789", "1")}},
            {"03", {credito("503", 82000, "1", "4321", "998877", "X")}},
            {"41", {credito("504", 7550, "237", "123456", "1234567890123", "12")}}};
}

std::vector<LoteDeTeste> pixs() { return {{"45", {pix("511", 31025)}}, {"47", {pix("512", 9990)}}}; }

std::vector<LoteDeTeste> contasDeConsumo()
{
    ItemRemessa comDespesa = conta_de_consumo("521", 84510);
    comDespesa.DESPESAS = 1000; // V = G - A
    return {{"13", {comDespesa}}, {"19", {conta_de_consumo("522", 12000)}}, {"28", {conta_de_consumo("523", 5000)}}};
}

std::vector<LoteDeTeste> tributos()
{
    ItemRemessa n16 = tributo("531", 321055);
    n16.NUMERO_REFERENCIA_TRIBUTO = "0000000000000001";
    ItemRemessa n17a = tributo("532", 189000);
    n17a.CODIGO_PARAMETRO_PAG_INSS = "2100";
    n17a.EXERCICIO = "032025";
    n17a.DESPESAS = 1500; // A in columns 58-71 and the batch's TA
    ItemRemessa n17b = n17a;
    n17b.SEQUENCIAL_ITEM_PAGAMENTO = "533";
    n17b.VALOR_BRUTO = 10000;
    n17b.DESPESAS = 0;
    ItemRemessa n18 = tributo("534", 45000);
    n18.VALOR_RECEITA_BRUTA_ACUMULADA = 1000000; // 450.00 of 10000.00: 0450
    n18.MULTA = 700;
    n18.VALOR_MORA = 300;
    ItemRemessa n22 = tributo("535", 64000);
    n22.INSCRICAO_ESTADUAL_TRIBUTO = "255.123.456";
    n22.CODIGO_DIVIDA_ATIVA = "1234567890123";
    n22.NUMERO_PARCELA_NOTIFICACAO = "1";
    n22.EXERCICIO = "032025";
    n22.DIAS_ATRASO = 3;
    n22.MULTA = 500;
    n22.VALOR_MORA = 300;
    n22.VALOR_HONORARIO = 1250;
    ItemRemessa n25 = tributo("536", 123456);
    n25.EXERCICIO = "2025";
    n25.RENAVAM = "00123456789";
    n25.UNIDADE_FEDERATIVA = "SC";
    n25.CODIGO_MUNICIPIO = "4204202";
    n25.PLACA = "ABC1D23"; // 0000123
    n25.NUMERO_PARCELA_NOTIFICACAO = "1";
    n25.ABATIMENTO = 1000; // D, and the batch's TD
    ItemRemessa n27 = n25;
    n27.SEQUENCIAL_ITEM_PAGAMENTO = "537";
    n27.VALOR_BRUTO = 11038;
    // An account batch after the tax batches: its trailer is of its own kind.
    return {{"16", {n16}}, {"17", {n17a, n17b}}, {"18", {n18}}, {"22", {n22}}, {"25", {n25}}, {"27", {n27}},
            {"01", {credito("538", 20000, "1", "4321", "998877", "X")}}};
}

std::vector<LoteDeTeste> boletos()
{
    ItemRemessa comDesconto = boleto("541", 256040);
    comDesconto.DATA_DESCONTO1 = QDate(2025, 3, 14);
    comDesconto.DESCONTO = 500;
    comDesconto.DIAS_ATRASO = 2;
    comDesconto.MULTA = 300;
    comDesconto.VALOR_MORA = 120;
    ItemRemessa itau = boleto("542", 184590);
    itau.CODIGO_BANCO_FORNECEDOR = "341";
    itau.DIGITO_CODIGO_BARRA = "2";
    itau.FATOR_VENCIMENTO = "1026";
    itau.VALOR_DOCUMENTO = 184590;
    itau.CAMPO_LIVRE = "1091234567812345678901000";
    return {{"31", {comDesconto}}, {"30", {itau}}};
}

qint64 totalDosItens(const std::vector<LoteDeTeste>& lotes)
{
    qint64 t = 0;
    for (const LoteDeTeste& l : lotes)
        for (const ItemRemessa& i : l.itens)
            t += i.VALOR_BRUTO;
    return t;
}

TEST(ItauRecords, EveryTableCoversTheRecordExactly)
{
    for (const kf::fixedwidth::Layout* l : itau::layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

TEST(ItauRecords, WholeFilesMatchTheirGoldenFilesAndPassTheCheck)
{
    const CasoArquivo casos[] = {
        {"itau_contas.txt", contas},
        {"itau_pix.txt", pixs},
        {"itau_contas_de_consumo.txt", contasDeConsumo},
        {"itau_tributos.txt", tributos},
        {"itau_boletos.txt", boletos},
    };
    for (const CasoArquivo& c : casos) {
        const Escrito e = escreve(c.lotes());
        comparaComGolden(e.linhas, QLatin1String(c.golden));
        EXPECT_EQ(verifica(e, totalDosItens(c.lotes())), QStringList()) << c.golden;
    }
}

// "1" and "001" are no modality of the layout: their items get no segment.
TEST(ItauRecords, ModalityCodesAreComparedExactly)
{
    const struct {
        const char* codigo;
        itau::Forma forma;
        int registros;
    } casos[] = {
        {"01", itau::Forma::AB, 2},     {"1", itau::Forma::Nenhuma, 0},    {"001", itau::Forma::Nenhuma, 0},
        {"47", itau::Forma::ABJPix, 4}, {"13", itau::Forma::O, 1},         {"25", itau::Forma::N, 2},
        {"31", itau::Forma::JBoleto, 3}, {"11", itau::Forma::Nenhuma, 0},  {"01 ", itau::Forma::Nenhuma, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(itau::forma(c.codigo), c.forma) << c.codigo;
        ItemRemessa i;
        i.MODALIDADE_PAGAMENTO = c.codigo;
        EXPECT_EQ(itau::registrosDoItem(i), c.registros) << c.codigo;
    }
}

// Values the layout never cuts make their line longer, and the check then
// rejects the file (naming the line) instead of a cut key or code reaching
// the bank.
TEST(ItauRecords, ValuesNotCutLengthenTheLineAndTheCheckRejects)
{
    const struct {
        const char* caso;
        const char* modalidade;
        int linha;
        ItemRemessa item;
    } casos[] = {
        {"campo livre", "31", 3, [] { ItemRemessa i = boleto("551", 256040); i.CAMPO_LIVRE += "9"; return i; }()},
        {"QR code", "47", 6, [] { ItemRemessa i = pix("552", 100); i.PIX_QRCODE = QString(78, 'Q'); return i; }()},
        {"chave PIX", "47", 6, [] { ItemRemessa i = pix("553", 100); i.CHAVE_PIX = QString(33, 'k'); return i; }()},
        {"chave PIX em B", "45", 4, [] { ItemRemessa i = pix("554", 100); i.CHAVE_PIX = QString(101, 'k'); return i; }()},
        {"tipo de chave", "45", 4, [] { ItemRemessa i = pix("555", 100); i.TIPO_CHAVE = "0123"; return i; }()},
        {"ISPB", "45", 3, [] { ItemRemessa i = pix("556", 100); i.CODIGO_ISPB = "607469481"; return i; }()},
        {"UF", "01", 4, [] { ItemRemessa i = credito("557", 100, "1", "1", "1", "1"); i.UF_FORNECEDOR = "SCX"; return i; }()},
        {"conta Itaú", "01", 3, credito("558", 100, "341", "1234", "123456", "1")},
        {"participação", "18", 3, [] { ItemRemessa i = tributo("559", 100000); i.VALOR_RECEITA_BRUTA_ACUMULADA = 100000; return i; }()},
    };
    for (const auto& c : casos) {
        const Escrito e = escreve({{c.modalidade, {c.item}}});
        const QStringList m = verifica(e, c.item.VALOR_BRUTO);
        ASSERT_FALSE(m.isEmpty()) << c.caso;
        EXPECT_TRUE(m.first().startsWith(QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido)").arg(c.linha)))
            << c.caso << ": " << m.first().toStdString();
    }
}

} // namespace
