// The Real and Santander CNAB 240 runs against the database, on their demo
// batches (every modality each generator writes), through the host's
// dialogs built as the host builds them: the file, the log and the sent
// marks; the layouts' own checks with their messages; each item the file
// could not carry right, logged before anything is written, with the
// smallest batch that shows it; an empty batch; the switch of the CNPJ
// check read without a value; the new columns read by name.
#include "core/app/errors.h"
#include "host/host_windows.h"
#include "payment_remittance/real.h"
#include "payment_remittance/santander.h"
#include "qt_print.h"
#include "remessa_fixture.h"
#include "remessa_memoria.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;

namespace {

using kf::test::Banco;

const Banco kReal{"Real", GeraPagamentoEletronicoReal, 340, 340};
const Banco kSantander{"Santander", GeraPagamentoEletronicoSantander, 341, 341};

class RealSantanderRunTest : public kf::test::RemessaBancoTest {
protected:
    // Keeps only the batch's items of these titles.
    void soOsTitulos(const Banco& b, const char* titulos)
    {
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " +
             std::to_string(b.pagamento) + " AND sequencial_titulo_pagar NOT IN (" + titulos + ")");
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files); }
};

TEST_F(RealSantanderRunTest, EachDemoBatchWritesItsFileAndIsMarkedSent)
{
    struct Caso {
        Banco banco;
        const char* nome;
        const char* gerado;
        int linhas, lotes;
    };
    const Caso casos[] = {
        // 13 batches: 01 and 20 (A+B), 30 (J), 11 (O+W) and nine of N.
        {kReal, "PG130300.REM", " gerado !", 2 + 2 * 4 + 3 + 4 + 9 * 3, 13},
        // 11 batches: 01 (A+B), 35 (I), 30 (J+J-52), 11 (O) and seven of N+B.
        {kSantander, "PG130301.TXT", " gerado!", 2 + 4 + 3 + 4 + 3 + 7 * 4, 11},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.nome);
        ASSERT_TRUE(run(c.banco)) << report_.join('\n').toStdString();
        const QString caminho = dir_.filePath(QLatin1String(c.nome));
        EXPECT_EQ(texts(), QStringList{"Arquivo " + caminho + QLatin1String(c.gerado)});
        const QList<QByteArray> l = kf::test::linhas(kf::test::readFile(caminho));
        ASSERT_EQ(l.size(), c.linhas);
        for (const QByteArray& linha : l)
            EXPECT_EQ(linha.size(), 240);
        EXPECT_EQ(kf::test::colunas(l.back(), 18, 29),
                  QByteArray::number(c.lotes).rightJustified(6, '0') + QByteArray::number(c.linhas).rightJustified(6, '0'));
        EXPECT_EQ(situacao(c.banco), "E/" + QString::fromLatin1(c.nome).left(8).toStdString());
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
    }
}

// The layouts' own checks and every item the file could not carry right:
// logged, the report shown, no file written and nothing marked.
TEST_F(RealSantanderRunTest, ItemsTheFileCouldNotCarryAreLoggedBeforeWriting)
{
    struct Caso {
        const char* nome;
        Banco banco;
        const char* titulo;
        const char* sql;
        QStringList mensagens;
    };
    const QString semRegistro = "Modalidade de pagamento %1 não é gerada no arquivo CNAB 240 (título %2)!";
    const QString semFinalidade =
        "Finalidade DOC não preenchida: o título %1 da modalidade de pagamento %2 ficaria fora do arquivo!";
    const QString codigoInvalido = "O código de barras do título %1 não tem 44 dígitos com o dígito verificador correto!";
    const QString negativo = "O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!";
    const QString receita = "O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                            "pagamento 18 (título %1)!";
    const QString lancamento = "Modalidade/Lançamento de pagamento inválida ou não preenchida!";
    const QString modalidade = "Modalidade de pagamento inválida ou não preenchida!";
    const QString linha = "\"Pagamento\" obriga que seja informado a linha digitável do boleto!";
    const char* m = "UPDATE kepra_fin.titulo_pagar_modalidade SET ";
    const Caso casos[] = {
        {"Real 19", kReal, "3405", "modalidade_pagamento = '19' WHERE sequencial_titulo_pagar = 3405",
         {semRegistro.arg("19", "DARF-3405")}},
        {"Real sem finalidade", kReal, "3401", "finalidade_doc = NULL WHERE sequencial_titulo_pagar = 3401",
         {semFinalidade.arg("3401", "01")}},
        {"Real sem modalidade", kReal, "3401", "modalidade_pagamento = ' ' WHERE sequencial_titulo_pagar = 3401",
         {lancamento}},
        {"Real código armazenado", kReal, "3403",
         "valor_documento = 1030.00, digito_codigo_barra = '0' WHERE sequencial_titulo_pagar = 3403",
         {"O código de barras do título NF3403 não confere com o seu dígito verificador!"}},
        {"Real vencimento antes do fator", kReal, "3403", "campo_livre = campo_livre WHERE sequencial_titulo_pagar = 3403; "
         "UPDATE kepra_fin.titulo_pagar SET data_vencimento = '1997-10-01' WHERE sequencial_titulo_pagar = 3403",
         {"A data de vencimento do título NF3403 não permite calcular o fator de vencimento do código de barras!"}},
        {"Real 18 sem receita", kReal, "3407",
         "valor_receita_bruta_acumulada = NULL WHERE sequencial_titulo_pagar = 3407", {receita.arg("DAS-3407")}},
        {"Real negativo", kReal, "3401", "valor = -5 WHERE sequencial_titulo_pagar = 3401",
         {negativo.arg("3401")}},
        {"Santander 13 sem linha", kSantander, "3451", "modalidade_pagamento = '13' WHERE sequencial_titulo_pagar = 3451",
         {linha, semRegistro.arg("13", "3451")}},
        {"Santander 28 com linha", kSantander, "3451",
         "modalidade_pagamento = '28', linha_digitavel_boleto = '8367' WHERE sequencial_titulo_pagar = 3451",
         {semRegistro.arg("28", "3451")}},
        {"Santander 25", kSantander, "3461", "modalidade_pagamento = '25' WHERE sequencial_titulo_pagar = 3461",
         {semRegistro.arg("25", "DPVAT-3461")}},
        {"Santander 27", kSantander, "3461", "modalidade_pagamento = '27' WHERE sequencial_titulo_pagar = 3461",
         {semRegistro.arg("27", "DPVAT-3461")}},
        {"Santander sem modalidade", kSantander, "3451", "modalidade_pagamento = NULL WHERE sequencial_titulo_pagar = 3451",
         {lancamento, modalidade}},
        {"Santander sem tipo de serviço", kSantander, "3451", "finalidade_doc = NULL WHERE sequencial_titulo_pagar = 3451",
         {"\"Tipo de Serviço\" inválido ou não preenchido!"}},
        {"Santander código de barras", kSantander, "3453",
         "codigo_barra_boleto = '03391100000001105009123456700000012345670102' WHERE sequencial_titulo_pagar = 3453",
         {codigoInvalido.arg("3453")}},
        {"Santander 35 com identificação", kSantander, "3452",
         "valor = valor WHERE sequencial_titulo_pagar = 3452; UPDATE kepra_fin.conta_corrente SET "
         "identificacao_empresa = '123' WHERE sequencial_conta_corrente = 341",
         {"O código de convênio Santander 3304571000000000123 tem mais de 9 caracteres e não cabe no segmento I: "
          "o título 3452 da modalidade de pagamento 35 não pode ser enviado!"}},
        {"Santander 35 com abatimento", kSantander, "3452",
         "valor = valor WHERE sequencial_titulo_pagar = 3452; UPDATE kepra_fin.titulo_pagar SET "
         "abatimento = 1.00 WHERE sequencial_titulo_pagar = 3452",
         {"O título 3452 da modalidade de pagamento 35 tem acréscimos ou descontos: o segmento I leva o valor do "
          "documento e o lote soma o valor a pagar, que não confeririam!"}},
        {"Santander 18 sem receita", kSantander, "3457",
         "valor_receita_bruta_acumulada = 0 WHERE sequencial_titulo_pagar = 3457", {receita.arg("DAS-3457")}},
        {"Santander negativo", kSantander, "3451", "valor = -5 WHERE sequencial_titulo_pagar = 3451",
         {negativo.arg("3451")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("BEGIN");
        soOsTitulos(c.banco, c.titulo);
        exec(std::string(m) + c.sql);
        const bool gerou = run(c.banco);
        const std::string marca = situacao(c.banco);
        exec("ROLLBACK");
        EXPECT_FALSE(gerou);
        EXPECT_EQ(report_, c.mensagens);
        EXPECT_EQ(texts(), QStringList{"Envio do arquivo cancelado !"});
        EXPECT_EQ(marca, "A/-");
        EXPECT_EQ(files(), QStringList());
        exec("DELETE FROM kepra_fin.log_remessa_pagfor");
    }
}

// The Santander transfer without DOC purpose is logged (a title's is the
// layout's own "Tipo de Serviço" check).
TEST_F(RealSantanderRunTest, ASantanderTransferWithoutPurposeIsLogged)
{
    soOsTitulos(kSantander, "0");
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_conta_destino, modalidade_pagamento, finalidade_doc, valor) VALUES (34099, 341, 340, '01', NULL, 50)");
    EXPECT_FALSE(run(kSantander));
    EXPECT_EQ(report_, QStringList{"Finalidade DOC não preenchida: o título T34099 da modalidade de pagamento 01 ficaria "
                                   "fora do arquivo!"});
    EXPECT_EQ(situacao(kSantander), "A/-");
}

TEST_F(RealSantanderRunTest, ABatchWithoutItemsSaysSoAndWritesNoFile)
{
    for (const Banco& b : {kReal, kSantander}) {
        SCOPED_TRACE(b.nome);
        soOsTitulos(b, "0");
        run(b);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum "
                                                      "arquivo foi gerado!").arg(b.pagamento)});
        EXPECT_EQ(files(), QStringList());
        EXPECT_EQ(situacao(b), "A/-");
    }
}

// The CNPJ and CPF switch: on at 1 in both; an empty one leaves the check
// off (Real does not stop with a conversion error).
TEST_F(RealSantanderRunTest, TheCnpjSwitchIsOnAtOneAndOffWithoutAValue)
{
    exec("UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0001-00' WHERE codigo_fornecedor = 100");
    const struct {
        const char* valor;
        bool verifica;
    } chaves[] = {{"1", true}, {"NULL", false}, {"0", false}};
    for (const Banco& b : {kReal, kSantander})
        for (const auto& c : chaves) {
            SCOPED_TRACE(std::string(b.nome) + " " + c.valor);
            exec("BEGIN");
            soOsTitulos(b, b.pagamento == 340 ? "3401" : "3451");
            exec(std::string("UPDATE kepra.config_kepra SET validar_cnpj_cpf = ") + c.valor);
            const bool gerou = run(b);
            exec("ROLLBACK");
            EXPECT_EQ(gerou, !c.verifica) << report_.join('\n').toStdString();
            EXPECT_EQ(report_, c.verifica ? QStringList{"CNPJ 11.222.333/0001-00 está inválido!"} : QStringList());
            for (const QString& f : files())
                QFile::remove(dir_.filePath(f));
            exec("DELETE FROM kepra_fin.log_remessa_pagfor");
        }
}

// Santander's records of the account's agreement code (bank and agency when
// the account has no identification), of the payment's note and of the new
// RENAVAM, read through the host's queries.
TEST_F(RealSantanderRunTest, TheRecordsCarryTheAccountsAgreementCodeAndTheNewColumns)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET observacao_pagfor = 'Nota fiscal 3451 de março' "
         "WHERE sequencial_titulo_pagar = 3451");
    soOsTitulos(kSantander, "3451, 3452, 3461");
    ASSERT_TRUE(run(kSantander)) << report_.join('\n').toStdString();
    const QList<QByteArray> l = kf::test::linhas(kf::test::readFile(dir_.filePath("PG130300.TXT")));
    ASSERT_EQ(l.size(), 2 + 4 + 3 + 4);
    // The agreement code without identification: the bank (33) and the agency.
    EXPECT_EQ(kf::test::colunas(l[0], 33, 52), "00000000000003304571");
    EXPECT_EQ(kf::test::colunas(l[2], 178, 217), "Nota fiscal 3451 de mar\xe7o               ");
    // Batches in modality order: 01, 26, 35. Segment N of 26 carries the new
    // RENAVAM; segment I (35) the agreement code zero-filled to 9.
    EXPECT_EQ(kf::test::colunas(l[6], 14, 14), "N");
    EXPECT_EQ(kf::test::colunas(l[6], 164, 175), "000123456789");
    EXPECT_EQ(kf::test::colunas(l[10], 14, 14), "I");
    EXPECT_EQ(kf::test::colunas(l[10], 176, 184), "003304571");
}

// What lerItem and lerContaPagadora read of the new columns, and that a query
// without them reads them as empty.
TEST_F(RealSantanderRunTest, NewColumnsAreReadByNameAndMissingOnesAsEmpty)
{
    const struct {
        const char* coluna;
        const char* valor;
        std::function<QString(const ItemRemessa&)> lido;
        const char* esperado;
    } casos[] = {
        {"OBSERVACAO_PAGFOR", "'Nota 1'", [](const ItemRemessa& i) { return i.OBSERVACAO_PAGFOR; }, "Nota 1"},
        {"NOVO_RENAVAM", "'00123456789'", [](const ItemRemessa& i) { return i.NOVO_RENAVAM; }, "00123456789"},
        {"ID_FGTS", "'1234'", [](const ItemRemessa& i) { return i.ID_FGTS; }, "1234"},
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
        EXPECT_EQ(c.lido(lerItem(q)), QString());
        q.Close();
    }
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT '03304571' CODIGO_CONVENIO_SANTANDER FROM DUAL"));
    q.Open();
    EXPECT_EQ(lerContaPagadora(q).CODIGO_CONVENIO_SANTANDER, QStringLiteral("03304571"));
    q.Close();
    q.SetSQLText(QStringLiteral("SELECT 1 OUTRA FROM DUAL"));
    q.Open();
    EXPECT_EQ(lerContaPagadora(q).CODIGO_CONVENIO_SANTANDER, QString());
}

// The host's parameter query: the agreement code is the bank and the agency,
// and the identification zero-filled to 12 only when there is one.
TEST_F(RealSantanderRunTest, TheAgreementCodeCarriesTheIdentificationOnlyWhenThereIsOne)
{
    const struct {
        const char* identificacao;
        const char* codigo;
    } casos[] = {{"NULL", "3304571"}, {"'987654'", "3304571000000987654"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.identificacao);
        exec(std::string("UPDATE kepra_fin.conta_corrente SET identificacao_empresa = ") + c.identificacao +
             " WHERE sequencial_conta_corrente = 341");
        envio_.AbrePagamento(kSantander.pagamento);
        EXPECT_EQ(lerContaPagadora(envio_.Q_Parametro).CODIGO_CONVENIO_SANTANDER, QLatin1String(c.codigo));
        envio_.Q_Pagamento.Close();
    }
}

// A write error after Santander's last item (the records all written, the
// file trailer among them): the run fails, no file is left that the bank's
// weak check (line length and total only) would pass, nothing is marked.
TEST_F(RealSantanderRunTest, AWriteErrorAfterTheLastItemLeavesNoFileAndMarksNothing)
{
    PerfilGerador perfil = santander::perfil();
    perfil.escreve = [escreve = perfil.escreve](EscritaRemessa& e) {
        escreve(e);
        e.commit();
        throw kf::Error(QStringLiteral("falha de escrita simulada"));
    };
    envio_.AbrePagamento(kSantander.pagamento);
    TF_Enviar_Pagamento_Banco* variavel = &envio_;
    EXPECT_ANY_THROW(executaRemessa(&variavel, &senha_, perfil));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(situacao(kSantander), "A/-");
}

} // namespace
