// The complementary and substitute boleto window on the issuing run's demo
// titles, offscreen: the number split as a table, the proposal past a taken
// number, "&Gravar" making the new title and "&Desfazer" removing it (refused
// once its boleto was printed), the read-only view of the new title, and the
// bank and account checks before the package runs, the print of a new title
// of a service account through a loopback server, and the lookups of the four
// edits (F3, a pick running the edit's exit; an account number two accounts
// share asked through the account lookup, limited to the local company).
#include "boleto_issuing/boleto_complementar.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "core/db/query.h"
#include "db_fixture.h"
#include "servidor_http.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using kf::boleto_issuing::DivideNumeroTitulo;
using kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
using kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;

TEST(DivideNumeroTitulo, PrefixSuffixAndInstalment)
{
    struct Caso {
        const char* numero;
        const char* separador;
        const char* prefixo;
        const char* sufixo;
        qint64 parcela;
        int fim;
    };
    const Caso casos[] = {
        {"7002/1", "-", "7002", "", 1, -1},     // "/" read as the separator
        {"7002-12", "-", "7002", "", 12, -1},
        {"7002.3", ".", "7002", "", 3, -1},     // "-" would become the company's "."
        {"7002/", "-", "7002", "", 1, -1},      // no digits: instalment 1
        {"A-1-X-Y", "-", "A-", "Y", 1, 5},      // a third separator: the suffix after it
        {"700", "-", "", "", 700, -1},          // no separator: the whole number
    };
    for (const Caso& c : casos) {
        const auto d = DivideNumeroTitulo(QString::fromLatin1(c.numero), QString::fromLatin1(c.separador));
        EXPECT_EQ(d.prefixo, QString::fromLatin1(c.prefixo)) << c.numero;
        EXPECT_EQ(d.sufixo, QString::fromLatin1(c.sufixo)) << c.numero;
        EXPECT_EQ(d.parcela, c.parcela) << c.numero;
        EXPECT_EQ(d.fimParcela, c.fim) << c.numero;
    }
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class BoletoComplementarTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0) DEFAULT LOCALTIMESTAMP(0))");
        exec("INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
        exec(le(KF_DEMO_EMISSAO_SQL).toStdString());
        exec("UPDATE kepra_fin.parametros SET separador_sufixo_parcela = '-' WHERE codigo_empresa = 41001");
        database_ = std::make_unique<kf::db::Database>();
        database_->attachHandle(conn());
        kf::setMessageService(&mensagens_);
        // The lookup dialog the library makes at start-up.
        if (!kf::F_PesquisaGlobal) {
            pesquisa_ = std::make_unique<kf::TF_PesquisaGlobal>();
            kf::F_PesquisaGlobal = pesquisa_.get();
        }
    }
    void TearDown() override
    {
        if (janela_)
            janela_->Free();
        kf::setMessageService(nullptr);
        if (pesquisa_) {
            kf::F_PesquisaGlobal = nullptr;
            pesquisa_.reset();
        }
        database_.reset();
        DatabaseTest::TearDown();
    }
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& abre(const char* origem = "C")
    {
        janela_ = kf::forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>();
        janela_->v_origem_processo = QString::fromLatin1(origem);
        janela_->SequencialTituloOrigem = 41002;
        janela_->hoje = [] { return QDate(2026, 12, 19); };
        janela_->show();
        return *janela_;
    }
    std::string gerados()
    {
        return scalar("SELECT coalesce(string_agg(t.sequencial_titulo_receber || ':' || t.numero_titulo, ','), '') "
                      "FROM kepra_fin.item_conversao_receber i JOIN kepra_fin.titulo_receber t "
                      "ON t.sequencial_titulo_receber = i.sequencial_titulo_destino "
                      "WHERE i.sequencial_titulo_origem = 41002 AND i.origem = 'B'");
    }

    std::unique_ptr<kf::db::Database> database_;
    std::unique_ptr<kf::TF_PesquisaGlobal> pesquisa_;
    kf::RecordingMessageService mensagens_;
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar* janela_ = nullptr;
};

TEST_F(BoletoComplementarTest, TheProposalSkipsATakenNumberAndTheWindowShowsTheSource)
{
    // Instalment 2 is taken by another title of the same company, client and species.
    exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
         "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, "
         "valor, codigo_banco, sequencial_conta_corrente, id_especie_cobranca) VALUES (41090, 41001, 41001, 41001, "
         "41001, 41001, '7002-2', DATE '2025-10-01', DATE '2025-12-14', 10, 341, 41002, 41002)");
    auto& j = abre();
    EXPECT_EQ(j.edtTitulo->Text(), QStringLiteral("7002-3"));
    EXPECT_TRUE(j.txtCliente->text().startsWith(QStringLiteral("41001 - "))) << j.txtCliente->text().toStdString();
    EXPECT_EQ(j.edtBanco->Text(), QStringLiteral("341"));
    EXPECT_EQ(j.edtContaCorrente->Text(), QStringLiteral("12345"));
    EXPECT_EQ(j.edtEspecieCobranca->Text(), QStringLiteral("41002"));
    // The source fell due before today: today is the proposed due date.
    EXPECT_EQ(j.edtDataVencimento->Date(), QDate(2026, 12, 19));
    EXPECT_EQ(j.B_Gravar->text(), QStringLiteral("&Gravar"));
    EXPECT_FALSE(j.b_imprime->isEnabled());
    EXPECT_FALSE(j.b_detalhe->isEnabled());
}

// The source's amounts are shown from their exact cents, half a cent up:
// 1024.215 is "1.024,22" and 1.005 "1,01", where a binary float rounds
// them down.
TEST_F(BoletoComplementarTest, TheValueIsShownFromItsExactCents)
{
    exec("CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_atualizado(p_chave numeric, p_data timestamp) "
         "RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT 1024.215 $$;"
         "CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_aberto(p_chave numeric) "
         "RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT 1.005 $$");
    auto& j = abre();
    EXPECT_EQ(j.txtValor->text(), QStringLiteral("1.024,22"));
    j.cxRadioGroupValor->SetItemIndex(0);
    j.cxRadioGroupValorClick(nullptr);
    EXPECT_EQ(j.txtValor->text(), QStringLiteral("1,01"));
}

TEST_F(BoletoComplementarTest, GravarMakesTheTitleAndDesfazerIsRefusedOnceItsBoletoWasPrinted)
{
    auto& j = abre("S");
    j.B_Gravar->click();
    const std::string gerado = gerados();
    ASSERT_NE(gerado, "");
    const std::string chave = gerado.substr(0, gerado.find(':'));
    EXPECT_EQ(gerado, chave + ":7002-2");
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.back().text,
              QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") + QString::fromStdString(chave));
    EXPECT_EQ(j.B_Gravar->text(), QStringLiteral("&Desfazer"));
    EXPECT_TRUE(j.b_imprime->isEnabled());

    // The read-only view shows the new title.
    QString numero, valor;
    j.exibeVisualiza = [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza& v) {
        numero = v.Campo(QStringLiteral("Número"))->text();
        valor = v.Campo(QStringLiteral("Chave"))->text();
        EXPECT_TRUE(v.Campo(QStringLiteral("Número"))->isReadOnly());
    };
    j.b_detalhe->click();
    EXPECT_EQ(numero, QStringLiteral("7002-2"));
    EXPECT_EQ(valor, QString::fromStdString(chave));

    exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, origem) "
         "VALUES (" + chave + ", 'b.pdf', now(), 'M')");
    mensagens_.answers = {kf::mrYes};
    j.B_Gravar->click();
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Operação não permitida o boleto já foi impresso!"));
    EXPECT_EQ(gerados(), gerado);

    exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = " + chave);
    mensagens_.answers = {kf::mrNo};
    j.B_Gravar->click();
    EXPECT_EQ(gerados(), gerado);
    mensagens_.answers = {kf::mrYes};
    j.B_Gravar->click();
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Conversão desfeita com sucesso!"));
    EXPECT_EQ(gerados(), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + chave), "0");
    EXPECT_EQ(j.B_Gravar->text(), QStringLiteral("&Gravar"));
    EXPECT_FALSE(j.b_imprime->isEnabled());
}

// The read-only view describes the new title's parties by code and name,
// its currency by its code, and its bank and account by the correspondent's
// when it has one.
TEST_F(BoletoComplementarTest, TheViewDescribesTheNewTitleByCodeAndName)
{
    auto& j = abre();
    j.B_Gravar->click();
    const std::string gerado = gerados();
    ASSERT_NE(gerado, "");
    const std::string chave = gerado.substr(0, gerado.find(':'));
    exec(R"(
      INSERT INTO kepra_fin.representante (codigo_representante, razao_social) VALUES (41077, 'Agente Sul');
      INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (41078, 'Vendas');
      INSERT INTO kepra_fin.indice (codigo_indice, descricao) VALUES (41079, 'Dólar');
    )");
    const auto mostra = [&] {
        std::map<QString, QString> campos;
        j.exibeVisualiza = [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza& v) {
            for (const char* c : {"Emitente", "Agente", "Objeto Custo", "Moeda", "Banco", "Conta Corrente"})
                campos[QString::fromUtf8(c)] = v.Campo(QString::fromUtf8(c))->text();
        };
        j.b_detalhe->click();
        return campos;
    };
    const std::map<QString, QString> sem = mostra();
    EXPECT_EQ(sem.at("Emitente"), QString());
    EXPECT_EQ(sem.at("Banco"), QStringLiteral("341 - ") + QString::fromStdString(scalar(
                                   "SELECT nome FROM kepra_fin.banco WHERE codigo_banco = 341")));
    exec("UPDATE kepra_fin.titulo_receber SET codigo_cliente_emitente = 41001, codigo_representante = 41077,"
         " codigo_objeto_custo = 41078, codigo_indice = 41079, banco_correspondente = 237,"
         " seq_conta_correspondente = 41001 WHERE sequencial_titulo_receber = " + chave);
    const std::map<QString, QString> com = mostra();
    EXPECT_EQ(com.at("Emitente"), QStringLiteral("41001 - Mercado Exemplo Ltda"));
    EXPECT_EQ(com.at("Agente"), QStringLiteral("41077 - Agente Sul"));
    EXPECT_EQ(com.at("Objeto Custo"), QStringLiteral("41078 - Vendas"));
    EXPECT_EQ(com.at("Moeda"), QStringLiteral("41079 - Dólar"));
    EXPECT_EQ(com.at("Banco"), QStringLiteral("237 - ") + QString::fromStdString(scalar(
                                   "SELECT nome FROM kepra_fin.banco WHERE codigo_banco = 237")));
    EXPECT_EQ(com.at("Conta Corrente"), QStringLiteral("0012345 - Cobrança Bradesco"));
}

TEST_F(BoletoComplementarTest, AnInvalidBankOrAccountStopsBeforeThePackage)
{
    struct Caso {
        const char* banco;
        const char* conta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"999", "12345", "Banco inválido! Verifique!"},
        {"237", "12345", "Número da conta inválido ou não pertence ao Banco! Verifique!"},
    };
    auto& j = abre();
    for (const Caso& c : casos) {
        j.edtBanco->SetText(QString::fromLatin1(c.banco));
        j.edtContaCorrente->SetText(QString::fromLatin1(c.conta));
        mensagens_.shown.clear();
        j.B_Gravar->click();
        ASSERT_FALSE(mensagens_.shown.empty()) << c.banco;
        EXPECT_EQ(mensagens_.shown.back().text, QString::fromUtf8(c.mensagem)) << c.banco;
        EXPECT_EQ(gerados(), "") << c.banco;
        EXPECT_EQ(j.B_Gravar->text(), QStringLiteral("&Gravar"));
    }
}

TEST_F(BoletoComplementarTest, PrintingANewTitleWithoutApprovalOpensNothing)
{
    auto& j = abre();
    // The new title on account 41001, whose species 41002 has no approval row.
    j.edtBanco->SetText(QStringLiteral("237"));
    j.edtContaCorrente->SetText(QStringLiteral("0012345"));
    j.v_sequencial_conta_corrente = 41001;
    j.B_Gravar->click();
    ASSERT_NE(gerados(), "");
    int dialogos = 0;
    j.exibeOpcoes = [&](kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto&) { ++dialogos; };
    mensagens_.shown.clear();
    j.b_imprime->click();
    EXPECT_EQ(dialogos, 0);
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_TRUE(mensagens_.shown.back().text.startsWith(
        QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 0012345")))
        << mensagens_.shown.back().text.toStdString();
    // On the approved account the options dialog opens for the new title.
    exec("UPDATE kepra_fin.titulo_receber SET sequencial_conta_corrente = 41002, codigo_banco = 341 "
         "WHERE sequencial_titulo_receber IN (SELECT sequencial_titulo_destino FROM kepra_fin.item_conversao_receber "
         "WHERE sequencial_titulo_origem = 41002)");
    double titulo = 0;
    j.exibeOpcoes = [&](kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        ++dialogos;
        titulo = d.SequencialTitulo;
    };
    j.b_imprime->click();
    EXPECT_EQ(dialogos, 1);
    const std::string gerado = gerados();
    EXPECT_EQ(QString::number(qint64(titulo)).toStdString(), gerado.substr(0, gerado.find(':')));
}

TEST_F(BoletoComplementarTest, ANewTitleOfAServiceAccountWithItsBoletoIsRegisteredAndItsBatchPrinted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pdf = "%PDF-1.4\n%%EOF\n";
    const QByteArray consulta = R"({"_dados":[{"situacao":"EMITIDO","idintegracao":"PB-9"}]})";
    kf::test::ServidorHttpTeste servidor({
        {200, R"({"_dados":{"_sucesso":[{"idintegracao":"PB-9"}],"_falha":[]}})"},
        {200, consulta},
        {200, R"({"_dados":{"protocolo":"P7"}})"},
        {200, pdf, "application/pdf"},
    });
    qputenv("TMPDIR", dir.path().toUtf8());
    qputenv("KF_BATCH", "1"); // the print is announced, not sent to a printer
    qputenv("KF_PLUGBOLETO_URL", servidor.url().toUtf8());
    qputenv("KF_PLUGBOLETO_ESPERA_LOTE_MS", "0");
    auto& j = abre();
    j.B_Gravar->click();
    const std::string gerado = gerados();
    ASSERT_NE(gerado, "");
    const std::string chave = gerado.substr(0, gerado.find(':'));
    exec("UPDATE kepra_fin.conta_corrente SET tipo_remessa = 'PA' WHERE sequencial_conta_corrente = 41002");
    exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, data_criacao, origem) "
         "VALUES (" + chave + ", 'b.pdf', now(), 'M')");
    j.b_imprime->click();
    qunsetenv("KF_PLUGBOLETO_URL");
    qunsetenv("KF_PLUGBOLETO_ESPERA_LOTE_MS");
    qunsetenv("KF_BATCH");
    qunsetenv("TMPDIR");

    const std::vector<kf::test::PedidoHttp> pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(pedidos[0].caminho, "/api/v1/boletos/lote");
    EXPECT_EQ(pedidos[1].caminho, "/api/v1/boletos?IdIntegracao=PB-9");
    EXPECT_EQ(pedidos[3].caminho, "/api/v1/boletos/impressao/lote/P7");
    EXPECT_EQ(scalar("SELECT id_integracao_plugboleto || ' ' || tipo_remessa FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = " + chave),
              "PB-9 PA");
    // The recorded boleto stays the only one; the batch print is the private folder's file.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = " + chave),
              "1");
    const QStringList pastas = QDir(dir.path()).entryList({QStringLiteral("keprafin-*")}, QDir::Dirs);
    ASSERT_EQ(pastas.size(), 1);
    QFile lote(QDir(dir.filePath(pastas.first())).filePath(QStringLiteral("TARVESINPlugBoleto.pdf")));
    ASSERT_TRUE(lote.open(QIODevice::ReadOnly));
    EXPECT_EQ(lote.readAll(), pdf);
}

// Plays the next lookup dialog once it is the active modal window: records
// the values of column `coluna` (1-based) of every listed row, then picks the
// row holding `escolha` there, or cancels when `escolha` is empty.
class RespondePesquisa {
public:
    RespondePesquisa(int coluna, QString escolha) : coluna_(coluna), escolha_(std::move(escolha))
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { responde(); });
        timer_.start();
    }
    ~RespondePesquisa() { timer_.stop(); }
    QStringList listados;
    bool aberta = false;

private:
    void responde()
    {
        auto* p = qobject_cast<kf::TF_PesquisaGlobal*>(QApplication::activeModalWidget());
        if (!p)
            return;
        timer_.stop();
        aberta = true;
        kf::db::Query& lista = *p->Query;
        for (lista.First(); !lista.Eof(); lista.Next())
            listados << lista.Fields(coluna_ - 1).AsString();
        for (lista.First(); !lista.Eof(); lista.Next())
            if (!escolha_.isEmpty() && lista.Fields(coluna_ - 1).AsString() == escolha_) {
                p->B_OKClick(p->B_OK);
                return;
            }
        p->B_CancelaClick(p->B_Cancela);
    }
    int coluna_;
    QString escolha_;
    QTimer timer_;
};

// F3 in each code edit opens its lookup; the pick is written into the edit
// and the edit's exit fills the description (a "CO" species also takes its
// bank and locks it).
TEST_F(BoletoComplementarTest, F3OpensTheEditsLookupAndThePickRunsItsExit)
{
    exec("INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (41090, 'Receitas', 'R'), "
         "(41091, 'Despesas', 'D')");
    exec("INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES "
         "(41090, 'Receita de serviços', 41090), (41091, 'Compra de gado', 41091)");
    exec("UPDATE kepra_fin.especie_cobranca SET codigo_banco = 341 WHERE id_especie_cobranca = 41002");
    auto& j = abre();
    struct Caso {
        kf::forms::TEdit* edit;
        int coluna;
        const char* escolha;
        QLabel* descricao;
        const char* esperada;
    };
    const Caso casos[] = {
        {j.edtBanco, 2, "104", j.txtDescricaoBanco, "Caixa"},
        {j.edtContaContabil, 2, "41090", j.txtDescricaoContaContabil, "Receita de serviços"},
        {j.edtEspecieCobranca, 1, "41002", j.txtDescricaoEspecieCobranca, "Cobrança Itaú"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escolha);
        RespondePesquisa resposta(c.coluna, QString::fromLatin1(c.escolha));
        QTest::keyClick(c.edit, Qt::Key_F3);
        EXPECT_TRUE(resposta.aberta);
        EXPECT_TRUE(resposta.listados.contains(QString::fromLatin1(c.escolha)));
        EXPECT_EQ(c.edit->Text(), QString::fromLatin1(c.escolha));
        EXPECT_EQ(c.descricao->text(), QString::fromUtf8(c.esperada));
        if (c.edit == j.edtContaContabil) // only financial revenue accounts are listed
            EXPECT_FALSE(resposta.listados.contains(QStringLiteral("41091")));
    }
    // The "CO" species put its bank back and locked it: F3 on the bank opens nothing.
    EXPECT_EQ(j.edtBanco->Text(), QStringLiteral("341"));
    EXPECT_FALSE(j.btnBanco->isEnabled());
    RespondePesquisa nenhuma(2, QStringLiteral("104"));
    QTest::keyClick(j.edtBanco, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_FALSE(nenhuma.aberta);
    EXPECT_EQ(j.edtBanco->Text(), QStringLiteral("341"));
}

// An account number that two accounts of the bank share opens the account
// lookup after the warning; with local companies only the accounts of the
// title's local company and of the companies it is a branch of count, listed
// or not, so one such account is taken without asking.
TEST_F(BoletoComplementarTest, ASharedAccountNumberOpensTheLookupWithinTheLocalCompany)
{
    exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (41090, 'Outra Empresa')");
    exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, "
         "sequencial_agencia, numero_conta, nome) VALUES (41091, 41001, 341, 41002, '12345', 'Itaú Segunda'), "
         "(41092, 41090, 341, 41002, '12345', 'Itaú Matriz')");
    const QString aviso = QStringLiteral("Existem várias contas correntes com o número informado..\r Informe a conta "
                                         "corrente desejada na pesquisa a seguir!");
    struct Caso {
        const char* nome;
        int local;
        bool filial;       // 41001 a branch of 41090
        bool semSegunda;   // 41091 removed
        const char* escolha; // the ID picked; empty: cancelled
        QStringList listados; // by account name; empty: no lookup
        double conta;
        const char* numero;
    };
    const Caso casos[] = {
        {"every company", 0, false, false, "41092", {"41002", "41092", "41091"}, 41092, "12345"},
        {"local company, cancelled", 1, false, false, "", {"41002", "41091"}, 0, ""},
        {"local company and its head", 1, true, false, "41091", {"41002", "41092", "41091"}, 41091, "12345"},
        {"one account of the local company", 1, false, true, "", {}, 41002, "12345"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE kepra.config_kepra SET utiliza_empresa_local = " + std::to_string(c.local));
        exec("DELETE FROM kepra_fis.filial WHERE codigo_empresa = 41090");
        if (c.filial)
            exec("INSERT INTO kepra_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (41090, 41001)");
        if (c.semSegunda)
            exec("UPDATE kepra_fin.conta_corrente SET numero_conta = '99' WHERE sequencial_conta_corrente = 41091");
        if (janela_) {
            janela_->Free();
            janela_ = nullptr;
        }
        auto& j = abre();
        mensagens_.shown.clear();
        j.edtContaCorrente->SetText(QStringLiteral("12345"));
        RespondePesquisa resposta(5, QString::fromLatin1(c.escolha));
        j.edtContaCorrenteExit(j.edtContaCorrente);
        QApplication::processEvents();
        EXPECT_EQ(resposta.aberta, !c.listados.isEmpty());
        EXPECT_EQ(resposta.listados, c.listados);
        EXPECT_EQ(!mensagens_.shown.empty() && mensagens_.shown.front().text == aviso, !c.listados.isEmpty());
        EXPECT_EQ(j.v_sequencial_conta_corrente, c.conta);
        EXPECT_EQ(j.edtContaCorrente->Text(), QString::fromLatin1(c.numero));
    }
}

// With local companies, saving on an account of another company is refused
// before the package runs.
TEST_F(BoletoComplementarTest, GravarRefusesAnAccountOutsideTheLocalCompany)
{
    exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (41090, 'Outra Empresa')");
    exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, "
         "sequencial_agencia, numero_conta, nome) VALUES (41092, 41090, 341, 41002, '777', 'Itaú Matriz')");
    for (const int local : {1, 0}) {
        SCOPED_TRACE(local);
        exec("UPDATE kepra.config_kepra SET utiliza_empresa_local = " + std::to_string(local));
        if (janela_) {
            janela_->Free();
            janela_ = nullptr;
        }
        auto& j = abre();
        j.edtContaCorrente->SetText(QStringLiteral("777"));
        j.v_sequencial_conta_corrente = 41092;
        mensagens_.shown.clear();
        j.B_Gravar->click();
        ASSERT_FALSE(mensagens_.shown.empty());
        if (local == 1) {
            EXPECT_EQ(mensagens_.shown.back().text,
                      QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"));
            EXPECT_EQ(gerados(), "");
        } else {
            EXPECT_TRUE(mensagens_.shown.back().text.startsWith(QStringLiteral("Conversão realizada com sucesso!")))
                << mensagens_.shown.back().text.toStdString();
            EXPECT_NE(gerados(), "");
        }
    }
}

} // namespace
