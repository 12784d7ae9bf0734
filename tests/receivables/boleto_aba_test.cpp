// The detail's boleto tab on a real database, offscreen: the enabling rule
// as a table of titles (collection species, billing origin, neither), a
// supplier code that leaves only "Visualiza" and "Envia", the invoice-state
// check in batch and interactive mode, and the inconsistency row the boleto
// windows record through the installed receivable side.
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "core/notify/notify_dialog.h"
#include "receivables/aviso_boleto.h"
#include "receivables/boleto_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

TEST(BotoesBoleto, EnabledWhenAnyCaseHolds)
{
    struct Caso {
        EstadoBotoesBoleto estado;
        bool habilitados;
    };
    const Caso casos[] = {
        {{true, false, "METODO_A", "DE", "D"}, true},  // billing method A, no invoice
        {{true, true, "METODO_A", "DE", "D"}, false},  // ... but an invoice
        {{false, false, "METODO_A", "", "D"}, false},  // ... but no charge species
        {{true, true, "METODO_B", "CO", "D"}, true},   // collection species
        {{true, true, "", "DE", "F"}, true},           // billing origin
        {{true, true, "", "DE", "M"}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(BotoesBoletoHabilitados(c.estado), c.habilitados)
            << c.estado.calculoFaturamento.toStdString() << "/" << c.estado.tipoEspecie.toStdString() << "/"
            << c.estado.origem.toStdString();
}

class AbaBoletoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (1, 'Ativa', 1);
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES (1, 'Cliente Ativo', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (1, 'CO', 'Cobrança'),
            (2, 'DE', 'Depósito');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
            VALUES (1, 'Demo', upper(current_user), 1, '1');
          UPDATE kepra.config_kepra SET calculo_faturamento = 'METODO_B';
        )");
        // key, charge species, origin, supplier code
        const struct {
            int chave;
            const char* especie;
            const char* origem;
            const char* supplier;
        } titulos[] = {{1, "1", "D", "NULL"}, {2, "2", "F", "NULL"}, {3, "2", "D", "NULL"}, {4, "1", "D", "'AUT-9'"}};
        for (const auto& t : titulos)
            exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
                 "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, "
                 "data_vencimento, origem, manual, id_especie_cobranca, supplier_codigo_autorizacao) VALUES (" +
                 std::to_string(t.chave) + ", 1, 1, 10, 1, 1, 'T" + std::to_string(t.chave) +
                 "', 100, current_date, current_date + 30, '" + t.origem + "', 0, " + t.especie + ", " + t.supplier +
                 ")");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Receber_Novo>();
        lista_->CheckBox2->setChecked(true);
        lista_->B_PesquisaClick(nullptr);
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        boleto_issuing::InstalaReceberBoleto(nullptr);
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    AbaBoleto& aba() { return *AbaBoletoDe(*lista_->Detalhe); }
    void nota(int titulo, const char* situacao)
    {
        exec("INSERT INTO kepra_nfe.nota_fiscal VALUES (7, '000123', '" + std::string(situacao) + "');"
             "INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, id_nota_fiscal) VALUES (7, 123, 7);"
             "INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) "
             "VALUES (" + std::to_string(titulo) + ", 7)");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    TF_Titulo_Receber_Novo* lista_ = nullptr;
};

TEST_F(AbaBoletoTest, TheTabsButtonsByTitle)
{
    struct Caso {
        int chave;
        bool visualiza, envia, atualizar, substituir, complementar;
    };
    const Caso casos[] = {
        {1, true, true, true, true, true},      // collection species
        {2, true, true, true, true, true},      // billing origin
        {3, false, false, false, false, false}, // neither
        {4, true, true, false, false, false},   // a supplier code: view and send only
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {c.chave}));
        aba().HabilitaBotoes();
        EXPECT_EQ(aba().btnVisualizaBoleto->isEnabled(), c.visualiza) << c.chave;
        EXPECT_EQ(aba().btnEnvia->isEnabled(), c.envia) << c.chave;
        EXPECT_EQ(aba().btnNovoBoleto->isEnabled(), c.atualizar) << c.chave;
        EXPECT_EQ(aba().btnSubstituirBoleto->isEnabled(), c.substituir) << c.chave;
        EXPECT_EQ(aba().btnComplementar->isEnabled(), c.complementar) << c.chave;
    }
}

TEST_F(AbaBoletoTest, TheInvoiceMessageRaisedInBatchShownOtherwise)
{
    VerificaSituacaoNota(1, false); // no invoice: nothing to say
    EXPECT_TRUE(messages_.shown.empty());
    nota(1, "P");
    try {
        VerificaSituacaoNota(1, true);
        FAIL() << "no error in batch mode";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 000123 estiver Autorizada!"));
    }
    EXPECT_THROW(VerificaSituacaoNota(1, false), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 000123 estiver Autorizada! Por favor, verifique!"));
    EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
    exec("UPDATE kepra_nfe.nota_fiscal SET situacao = 'A'");
    EXPECT_NO_THROW(VerificaSituacaoNota(1, true));
}

TEST_F(AbaBoletoTest, TheReceivableSideRecordsInconsistenciesAndKeepsTheApprovalFlagSet)
{
    InstalaBoletoReceber();
    auto* receber = boleto_issuing::receberBoleto();
    ASSERT_NE(receber, nullptr);
    receber->InsereInconsistencia(2, QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
    EXPECT_EQ(scalar("SELECT string_agg(mensagem, '|') FROM kepra_fin.titulo_receb_inconsistencia "
                     "WHERE sequencial_titulo_receber = 2"),
              "Não foi informado a Conta Corrente no Título a Receber!");
    receber->MarcaErroHomologacao(true);
    receber->MarcaErroHomologacao(false);
    EXPECT_TRUE(lista_->Detalhe->vErroHomologacao);
    receber->LembraEscolha({QStringLiteral("I"), QDate(2026, 12, 19), QStringLiteral("lote de boletos"), 1});
    EXPECT_EQ(receber->EscolhaLembrada().ValorDocumento, 1);
}

TEST_F(AbaBoletoTest, AtualizarRefusesReceiptHistoryAndAValueChangedAfterTheBoleto)
{
    exec(R"(
      INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca, campo_modificacao, tipo_complemento, atualiza_titulo)
        VALUES (21, 'V', 'N', 1), (22, 'V', 'N', 0), (23, 'A', 'N', 1);
    )");
    const QString recebido = QStringLiteral(
        "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
    const QString modificado = QStringLiteral("Operação não permitida porque o valor original do título já foi modificado. "
                                              "Por favor utilize a opção Substituir ou Complementar!");
    struct Caso {
        int instrucao;  // 0: none
        bool boleto;    // a boleto issued before
        bool recebido;  // part of the value received
        QString recusa; // empty: neither refusal
    };
    const Caso casos[] = {
        {21, true, false, modificado}, {21, false, false, {}}, {22, true, false, {}},
        {23, true, false, {}},         {0, false, true, recebido}, {21, true, true, recebido},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto; DELETE FROM kepra_fin.instrucao_titulo; "
             "UPDATE kepra_fin.titulo_receber SET valor_recebido = " + std::string(c.recebido ? "10" : "0") +
             " WHERE sequencial_titulo_receber = 1");
        if (c.instrucao)
            exec("INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, "
                 "id_instrucao_cobranca) VALUES (1, 1, " + std::to_string(c.instrucao) + ")");
        if (c.boleto)
            exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, "
                 "origem) VALUES (1, 'b.pdf', now(), 'M')");
        EXPECT_EQ(PossuiInstrucaoValor(1), c.instrucao == 21 && c.boleto) << c.instrucao;
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        aba().HabilitaBotoes();
        messages_.shown.clear();
        aba().btnNovoBoleto->click();
        // Without a refusal the click goes on to the approval check, which warns.
        ASSERT_FALSE(messages_.shown.empty()) << c.instrucao;
        if (c.recusa.isEmpty()) {
            EXPECT_NE(messages_.shown[0].text, recebido) << c.instrucao;
            EXPECT_NE(messages_.shown[0].text, modificado) << c.instrucao;
        } else {
            EXPECT_EQ(messages_.shown[0].text, c.recusa) << c.instrucao;
        }
    }
}

TEST_F(AbaBoletoTest, ComplementaryAndSubstituteRefusalsByTitleState)
{
    exec(R"(
      INSERT INTO kepra_ven.parametros (codigo_empresa, codigo_instrucao_cancelamento) VALUES (1, 9);
      INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca) VALUES (9);
    )");
    QStringList abertos;
    AbaBoleto::abreComplemento() = [&](TF_Titulo_Receber_Novo_Detalhe&, const QString& origem) { abertos << origem; };
    const std::string boleto = "INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, "
                               "data_criacao, origem) VALUES (1, 'b.pdf', now(), 'M')";
    const std::string recebido = "UPDATE kepra_fin.titulo_receber SET valor_recebido = 10 WHERE sequencial_titulo_receber = 1";
    const std::string retirada = "INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, "
                                 "id_instrucao_cobranca) VALUES (1, 1, 9)";
    const std::string convertido = "INSERT INTO kepra_fin.item_conversao_receber (sequencial_item_conversao, "
                                   "sequencial_titulo_destino, origem) VALUES (1, 1, 'B')";
    const QString semBoleto =
        QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");
    struct Caso {
        std::vector<std::string> estado;
        QString complementar, substituir; // the message, or "C"/"S" when the window opens
    };
    const Caso casos[] = {
        {{}, semBoleto, semBoleto},
        {{boleto, convertido},
         "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou "
         "Complementar! ",
         "Não é permitido gerar um Boleto Substituto de um Título que foi originado de um Boleto Substituto ou "
         "Complementar! "},
        {{boleto},
         "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção "
         "Substituir!",
         "Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"},
        {{boleto, recebido},
         "Operação não permitida! O título não possui a instrução (9) de retirada do banco, ou já está baixado. Por "
         "favor verifique!",
         "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção "
         "Complementar!"},
        {{boleto, recebido, retirada}, "C",
         "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção "
         "Complementar!"},
        {{boleto, retirada},
         "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção "
         "Substituir!",
         "S"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto; DELETE FROM kepra_fin.item_conversao_receber; "
             "DELETE FROM kepra_fin.instrucao_titulo; "
             "UPDATE kepra_fin.titulo_receber SET valor_recebido = 0 WHERE sequencial_titulo_receber = 1");
        for (const std::string& sql : c.estado)
            exec(sql);
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        const std::pair<QToolButton*, QString> botoes[] = {{aba().btnComplementar, c.complementar},
                                                           {aba().btnSubstituirBoleto, c.substituir}};
        for (const auto& [botao, esperado] : botoes) {
            messages_.shown.clear();
            abertos.clear();
            botao->click();
            if (esperado.size() == 1) {
                EXPECT_EQ(abertos, QStringList{esperado}) << n;
                EXPECT_TRUE(messages_.shown.empty()) << n;
            } else {
                EXPECT_TRUE(abertos.isEmpty()) << n;
                ASSERT_EQ(messages_.shown.size(), 1u) << n;
                EXPECT_EQ(messages_.shown[0].text, esperado) << n;
            }
        }
        ++n;
    }
    AbaBoleto::abreComplemento() = nullptr;
}

TEST_F(AbaBoletoTest, TheNoticeAttachesTheNewestBoletoAndTakesOnlyAProcessOneTemplate)
{
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    exec(R"(
      INSERT INTO kepra.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
        VALUES (1, 'Financeiro', 'cobranca@demo.invalid') ON CONFLICT DO NOTHING;
      INSERT INTO kepra.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
        VALUES (2, 'Compras', 'compras@demo.invalid') ON CONFLICT DO NOTHING;
      INSERT INTO kepra.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
        VALUES (901, 1, 'Boleto <TITULO_DATA_VENCIMENTO>', 'Segue o boleto'), (902, 2, 'Outro', 'Outro');
      UPDATE kepra_fin.parametros SET enviar_email_boleto = 1, id_auto_texto = 901 WHERE codigo_empresa = 1;
      INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, boleto_impresso, nome_arquivo, data_criacao,
                                                   origem, valor_boleto)
      VALUES (1, 'velho', 'antigo.pdf', now() - interval '2 days', 'M', 100),
             (1, 'novo', '../../novo.pdf', now(), 'M', 100),
             (1, 'meio', 'meio.pdf', now() - interval '1 day', 'M', 100);
    )");
    struct Caso {
        int modelo;
        const char* assunto;
    };
    for (const Caso& c : {Caso{901, "Boleto <TITULO_DATA_VENCIMENTO>"}, Caso{902, ""}}) {
        exec("UPDATE kepra_fin.parametros SET id_auto_texto = " + std::to_string(c.modelo) + " WHERE codigo_empresa = 1");
        QStringList anexos;
        QString assunto;
        exibicaoAvisoBoleto() = [&](TF_Notify& d) {
            for (const auto& a : d.listaAnexos)
                anexos << a.objeto->caminhoArquivo.toString();
            assunto = d.edtAssunto->Text();
        };
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        aba().HabilitaBotoes();
        aba().btnEnvia->click();
        ASSERT_EQ(anexos.size(), 1) << c.modelo;
        // The newest boleto, in the private folder, its name without the folder part.
        EXPECT_TRUE(anexos[0].startsWith(dir.path())) << anexos[0].toStdString();
        EXPECT_TRUE(anexos[0].endsWith("/novo.pdf")) << anexos[0].toStdString();
        QFile f(anexos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("novo"));
        EXPECT_EQ(assunto, QString::fromUtf8(c.assunto));
    }
    exibicaoAvisoBoleto() = [](TF_Notify& d) { d.exec(); };
    qunsetenv("TMPDIR");
}

} // namespace
