// The Bradesco CNAB 240 and Banco do Brasil CNAB 240 runs against the
// database, on their demo batches (every modality each generator writes),
// through the host's dialogs built as the host builds them: the file, the
// log and the sent marks; the new columns of the items query reaching their
// fields; the layouts' own checks with their messages and order; each item
// the file could not carry, logged before anything is written, with the
// smallest batch that shows it; an empty batch; a PIX QR code too long for
// its field.
#include "core/app/errors.h"
#include "host/host_windows.h"
#include "payment_remittance/bradesco_cnab240.h"
#include "payment_remittance/brasil_cnab240.h"
#include "qt_print.h"
#include "remessa_fixture.h"
#include "remessa_memoria.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;

namespace {

using kf::test::Banco;

const Banco kBradesco{"Bradesco", GeraPagamentoEletronicoBradescoCNAB240, 320, 320};
const Banco kBrasil{"Banco do Brasil", GeraPagamentoEletronicoBrasil, 321, 321};

class BancosRunTest : public kf::test::RemessaBancoTest {
protected:
    // Keeps only the batch's item of that title.
    void soOTitulo(const Banco& b, int titulo)
    {
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " +
             std::to_string(b.pagamento) + " AND sequencial_titulo_pagar <> " + std::to_string(titulo));
    }
    QByteArray arquivo(const char* nome) const
    {
        QFile f(dir_.filePath(QLatin1String(nome)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The first detail record of segment `letra` in the batch of that modality
// ("J52" for segment J-52).
QByteArray segmento(const QByteArray& arquivo, const char* modalidade, const char* letra)
{
    bool noLote = false;
    for (const QByteArray& l : kf::test::linhas(arquivo)) {
        if (l.size() < 14)
            continue;
        if (l[7] == '1')
            noLote = kf::test::colunas(l, 12, 13) == modalidade;
        const bool j52 = l[13] == 'J' && kf::test::colunas(l, 18, 19) == "52";
        if (noLote && l[7] == '3' &&
            (QByteArray(letra) == "J52" ? j52 : (!j52 && l[13] == letra[0] && letra[1] == '\0')))
            return l;
    }
    return {};
}

TEST_F(BancosRunTest, EachDemoBatchWritesItsFileAndIsMarkedSent)
{
    struct Caso {
        Banco banco;
        int linhas, lotes;
        const char* cabecalhoArquivo; // columns 1-3 and 164-171
        const char* nome;             // the second file of the payment date gets number 01
    };
    const Caso casos[] = {
        // 18 batches: 6 of A+B, 2 of PIX (A, B, J, J-52), 2 of boletos, O+W and 7 of N.
        {kBradesco, 2 + 6 * 4 + 2 * 6 + 2 * 4 + 4 + 7 * 3, 18, "23708901600", "PG130300"},
        // 16 batches: 6 of A+B, 2 of boletos, O+W and 7 of N.
        {kBrasil, 2 + 6 * 4 + 2 * 4 + 4 + 7 * 3, 16, "00103000000", "PG130301"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.nome);
        ASSERT_TRUE(run(c.banco)) << report_.join('\n').toStdString();
        const QString nome = QLatin1String(c.nome) + QStringLiteral(".REM");
        const QString caminho = dir_.filePath(nome);
        EXPECT_EQ(texts(), QStringList{"Arquivo " + caminho + " gerado !"});
        const QList<QByteArray> l = kf::test::linhas(arquivo(nome.toLatin1().constData()));
        ASSERT_EQ(l.size(), c.linhas);
        for (const QByteArray& linha : l)
            EXPECT_EQ(linha.size(), 240);
        EXPECT_EQ(kf::test::colunas(l[0], 1, 3) + kf::test::colunas(l[0], 164, 171), c.cabecalhoArquivo);
        EXPECT_EQ(kf::test::colunas(l.back(), 18, 29),
                  QByteArray::number(c.lotes).rightJustified(6, '0') + QByteArray::number(c.linhas).rightJustified(6, '0'));
        EXPECT_EQ(situacao(c.banco), "E/" + std::string(c.nome));
        EXPECT_EQ(scalar("SELECT sequencial_paga_eletronico FROM kepra_fin.parametro_pagamento_eletronico "
                         "WHERE sequencial_conta_corrente = " +
                         std::to_string(c.banco.conta)),
                  "1");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
    }
}

// Each new column of the items query reaches its field (a column the query
// lacked would read as empty, silently).
TEST_F(BancosRunTest, TheNewColumnsOfTheItemsQueryReachTheirFields)
{
    struct Caso {
        const char* coluna;
        Banco banco;
        const char* sql;
        const char* modalidade;
        const char* segmento;
        int primeira, ultima;
        const char* esperado;
    };
    const Caso casos[] = {
        {"TIPO_CHAVE", kBradesco, "UPDATE kepra_fin.titulo_pagar_modalidade SET tipo_chave = '02' WHERE sequencial_titulo_pagar = 3207",
         "45", "B", 15, 17, "02 "},
        {"CHAVE_PIX", kBradesco, "UPDATE kepra_fin.titulo_pagar_modalidade SET chave_pix = '+5549999990000' WHERE sequencial_titulo_pagar = 3207",
         "45", "B", 128, 141, "+5549999990000"},
        {"PIX_QRCODE", kBradesco, "UPDATE kepra_fin.titulo_pagar_modalidade SET pix_qrcode = 'QR-47' WHERE sequencial_titulo_pagar = 3208",
         "47", "J52", 132, 136, "QR-47"},
        {"INFORMACAO_PIX", kBradesco, "SELECT 1", "45", "A", 178, 217, "1122233300018160701190CC                "},
        {"ID_FGTS", kBradesco, "UPDATE kepra_fin.titulo_pagar_modalidade SET id_fgts = 'FGTS-77' WHERE sequencial_titulo_pagar = 3211",
         "11", "W", 201, 216, "FGTS-77         "},
        {"INSCRICAO_ESTADUAL_TRIBUTO", kBradesco,
         "UPDATE kepra_fin.titulo_pagar_modalidade SET inscricao_estadual = '87.654.321' WHERE sequencial_titulo_pagar = 3215",
         "21", "N", 133, 140, "87654321"},
        {"CODIGO_DIVIDA_ATIVA", kBrasil,
         "UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_divida_ativa = '99-1' WHERE sequencial_titulo_pagar = 3264",
         "22", "N", 155, 167, "0000000000991"},
        {"NUMERO_PARCELA_NOTIFICACAO", kBrasil,
         "UPDATE kepra_fin.titulo_pagar_modalidade SET numero_parcela_notificacao = '7/9' WHERE sequencial_titulo_pagar = 3265",
         "23", "N", 174, 186, "0000000000079"},
        // A text code: "018" stays "018" (a number would read back as 18).
        {"CODIGO_COMPENSACAO", kBrasil, "UPDATE kepra_fin.banco SET codigo_compensacao = '018' WHERE codigo_banco = 341", "01",
         "A", 18, 20, "700"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        exec("BEGIN");
        exec(c.sql);
        const bool gerou = run(c.banco);
        exec("ROLLBACK");
        ASSERT_TRUE(gerou) << report_.join('\n').toStdString();
        const QByteArray l = segmento(arquivo("PG130300.REM"), c.modalidade, c.segmento);
        EXPECT_EQ(kf::test::colunas(l, c.primeira, c.ultima), QByteArray(c.esperado));
        QFile::remove(dir_.filePath(QStringLiteral("PG130300.REM")));
    }
}

// The layouts' own checks and every item the file could not carry: logged,
// the report shown, no file written and nothing marked. One item is left in
// the batch.
TEST_F(BancosRunTest, ItemsTheFileCouldNotCarryAreLoggedBeforeWriting)
{
    struct Caso {
        const char* nome;
        Banco banco;
        int titulo;
        const char* modalidade; // SET of its modality row (empty: as the demo gives it)
        const char* doTitulo;   // SET of its title row
        QStringList mensagens;
    };
    const QString semRegistro = "Modalidade de pagamento %1 não é gerada no arquivo CNAB 240 (título %2)!";
    const QString semFator = "A data de vencimento do título %1 não permite calcular o fator de vencimento do código de barras!";
    const QString montado = "O código de barras montado para o título %1 não tem 44 dígitos com o dígito verificador correto!";
    const QString negativo = "O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!";
    const QString vazia = "Modalidade de pagamento inválida ou não preenchida!";
    const Caso casos[] = {
        // Bradesco's account checks (suppliers 101 and 102 have no account of their own).
        {"02 sem agência", kBradesco, 3209, "modalidade_pagamento = '02'", "", {"Verifique a Agencia e dígito da Agência!"}},
        {"41 sem banco", kBradesco, 3212, "modalidade_pagamento = '41'", "",
         {"Código banco fornecedor incorreto!", "Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"}},
        {"01 sem conta", kBradesco, 3212, "modalidade_pagamento = '01'", "",
         {"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        // Bradesco: 05 passes its account check but has no record; nor has any code outside the table.
        {"05", kBradesco, 3201, "modalidade_pagamento = '05'", "", {semRegistro.arg("05", "4521-1")}},
        {"99", kBradesco, 3201, "modalidade_pagamento = '99'", "", {semRegistro.arg("99", "4521-1")}},
        {"sem finalidade", kBradesco, 3201, "finalidade_doc = NULL", "",
         {"Finalidade DOC não preenchida: o título 4521-1 da modalidade de pagamento 01 ficaria fora do arquivo!"}},
        {"número do título", kBradesco, 3201, "", "numero_titulo = 'AB-123'",
         {"Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"}},
        {"31 no Bradesco", kBradesco, 3210, "codigo_banco_modalidade = 237, codigo_banco_fornecedor = 237, carteira = NULL", "",
         {"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!",
          "O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!",
          "A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"}},
        {"código armazenado", kBradesco, 3209, "valor_documento = 1094.50, digito_codigo_barra = '0'", "",
         {"O código de barras do título NF88124 não confere com o seu dígito verificador!"}},
        {"campo livre vazio", kBradesco, 3209, "campo_livre = NULL", "", {montado.arg("NF88124")}},
        {"sem vencimento", kBradesco, 3209, "", "data_vencimento_original = NULL", {semFator.arg("NF88124")}},
        {"vencimento de 07/10/1997", kBradesco, 3209, "", "data_vencimento_original = '1997-10-07'", {semFator.arg("NF88124")}},
        {"18 sem receita", kBradesco, 3214, "valor_receita_bruta_acumulada = NULL", "",
         {"O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade pagamento 18 "
          "(título DAS-0325)!"}},
        {"negativo", kBradesco, 3201, "", "abatimento = -5", {negativo.arg("4521-1")}},
        // The run's modality check before Bradesco's own checks, after Banco do Brasil's.
        {"modalidade vazia", kBradesco, 3202, "modalidade_pagamento = NULL", "abatimento = -5", {vazia, negativo.arg("4522")}},
        {"modalidade vazia", kBrasil, 3252, "modalidade_pagamento = NULL", "abatimento = -5", {negativo.arg("5522"), vazia}},
        // Banco do Brasil: the modality against the service.
        {"04 sem salário", kBrasil, 3254, "finalidade_doc = '01'", "",
         {"Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"}},
        {"05 a fornecedor", kBrasil, 3255, "finalidade_doc = '20'", "",
         {"Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"}},
        {"30 sem pagamentos diversos", kBrasil, 3257, "finalidade_doc = '01'", "",
         {"Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"}},
        {"31 sem campo livre", kBrasil, 3258, "campo_livre = NULL", "",
         {"Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!",
          montado.arg("5527")}},
        {"41", kBrasil, 3251, "modalidade_pagamento = '41'", "", {semRegistro.arg("41", "5521")}},
        {"sem finalidade", kBrasil, 3251, "finalidade_doc = NULL", "",
         {"Finalidade DOC não preenchida: o título 5521 da modalidade de pagamento 01 ficaria fora do arquivo!"}},
        // Rebuilt from DATA_VENCIMENTO_SEM_FORMATO (the title's due date).
        {"sem vencimento", kBrasil, 3257, "", "data_vencimento = NULL", {semFator.arg("NF88125")}},
        {"18 sem receita", kBrasil, 3262, "valor_receita_bruta_acumulada = 0", "",
         {"O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade pagamento 18 "
          "(título DAS-0425)!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.banco.nome) + ": " + c.nome);
        exec("BEGIN");
        soOTitulo(c.banco, c.titulo);
        const std::string onde = " WHERE sequencial_titulo_pagar = " + std::to_string(c.titulo);
        if (*c.modalidade)
            exec("UPDATE kepra_fin.titulo_pagar_modalidade SET " + std::string(c.modalidade) + onde);
        if (*c.doTitulo)
            exec("UPDATE kepra_fin.titulo_pagar SET " + std::string(c.doTitulo) + onde);
        const bool gerou = run(c.banco);
        const std::string marcado = situacao(c.banco);
        exec("ROLLBACK");
        EXPECT_FALSE(gerou);
        EXPECT_EQ(report_, c.mensagens);
        EXPECT_EQ(marcado, "A/-");
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        exec("DELETE FROM kepra_fin.log_remessa_pagfor");
    }
}

TEST_F(BancosRunTest, ABatchWithoutItemsSaysSoAndWritesNoFile)
{
    for (const Banco& b : {kBradesco, kBrasil}) {
        SCOPED_TRACE(b.nome);
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " + std::to_string(b.pagamento));
        EXPECT_FALSE(run(b));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum "
                                                      "arquivo foi gerado!")
                                           .arg(b.pagamento)});
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    }
}

// A QR code longer than its 30 columns of segment B lengthens the line: the
// check rejects the file, which stays (as rejected), and nothing is marked.
TEST_F(BancosRunTest, AQrCodeTooLongForItsFieldGetsTheFileRejected)
{
    soOTitulo(kBradesco, 3208);
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET pix_qrcode = '00020126580014BR.GOV.BCB.PIX0136XYZ' "
         "WHERE sequencial_titulo_pagar = 3208");
    EXPECT_TRUE(run(kBradesco));
    const QString caminho = dir_.filePath(QStringLiteral("PG130300.REM"));
    EXPECT_TRUE(texts().contains("Arquivo com erro na linha 4 (Tamanho inválido).\rTente gerá-lo novamente!"))
        << texts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(caminho + ".rejeitado"));
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_EQ(situacao(kBradesco), "A/-");
}

} // namespace
