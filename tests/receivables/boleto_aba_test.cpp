// The detail's boleto tab on a real database, offscreen: the enabling rule
// as a table of titles (collection species, billing origin, neither), a
// supplier code that leaves only "Visualiza" and "Envia", the invoice-state
// check in batch and interactive mode, and the inconsistency row the boleto
// windows record through the installed receivable side; the tab's boleto
// grid, receipt history read from the detail's write-offs, "Atualizar"
// saving a title being typed, the open value after the complementary
// window and a failure of that refresh shown; "Substituir" reading the
// updated value in whole cents.
#include "boleto_issuing/boleto_complementar.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "core/notify/notify_dialog.h"
#include "receivables/aviso_boleto.h"
#include "receivables/boleto_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// Checks the boleto tab's rules mostly by clicking its buttons and reading the messages, with
// tables of cases that rewrite the title's rows before each click. The fixture seeds four titles
// and opens the list form; a test picks a title with Locate, and the detail and its tab work on
// that row. Windows that would wait for a user are replaced through the hooks abreComplemento,
// exibicaoComplemento and exibicaoAvisoBoleto, which outlive a test and are therefore put back at
// its end. Messages collect in messages_, so it is cleared before a click whose text is compared.
TEST(BotoesBoleto, EnabledWhenAnyCaseHolds)
{
    struct Caso {
        EstadoBotoesBoleto estado;
        bool habilitados;
    };
    // The second row differs from the first only by the invoice, which turns the buttons off.
    // Species "CO" and origin "F" enable them with the invoice flag set as well, so neither
    // depends on it. The last two rows differ only in the origin.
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

// An invoice receipt of title 1 still awaiting approval: receipt history.
const char* const kRecebimentoEmAprovacao =
    "INSERT INTO kepra_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber, situacao, "
    "valor_bruto, valor_liquido, data) VALUES (1, 1, 'P', 10, 10, now())";

// Runs the list form with its detail on the test database. The form, the message service and the
// installed receivable side refer to each other, so TearDown undoes them in a fixed order.
class AbaBoletoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The billing method is set to "METODO_B" so that the method rule enables nothing, and
        // only species or origin can. The employee row carries the name of the connected database
        // user, so that the forms find an employee for the session.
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
            // Holds a piece of SQL, quotes included, so that NULL can be inserted as a real null
            // next to a quoted code.
            const char* supplier;
        } titulos[] = {{1, "1", "D", "NULL"}, {2, "2", "F", "NULL"}, {3, "2", "D", "NULL"}, {4, "1", "D", "'AUT-9'"}};
        for (const auto& t : titulos)
            exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
                 "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, "
                 "data_vencimento, origem, manual, id_especie_cobranca, supplier_codigo_autorizacao) VALUES (" +
                 std::to_string(t.chave) + ", 1, 1, 10, 1, 1, 'T" + std::to_string(t.chave) +
                 "', 100, current_date, current_date + 30, '" + t.origem + "', 0, " + t.especie + ", " + t.supplier +
                 ")");
        // The forms work through the fixture's own connection handle, and so see the rows the
        // tests write on it.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Installed before the list is created, so that a message raised while it opens or
        // searches is recorded too.
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Receber_Novo>();
        lista_->CheckBox2->setChecked(true);
        // The search fills the dataset in which the tests locate their title; without it each
        // Locate would fail.
        lista_->B_PesquisaClick(nullptr);
    }
    // The form goes first because it still uses the database and the message service. The service
    // pointer is cleared because messages_ ends with the fixture, and the database object is
    // released before the base class ends the connection it was given. The null check covers a
    // SetUp that stopped before the form existed.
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
    // Ties an invoice to the title through its outgoing note: invoice 7, note 7, then the link
    // row. The key 7 is fixed, so one test can call this only once.
    void nota(int titulo, const char* situacao)
    {
        exec("INSERT INTO kepra_nfe.nota_fiscal VALUES (7, '000123', '" + std::string(situacao) + "');"
             "INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, id_nota_fiscal) VALUES (7, 123, 7);"
             "INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) "
             "VALUES (" + std::to_string(titulo) + ", 7)");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Not owned by a smart pointer: the form is released through Free() in TearDown.
    TF_Titulo_Receber_Novo* lista_ = nullptr;
};

TEST_F(AbaBoletoTest, TheTabsButtonsByTitle)
{
    struct Caso {
        int chave;
        bool visualiza, envia, atualizar, substituir, complementar;
    };
    // Titles 1 and 4 share species and origin, so the supplier code alone explains the three
    // buttons that go off. Title 3 has species "DE", origin "D" and the billing method "METODO_B",
    // which meets none of the enabling cases.
    const Caso casos[] = {
        {1, true, true, true, true, true},      // collection species
        {2, true, true, true, true, true},      // billing origin
        {3, false, false, false, false, false}, // neither
        {4, true, true, false, false, false},   // a supplier code: view and send only
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {c.chave}));
        // Computes the buttons again for the row just located, so that the result of the previous
        // title is not what gets compared.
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
        // Batch mode throws an Error carrying the text and shows nothing, which leaves the
        // reporting to the caller.
        VerificaSituacaoNota(1, true);
        FAIL() << "no error in batch mode";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 000123 estiver Autorizada!"));
    }
    // Interactive mode shows the message itself and then stops with Abort, so the caller has
    // nothing left to report.
    EXPECT_THROW(VerificaSituacaoNota(1, false), Abort);
    // The single message belongs to the interactive call. A second one would mean that the batch
    // call had shown something too.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 000123 estiver Autorizada! Por favor, verifique!"));
    EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
    exec("UPDATE kepra_nfe.nota_fiscal SET situacao = 'A'");
    EXPECT_NO_THROW(VerificaSituacaoNota(1, true));
}

TEST_F(AbaBoletoTest, TheReceivableSideRecordsInconsistenciesAndKeepsTheApprovalFlagSet)
{
    // Registers the receivable side in a place shared by the whole process; TearDown removes it
    // again by installing nullptr.
    InstalaBoletoReceber();
    auto* receber = boleto_issuing::receberBoleto();
    ASSERT_NE(receber, nullptr);
    receber->InsereInconsistencia(2, QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
    // The messages of title 2 are joined with "|", so a second recorded row would show up in the
    // compared text.
    EXPECT_EQ(scalar("SELECT string_agg(mensagem, '|') FROM kepra_fin.titulo_receb_inconsistencia "
                     "WHERE sequencial_titulo_receber = 2"),
              "Não foi informado a Conta Corrente no Título a Receber!");
    receber->MarcaErroHomologacao(true);
    // The flag only goes one way through this call: passing false after true leaves the error
    // recorded, so a later title without an error cannot erase an earlier one.
    receber->MarcaErroHomologacao(false);
    EXPECT_TRUE(lista_->Detalhe->vErroHomologacao);
    receber->LembraEscolha({QStringLiteral("I"), QDate(2026, 12, 19), QStringLiteral("lote de boletos"), 1});
    // Reads back the last member of the choice stored just before, which shows that the receivable
    // side keeps it between calls.
    EXPECT_EQ(receber->EscolhaLembrada().ValorDocumento, 1);
}

TEST_F(AbaBoletoTest, AtualizarRefusesReceiptHistoryAndAValueChangedAfterTheBoleto)
{
    // The three instructions differ by one property each from 21: number 22 does not update the
    // title, and 23 modifies another field. Only 21 may count as a change of the value.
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
    // The last row meets both reasons for a refusal and expects the receipt message, which fixes
    // the order: receipt history is checked before the changed value.
    const Caso casos[] = {
        {21, true, false, modificado}, {21, false, false, {}}, {22, true, false, {}},
        {23, true, false, {}},         {0, false, true, recebido}, {21, true, true, recebido},
    };
    for (const Caso& c : casos) {
        // The title is reused by all rows, so the boletos, instructions and receipts of the
        // previous case have to go first.
        exec("DELETE FROM kepra_fin.titulo_receber_boleto; DELETE FROM kepra_fin.instrucao_titulo; "
             "DELETE FROM kepra_ger.recebimento_fatura_wf");
        if (c.recebido)
            exec(kRecebimentoEmAprovacao);
        if (c.instrucao)
            exec("INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, "
                 "id_instrucao_cobranca) VALUES (1, 1, " + std::to_string(c.instrucao) + ")");
        if (c.boleto)
            exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, "
                 "origem) VALUES (1, 'b.pdf', now(), 'M')");
        // Needs instruction 21 and an issued boleto together. It also holds in the last row,
        // although the click there is refused for the receipt.
        EXPECT_EQ(PossuiInstrucaoValor(1), c.instrucao == 21 && c.boleto) << c.instrucao;
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        // Qt ignores click() on a disabled button, so the enabling for title 1 must be in place
        // before the click.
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
    // Makes instruction 9 the one for withdrawal from the bank. The refusals quote this number,
    // which is why "(9)" stands in the expected texts.
    exec(R"(
      INSERT INTO kepra_ven.parametros (codigo_empresa, codigo_instrucao_cancelamento) VALUES (1, 9);
      INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca) VALUES (9);
    )");
    QStringList abertos;
    // Stands in for opening the window and notes which origin it was asked for: "C" for the
    // complementary boleto, "S" for the substitute. It refers to the local list, so it must be
    // removed before the test returns.
    AbaBoleto::abreComplemento() = [&](TF_Titulo_Receber_Novo_Detalhe&, const QString& origem) { abertos << origem; };
    const std::string boleto = "INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, "
                               "data_criacao, origem) VALUES (1, 'b.pdf', now(), 'M')";
    const std::string recebido = kRecebimentoEmAprovacao;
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
    // The rows follow the order of the checks. Without a boleto, or with a title that came from a
    // conversion, both buttons refuse. After that the receipt history separates them: with a
    // receipt only the complementary one can go on, without one only the substitute. Whichever
    // remains still needs the withdrawal instruction, so the window opens only in the last two
    // rows, once for each button.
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
    // Number of the current row, printed with a failure because the rows have no name.
    int n = 0;
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto; DELETE FROM kepra_fin.item_conversao_receber; "
             "DELETE FROM kepra_fin.instrucao_titulo; DELETE FROM kepra_ger.recebimento_fatura_wf");
        for (const std::string& sql : c.estado)
            exec(sql);
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        // Both buttons are tried on the same stored state. The first click cannot disturb the
        // second, because the hook only records the origin.
        const std::pair<QToolButton*, QString> botoes[] = {{aba().btnComplementar, c.complementar},
                                                           {aba().btnSubstituirBoleto, c.substituir}};
        for (const auto& [botao, esperado] : botoes) {
            messages_.shown.clear();
            abertos.clear();
            botao->click();
            // A single character is the origin of an opened window; anything longer is the
            // expected refusal.
            if (esperado.size() == 1) {
                EXPECT_EQ(abertos, QStringList{esperado}) << n;
                EXPECT_TRUE(messages_.shown.empty()) << n;
            } else {
                EXPECT_TRUE(abertos.isEmpty()) << n;
                // Exactly one message: the first check that fails ends the click, even where later
                // checks would fail too.
                ASSERT_EQ(messages_.shown.size(), 1u) << n;
                EXPECT_EQ(messages_.shown[0].text, esperado) << n;
            }
        }
        ++n;
    }
    // Takes the hook away while the list it refers to still exists.
    AbaBoleto::abreComplemento() = nullptr;
}

TEST_F(AbaBoletoTest, TheNoticeAttachesTheNewestBoletoAndTakesOnlyAProcessOneTemplate)
{
    QTemporaryDir dir;
    // Qt takes its temporary folder from TMPDIR on Unix, so the attachment is written under this
    // test's folder, where its path can be checked and from where it disappears with the folder.
    qputenv("TMPDIR", dir.path().toUtf8());
    // The newest boleto is inserted between the two older ones, so taking the first or the last
    // row would not pass. Its name climbs two folders up, to show that only the file name is kept.
    // The process rows may already exist, hence the conflict clause.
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
    // Template 901 belongs to process 1 and supplies the subject. Template 902 belongs to process
    // 2 and must be passed over, which leaves the subject empty.
    for (const Caso& c : {Caso{901, "Boleto <TITULO_DATA_VENCIMENTO>"}, Caso{902, ""}}) {
        exec("UPDATE kepra_fin.parametros SET id_auto_texto = " + std::to_string(c.modelo) + " WHERE codigo_empresa = 1");
        QStringList anexos;
        QString assunto;
        // Replaces the display of the dialog and reads its attachments and subject instead. It
        // refers to variables of this pass of the loop and is therefore assigned again in each
        // one.
        exibicaoAvisoBoleto() = [&](TF_Notify& d) {
            for (const auto& a : d.listaAnexos)
                anexos << a.objeto->caminhoArquivo.toString();
            assunto = d.edtAssunto->Text();
        };
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        aba().HabilitaBotoes();
        aba().btnEnvia->click();
        // Stops the test here when there is no attachment, since the next checks read the first
        // entry.
        ASSERT_EQ(anexos.size(), 1) << c.modelo;
        // The newest boleto, in the private folder, its name without the folder part.
        EXPECT_TRUE(anexos[0].startsWith(dir.path())) << anexos[0].toStdString();
        EXPECT_TRUE(anexos[0].endsWith("/novo.pdf")) << anexos[0].toStdString();
        // The click has returned by now, so the file must outlive the dialog that listed it.
        QFile f(anexos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("novo"));
        // The placeholder is expected literally: at the moment the dialog is displayed the subject
        // is still the template's text.
        EXPECT_EQ(assunto, QString::fromUtf8(c.assunto));
    }
    // Puts back a hook that runs the dialog, because the one above refers to variables that no
    // longer exist.
    exibicaoAvisoBoleto() = [](TF_Notify& d) { d.exec(); };
    qunsetenv("TMPDIR");
}

// Receipt history is what the detail's write-off grid shows: its sources
// count, an amount received without any receipt row does not.
TEST_F(AbaBoletoTest, ReceiptHistoryIsTheDetailsWriteOffs)
{
    // The invoice receipt below refers to this write-off type by its code 1.
    exec("INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES (1, 'Fatura', 'F')");
    struct Caso {
        const char* nome;
        std::string estado;
        bool historico;
    };
    // An amount in valor_recebido alone is not history, while a settlement date is, even with no
    // receipt row. In the approval flow the state decides: a receipt waiting with 'P' counts, one
    // already approved with 'A' does not.
    const Caso casos[] = {
        {"nenhum", "", false},
        {"valor recebido sem recebimento", "UPDATE kepra_fin.titulo_receber SET valor_recebido = 10 "
                                           "WHERE sequencial_titulo_receber = 1", false},
        {"fatura", "INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, "
                   "valor_bruto, valor_liquido, data) VALUES (1, 1, 10, 10, now())", true},
        {"fatura aguardando aprovação", kRecebimentoEmAprovacao, true},
        {"fatura já aprovada no fluxo", "INSERT INTO kepra_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, "
                                        "sequencial_titulo_receber, situacao, valor_liquido) VALUES (2, 1, 'A', 10)",
         false},
        {"baixa direta", "UPDATE kepra_fin.titulo_receber SET data_baixa = current_date "
                         "WHERE sequencial_titulo_receber = 1", true},
    };
    for (const Caso& c : casos) {
        // Two of the cases change the title itself, so its columns are reset along with the
        // deleted receipts; otherwise the settlement date or the amount would carry over.
        exec("DELETE FROM kepra_fin.recebimento_fatura; DELETE FROM kepra_ger.recebimento_fatura_wf; "
             "UPDATE kepra_fin.titulo_receber SET valor_recebido = 0, data_baixa = NULL");
        if (!c.estado.empty())
            exec(c.estado);
        EXPECT_EQ(PossuiHistoricoRecebimento(*lista_->Detalhe, 1), c.historico) << c.nome;
    }
}

// The tab "Boleto" lists the title's boletos newest first with their origin,
// creation, user, amount as money and justification, the key hidden; the
// justification opens in a read-only memo.
TEST_F(AbaBoletoTest, TheTabListsTheTitlesBoletos)
{
    // The older boleto is inserted first, so the expected order cannot come from the order of
    // insertion. The one of title 2 must not appear in the grid.
    exec(R"(
      INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, origem,
        usuario_criacao, valor_boleto, justificativa)
      VALUES (1, 'a.pdf', now() - interval '1 day', 'A', 'FATURA', 1234.5, NULL),
             (1, 'm.pdf', now(), 'M', 'DEMO', 99, 'Segunda via pedida pelo cliente'),
             (2, 'x.pdf', now(), 'M', 'DEMO', 7, 'outro título');
    )");
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista_->Detalhe;
    EXPECT_EQ(detalhe.PageControl1->tabText(detalhe.PageControl1->indexOf(detalhe.PaginaBoletos)), QStringLiteral("Boleto"));
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
    // Called by hand because the detail is never shown here; it loads the tab for the located
    // title.
    detalhe.FormShow(&detalhe);
    forms::TDBGrid& grade = *aba().GradeBoletos;
    // Collects the captions of visible columns in grid order, so one comparison checks both which
    // columns are there and how they are arranged.
    QStringList legendas;
    for (forms::GridColumn* c : grade.Columns())
        if (c->Visible())
            legendas << c->Caption();
    EXPECT_EQ(legendas, (QStringList{"Origem", "Criação", "Usuário", "Valor Boleto", "Justificativa"}));
    EXPECT_FALSE(grade.ColumnByFieldName(QStringLiteral("ID_TITULO_RECEBER_BOLETO"))->Visible());
    // Returns the text the grid displays in a cell. The column is found by its field name, so a
    // changed column order does not affect these checks.
    const auto texto = [&](int linha, const char* campo) {
        const int coluna = int(grade.Columns().indexOf(grade.ColumnByFieldName(QLatin1String(campo))));
        return grade.model()->index(linha, coluna).data().toString();
    };
    ASSERT_EQ(grade.model()->rowCount(), 2);
    // Row 0 is the boleto created now, whose origin 'M' is shown as "Manual"; the one from
    // yesterday has 'A', shown as "Faturamento".
    EXPECT_EQ(texto(0, "DESCRICAO_ORIGEM"), QStringLiteral("Manual"));
    EXPECT_EQ(texto(0, "VALOR_BOLETO"), QStringLiteral("99,00"));
    EXPECT_EQ(texto(1, "DESCRICAO_ORIGEM"), QStringLiteral("Faturamento"));
    // The stored 1234.5 gets a thousands point, a decimal comma and two decimal places.
    EXPECT_EQ(texto(1, "VALOR_BOLETO"), QStringLiteral("1.234,50"));
    EXPECT_EQ(texto(1, "USUARIO_CRIACAO"), QStringLiteral("FATURA"));
    // Takes the grid row, here the newest boleto. The call returns while the memo is still open,
    // so the test can inspect it.
    QPlainTextEdit* memo = aba().MostraJustificativa(0);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Segunda via pedida pelo cliente"));
    // The memo sits in a window of its own, which is closed here so that it does not stay open
    // after the test.
    memo->window()->close();
}

// "Atualizar" first saves a title being typed, in both modes, and leaves it in
// edit for the user (the batch then walks the list, which ends any edit; it
// finds nothing selected here).
TEST_F(AbaBoletoTest, AtualizarSavesTheTitleBeingTypedFirst)
{
    for (const bool lote : {false, true}) {
        // Each mode writes its own number, so the batch pass cannot succeed on the value saved by
        // the first one.
        const QString numero = lote ? QStringLiteral("T1-LOTE") : QStringLiteral("T1-TELA");
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        lista_->Detalhe->FormShow(lista_->Detalhe);
        aba().HabilitaBotoes();
        // The new number exists only in the edited row at this point. It can reach the database
        // only if the handler posts it.
        lista_->Q_Titulo_Receber->Edit();
        lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(numero);
        lista_->Detalhe->ImpressaoBoletoPelaTelaTituloReceber = lote;
        try {
            // The handler is called directly and may still stop with Abort for a later reason.
            // That is accepted here, because the title has to be saved before any such stop.
            aba().btnNovoBoletoClick();
        } catch (const Abort&) {
        }
        lista_->Detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
        // Read by separate SQL, since the dataset would show the typed number even when nothing
        // was saved.
        EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1"),
                  numero.toStdString());
        if (!lote)
            EXPECT_EQ(lista_->Q_Titulo_Receber->State(), db::DataSetState::Edit);
        // Ends the edit that was left open, so that the next pass starts from an unedited row.
        lista_->Q_Titulo_Receber->Cancel();
    }
}

// After the complementary window the title shows its open value as the
// database gives it now, in edit, also when the window ended in an error,
// whose message passes on.
// "Substituir" reads the updated value as whole cents: a residue under half
// a cent is a settled title, half a cent is one cent still open.
TEST_F(AbaBoletoTest, SubstituteReadsTheUpdatedValueInWholeCents)
{
    // Gives title 1 a boleto and the withdrawal instruction but no receipt, the state in which the
    // substitute window opens. The updated value is then the only thing that can refuse it.
    exec(R"(
      INSERT INTO kepra_ven.parametros (codigo_empresa, codigo_instrucao_cancelamento) VALUES (1, 9);
      INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca) VALUES (9);
      INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, id_instrucao_cobranca)
        VALUES (1, 1, 9);
      INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, origem)
        VALUES (1, 'b.pdf', now(), 'M');
    )");
    QStringList abertos;
    AbaBoleto::abreComplemento() = [&](TF_Titulo_Receber_Novo_Detalhe&, const QString& origem) { abertos << origem; };
    struct Caso {
        const char* valor; // what the package answers for the updated value
        bool abre;
    };
    // In cents the values are 0, 1, 0 and 123450, and the window opens for anything above zero.
    // The sum is exactly zero in the database's decimal arithmetic, while binary floating point
    // would leave a tiny residue.
    const Caso casos[] = {{"0.004", false}, {"0.005", true}, {"0.1 + 0.2 - 0.3", false}, {"1234.50", true}};
    for (const Caso& c : casos) {
        // Replaces the database function that supplies the updated value, so each case dictates
        // the answer without building up interest or receipts.
        exec(std::string("CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_atualizado(p_chave numeric, "
                         "p_data timestamp) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ") +
             c.valor + "::numeric $$");
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
        messages_.shown.clear();
        abertos.clear();
        aba().btnSubstituirBoleto->click();
        // An accepted value opens the window once with origin "S"; a settled one must not open it
        // at all.
        EXPECT_EQ(abertos, c.abre ? QStringList{"S"} : QStringList{}) << c.valor;
        if (!c.abre) {
            ASSERT_EQ(messages_.shown.size(), 1u) << c.valor;
            EXPECT_EQ(messages_.shown[0].text,
                      QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!"))
                << c.valor;
        }
    }
    AbaBoleto::abreComplemento() = nullptr;
}

// A refresh that fails after the window's own error reaches the user: its
// message is shown and the window's error passed on; after a window that
// stopped silently the refresh's error is the one passed on.
TEST_F(AbaBoletoTest, ARefreshFailureAfterTheComplementaryWindowReachesTheUser)
{
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista_->Detalhe;
    // From here on reading the open value fails each time, so the refresh after the window raises
    // an error in both cases.
    exec(R"(
      CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_aberto(p_chave numeric) RETURNS numeric
      LANGUAGE plpgsql STABLE AS $$ BEGIN RAISE EXCEPTION 'valor em aberto indisponível'; END $$;
    )");
    // One case of how the window ends, with the error that must come out of the call and the
    // messages that must have been shown by then.
    struct Caso {
        bool silenciosa; // the window stops silently after its own message
        QString passada; // the error passed on ("" a silent stop)
        QStringList mostradas;
    };
    // Only one error can be thrown onwards. When the window failed with a text of its own, that
    // text is passed on and the refresh's error is shown as a message. When the window stopped
    // silently there is no text to pass on, so the refresh's error takes its place and nothing is
    // shown.
    const Caso casos[] = {
        {false, QStringLiteral("falha na janela"), {QStringLiteral("valor em aberto indisponível")}},
        {true, QStringLiteral("valor em aberto indisponível"), {}},
    };
    for (const Caso& c : casos) {
        messages_.shown.clear();
        exibicaoComplemento() = [&](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&) {
            if (c.silenciosa)
                SilentAbort();
            throw Error(QStringLiteral("falha na janela"));
        };
        QString passada;
        try {
            AbreJanelaComplemento(detalhe, QStringLiteral("C"));
            // Records the failure without leaving the test, so the second case still runs and the
            // hook is still put back.
            ADD_FAILURE() << "no error was passed on";
        } catch (const Abort&) {
        } catch (...) {
            passada = exceptionText(std::current_exception());
        }
        EXPECT_EQ(passada, c.passada) << c.silenciosa;
        QStringList mostradas;
        for (const auto& m : messages_.shown)
            mostradas << m.text;
        EXPECT_EQ(mostradas, c.mostradas) << c.silenciosa;
        // The title may have been left in edit before the refresh failed. It is cancelled only
        // then, so that the next case starts clean.
        if (lista_->Q_Titulo_Receber->State() != db::DataSetState::Browse)
            lista_->Q_Titulo_Receber->Cancel();
    }
    // Puts the normal display back, since the hook above refers to the loop's case.
    exibicaoComplemento() = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) { j.exec(); };
}

TEST_F(AbaBoletoTest, TheOpenValueIsReadAgainAfterTheComplementaryWindow)
{
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista_->Detalhe;
    // Reads the value in whole cents, which avoids comparing fractions.
    const auto aberto = [&] { return lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR_ABERTO")).AsCents(); };
    // Plays the part of a user who receives 40 in the window: the title's row changes in the
    // database while the dataset still holds the old value.
    exibicaoComplemento() = [this](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&) {
        exec("UPDATE kepra_fin.titulo_receber SET valor_recebido = 40 WHERE sequencial_titulo_receber = 1");
    };
    AbreJanelaComplemento(detalhe, QStringLiteral("C"));
    // The title is worth 100, so 60.00 stays open after receiving 40, which is 6000 cents.
    EXPECT_EQ(aberto(), 6000);
    EXPECT_EQ(lista_->Q_Titulo_Receber->State(), db::DataSetState::Edit);

    // This time the window changes the data and then fails. The refresh has to run all the same,
    // because the change is already stored.
    exibicaoComplemento() = [this](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&) {
        exec("UPDATE kepra_fin.titulo_receber SET valor_recebido = 75 WHERE sequencial_titulo_receber = 1");
        throw Error(QStringLiteral("falha na janela"));
    };
    try {
        AbreJanelaComplemento(detalhe, QStringLiteral("S"));
        ADD_FAILURE() << "the window's error was not passed on";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("falha na janela"));
    }
    // 100 less 75 is 25.00. Keeping the earlier 6000 would mean that the refresh was skipped
    // because of the error.
    EXPECT_EQ(aberto(), 2500);
    exibicaoComplemento() = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) { j.exec(); };
    // The refresh leaves the title in edit, so the pending edit is dropped before the form is
    // closed.
    lista_->Q_Titulo_Receber->Cancel();
}

// The complementary window's cost-account exit through the installed
// receivable side: with the unified chart the detail's account rule runs on
// the title (its one cost object taken) and the account's checks refuse as
// the detail's field does; without it the budget item's checks.
TEST_F(AbaBoletoTest, TheComplementaryWindowsCostAccountExitChecksAsTheDetail)
{
    // Each account fails one check: 20 is inactive, 21 is not enabled for financial use, and 22
    // has account 99 below it and is therefore not of the last level. Account 23 passes them all
    // and has exactly one cost object, number 5.
    exec(R"(
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho, ativo, tipo_empenho_financeiro)
        VALUES (20, 'Inativa', 1, 0, 1), (21, 'Fora do financeiro', 1, 1, 0), (22, 'Sintética', 1, 1, 1),
               (23, 'Analítica', 1, 1, 1);
      INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (5, 'Loja');
      INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, codigo_conta_pai,
        possui_centro_custo)
        VALUES (200, 1, 20, NULL, 0), (210, 1, 21, NULL, 0), (220, 1, 22, NULL, 0), (221, 1, 99, 220, 0),
               (230, 1, 23, NULL, 1);
      INSERT INTO kepra_fis.conta_contabil_objeto_custo VALUES (230, 5);
    )");
    // The window reaches the detail's account rule only through the installed side, so this has to
    // come before the first window is created.
    InstalaBoletoReceber();
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {1}));
    struct Caso {
        int plano;
        const char* conta;
        const char* recusa; // empty: accepted
    };
    // Accounts 20 and 21 are tried with the unified chart on and off. The reason stays the same,
    // but the wording changes from the account to the budget item, which shows which set of checks
    // ran.
    const Caso casos[] = {
        {1, "20", "Conta Contábil Desativada!!"},
        {1, "21", "Conta Contábil não ativada para Financeiro!!"},
        {1, "22", "Não pode haver lançamentos para conta 22 porque ela não é do Ultimo Nível"},
        {1, "23", ""},
        {0, "20", "Empenho Desativado!!"},
        {0, "21", "Empenho não ativado para Financeiro!!"},
    };
    for (const Caso& c : casos) {
        exec("UPDATE kepra.config_kepra SET plano_contas_unificado = " + std::to_string(c.plano));
        using boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
        auto* janela = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(lista_->Detalhe);
        // The origin and the title's key are set before FormShow, so that they are in place when
        // the window loads.
        janela->v_origem_processo = QStringLiteral("C");
        janela->SequencialTituloOrigem = 1;
        janela->FormShow(janela);
        janela->edtContaContabil->SetText(QString::fromLatin1(c.conta));
        // Cleared after FormShow, so that only messages from leaving the field are counted.
        messages_.shown.clear();
        bool recusado = false;
        try {
            // Called by hand in place of a focus change. A refusal shows its message and then
            // throws Abort, which is how it is told from an accepted account.
            janela->edtContaContabilExit(janela->edtContaContabil);
        } catch (const Abort&) {
            recusado = true;
        }
        // Released before the checks, because a failing ASSERT leaves the test at once and would
        // keep the window alive.
        janela->Free();
        // A first character other than zero means the expected text is not empty, so the case has
        // to be refused.
        EXPECT_EQ(recusado, *c.recusa != 0) << c.plano << "/" << c.conta;
        if (*c.recusa) {
            ASSERT_EQ(messages_.shown.size(), 1u) << c.conta;
            EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.recusa)) << c.plano << "/" << c.conta;
        }
    }
    // The accepted account's one cost object went to the title, in edit.
    EXPECT_EQ(lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsString(), QStringLiteral("5"));
    // The cost object was set only in the row being edited. Cancelling discards it before the form
    // is closed.
    lista_->Q_Titulo_Receber->Cancel();
}

} // namespace
