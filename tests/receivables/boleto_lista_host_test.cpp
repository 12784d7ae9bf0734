// kepra-host boleto-lista on the demo data, in the host's process: a title
// issued through the options dialog with the command's values (its record
// printed, exit 0), a non-collection title refused as its inconsistency
// (exit 1) and bad usage (exit 2); the base date the server's unless given;
// a title its boleto button refuses not done; a "PA" title registered through the
// boleto service on a loopback server, and refused while no service is set;
// kepra-host boleto-complemento making a complementary title through the
// detail's boleto tab and its window, and a substitute one refused; a title
// whose boleto is reprinted counted done, and a layout divergence bringing
// the divergence report as a PDF; a JSON answer to the download storing
// nothing.
#include "db_fixture.h"
#include "servidor_http.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BoletoListaHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args, const std::map<QString, QString>& extra = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [nome, valor] : extra)
            env.insert(nome, valor);
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("TMPDIR", dir_.path());
        env.insert("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir_;
};

TEST_F(BoletoListaHostTest, IssuesRefusesAndChecksItsUsage)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec(R"(
      INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (41009, 'DE', 'Depósito');
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
        codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento,
        valor, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
      VALUES (41006, 41001, 41001, 41001, 41001, 41001, '7006/1', DATE '2025-10-01', current_date + 20, 150, 341,
              41002, 41009, 'A');
    )");
    const Saida ok = roda({"boleto-lista", "--titulos", "41002", "--imprime", "--justificativa", "lote pelo host"});
    EXPECT_EQ(ok.codigo, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.startsWith("41002 boleto ")) << ok.out.toStdString();
    EXPECT_EQ(scalar("SELECT justificativa FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002"),
              "lote pelo host");

    const Saida recusa = roda({"boleto-lista", "--titulos", "41006", "--visualiza", "--justificativa", "lote pelo host"});
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_EQ(recusa.out.trimmed(),
              "41006 inconsistencia Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");

    const Saida uso = roda({"boleto-lista", "--titulos", "41002"});
    EXPECT_EQ(uso.codigo, 2);
    EXPECT_TRUE(uso.err.startsWith("uso: kepra-host boleto-lista")) << uso.err.toStdString();
}

// The base date reaches the dialog only with --data; without it the dialog
// keeps its own, the server's date, here a day or two after the host's own
// clock. Under option 2 a title past due takes no base date before the
// server's today.
TEST_F(BoletoListaHostTest, TheBaseDateIsTheServersUnlessGiven)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::map<QString, QString> relogios = {{"TZ", "Etc/GMT+12"}, {"KF_TIMEZONE", "Etc/GMT-14"}};
    struct Caso {
        QStringList data;
        int codigo;
        QString saida; // the start of its output
    };
    const Caso casos[] = {
        {{"--data", "01/01/2020"}, 1,
         QStringLiteral("41002 inconsistencia A Data Base não pode ser menor que a data corrente!")},
        {{}, 0, QStringLiteral("41002 boleto ")},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        const Saida s = roda(QStringList{"boleto-lista", "--titulos", "41002", "--imprime", "--opcao", "2",
                                         "--justificativa", "lote pelo host"} +
                                 c.data,
                             relogios);
        EXPECT_EQ(s.codigo, c.codigo) << c.data.join(' ').toStdString() << s.err.toStdString();
        EXPECT_TRUE(s.out.startsWith(c.saida)) << s.out.toStdString();
    }
}

// A title whose "Atualizar" its own enabling refuses (a supplier code) is
// not done: its refusal is printed and the run exits 1, the other title
// issued.
TEST_F(BoletoListaHostTest, ATitleTheBoletoButtonRefusesIsNotDone)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec("UPDATE kepra_fin.titulo_receber SET supplier_codigo_autorizacao = 'AUT-9' WHERE sequencial_titulo_receber = 41002;"
         "INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
         "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, "
         "codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao) VALUES (41007, 41001, 41001, "
         "41001, 41001, 41001, '7007/1', DATE '2025-10-01', current_date + 20, 150, 341, 41002, 41002, 'A')");
    const Saida s = roda({"boleto-lista", "--titulos", "41002,41007", "--imprime", "--justificativa", "lote pelo host"});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains("41002 inconsistencia Não é permitido gerar boleto de título com código de autorização "
                               "Supplier! Somente é permitido visualizar e enviar o boleto."))
        << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QRegularExpression(QStringLiteral("^41007 boleto "), QRegularExpression::MultilineOption)))
        << s.out.toStdString();
}

TEST_F(BoletoListaHostTest, TheComplementaryWindowMakesTheNewTitleAndTheSubstituteIsRefused)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida feito = roda({"boleto-complemento", "--titulo", "42102", "--complementar", "--numero", "7102/2"});
    ASSERT_EQ(feito.codigo, 0) << feito.err.toStdString();
    const std::string novo = scalar("SELECT sequencial_titulo_destino FROM kepra_fin.item_conversao_receber "
                                    "WHERE sequencial_titulo_origem = 42102 AND origem = 'B'");
    ASSERT_FALSE(novo.empty());
    EXPECT_EQ(feito.out.trimmed().toStdString(), "42102 " + novo + " 7102/2");
    EXPECT_TRUE(feito.err.contains("Conversão realizada com sucesso! Gerado a Chave " + QString::fromStdString(novo)))
        << feito.err.toStdString();
    // The updated value of the source (its open 600,00) became the new title's.
    EXPECT_EQ(scalar("SELECT valor > 0 FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + novo), "t");

    const Saida recusa = roda({"boleto-complemento", "--titulo", "42102", "--substituir"});
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_TRUE(recusa.err.contains("Operação não permitida porque o título já possui histórico de recebimento. "
                                    "Por favor utilize a opção Complementar!"))
        << recusa.err.toStdString();
    // The demo loads again over what the window made.
    EXPECT_EQ(roda({"db", "demo"}).codigo, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + novo), "0");

    EXPECT_EQ(roda({"boleto-complemento", "--titulo", "42102"}).codigo, 2);
}

TEST_F(BoletoListaHostTest, APaTitleGoesThroughTheBoletoServiceOnlyWhenItIsConfigured)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QStringList args = {"boleto-lista", "--titulos", "42101", "--visualiza", "--justificativa", "registro pelo serviço"};

    const Saida semServico = roda(args);
    EXPECT_EQ(semServico.codigo, 1);
    EXPECT_EQ(semServico.out.trimmed(), "42101 inconsistencia O serviço de registro de boletos não está disponível.");

    const QByteArray pdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    const QByteArray consulta = R"({"_dados":[{"situacao":"EMITIDO","idintegracao":"PB-42101"}]})";
    kf::test::ServidorHttpTeste servidor({
        {200, R"({"_dados":{"_sucesso":[{"idintegracao":"PB-42101"}],"_falha":[]}})"},
        {200, consulta},
        {200, R"({"_dados":{"protocolo":"P1"}})"},
        {200, pdf, "application/pdf"},
        {200, consulta},
        {200, R"({"_dados":{"protocolo":"P2"}})"},
        {200, pdf, "application/pdf"},
    });
    const Saida ok = roda(args, {{"KF_PLUGBOLETO_URL", servidor.url()},
                                 {"KF_PLUGBOLETO_CNPJ_SH", "11222333000181"},
                                 {"KF_PLUGBOLETO_TOKEN_SH", "0123456789abcdef0123456789abcdef"},
                                 {"KF_PLUGBOLETO_CNPJ_CEDENTE", "44555666000172"},
                                 {"KF_PLUGBOLETO_ESPERA_BOLETO_MS", "0"},
                                 {"KF_PLUGBOLETO_ESPERA_LOTE_MS", "0"}});
    ASSERT_EQ(ok.codigo, 0) << ok.err.toStdString() << ok.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^42101 boleto \\d+ pb_\\d\\d-\\d\\d-\\d{4}_PB-42101\\.pdf$"),
                                   QRegularExpression::MultilineOption)
                    .match(ok.out)
                    .hasMatch())
        << ok.out.toStdString();

    const std::vector<kf::test::PedidoHttp> pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 7u);
    const std::pair<const char*, const char*> esperados[] = {
        {"POST", "/api/v1/boletos/lote"},
        {"GET", "/api/v1/boletos?IdIntegracao=PB-42101"},
        {"POST", "/api/v1/boletos/impressao/lote"},
        {"GET", "/api/v1/boletos/impressao/lote/P1"},
        {"GET", "/api/v1/boletos?IdIntegracao=PB-42101"},
        {"POST", "/api/v1/boletos/impressao/lote"},
        {"GET", "/api/v1/boletos/impressao/lote/P2"},
    };
    for (size_t i = 0; i < pedidos.size(); ++i) {
        EXPECT_EQ(pedidos[i].metodo, esperados[i].first) << i;
        EXPECT_EQ(pedidos[i].caminho, esperados[i].second) << i;
    }
    // The registration: the settings' headers, the title's nosso número (given
    // by the package first), its value and the observation's message lines.
    const kf::test::PedidoHttp& inclusao = pedidos[0];
    EXPECT_EQ(inclusao.cabecalhos.at("cnpj-sh"), "11222333000181");
    EXPECT_EQ(inclusao.cabecalhos.at("token-sh"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(inclusao.cabecalhos.at("cnpj-cedente"), "44555666000172");
    const std::string nossoNumero =
        scalar("SELECT numero_titulo_banco FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 42101");
    ASSERT_FALSE(nossoNumero.empty());
    EXPECT_TRUE(inclusao.corpo.contains("\"TituloNossoNumero\":\"" + QByteArray::fromStdString(nossoNumero) + "\""))
        << inclusao.corpo.toStdString();
    EXPECT_TRUE(inclusao.corpo.contains("\"TituloValor\":\"1.234,50\"")) << inclusao.corpo.toStdString();
    EXPECT_TRUE(inclusao.corpo.contains("\"TituloMensagem01\":\"Pagavel em qualquer banco.\""))
        << inclusao.corpo.toStdString();
    EXPECT_TRUE(inclusao.corpo.contains("\"TituloMensagem02\":\"Multa de R$ 24,69 apos o vencimento.\""))
        << inclusao.corpo.toStdString();
    EXPECT_EQ(pedidos[2].corpo, R"({"Boletos":["PB-42101"],"TipoImpressao":0})");

    EXPECT_EQ(scalar("SELECT id_integracao_plugboleto || ' ' || tipo_remessa FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = 42101"),
              "PB-42101 PA");
    EXPECT_EQ(scalar("SELECT justificativa || ' ' || origem || ' ' || valor_boleto || ' ' || length(boleto_impresso) "
                     "FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 42101"),
              "registro pelo serviço M 1234.50 " + std::to_string(pdf.size()));
    // The batch print is the private folder's file, opened.
    const QRegularExpressionMatch lote =
        QRegularExpression(QStringLiteral("^arquivo (.*/TARVESINPlugBoleto\\.pdf)$"), QRegularExpression::MultilineOption)
            .match(ok.out);
    ASSERT_TRUE(lote.hasMatch()) << ok.out.toStdString();
    EXPECT_TRUE(lote.captured(1).startsWith(dir_.path() + QStringLiteral("/keprafin-"))) << lote.captured(1).toStdString();
    QFile arquivo(lote.captured(1));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), pdf);
}

// The service's download answered with JSON instead of the PDF: the title
// gets the failure as its inconsistency and keeps no boleto record, and no
// file is left in the private folder.
TEST_F(BoletoListaHostTest, AJsonDownloadStoresNothing)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    kf::test::ServidorHttpTeste servidor({
        {200, R"({"_dados":{"_sucesso":[{"idintegracao":"PB-42101"}],"_falha":[]}})"},
        {200, R"({"_dados":[{"situacao":"EMITIDO","idintegracao":"PB-42101"}]})"},
        {200, R"({"_dados":{"protocolo":"P1"}})"},
        {200, R"({"_dados":"Impress\u00e3o indispon\u00edvel"})"},
    });
    const Saida s = roda({"boleto-lista", "--titulos", "42101", "--visualiza", "--justificativa", "registro pelo serviço"},
                         {{"KF_PLUGBOLETO_URL", servidor.url()},
                          {"KF_PLUGBOLETO_ESPERA_BOLETO_MS", "0"},
                          {"KF_PLUGBOLETO_ESPERA_LOTE_MS", "0"}});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(),
              "42101 inconsistencia A resposta do serviço de registro de boletos não é um documento PDF.");
    EXPECT_EQ(servidor.pedidos().size(), 4u);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 42101"), "0");
    for (const QString& pasta : QDir(dir_.path()).entryList({QStringLiteral("keprafin-*")}, QDir::Dirs))
        EXPECT_EQ(QDir(dir_.filePath(pasta)).entryList(QDir::Files), QStringList{}) << pasta.toStdString();
}

// A title holding a boleto already is reprinted (after a new title showed
// the options dialog) and counted done; a title diverging from the approved
// layout is refused and the divergence report comes as a PDF.
TEST_F(BoletoListaHostTest, AReprintCountsAsDoneAndADivergenceBringsItsReport)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"boleto-lista", "--titulos", "41002", "--imprime", "--justificativa", "lote pelo host"}).codigo, 0);
    // A new open title of the demo's client on a bank's account and species.
    const auto novoTitulo = [this](const std::string& chave, const std::string& banco, const std::string& conta) {
        exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,"
             " codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento,"
             " valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)"
             " VALUES (" + chave + ", 41001, 41001, 41001, 41001, 41001, '" + chave + "/1', DATE '2025-10-01',"
             " current_date + 20, 150, 2, 0.1, " + banco + ", " + conta + ", " + conta + ", 'A')");
    };
    novoTitulo("41007", "341", "41002");
    const Saida reimpressao =
        roda({"boleto-lista", "--titulos", "41007,41002", "--imprime", "--justificativa", "lote pelo host"});
    EXPECT_EQ(reimpressao.codigo, 0) << reimpressao.err.toStdString() << reimpressao.out.toStdString();
    EXPECT_TRUE(reimpressao.out.contains(QRegularExpression(QStringLiteral("^41007 boleto \\d+ "),
                                                            QRegularExpression::MultilineOption)))
        << reimpressao.out.toStdString();
    EXPECT_TRUE(reimpressao.out.contains(QStringLiteral("\n41002 boleto reimpresso\n"))) << reimpressao.out.toStdString();
    EXPECT_FALSE(reimpressao.out.contains(QStringLiteral("divergencias ")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002"), "1");

    // The account in homologation records its key with its first boleto;
    // approved, then a setting of the boleto changes: the next title diverges.
    ASSERT_EQ(roda({"boleto-lista", "--titulos", "41001", "--imprime", "--justificativa", "lote pelo host"}).codigo, 0);
    exec("UPDATE kepra_fin.homologacao_boleto SET homologado = 1 WHERE sequencial_conta_corrente = 41001");
    exec("UPDATE kepra_fin.carteira SET dias_protesto = 7 WHERE codigo_carteira = 'D41A'");
    novoTitulo("41008", "237", "41001");
    const Saida divergente =
        roda({"boleto-lista", "--titulos", "41008", "--imprime", "--justificativa", "lote pelo host"});
    EXPECT_EQ(divergente.codigo, 1);
    EXPECT_TRUE(divergente.out.contains(
        QStringLiteral("41008 inconsistencia Chave inválida! Não é possível gerar o boleto porque a parametrização "
                       "homologada foi alterada!")))
        << divergente.out.toStdString();
    const QRegularExpressionMatch relatorio =
        QRegularExpression(QStringLiteral("^divergencias (.*/DivergenciaHomologacao\\.pdf)$"),
                           QRegularExpression::MultilineOption)
            .match(divergente.out);
    ASSERT_TRUE(relatorio.hasMatch()) << divergente.out.toStdString();
    EXPECT_TRUE(relatorio.captured(1).startsWith(dir_.path() + QStringLiteral("/keprafin-")));
    QFile pdf(relatorio.captured(1));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
}

} // namespace
