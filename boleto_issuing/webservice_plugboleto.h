// Client of the boleto-registration web service (PlugBoleto, JSON over HTTP):
// builds the boleto objects from a dataset row through the JSON column map,
// cuts the boleto observation into message lines, registers each boleto and
// reads the service's answers.
//
// Decisions a reader might question:
// - A dataset row is handed over as a QVariantMap (column -> value); a column
//   the map names but the row lacks is sent with its kind's default.
// - Money reaches the wire as text; it is rounded once to whole cents and
//   written with integer arithmetic, never printed from a binary float.
// - The service's address, CNPJs and token are settings (no built-in value),
//   never written to a log or an error text. The fixed waits before a
//   download are settings too, so tests run them as 0.
// - An answer code the service is not known to give (a success other than
//   200, an HTTP error other than 400/403) is that boleto's failure, named by
//   its nosso número, rather than passed over in silence.
#pragma once

#include "core/util/dados_json.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QTextEdit;
class QColor;

namespace kf::boleto_issuing {

struct ConfiguracaoPlugBoleto {
    QString urlApi;          // the API base address
    QString urlDownload;     // the base address prints are downloaded from
    QString cnpjSoftwareHouse;
    QString tokenSoftwareHouse;
    QString cnpjCedente;
    int esperaBoletoMs = 5000; // wait before downloading one boleto's print
    int esperaLoteMs = 6000;   // wait before downloading a batch's print
};

// The client's settings: KF_PLUGBOLETO_URL, ..._URL_DOWNLOAD, ..._CNPJ_SH,
// ..._TOKEN_SH, ..._CNPJ_CEDENTE and the waits ..._ESPERA_BOLETO_MS and
// ..._ESPERA_LOTE_MS (or the configuration file's keys of the same names).
ConfiguracaoPlugBoleto ConfiguracaoDasDefinicoes();

// The stored name of one boleto's PDF: "pb_" + dd-mm-yyyy + "_" + the
// identifier (only letters, digits, "-" and "_" kept) + ".pdf".
QString NomeArquivoBoleto(const QDate& hoje, const QString& identificador);

// Replaces every "\u" escape of four hexadecimal digits by the character
// whose code is the escape's last two digits (the escapes carry Latin-1).
QString TrocaEscapesUnicode(const QString& texto);

// Accented letters lose their accents; other non-ASCII characters are dropped.
QString TextoAscii(const QString& texto);

// "#,##0.00" with "." for thousands and "," for decimals ("1.234,50").
QString FormataMoeda(double valor);

// The values the observation's markers are replaced by.
struct DadosObservacao {
    QString numeroNota;
    QString numeroPedido;
    QString codigoCliente;
    QString codigoAgente;
    double descontoAbatimento = 0;
    double valorMulta = 0;
    int diasProtesto = 0;
};
QString SubstituiMarcadores(QString observacao, const DadosObservacao& dados);

// The up to eight message lines of an observation: each sentence up to and
// including its ".", trimmed, cut to 70 characters, plain ASCII.
QStringList LinhasMensagem(const QString& observacao);

// One boleto object's JSON text: the map's entries in order, then
// "TituloMensagem01".."08" for each non-empty line.
QByteArray MontaBoleto(const QVariantMap& linha, const ListaCamposJSON& mapa, const QStringList& mensagens);

// The print request's body; TipoImpressao from the row's
// TIPO_IMPRESSAO_PLUGBOLETO through the print map (0 without it).
QByteArray MontaImpressaoLote(const QVariantMap& linha, const ListaCamposJSON& mapaImpressao,
                              const QStringList& identificadores);

// Readers of the service's answers (already escape-decoded).
bool SituacaoInclusao(const QByteArray& resposta);
QString IdIntegracao(const QByteArray& resposta);
QString ErroInclusao(const QByteArray& resposta);
QString Protocolo(const QByteArray& resposta);

// Appends the text to the log in bold and the colour.
void AdicionaLinhaLog(QTextEdit* log, const QString& texto, const QColor& cor);

struct RespostaHttp {
    int status = 0; // 0: no HTTP answer
    QByteArray corpo;
    QString erroRede;
};

// The HTTP client: the three header lines, JSON content type, basic
// authentication with empty credentials, ANSI bodies.
class ClientePlugBoleto {
public:
    explicit ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao);
    ~ClientePlugBoleto();
    RespostaHttp Get(const QString& caminho);
    // A GET under the download base address.
    RespostaHttp GetDownload(const QString& caminho);
    const ConfiguracaoPlugBoleto& Configuracao() const { return config_; }
    RespostaHttp Post(const QString& caminho, const QString& corpo);

private:
    RespostaHttp envia(const QByteArray& metodo, const QString& url, const QByteArray& corpo);
    ConfiguracaoPlugBoleto config_;
    std::unique_ptr<QNetworkAccessManager> rede_;
};

// One boleto to register: its row and its message lines.
struct BoletoParaIncluir {
    QVariantMap linha;
    QStringList mensagens;
};

struct ResultadoInclusao {
    QStringList linhasErro;
    QStringList linhasSucesso;
    int incluidos = 0;
};

// Registers each boleto (one request each). grava receives each new identifier
// with its row. With a log the error and success lines end up in it (red, then
// green); without one the failures are shown as warnings.
ResultadoInclusao IncluiBoletos(ClientePlugBoleto& cliente, const std::vector<BoletoParaIncluir>& boletos,
                                const ListaCamposJSON& mapa,
                                const std::function<void(const QString&, const QVariantMap&)>& grava,
                                QTextEdit* log);

// The fixed wait that lets the service render a print (0: none).
void AguardaImpressao(int ms);

// "FALHA" and "REJEITADO" boletos are held back from the print requests.
bool SituacaoImprimivel(const QString& situacao);

// The PDF of one registered boleto: queried, its print requested, the print
// downloaded after the configured wait. Empty when the service knows no such
// boleto or holds it back (then a warning names it). A print answered with
// "FALHA" shows the warning and the reason and aborts the operation; an
// answer that is not a PDF is an error.
QByteArray SolicitaBoleto(ClientePlugBoleto& cliente, const QString& identificador);

} // namespace kf::boleto_issuing
