// Client of the boleto-registration web service (PlugBoleto, JSON over HTTP):
// builds the boleto objects from a dataset row through the JSON column map,
// cuts the boleto observation into message lines, registers each boleto and
// reads the service's answers.
//
// Decisions a reader might question:
// - A dataset row is handed over as a QVariantMap (column -> value); a column
//   the map names but the row lacks is sent with its kind's default. A row
//   read from a dataset carries its number columns as NumeroExato and its
//   date columns as QDateTime, so each kind writes them from the column's
//   exact value: a text field as the dataset shows it ("10/01/2027",
//   "12,5"), a date field "dd-mm-yyyy", money "1.234,50" from whole cents.
// - Money reaches the wire as text written with integer arithmetic from
//   whole cents, never printed from a binary float.
// - Bodies go out in Windows-1252 (the service reads the Windows ANSI code
//   page); answers are read as UTF-8 (Windows-1252 when they are not valid
//   UTF-8). Only JSON goes through the "\u" rule: a downloaded PDF stays the
//   bytes the service sent.
// - The service's address, CNPJs and token are settings (no built-in value),
//   never written to a log or an error text. The fixed waits before a
//   download are settings too, so tests run them as 0.
// - An answer code the service is not known to give (a success other than
//   200, an HTTP error other than 400/403) is that boleto's failure, named by
//   its nosso número, rather than passed over in silence.
// - A failure the service reports (a print in "FALHA", an HTTP 400, 401, 403
//   or 404 on a print request) is raised as FalhaServicoBoleto, carrying the
//   warning the user is shown and the service's reason: shown as the two
//   messages interactively, one text a batch records for the title.
#pragma once

#include "core/app/errors.h"
#include "core/util/dados_json.h"
#include "core/util/extenso.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QMetaType>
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

// Replaces every "\u" escape of four hexadecimal digits of a JSON text by
// the character whose code is the escape's last two digits (the escapes
// carry Latin-1). The text stays JSON: another escape ("\\", "\"") is kept
// whole, and a character JSON writes only escaped (a quote, a backslash, a
// control character) stays an escape, of that code.
QString TrocaEscapesUnicode(const QString& texto);

// Accented letters lose their accents; other non-ASCII characters are dropped.
QString TextoAscii(const QString& texto);

// "#,##0.00" with "." for thousands and "," for decimals ("1.234,50"): the
// library's one writer of cents.
using kf::FormataCentavos;
// The same for an amount rounded once to whole cents.
QString FormataMoeda(double valor);

// A number column's exact value as a row read from a dataset carries it:
// its text as the dataset shows it (shortest decimal form, decimal comma)
// and its amount in whole cents.
struct NumeroExato {
    QString texto;
    qint64 centavos = 0;
};

// The values the observation's markers are replaced by.
struct DadosObservacao {
    QString numeroNota;
    QString numeroPedido;
    QString codigoCliente;
    QString codigoAgente;
    qint64 centavosAbatimento = 0; // DESCONTO_ABATIMENTO
    qint64 centavosMulta = 0;      // VALOR_MULTA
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

// Readers of the service's answers (JSON text as RespostaHttp::json gives it).
bool SituacaoInclusao(const QByteArray& resposta);
QString IdIntegracao(const QByteArray& resposta);
QString ErroInclusao(const QByteArray& resposta);
QString Protocolo(const QByteArray& resposta);

// Appends the text to the log in bold and the colour.
void AdicionaLinhaLog(QTextEdit* log, const QString& texto, const QColor& cor);

struct RespostaHttp {
    int status = 0; // 0: no HTTP answer
    QByteArray corpo; // as received
    QString erroRede;
    // The body as JSON text for the parser: decoded, its "\u" escapes
    // replaced, as UTF-8.
    QByteArray json() const;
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
    // One text per boleto the service did not take, naming its nosso número
    // and the reason, with or without a log.
    QStringList recusas;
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

// A failure the service reported: the warning shown first and the service's
// reason (the boleto's "motivo", an HTTP answer); the message holds both.
class FalhaServicoBoleto : public Error {
public:
    FalhaServicoBoleto(const QString& aviso, const QString& motivo);
    const QString& aviso() const { return aviso_; }
    const QString& motivo() const { return motivo_; }

private:
    QString aviso_;
    QString motivo_;
};
// The interactive form: the warning, then the reason as an error.
void MostraFalhaServico(const FalhaServicoBoleto& falha);

// The print request's failure answer (HTTP 400, 401, 403 or 404), with the
// status and the service's text as the reason.
FalhaServicoBoleto FalhaSolicitacaoImpressao(int status, const QByteArray& resposta);

// "FALHA" and "REJEITADO" boletos are held back from the print requests.
bool SituacaoImprimivel(const QString& situacao);
// "O boleto <id> está na situação <SITUAÇÃO> e não foi impresso."
QString TextoBoletoRetido(const QString& identificador, const QString& situacao);

// The PDF of one registered boleto: queried, its print requested, the print
// downloaded after the configured wait. Empty when the service knows no such
// boleto; a boleto held back is an error naming it. A print answered with
// "FALHA" raises FalhaServicoBoleto with the boleto's reason; an answer that
// is not a PDF is an error.
QByteArray SolicitaBoleto(ClientePlugBoleto& cliente, const QString& identificador);

} // namespace kf::boleto_issuing

Q_DECLARE_METATYPE(kf::boleto_issuing::NumeroExato)
