// The Bradesco PagFor, Safra 400 and Citibank PAY/TRL runs against the
// database, on their demo batches (every modality each generator writes),
// through the host's dialogs built as the host builds them: the file, the
// log and the sent marks; the new columns of the items query reaching their
// fields; the layouts' checks with their messages and order, and the items
// the files could not carry, each with the smallest batch that shows it;
// each generator's end without items; the CNPJ and CPF switch without a
// value; a value too long for its field, rejected with nothing marked.
#include "core/app/errors.h"
#include "host/host_windows.h"
#include "payment_remittance/bradesco_pagfor.h"
#include "payment_remittance/citibank.h"
#include "payment_remittance/safra.h"
#include "payment_remittance/unibanco.h"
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

const Banco kPagFor{"Bradesco PagFor", GeraPagamentoEletronicoBradesco, 350, 350};
const Banco kSafra{"Safra", GeraPagamentoEletronicoSafra, 351, 351};
const Banco kCitibank{"Citibank", GeraPagamentoEletronicoCitiBank, 352, 352};

class SemLotesRunTest : public kf::test::RemessaBancoTest {
protected:
    void SetUp() override
    {
        RemessaBancoTest::SetUp();
        // The layout name belongs to the bank: PagFor's is "CNAB 500".
        exec("UPDATE kepra_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237");
    }
    // Runs the bank's generator as the host does; false when it stopped.
    bool run(const Banco& b)
    {
        report_.clear();
        messages_.shown.clear();
        envio_.AbrePagamento(b.pagamento);
        TF_Enviar_Pagamento_Banco* variavel = &envio_;
        try {
            b.gera(&variavel, &senha_);
            return true;
        } catch (const kf::Abort&) {
            return false;
        }
    }
    // Keeps only the batch's item of that title (0: only its transfer).
    void soOTitulo(const Banco& b, int titulo)
    {
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " +
             std::to_string(b.pagamento) + " AND sequencial_titulo_pagar <> " + std::to_string(titulo));
        exec("DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = " +
             std::to_string(b.pagamento));
    }
    QList<QByteArray> linhasDe(const char* nome) const
    {
        return kf::test::linhas(kf::test::readFile(dir_.filePath(QLatin1String(nome))));
    }
};

TEST_F(SemLotesRunTest, EachDemoBatchWritesItsFileAndIsMarkedSent)
{
    struct Caso {
        Banco banco;
        int linhas;
        std::vector<int> larguras; // of the first and the last line
        const char* nome;          // the payment date's files are numbered in run order
    };
    const Caso casos[] = {
        {kPagFor, 2 + 9, {500, 500}, "PG130300"},
        {kSafra, 2 + 7, {400, 400}, "PG130301"},
        {kCitibank, 3 + 1, {600, 100}, "PG130302"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.nome);
        ASSERT_TRUE(run(c.banco)) << report_.join('\n').toStdString();
        const QString nome = QLatin1String(c.nome) + QStringLiteral(".REM");
        EXPECT_EQ(texts(), QStringList{"Arquivo " + dir_.filePath(nome) + " gerado !"});
        const QList<QByteArray> l = linhasDe(nome.toLatin1().constData());
        ASSERT_EQ(l.size(), c.linhas);
        EXPECT_EQ(l.front().size(), c.larguras[0]);
        EXPECT_EQ(l.back().size(), c.larguras[1]);
        EXPECT_EQ(situacao(c.banco), "E/" + std::string(c.nome));
        EXPECT_EQ(scalar("SELECT sequencial_paga_eletronico FROM kepra_fin.parametro_pagamento_eletronico "
                         "WHERE sequencial_conta_corrente = " +
                         std::to_string(c.banco.conta)),
                  "1");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.log_remessa_pagfor"), "0");
    }
}

// Each new column of the items query and of the account's parameters
// reaches its field (a column the query lacked would read as empty,
// silently). The line is that of the batch's one item left.
TEST_F(SemLotesRunTest, TheNewColumnsReachTheirFields)
{
    struct Caso {
        const char* coluna;
        Banco banco;
        int titulo;
        const char* sql;
        int primeira, ultima;
        const char* esperado;
    };
    const Caso casos[] = {
        {"RAZAO_SOCIAL_FORNECEDOR", kPagFor, 3501, "SELECT 1", 18, 47, "AcOUGUE SaO JOaO LTDA         "},
        {"CGC_FORNECEDOR", kPagFor, 3501, "SELECT 1", 2, 17, "2011222333000181"},
        {"CPF_FORNECEDOR", kPagFor, 3501, "UPDATE kepra_mat.fornecedor SET tipo_pessoa = 'F' WHERE codigo_fornecedor = 100",
         2, 17, "1112223330001081"},
        {"TIPO_CONTA", kPagFor, 3504, "SELECT 1", 479, 479, "2"},
        {"CONTA_COMPLEMENTAR", kPagFor, 3501, "SELECT 1", 480, 486, "0004455"},
        {"DATA_EMISSAO_SEM_FORMATO", kPagFor, 3501, "SELECT 1", 174, 181, "20250301"},
        {"INSTRUCAO", kPagFor, 3502, "SELECT 1", 374, 413, "DEPOSITAR ATE AS 16H                    "},
        {"CODIGO_RASTREAMENTO", kPagFor, 3507, "SELECT 1", 120, 135, "RASTRO3507      "},
        {"MOEDA, RECONHECIMENTO_DIVIDA, CODIGO_MOTIVO_ALEGACAO", kPagFor, 3507, "SELECT 1", 399, 406, "49S 0012"},
        {"HORA_CONSULTA_SALDO", kPagFor, 3501,
         "UPDATE kepra_fin.titulo_pagar_modalidade SET hora_consulta_saldo = '2025-03-14 10:45:00' "
         "WHERE sequencial_titulo_pagar = 3501",
         292, 295, "1045"},
        {"ORIGEM", kPagFor, 3501, "UPDATE kepra_fin.titulo_pagar SET origem = 'L' WHERE sequencial_titulo_pagar = 3501",
         473, 477, "00298"},
        {"INDICATIVO_FORMA_PAGAMENTO", kSafra, 3513, "SELECT 1", 109, 110, "03"},
        {"CPF_FAVORECIDO", kSafra, 3515, "SELECT 1", 63, 76, "22333444000100"},
        {"CODIGO_ISPB", kSafra, 3511, "SELECT 1", 209, 216, "60701190"},
        {"CODIGO_FILIAL", kCitibank, 3523, "SELECT 1", 446, 448, "012"},
        {"LINHA_DIGITAVEL_BOLETO", kCitibank, 3523, "SELECT 1", 449, 455, "0007459"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        exec("BEGIN");
        exec(c.sql);
        soOTitulo(c.banco, c.titulo);
        const bool gerou = run(c.banco);
        exec("ROLLBACK");
        ASSERT_TRUE(gerou) << report_.join('\n').toStdString();
        const QList<QByteArray> l = linhasDe("PG130300.REM");
        ASSERT_GE(l.size(), 2);
        const QByteArray& detalhe = c.banco.pagamento == kCitibank.pagamento ? l[0] : l[1];
        EXPECT_EQ(kf::test::colunas(detalhe, c.primeira, c.ultima), QByteArray(c.esperado));
        QFile::remove(dir_.filePath(QStringLiteral("PG130300.REM")));
    }
}

// The layouts' checks and every item the files could not carry: logged,
// the report shown, no file written and nothing marked. One item is left in
// the batch.
TEST_F(SemLotesRunTest, ItemsTheFilesCouldNotCarryAreLoggedBeforeWriting)
{
    struct Caso {
        const char* nome;
        Banco banco;
        int titulo;
        const char* modalidade; // SET of its modality row (empty: as the demo gives it)
        const char* doTitulo;   // SET of its title row
        QStringList mensagens;
    };
    const QString vazia = "Modalidade de pagamento inválida ou não preenchida!";
    const QString negativo = "O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!";
    const Caso casos[] = {
        // PagFor: the modality check comes before its own.
        {"PagFor without modality", kPagFor, 3501, "modalidade_pagamento = NULL", "", {vazia}},
        {"PagFor 41", kPagFor, 3501, "modalidade_pagamento = '41'", "",
         {"Modalidade de pagamento 41 não é gerada no arquivo PagFor (título 3501-1)!"}},
        {"PagFor 31 at 237 without wallet", kPagFor, 3508, "carteira = NULL, nosso_numero = NULL", "",
         {"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!",
          "O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!",
          "A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"}},
        {"PagFor 03 without bank", kPagFor, 3503, "codigo_banco_modalidade = NULL, codigo_banco_fornecedor = NULL", "codigo_fornecedor = 102",
         {"Código banco fornecedor incorreto!", "Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"}},
        {"PagFor title number", kPagFor, 3501, "", "numero_titulo = 'AB-123'",
         {"Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"}},
        {"PagFor negative", kPagFor, 3501, "", "despesas = 2000", {negativo.arg("3501-1")}},
        // Safra: the modality check comes after its own, titles only.
        {"Safra without modality", kSafra, 3511, "modalidade_pagamento = NULL", "", {vazia}},
        {"Safra negative", kSafra, 3515, "", "despesas = 2000", {negativo.arg("NF3515")}},
        {"Safra more than 13 digits", kSafra, 3511, "valor = 100000000000.00", "",
         {"O valor a pagar do título 12-3/45678901, seus acréscimos e descontos não cabem nos 13 dígitos do arquivo (até "
          "99999999999,99)!"}},
        // Citibank: its own check, then the modality check.
        {"Citibank 073 without branch", kCitibank, 3523, "codigo_filial = NULL", "",
         {"Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"}},
        {"Citibank negative", kCitibank, 3521, "", "despesas = 2000", {negativo.arg("3521")}},
        {"Citibank without modality", kCitibank, 3521, "modalidade_pagamento = NULL", "", {vazia}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("BEGIN");
        if (*c.modalidade)
            exec(std::string("UPDATE kepra_fin.titulo_pagar_modalidade SET ") + c.modalidade +
                 " WHERE sequencial_titulo_pagar = " + std::to_string(c.titulo));
        if (*c.doTitulo)
            exec(std::string("UPDATE kepra_fin.titulo_pagar SET ") + c.doTitulo +
                 " WHERE sequencial_titulo_pagar = " + std::to_string(c.titulo));
        soOTitulo(c.banco, c.titulo);
        const bool gerou = run(c.banco);
        const std::string marca = situacao(c.banco);
        exec("ROLLBACK");
        EXPECT_FALSE(gerou);
        EXPECT_EQ(report_, c.mensagens);
        EXPECT_EQ(texts().value(texts().size() - 1), "Envio do arquivo cancelado !");
        EXPECT_EQ(marca, "A/-");
        const QStringList escritos = QDir(dir_.path()).entryList(QDir::Files);
        EXPECT_TRUE(escritos.isEmpty());
        for (const QString& f : escritos)
            QFile::remove(dir_.filePath(f));
    }
}

// Safra writes its transfers unchecked: one without modality takes form 3.
TEST_F(SemLotesRunTest, SafraWritesATransferWithoutModalityUnchecked)
{
    exec("UPDATE kepra_fin.item_pagamento_transferencia SET modalidade_pagamento = NULL WHERE sequencial_pagamento = 351");
    soOTitulo(kSafra, 3511);
    exec("INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento, "
         "sequencial_conta_destino, modalidade_pagamento, tipo_documento, valor) VALUES (35120, 351, 352, NULL, 'TED', 10)");
    ASSERT_TRUE(run(kSafra)) << report_.join('\n').toStdString();
    const QList<QByteArray> l = linhasDe("PG130300.REM");
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(kf::test::colunas(l[2], 38, 62), "T000000000000000000035120");
    EXPECT_EQ(kf::test::colunas(l[2], 140, 145), "   745");
}

// A batch without items: no file, no message, nothing marked; PagFor and
// Safra end before the directory test, Citibank after the name.
TEST_F(SemLotesRunTest, ABatchWithoutItemsEndsQuietly)
{
    for (const Banco& b : {kPagFor, kSafra, kCitibank}) {
        SCOPED_TRACE(b.nome);
        exec("BEGIN");
        soOTitulo(b, 0);
        exec("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = NULL "
             "WHERE sequencial_conta_corrente = " +
             std::to_string(b.conta));
        const bool terminou = run(b);
        const std::string marca = situacao(b);
        exec("ROLLBACK");
        if (b.pagamento == kCitibank.pagamento) {
            EXPECT_FALSE(terminou);
            EXPECT_EQ(texts(), QStringList{"É necessário parametrizar o diretório do arquivo de remessa!"});
        } else {
            EXPECT_TRUE(terminou);
            EXPECT_EQ(texts(), QStringList());
        }
        EXPECT_EQ(marca, "A/-");
    }
    exec("BEGIN");
    soOTitulo(kCitibank, 0);
    EXPECT_TRUE(run(kCitibank));
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(situacao(kCitibank), "A/-");
    exec("ROLLBACK");
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

// The CNPJ and CPF switch without a value is off for Citibank, as for the
// others (never a conversion error); with 1 an invalid number is logged.
TEST_F(SemLotesRunTest, TheSwitchWithoutValueIsOff)
{
    exec("UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0001-00' WHERE codigo_fornecedor = 100");
    exec("UPDATE kepra.config_kepra SET validar_cnpj_cpf = NULL");
    soOTitulo(kCitibank, 3521);
    exec("BEGIN");
    EXPECT_TRUE(run(kCitibank)) << report_.join('\n').toStdString();
    exec("ROLLBACK");
    exec("UPDATE kepra.config_kepra SET validar_cnpj_cpf = 1");
    EXPECT_FALSE(run(kCitibank));
    EXPECT_EQ(report_, QStringList{"CNPJ 11.222.333/0001-00 está inválido!"});
}

// PagFor writes its dates from the dates: the items query's text due date
// is DDMMYYYY when the modality row's bank is 399.
TEST_F(SemLotesRunTest, PagForWritesTheDueDateYYYYMMDDWhateverTheModalityBank)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 399, codigo_banco_fornecedor = 399 "
         "WHERE sequencial_titulo_pagar = 3501");
    soOTitulo(kPagFor, 3501);
    ASSERT_TRUE(run(kPagFor)) << report_.join('\n').toStdString();
    EXPECT_EQ(kf::test::colunas(linhasDe("PG130300.REM")[1], 166, 173), "20250320");
}

} // namespace

namespace {

// A value the layout does not cut lengthens its line: the check rejects the
// file, which is kept as rejected, and nothing is marked (Safra's title key
// at columns 111-120 with eleven digits).
TEST_F(SemLotesRunTest, AValueTooLongForItsFieldIsRejectedAndNothingMarked)
{
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, "
         "data_emissao, data_vencimento, data_vencimento_original, valor_titulo) "
         "VALUES (12345678901, 1, 100, '3599', '2025-03-01', '2025-03-20', '2025-03-20', 10)");
    exec("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, tipo_documento, "
         "codigo_banco_modalidade, codigo_banco_fornecedor, valor, valor_documento) "
         "VALUES (12345678901, 'CC', 'NF', 341, 341, 10, 10)");
    soOTitulo(kSafra, 0);
    exec("INSERT INTO kepra_fin.item_pagamento_eletronico VALUES (35199, 351, 12345678901)");
    ASSERT_TRUE(run(kSafra)) << report_.join('\n').toStdString();
    const QString caminho = dir_.filePath(QStringLiteral("PG130300.REM"));
    EXPECT_EQ(texts(), (QStringList{"Arquivo com erro na linha 2 (Tamanho inválido).\rTente gerá-lo novamente!",
                                    "O arquivo " + caminho + " não passou na verificação e foi guardado como " + caminho +
                                        ".rejeitado, que não deve ser enviado ao banco! Envio do arquivo cancelado !"}));
    EXPECT_EQ(situacao(kSafra), "A/-");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"PG130300.REM.rejeitado"});
}

} // namespace

namespace {

// A file without batches numbers its records with the layout's digits: a
// batch whose records would not fit is refused before the directory and
// name steps (PagFor's profile with a limit of 10 records: header, nine
// items, trailer make 11).
TEST_F(SemLotesRunTest, ABatchWhoseRecordsWouldNotFitTheSequenceIsRefused)
{
    PerfilGerador p = pagfor::perfil();
    p.limiteRegistrosArquivo = 10;
    envio_.AbrePagamento(kPagFor.pagamento);
    TF_Enviar_Pagamento_Banco* variavel = &envio_;
    EXPECT_THROW(executaRemessa(&variavel, &senha_, p), kf::Abort);
    EXPECT_EQ(texts(), QStringList{"O arquivo do pagamento 350 teria 11 registros, mais que o limite de 10 registros por "
                                   "arquivo! Envio do arquivo cancelado !"});
    EXPECT_EQ(situacao(kPagFor), "A/-");
    p.limiteRegistrosArquivo = 11;
    messages_.shown.clear();
    envio_.AbrePagamento(kPagFor.pagamento);
    executaRemessa(&variavel, &senha_, p);
    EXPECT_EQ(situacao(kPagFor), "E/PG130300");
}

// Every layout without batches, Unibanco's too, counts its file's records
// (header, one per item, trailer) against its file limit only: a batch
// limit of one record refuses none of them, a file limit one short refuses
// each naming its count, and the exact count is sent.
TEST_F(SemLotesRunTest, EachLayoutWithoutBatchesIsLimitedByItsFileRecordsOnly)
{
    struct Caso {
        const char* nome;
        PerfilGerador (*perfil)();
        int pagamento;
        int registros; // the demo batch's items and two
    };
    const Caso casos[] = {
        {"PagFor", pagfor::perfil, 350, 11},
        {"Safra", safra::perfil, 351, 9},
        {"Citibank", citibank::perfil, 352, 5},
        {"Unibanco", unibanco::perfil, 355, 12},
    };
    TF_Enviar_Pagamento_Banco* variavel = &envio_;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PerfilGerador p = c.perfil();
        ASSERT_TRUE(p.semLotes);
        p.limiteRegistrosLote = 1;
        p.limiteRegistrosArquivo = c.registros - 1;
        messages_.shown.clear();
        envio_.AbrePagamento(c.pagamento);
        EXPECT_THROW(executaRemessa(&variavel, &senha_, p), kf::Abort);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("O arquivo do pagamento %1 teria %2 registros, mais que o limite "
                                                      "de %3 registros por arquivo! Envio do arquivo cancelado !")
                                           .arg(c.pagamento)
                                           .arg(c.registros)
                                           .arg(c.registros - 1)});
        p.limiteRegistrosArquivo = c.registros;
        messages_.shown.clear();
        report_.clear();
        envio_.AbrePagamento(c.pagamento);
        executaRemessa(&variavel, &senha_, p);
        EXPECT_EQ(scalar("SELECT situacao FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento = " +
                         std::to_string(c.pagamento)),
                  "E")
            << report_.join('\n').toStdString();
        for (const QString& nome : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(nome));
    }
}

} // namespace
