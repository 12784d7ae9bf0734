// The Itaú and HSBC runs against the database, through the host's dialogs
// built as the host builds them: the demo batch of each bank written whole
// (every modality its generator writes), checked and marked as sent; each
// item the file would carry wrongly or not at all refused before anything is
// written, by its smallest batch; a batch without items; a value the layout
// never cuts, which the check rejects so that nothing is marked; HSBC's due
// date written from the date; and the new columns of the items query and the
// account's parameters as the generators read them.
#include "core/app/errors.h"
#include "core/db/query.h"
#include "host/host_windows.h"
#include "payment_remittance/hsbc.h"
#include "payment_remittance/itau.h"
#include "payment_remittance/remittance_run.h"
#include "qt_print.h"
#include "remessa_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;
using kf::test::readFile;

namespace {

using kf::test::Banco;

const Banco kItau{"Itaú", GeraPagamentoEletronicoItau, 3, 12};
const Banco kHsbc{"HSBC", GeraPagamentoEletronicoHSBC, 4, 13};

class BancoRunTest : public kf::test::RemessaBancoTest {
protected:
    // The messages of the inconsistency report (empty when the run went on).
    QStringList run(const Banco& b)
    {
        report_.clear();
        messages_.shown.clear();
        try {
            gera(b.pagamento, b.gera);
        } catch (const kf::Abort&) {
        }
        return report_;
    }
    // Leaves in the bank's batch only the items of these titles (0: the transfer).
    void soItens(const Banco& b, const char* titulos, bool transferencia = false)
    {
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " + std::to_string(b.pagamento) +
             " AND sequencial_titulo_pagar NOT IN (" + titulos + ")");
        if (!transferencia)
            exec("DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = " +
                 std::to_string(b.pagamento));
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    // Record type (and segment letter) of every line of the file.
    static QString forma(const QByteArray& conteudo)
    {
        QStringList kinds;
        for (const QByteArray& l : conteudo.split('\n'))
            if (l.size() > 8)
                kinds << QString::fromLatin1(l.mid(3, 5) + (l[7] == '3' ? l.mid(13, 1) : ""));
        return kinds.join(' ');
    }
};

TEST_F(BancoRunTest, DemoBatchesAreWrittenCheckedAndMarkedSent)
{
    const struct {
        Banco banco;
        const char* nome;
        const char* forma;
    } casos[] = {
        // Batches 01 (a title and the transfer), 03, 13, 16, 17, 18, 22, 25, 27, 31, 45, 47.
        {kItau, "PG130300.REM",
         "00000 00011 00013A 00013B 00013A 00013B 00015 00021 00023A 00023B 00025 00031 00033O 00035 00041 00043N "
         "00043B 00045 00051 00053N 00053B 00055 00061 00063N 00063B 00065 00071 00073N 00073B 00075 00081 00083N "
         "00083B 00085 00091 00093N 00093B 00095 00101 00103J 00103J 00103B 00105 00111 00113A 00113B 00115 00121 "
         "00123A 00123B 00123J 00123J 00125 99999"},
        // Batches 01, 03 (a title and the transfer), 07, 31, 34.
        {kHsbc, "PG130300.REM",
         "00000 00011 00013A 00013B 00015 00021 00023A 00023B 00023A 00023B 00025 00031 00033A 00033B 00035 00041 "
         "00043J 00045 00051 00053A 00053B 00053D 00055 99999"},
    };
    for (const auto& c : casos) {
        const QString file = dir_.filePath(QLatin1String(c.nome));
        EXPECT_EQ(run(c.banco), QStringList()) << c.banco.nome;
        EXPECT_EQ(texts(), QStringList{"Arquivo " + file + " gerado !"}) << c.banco.nome;
        const QByteArray content = readFile(file);
        EXPECT_EQ(forma(content), c.forma) << c.banco.nome;
        EXPECT_EQ(situacao(c.banco), "E/PG130300") << c.banco.nome;
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
        QFile::rename(file, file + ".enviado");
    }
}

// Each item the file would carry wrongly or not at all stops the run with
// its message before anything is written; nothing is marked.
TEST_F(BancoRunTest, ItemsTheFileWouldNotCarryRightAreRefusedBeforeWriting)
{
    const char* const modalidade = "UPDATE kepra_fin.titulo_pagar_modalidade SET ";
    const struct {
        const char* caso;
        Banco banco;
        const char* titulos;
        bool transferencia;
        std::string sql;
        QStringList mensagens;
    } casos[] = {
        {"Itaú: a code outside the segment table, compared exactly", kItau, "1101", false,
         std::string(modalidade) + "modalidade_pagamento = '1' WHERE sequencial_titulo_pagar = 1101",
         {"Modalidade de pagamento 1 não é gerada no arquivo CNAB 240 (título IT-0101)!"}},
        {"Itaú: a modality no segment is written for", kItau, "1101", false,
         std::string(modalidade) + "modalidade_pagamento = '11' WHERE sequencial_titulo_pagar = 1101",
         {"Modalidade de pagamento 11 não é gerada no arquivo CNAB 240 (título IT-0101)!"}},
        {"Itaú: a transfer without DOC purpose", kItau, "1101", true,
         "UPDATE kepra_fin.item_pagamento_transferencia SET finalidade_doc = NULL WHERE sequencial_pagamento = 3",
         {"Finalidade DOC não preenchida: o título T1520 da modalidade de pagamento 01 ficaria fora do arquivo!"}},
        {"Itaú: a title without DOC purpose gets the layout's own message only", kItau, "1101", false,
         std::string(modalidade) + "finalidade_doc = NULL WHERE sequencial_titulo_pagar = 1101",
         {"\"Tipo de Serviço\" inválido ou não preenchido!"}},
        {"Itaú: a title without modality gets both modality messages", kItau, "1101", false,
         std::string(modalidade) + "modalidade_pagamento = ' ' WHERE sequencial_titulo_pagar = 1101",
         {"Modalidade/Lançamento de pagamento inválida ou não preenchida!",
          "Modalidade de pagamento inválida ou não preenchida!"}},
        {"Itaú: a bill without its typeable line", kItau, "1105", false,
         std::string(modalidade) + "linha_digitavel_boleto = NULL WHERE sequencial_titulo_pagar = 1105",
         {"\"Pagamento\" obriga que seja informado a linha digitável do boleto!"}},
        {"Itaú: modality 18 without gross revenue", kItau, "1108", false,
         std::string(modalidade) + "valor_receita_bruta_acumulada = NULL WHERE sequencial_titulo_pagar = 1108",
         {"O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade pagamento 18 "
          "(título IT-0118)!"}},
        {"Itaú: a boleto whose general digit is wrong", kItau, "1112", false,
         std::string(modalidade) + "digito_codigo_barra = '7' WHERE sequencial_titulo_pagar = 1112",
         {"O código de barras do título IT-0131 não tem 44 dígitos com o dígito verificador correto!"}},
        {"Itaú: a boleto whose additions exceed its amount", kItau, "1112", false,
         "UPDATE kepra_fin.titulo_pagar SET despesas = 3000 WHERE sequencial_titulo_pagar = 1112",
         {"Os acréscimos do título IT-0131 são maiores que o valor a pagar somado aos descontos: o valor do documento "
          "não pode ser negativo!"}},
        {"Itaú: a negative fine", kItau, "1101", false,
         "UPDATE kepra_fin.titulo_pagar SET despesas = -1 WHERE sequencial_titulo_pagar = 1101",
         {"O valor a pagar do título IT-0101, seus acréscimos e descontos não podem ser negativos!"}},
        {"Itaú: a numeric column written as stored that holds other characters", kItau, "1101", false,
         "UPDATE kepra_mat.fornecedor SET conta_corrente_fornecedor = '567-9' WHERE codigo_fornecedor = 100",
         {"O campo CONTA_CORRENTE do título IT-0101 só pode conter dígitos (está \"567-9\")!"}},
        {"HSBC: the paying account's identification holds other characters", kHsbc, "1201", false,
         "UPDATE kepra_fin.conta_corrente SET identificacao_empresa = 'AB12' WHERE sequencial_conta_corrente = 13",
         {"O campo IDENTIFICACAO_EMPRESA do título HS-0101 só pode conter dígitos (está \"AB12\")!"}},
        {"HSBC: a title without DOC purpose", kHsbc, "1201", false,
         std::string(modalidade) + "finalidade_doc = NULL WHERE sequencial_titulo_pagar = 1201",
         {"Finalidade DOC não preenchida: o título HS-0101 da modalidade de pagamento 01 ficaria fora do arquivo!"}},
        {"HSBC: a boleto without general digit", kHsbc, "1205", false,
         std::string(modalidade) + "digito_codigo_barra = NULL WHERE sequencial_titulo_pagar = 1205",
         {"O código de barras do título HS-0131 não tem 44 dígitos com o dígito verificador correto!"}},
        {"HSBC: a credit whose additions exceed its amount (W < 0)", kHsbc, "1201", false,
         "UPDATE kepra_fin.titulo_pagar SET despesas = 1750.01 WHERE sequencial_titulo_pagar = 1201",
         {"Os acréscimos do título HS-0101 são maiores que o valor a pagar somado aos descontos: o valor do documento "
          "não pode ser negativo!"}},
        {"HSBC: a supplier without bank", kHsbc, "1202", false,
         "UPDATE kepra_mat.fornecedor SET codigo_banco = NULL WHERE codigo_fornecedor = 103",
         {"Código banco fornecedor incorreto!"}},
        {"HSBC: a credit at bank 399 without account digit", kHsbc, "1201", false,
         "UPDATE kepra_mat.fornecedor SET digito_conta_corrente = NULL WHERE codigo_fornecedor = 104",
         {"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        {"HSBC: modality 02 without agency", kHsbc, "1202", false,
         "UPDATE kepra_mat.fornecedor SET codigo_agencia = NULL WHERE codigo_fornecedor = 103; " +
             std::string(modalidade) + "modalidade_pagamento = '02' WHERE sequencial_titulo_pagar = 1202",
         {"Verifique a Agencia e dígito da Agência!"}},
        {"HSBC: modality 03 without account", kHsbc, "1202", false,
         "UPDATE kepra_mat.fornecedor SET conta_corrente_fornecedor = NULL WHERE codigo_fornecedor = 103",
         {"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        {"HSBC: a boleto of bank 399 without wallet", kHsbc, "1205", false,
         std::string(modalidade) + "carteira = NULL WHERE sequencial_titulo_pagar = 1205",
         {"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"}},
        // The check of "Nosso Número" is for modality 03, its message naming 31.
        {"HSBC: modality 03 at bank 399 without nosso número", kHsbc, "1202", false,
         "UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 399, codigo_banco_fornecedor = 399, "
         "codigo_agencia_fornecedor = '0987', "
         "conta_corrente_fornecedor = '5544332', digito_conta_fornecedor = '10' WHERE sequencial_titulo_pagar = 1202",
         {"O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec(readFile(QStringLiteral(KF_DEMO_SQL)).toStdString());
        soItens(c.banco, c.titulos, c.transferencia);
        exec(c.sql);
        EXPECT_EQ(run(c.banco), c.mensagens);
        EXPECT_EQ(texts().value(0), QStringLiteral("Envio do arquivo cancelado !"));
        EXPECT_EQ(files(), QStringList());
        EXPECT_EQ(situacao(c.banco), "A/-");
    }
}

// A batch without items gives no file (the layouts would write a lone
// trailer, or a header and a trailer, that no bank takes) and says so.
TEST_F(BancoRunTest, ABatchWithoutItemsGivesNoFile)
{
    for (const Banco& b : {kItau, kHsbc}) {
        SCOPED_TRACE(b.nome);
        soItens(b, "0");
        run(b);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum "
                                                      "arquivo foi gerado!").arg(b.pagamento)});
        EXPECT_EQ(files(), QStringList());
        EXPECT_EQ(situacao(b), "A/-");
    }
}

// A value the layout never cuts lengthens its line: the check rejects the
// file, which is kept aside, and nothing is marked.
TEST_F(BancoRunTest, AValueTooLongForItsFieldIsRejectedByTheCheckAndNothingIsMarked)
{
    soItens(kItau, "1104");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET chave_pix = 'chave-pix-de-quarenta-caracteres-0123456' "
         "WHERE sequencial_titulo_pagar = 1104");
    EXPECT_EQ(run(kItau), QStringList());
    const QString file = dir_.filePath(QStringLiteral("PG130300.REM"));
    EXPECT_EQ(texts().value(0), QStringLiteral("Arquivo com erro na linha 6 (Tamanho inválido).\rTente gerá-lo novamente!"));
    EXPECT_EQ(files(), QStringList{"PG130300.REM.rejeitado"});
    EXPECT_EQ(situacao(kItau), "A/-");
}

// HSBC writes the title's due date from the date itself: the items query's
// text column is DDMMYYYY only when the modality row's bank is 399, and a
// social-security item without a bank of its own gets YYYYMMDD there.
TEST_F(BancoRunTest, HsbcWritesTheDueDateFromTheDate)
{
    soItens(kHsbc, "1204, 1205");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = NULL, codigo_banco_fornecedor = NULL "
         "WHERE sequencial_titulo_pagar = 1204");
    exec("UPDATE kepra_mat.fornecedor SET codigo_banco = 1 WHERE codigo_fornecedor = 102");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 237, codigo_banco_fornecedor = 237, "
         "codigo_agencia_fornecedor = NULL, "
         "conta_corrente_fornecedor = NULL, digito_conta_fornecedor = NULL WHERE sequencial_titulo_pagar = 1205");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET digito_codigo_barra = '4', "
         "campo_livre = '3991234567890123456789012' WHERE sequencial_titulo_pagar = 1205");
    EXPECT_EQ(run(kHsbc), QStringList());
    const QList<QByteArray> linhas = readFile(dir_.filePath(QStringLiteral("PG130300.REM"))).split('\n');
    ASSERT_GT(linhas.size(), 8);
    // Batch 1 (31): J; batch 2 (34): A, B, D.
    EXPECT_EQ(linhas[2].mid(13, 1), "J");
    EXPECT_EQ(linhas[2].mid(91, 8), "22032025");
    EXPECT_EQ(linhas[7].mid(13, 1), "D");
    EXPECT_EQ(linhas[7].mid(57, 6), "032025");
    EXPECT_EQ(situacao(kHsbc), "E/PG130300");
}

// What lerItem reads of each column the Itaú and HSBC records take from the
// items query and the paying account's parameters, and that a query without
// them reads them as empty.
TEST_F(BancoRunTest, NewColumnsAreReadByNameAndMissingOnesAsEmpty)
{
    const struct {
        const char* coluna;
        const char* valor;
        std::function<QString(const ItemRemessa&)> lido;
        const char* esperado;
    } casos[] = {
        {"LINHA_DIGITAVEL_BOLETO", "'83670000008'", [](const ItemRemessa& i) { return i.LINHA_DIGITAVEL_BOLETO; }, "83670000008"},
        {"CODIGO_ISPB", "'60701190'", [](const ItemRemessa& i) { return i.CODIGO_ISPB; }, "60701190"},
        {"CHAVE_PIX", "'a@b.com'", [](const ItemRemessa& i) { return i.CHAVE_PIX; }, "a@b.com"},
        {"TIPO_CHAVE", "'02'", [](const ItemRemessa& i) { return i.TIPO_CHAVE; }, "02"},
        {"PIX_QRCODE", "'0002012658'", [](const ItemRemessa& i) { return i.PIX_QRCODE; }, "0002012658"},
        {"EMAIL_FORNECEDOR", "'x@y.br'", [](const ItemRemessa& i) { return i.EMAIL_FORNECEDOR; }, "x@y.br"},
        {"FONE_FORNECEDOR", "'(49) 3321'", [](const ItemRemessa& i) { return i.FONE_FORNECEDOR; }, "(49) 3321"},
        {"CODIGO_PARAMETRO_PAG_INSS", "'2100'", [](const ItemRemessa& i) { return i.CODIGO_PARAMETRO_PAG_INSS; }, "2100"},
        {"INSCRICAO_ESTADUAL_TRIBUTO", "'255.1'", [](const ItemRemessa& i) { return i.INSCRICAO_ESTADUAL_TRIBUTO; }, "255.1"},
        {"CODIGO_DIVIDA_ATIVA", "'123'", [](const ItemRemessa& i) { return i.CODIGO_DIVIDA_ATIVA; }, "123"},
        {"NUMERO_PARCELA_NOTIFICACAO", "'7'", [](const ItemRemessa& i) { return i.NUMERO_PARCELA_NOTIFICACAO; }, "7"},
        {"RENAVAM", "'00123456789'", [](const ItemRemessa& i) { return i.RENAVAM; }, "00123456789"},
        {"UNIDADE_FEDERATIVA", "'SC'", [](const ItemRemessa& i) { return i.UNIDADE_FEDERATIVA; }, "SC"},
        {"CODIGO_MUNICIPIO", "'4204202'", [](const ItemRemessa& i) { return i.CODIGO_MUNICIPIO; }, "4204202"},
        {"PLACA", "'ABC1D23'", [](const ItemRemessa& i) { return i.PLACA; }, "ABC1D23"},
        {"VALOR_HONORARIO", "12.5", [](const ItemRemessa& i) { return QString::number(i.VALOR_HONORARIO); }, "1250"},
        {"CONTA_CORRENTE_HSBC", "'55443321'", [](const ItemRemessa& i) { return i.CONTA_CORRENTE_HSBC; }, "55443321"},
        {"DIGITO_CONTA_CORRENTE_HSBC", "'0'", [](const ItemRemessa& i) { return i.DIGITO_CONTA_CORRENTE_HSBC; }, "0"},
        {"DIAS_ATRASO", "3", [](const ItemRemessa& i) { return QString::number(i.DIAS_ATRASO); }, "3"},
        {"MORA_DIARIA", "0.1", [](const ItemRemessa& i) { return QString::number(i.MORA_DIARIA); }, "10"},
        {"DATA_PAGAMENTO_SEM_FORMATO", "DATE '2025-03-14'",
         [](const ItemRemessa& i) { return i.DATA_PAGAMENTO_SEM_FORMATO.toString(Qt::ISODate); }, "2025-03-14"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT %1 %2 FROM DUAL").arg(QLatin1String(c.valor), QLatin1String(c.coluna)));
        q.Open();
        EXPECT_EQ(c.lido(lerItem(q)), QLatin1String(c.esperado));
        q.Close();
        q.SetSQLText(QStringLiteral("SELECT 1 OUTRA FROM DUAL"));
        q.Open();
        EXPECT_TRUE(c.lido(lerItem(q)) == QString() || c.lido(lerItem(q)) == QLatin1String("0"));
        q.Close();
    }
    const struct {
        const char* coluna;
        QString ContaPagadora::*membro;
    } conta[] = {{"IDENTIFICACAO_EMPRESA", &ContaPagadora::IDENTIFICACAO_EMPRESA},
                 {"NUMERO_CONTA_HSBC", &ContaPagadora::NUMERO_CONTA_HSBC},
                 {"DIGITO_CONTA_HSBC", &ContaPagadora::DIGITO_CONTA_HSBC}};
    for (const auto& c : conta) {
        SCOPED_TRACE(c.coluna);
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT 'x1' %1 FROM DUAL").arg(QLatin1String(c.coluna)));
        q.Open();
        EXPECT_EQ(lerContaPagadora(q).*c.membro, QStringLiteral("x1"));
        q.Close();
        q.SetSQLText(QStringLiteral("SELECT 1 OUTRA FROM DUAL"));
        q.Open();
        EXPECT_EQ(lerContaPagadora(q).*c.membro, QString());
    }
}

// The paying account's HSBC columns as the host's parameter query splits a
// digit of two characters.
TEST_F(BancoRunTest, TheHostsQueriesSplitTheHsbcAccounts)
{
    envio_.AbrePagamento(kHsbc.pagamento);
    const ContaPagadora c = lerContaPagadora(envio_.Q_Parametro);
    EXPECT_EQ(c.NUMERO_CONTA_HSBC, "12345678");
    EXPECT_EQ(c.DIGITO_CONTA_HSBC, "9");
    EXPECT_EQ(c.IDENTIFICACAO_EMPRESA, "123456");
    abreItens(envio_);
    const ItemRemessa i = lerItem(envio_.Q_Arquivo);
    EXPECT_EQ(i.SEQUENCIAL_TITULO_PAGAR, 1201);
    EXPECT_EQ(i.CONTA_CORRENTE_HSBC, "55443321");
    EXPECT_EQ(i.DIGITO_CONTA_CORRENTE_HSBC, "0");
    EXPECT_EQ(i.CODIGO_COMPENSACAO, "399");
    EXPECT_EQ(i.CODIGO_ISPB, "01701201");
    EXPECT_EQ(i.EMAIL_FORNECEDOR, "contas@coopvale.com.br");
    EXPECT_EQ(i.DATA_PAGAMENTO_SEM_FORMATO, QDate(2025, 3, 18));
}

} // namespace
