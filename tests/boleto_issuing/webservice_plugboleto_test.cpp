// The boleto-registration client against a loopback HTTP server the test
// starts: what goes on the wire (headers, ordered fields, ANSI body, message
// lines) and how each answer code ends up in the log, the messages and the
// identifier store.
#include "boleto_issuing/webservice_plugboleto.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "servidor_http.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextEdit>

#include <map>

namespace {

using namespace kf::boleto_issuing;

using Pedido = kf::test::PedidoHttp;

class PlugBoletoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kf::ConstroiListasCamposJSON();
        kf::setMessageService(&mensagens_);
        config_.urlApi = servidor_.url();
        config_.cnpjSoftwareHouse = QStringLiteral("11222333000181");
        config_.tokenSoftwareHouse = QStringLiteral("0123456789abcdef0123456789abcdef");
        config_.cnpjCedente = QStringLiteral("44555666000172");
        config_.esperaBoletoMs = 0;
        config_.esperaLoteMs = 0;
    }
    void TearDown() override { kf::setMessageService(nullptr); }

    static QVariantMap linha(const QString& nossoNumero)
    {
        return {{QStringLiteral("NUMERO_TITULO_BANCO"), nossoNumero},
                {QStringLiteral("NOME_CLIENTE"), QStringLiteral("JOSÉ ÁLVARES")},
                {QStringLiteral("VALOR"), 1234.5},
                {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("10/01/2027")},
                {QStringLiteral("CODIGO_BANCO"), QStringLiteral("341")}};
    }

    kf::test::ServidorHttpTeste servidor_;
    ConfiguracaoPlugBoleto config_;
    kf::RecordingMessageService mensagens_;
};

TEST(PlugBoletoTexto, EscapesMoneyAndAscii)
{
    EXPECT_EQ(TrocaEscapesUnicode(QStringLiteral("a\\u00e7b\\u00C1\\u12 c\\uzzzz")), QStringLiteral("açbÁ\\u12 c\\uzzzz"));
    // The text stays JSON: escaped backslashes and quotes pass whole, and a
    // character JSON takes only escaped stays an escape of the rule's code.
    const std::vector<std::pair<const char*, const char*>> escapes{
        {R"("x\\u00e1")", R"("x\\u00e1")"},   // a backslash, then plain text
        {R"("\u0022\"")", R"("\u0022\"")"},
        {R"("\u1222")", R"("\u0022")"},       // the last two digits: a quote
        {R"("\u005C\u000a")", R"("\u005c\u000a")"},
        {R"("\u20ac\u0041")", "\"\u00acA\""},  // Latin-1 by the last two digits
    };
    for (const auto& [de, para] : escapes)
        EXPECT_EQ(TrocaEscapesUnicode(QString::fromUtf8(de)), QString::fromUtf8(para)) << de;
    EXPECT_EQ(FormataCentavos(123450), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormataCentavos(-5), QStringLiteral("-0,05"));
    const std::vector<std::pair<double, const char*>> moedas{
        {1234.5, "1.234,50"}, {0, "0,00"}, {999.999, "1.000,00"}, {1234567.01, "1.234.567,01"}, {-12.3, "-12,30"}};
    for (const auto& [valor, texto] : moedas)
        EXPECT_EQ(FormataMoeda(valor), QString::fromLatin1(texto)) << valor;
    EXPECT_EQ(TextoAscii(QStringLiteral("Atenção à multa: ÁÉÍÕÜ")), QStringLiteral("Atencao a multa: AEIOU"));
}

TEST(PlugBoletoTexto, SettingsAndStoredName)
{
    const std::vector<std::pair<const char*, const char*>> env{
        {"KF_CONFIG", "/nonexistent/keprafin.ini"}, {"KF_PLUGBOLETO_URL", "http://127.0.0.1:1"}, {"KF_PLUGBOLETO_CNPJ_SH", "11222333000181"},
        {"KF_PLUGBOLETO_TOKEN_SH", "ab"}, {"KF_PLUGBOLETO_CNPJ_CEDENTE", "44555666000172"},
        {"KF_PLUGBOLETO_ESPERA_BOLETO_MS", "0"}, {"KF_PLUGBOLETO_ESPERA_LOTE_MS", "x"}};
    for (const auto& [nome, valor] : env)
        qputenv(nome, valor);
    const ConfiguracaoPlugBoleto c = ConfiguracaoDasDefinicoes();
    for (const auto& [nome, valor] : env)
        qunsetenv(nome);
    EXPECT_EQ(c.urlApi, QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(c.urlDownload, c.urlApi);
    EXPECT_EQ(c.cnpjSoftwareHouse, QStringLiteral("11222333000181"));
    EXPECT_EQ(c.tokenSoftwareHouse, QStringLiteral("ab"));
    EXPECT_EQ(c.cnpjCedente, QStringLiteral("44555666000172"));
    EXPECT_EQ(c.esperaBoletoMs, 0);
    EXPECT_EQ(c.esperaLoteMs, 6000); // not a number: the default

    EXPECT_EQ(NomeArquivoBoleto(QDate(2027, 1, 9), QStringLiteral("Ab-1_2")), QStringLiteral("pb_09-01-2027_Ab-1_2.pdf"));
    EXPECT_EQ(NomeArquivoBoleto(QDate(2027, 1, 9), QStringLiteral("../x/é y")), QStringLiteral("pb_09-01-2027_xy.pdf"));
}

TEST(PlugBoletoTexto, MessageLinesFromTheObservation)
{
    kf::boleto_issuing::DadosObservacao dados;
    dados.centavosMulta = 1250;
    dados.diasProtesto = 0;
    const QString obs = SubstituiMarcadores(
        QStringLiteral("Não receber após o vencimento.\r\n Multa de R$ <valor_multa> após o vencimento.<dias protesto> resto"),
        dados);
    EXPECT_EQ(LinhasMensagem(obs), (QStringList{QStringLiteral("Nao receber apos o vencimento."),
                                                QStringLiteral("Multa de R$ 12,50 apos o vencimento.")}));
    EXPECT_TRUE(LinhasMensagem(QStringLiteral("sem ponto final")).isEmpty());

    dados.centavosAbatimento = 300;
    dados.diasProtesto = 5;
    dados.numeroNota = QStringLiteral("123");
    EXPECT_EQ(SubstituiMarcadores(QStringLiteral("NF <numero nota>.<valor abatimento>.<dias protesto>."), dados),
              QStringLiteral("NF 123. Conceder Abatimento de R$3,00 sobre o Valor do Título."
                             "Sujeito a Protesto após 5 dias do Vencimento."));
    // The abatement groups thousands (",0.00"), the fine does not ("####0.00").
    dados.centavosAbatimento = 123450;
    dados.centavosMulta = 123450;
    EXPECT_EQ(SubstituiMarcadores(QStringLiteral("<valor abatimento>|<valor_multa>"), dados),
              QStringLiteral(" Conceder Abatimento de R$1.234,50 sobre o Valor do Título|1234,50"));

    const QStringList longas = LinhasMensagem(QString(100, QLatin1Char('x')) + QStringLiteral(".") + QString(10, QLatin1Char('.')));
    ASSERT_EQ(longas.size(), 8);
    EXPECT_EQ(longas.at(0), QString(70, QLatin1Char('x')));
}

TEST(PlugBoletoTexto, BoletoObjectKeepsTheMapOrderAndDefaults)
{
    kf::ConstroiListasCamposJSON();
    QVariantMap l{{QStringLiteral("VALOR"), 1234.5},
                  {QStringLiteral("NOME_CLIENTE"), QStringLiteral("ÁGUA CLARA")},
                  {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("10/01/2027")}};
    const QByteArray texto = MontaBoleto(l, *kf::ListaCamposTitulo(), {QStringLiteral("Linha um."), QString(), QStringLiteral("Tres.")});
    // Field names in the order written.
    QStringList nomes;
    for (auto it = QRegularExpression(QStringLiteral("\"(\\w+)\":")).globalMatch(QString::fromUtf8(texto)); it.hasNext();)
        nomes << it.next().captured(1);
    ASSERT_EQ(nomes.size(), 58 + 2);
    EXPECT_EQ(nomes.first(), QStringLiteral("TituloLocalPagamento"));
    EXPECT_EQ(nomes.at(57), QStringLiteral("TituloTipoCobranca"));
    EXPECT_EQ(nomes.mid(58), (QStringList{QStringLiteral("TituloMensagem01"), QStringLiteral("TituloMensagem03")}));
    const QJsonObject o = QJsonDocument::fromJson(texto).object();
    EXPECT_EQ(o.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(o.value(QStringLiteral("SacadoNome")).toString(), QStringLiteral("AGUA CLARA"));
    EXPECT_EQ(o.value(QStringLiteral("SacadoEnderecoNumero")).toString(), QString());
    EXPECT_EQ(o.value(QStringLiteral("TituloDataVencimento")).toString(), QStringLiteral("10/01/2027"));

    // Without TIPO_IMPRESSAO_PLUGBOLETO the print request asks for kind 0.
    const QJsonObject impressao =
        QJsonDocument::fromJson(MontaImpressaoLote(l, *kf::ListaCamposImpressao(), {QStringLiteral("id1")})).object();
    EXPECT_EQ(impressao.value(QStringLiteral("TipoImpressao")).toInt(-1), 0);
    EXPECT_EQ(impressao.value(QStringLiteral("Boletos")).toArray(), QJsonArray{QStringLiteral("id1")});
}

// A row read from a dataset (numbers exact, dates as date and time): each
// kind writes the column's value its own way.
TEST(PlugBoletoTexto, EachKindWritesTheColumnsExactValue)
{
    using kf::TJSONTipoCampo;
    const QVariant data = QDateTime(QDate(2027, 1, 10), QTime(0, 0));
    const QVariant comHora = QDateTime(QDate(2027, 1, 10), QTime(8, 5, 9));
    const QVariant dinheiro = QVariant::fromValue(NumeroExato{QStringLiteral("1234,5"), 123450});
    const QVariant fracao = QVariant::fromValue(NumeroExato{QStringLiteral("0,035"), 4});
    struct Caso {
        TJSONTipoCampo tipo;
        QVariant valor;
        QJsonValue esperado;
    };
    const std::vector<Caso> casos{
        {TJSONTipoCampo::tpString, data, QStringLiteral("10/01/2027")},
        {TJSONTipoCampo::tpString, comHora, QStringLiteral("10/01/2027 08:05:09")},
        {TJSONTipoCampo::tpString, dinheiro, QStringLiteral("1234,5")},
        {TJSONTipoCampo::tpString, 12.5, QStringLiteral("12,5")},
        {TJSONTipoCampo::tpDate, data, QStringLiteral("10-01-2027")},
        {TJSONTipoCampo::tpDate, QVariant(QMetaType(QMetaType::QDateTime)), QJsonValue::Null},
        {TJSONTipoCampo::tpDateTime, comHora, QStringLiteral("10-01-2027T08:05:09.000")},
        {TJSONTipoCampo::tpNumeric, fracao, QStringLiteral("0,035")},
        {TJSONTipoCampo::tpNumeric, qlonglong(7), 7},
        {TJSONTipoCampo::tpInteger, dinheiro, 1235},
        {TJSONTipoCampo::tpMoney, dinheiro, QStringLiteral("1.234,50")},
        {TJSONTipoCampo::tpMoney, fracao, QStringLiteral("0,04")},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        kf::ListaCamposJSON mapa;
        mapa.Add(QStringLiteral("C"), std::make_unique<kf::TDeDadosParaJSON>(QStringLiteral("C"), QStringLiteral("Campo"),
                                                                             casos[i].tipo));
        const QJsonObject o = QJsonDocument::fromJson(MontaBoleto({{QStringLiteral("C"), casos[i].valor}}, mapa, {})).object();
        EXPECT_EQ(o.value(QStringLiteral("Campo")), casos[i].esperado) << i;
    }
}

// Bodies in Windows-1252; an answer with an escaped or a UTF-8 accent is read.
TEST_F(PlugBoletoTest, AnsiBodiesAndAccentedAnswers)
{
    const std::vector<QByteArray> respostas{
        R"({"_dados":{"_sucesso":[{"idintegracao":"PB-\u00e1","situacao":"Inclus\u00e3o"}],"_falha":[]}})",
        "{\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"PB-\xC3\xA1\"}],\"_falha\":[]}}",
    };
    for (const QByteArray& resposta : respostas) {
        servidor_.defineRespostas({{200, resposta}});
        servidor_.limpaPedidos();
        ClientePlugBoleto cliente(config_);
        QVariantMap l = linha(QStringLiteral("9"));
        l.insert(QStringLiteral("NOME_CLIENTE"), QStringLiteral("ÁGUA €1 – “X” ‘y’ Ω"));
        QStringList gravados;
        const ResultadoInclusao r = IncluiBoletos(cliente, {{l, {}}}, *kf::ListaCamposTitulo(),
                                                  [&](const QString& id, const QVariantMap&) { gravados << id; }, nullptr);
        EXPECT_EQ(r.incluidos, 1) << resposta.constData();
        EXPECT_EQ(gravados, QStringList{QStringLiteral("PB-á")});
        EXPECT_TRUE(r.recusas.isEmpty());
        ASSERT_EQ(servidor_.pedidos().size(), 1u);
        EXPECT_TRUE(servidor_.pedidos().at(0).corpo.contains("\"AGUA \x80" "1 \x96 \x93X\x94 \x91y\x92 ?\""))
            << servidor_.pedidos().at(0).corpo.toStdString();
    }
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(PlugBoletoTest, RegistersWithHeadersAnsiBodyAndStoresTheIdentifier)
{
    servidor_.defineRespostas({{200, R"({"_dados":{"_sucesso":[{"idintegracao":"AbC\u0031"}],"_falha":[]}})"}});
    ClientePlugBoleto cliente(config_);
    std::vector<std::pair<QString, QString>> gravados;
    QTextEdit log;
    const ResultadoInclusao r = IncluiBoletos(
        cliente, {{linha(QStringLiteral("000123")), {QStringLiteral("Pagável em qualquer banco.")}}},
        *kf::ListaCamposTitulo(),
        [&](const QString& id, const QVariantMap& l) { gravados.emplace_back(id, l.value(QStringLiteral("NUMERO_TITULO_BANCO")).toString()); },
        &log);

    ASSERT_EQ(servidor_.pedidos().size(), 1u);
    const std::vector<Pedido> pedidos = servidor_.pedidos();
    const Pedido& p = pedidos.at(0);
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.caminho, "/api/v1/boletos/lote");
    EXPECT_EQ(p.cabecalhos.at("content-type"), "application/json");
    EXPECT_EQ(p.cabecalhos.at("cnpj-sh"), "11222333000181");
    EXPECT_EQ(p.cabecalhos.at("token-sh"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(p.cabecalhos.at("cnpj-cedente"), "44555666000172");
    EXPECT_EQ(p.cabecalhos.at("authorization"), "Basic Og==");
    // ANSI body: "É" is one byte.
    EXPECT_TRUE(p.corpo.contains("\"JOS\xC9 ALVARES\"")) << p.corpo.constData();
    EXPECT_TRUE(p.corpo.startsWith("[{") && p.corpo.endsWith("}]"));
    const QJsonObject boleto = QJsonDocument::fromJson(QString::fromLatin1(p.corpo).toUtf8()).array().at(0).toObject();
    EXPECT_EQ(boleto.value(QStringLiteral("TituloNossoNumero")).toString(), QStringLiteral("000123"));
    EXPECT_EQ(boleto.value(QStringLiteral("TituloMensagem01")).toString(), QStringLiteral("Pagável em qualquer banco."));

    EXPECT_EQ(gravados, (std::vector<std::pair<QString, QString>>{{QStringLiteral("AbC1"), QStringLiteral("000123")}}));
    EXPECT_EQ(r.linhasSucesso, QStringList{QStringLiteral("Boleto com título nosso número 000123 foi incluído.")});
    EXPECT_TRUE(log.toHtml().contains(QStringLiteral("foi incluído.")));
    EXPECT_TRUE(mensagens_.shown.empty());
}

// Each answer code: its log lines (red), its warnings and nothing stored.
TEST_F(PlugBoletoTest, RefusalsByAnswerCode)
{
    struct Caso {
        int status;
        QByteArray corpo;
        bool comLog;
        QStringList erros;
        QStringList avisos;
    };
    const QString aviso400 = QStringLiteral(" Boleto 77 não Gerado, Verifique os campos Cedente Conta Número, "
                                            "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.");
    const std::vector<Caso> casos{
        {403, "{}", true,
         {QStringLiteral("Boleto com título nosso número 77 não foi incluído. "),
          QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")},
         {}},
        {403, "{}", false, {},
         {QStringLiteral(" Boleto 77 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")}},
        {400, "campo", true,
         {QStringLiteral("Boleto com o título nosso número 77 não foi incluído. "),
          QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. "
                         "Campos Obrigatórios. ")},
         {aviso400}},
        {400, "campo", false, {}, {QStringLiteral("campo"), aviso400}},
        {200, R"({"_dados":{"_sucesso":[],"_falha":[{"_erro":{"erros":{"CedenteContaNumero":"invalido"}}}]}})", true,
         {QStringLiteral("Ocorreu um erro:\"CedenteContaNumero\":\"invalido\"")}, {}},
        // Without a log an empty "_sucesso" shows nothing and stores nothing.
        {200, R"({"_dados":{"_sucesso":[],"_falha":[]}})", false, {QStringLiteral("Ocorreu um erro:")}, {}},
        {500, "{}", true,
         {QStringLiteral("Boleto com título nosso número 77 não foi incluído. Resposta inesperada do serviço (HTTP 500).")},
         {}},
        {201, "{}", false, {},
         {QStringLiteral("Boleto com título nosso número 77 não foi incluído. Resposta inesperada do serviço (HTTP 201).")}},
    };
    for (const Caso& c : casos) {
        servidor_.adicionaResposta({c.status, c.corpo});
        mensagens_.shown.clear();
        ClientePlugBoleto cliente(config_);
        QTextEdit log;
        int gravados = 0;
        const ResultadoInclusao r = IncluiBoletos(cliente, {{linha(QStringLiteral("77")), {}}}, *kf::ListaCamposTitulo(),
                                                  [&](const QString&, const QVariantMap&) { ++gravados; },
                                                  c.comLog ? &log : nullptr);
        EXPECT_EQ(r.linhasErro, c.erros) << c.status;
        // The caller is told each refusal by nosso número and reason.
        ASSERT_EQ(r.recusas.size(), 1) << c.status;
        EXPECT_TRUE(r.recusas.at(0).startsWith(QStringLiteral("Boleto com título nosso número 77 não foi incluído. ")))
            << r.recusas.at(0).toStdString();
        EXPECT_EQ(r.incluidos, 0);
        QStringList avisos;
        for (const kf::Message& m : mensagens_.shown)
            avisos << m.text;
        EXPECT_EQ(avisos, c.avisos) << c.status;
        EXPECT_EQ(gravados, 0) << c.status;
        if (c.comLog && !c.erros.isEmpty()) {
            EXPECT_TRUE(log.toHtml().contains(QColor(Qt::red).name())) << c.status;
        }
    }
    EXPECT_EQ(servidor_.pedidos().size(), casos.size());
}

// One boleto's print: each answer of the service and what it leads to.
TEST_F(PlugBoletoTest, PrintOfOneBoleto)
{
    config_.urlDownload = servidor_.url() + QStringLiteral("/dl");
    const QByteArray salvo = R"({"_dados":[{"situacao":"salvo","idintegracao":"id 1"}]})";
    const QByteArray protocolo = R"({"_dados":{"protocolo":"P9"}})";
    const QByteArray pdf = "%PDF-1.4 conteudo";
    enum class Fim { Vazio, Pdf, Aborta, Erro };
    struct Caso {
        const char* nome;
        std::vector<kf::test::RespostaHttpTeste> respostas;
        Fim fim;
        QStringList avisos; // the service's warning and reason the error carries for its caller to show
    };
    const std::vector<Caso> casos{
        {"desconhecido", {{200, R"({"_dados":[]})"}}, Fim::Vazio, {}},
        // Held back: an error naming it (the options dialog shows it, a batch
        // records it), no print requested.
        {"rejeitado", {{200, R"({"_dados":[{"situacao":"Rejeitado"}]})"}}, Fim::Erro, {}},
        {"falha", {{200, R"({"_dados":[{"situacao":"FALHA"}]})"}}, Fim::Erro, {}},
        {"salvo", {{200, salvo}, {200, protocolo}, {200, pdf}}, Fim::Pdf, {}},
        {"impressão em falha",
         {{200, salvo}, {200, R"({"_dados":"FALHA"})"}, {200, R"({"_dados":[{"motivo":"CEP inválido"}]})"}},
         Fim::Erro,
         {QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."),
          QStringLiteral("CEP inválido")}},
        {"download não é PDF", {{200, salvo}, {200, protocolo}, {200, R"({"erro":"x"})"}}, Fim::Erro, {}},
        {"erro HTTP", {{500, "{}"}}, Fim::Erro, {}},
    };
    for (const Caso& c : casos) {
        servidor_.defineRespostas(c.respostas);
        servidor_.limpaPedidos();
        mensagens_.shown.clear();
        ClientePlugBoleto cliente(config_);
        Fim fim = Fim::Vazio;
        QByteArray recebido;
        QString erro;
        QStringList avisos;
        try {
            recebido = SolicitaBoleto(cliente, QStringLiteral("id 1"));
            fim = recebido.isEmpty() ? Fim::Vazio : Fim::Pdf;
        } catch (const kf::Abort&) {
            fim = Fim::Aborta;
        } catch (const kf::boleto_issuing::FalhaServicoBoleto& f) {
            fim = Fim::Erro;
            avisos << f.aviso() << f.motivo();
            EXPECT_EQ(f.message(), f.aviso() + QLatin1Char(' ') + f.motivo()) << c.nome;
        } catch (const kf::Error& e) {
            fim = Fim::Erro;
            erro = e.message();
        }
        if (QByteArray(c.nome) == "rejeitado" || QByteArray(c.nome) == "falha") {
            EXPECT_EQ(erro, QStringLiteral("O boleto id 1 está na situação %1 e não foi impresso.")
                                .arg(QString::fromLatin1(c.nome).toUpper()));
        }
        EXPECT_EQ(fim, c.fim) << c.nome;
        EXPECT_EQ(servidor_.pedidos().size(), c.respostas.size()) << c.nome;
        // Shown by the caller, never by the client itself.
        EXPECT_TRUE(mensagens_.shown.empty()) << c.nome;
        EXPECT_EQ(avisos, c.avisos) << c.nome;
        EXPECT_EQ(servidor_.pedidos().at(0).caminho, "/api/v1/boletos?IdIntegracao=id%201") << c.nome;
        if (c.fim == Fim::Pdf) {
            EXPECT_EQ(recebido, pdf);
            EXPECT_EQ(servidor_.pedidos().at(1).caminho, "/api/v1/boletos/impressao/lote");
            const QJsonObject pedido = QJsonDocument::fromJson(servidor_.pedidos().at(1).corpo).object();
            EXPECT_EQ(pedido.value(QStringLiteral("TipoImpressao")).toInt(-1), 0);
            EXPECT_EQ(pedido.value(QStringLiteral("Boletos")).toArray(), QJsonArray{QStringLiteral("id 1")});
            EXPECT_EQ(servidor_.pedidos().at(2).caminho, "/dl/api/v1/boletos/impressao/lote/P9");
        }
        if (c.fim == Fim::Aborta) {
            EXPECT_EQ(servidor_.pedidos().at(2).caminho, "/api/v1/boletos?idIntegracao=id%201");
        }
    }
}

} // namespace
