// The boleto-registration web-service client (see the header): pure builders
// and readers first, then the HTTP client, then the registration run.
#include "boleto_issuing/webservice_plugboleto.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/app/settings.h"
#include "core/fixedwidth/fixed_width.h"

#include <QColor>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringConverter>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace kf::boleto_issuing {

namespace {

// Begins with a slash because the client joins base address and path as plain text.
const char* const kCaminhoInclusao = "/api/v1/boletos/lote";

// Tells a column missing from the row apart from one that is there but null: valorJson gives its
// defaults for the missing one alone. An empty column name counts as missing.
QVariant valorDaColuna(const QVariantMap& linha, const QString& coluna, bool& presente)
{
    presente = !coluna.isEmpty() && linha.contains(coluna);
    return presente ? linha.value(coluna) : QVariant();
}

// NumeroExato counts as a decimal number here, so a tpNumeric field sends it as text, like a
// double.
bool ehPontoFlutuante(const QVariant& v)
{
    const int tipo = v.typeId();
    return tipo == QMetaType::Double || tipo == QMetaType::Float || tipo == qMetaTypeId<NumeroExato>();
}

bool ehData(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

// A date column as a date and time (midnight for a date alone).
QDateTime dataHora(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

// A value's text as the dataset shows it: dates dd/mm/yyyy (with the time
// when it is not midnight), numbers in their shortest decimal form with the
// decimal comma.
QString textoDoValor(const QVariant& v)
{
    // An exact number brings its own text, which avoids a detour through double and its rounding.
    if (v.typeId() == qMetaTypeId<NumeroExato>())
        return v.value<NumeroExato>().texto;
    if (ehData(v)) {
        const QDateTime quando = dataHora(v);
        if (!quando.isValid())
            return {};
        return quando.toString(quando.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                             : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // The fixed format keeps large and small values free of exponents: 1234.5 gives "1234,5".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

QJsonValue dataJson(const QVariant& v, TJSONTipoCampo tipo)
{
    const QDateTime quando = ehData(v) ? dataHora(v) : QDateTime();
    // Whatever is not a valid date becomes JSON null. That includes a text that merely looks like
    // a date, since quando stays invalid for it.
    if (v.isNull() || textoDoValor(v).trimmed().isEmpty() || !quando.isValid())
        return QJsonValue::Null;
    QString texto = quando.toString(QStringLiteral("dd-MM-yyyy"));
    if (tipo == TJSONTipoCampo::tpDateTime)
        texto += QLatin1Char('T') + quando.toString(QStringLiteral("hh:mm:ss.zzz"));
    return texto;
}

// A whole number; a number column's value rounded half away from zero.
QJsonValue inteiroJson(const QVariant& v)
{
    if (v.typeId() != qMetaTypeId<NumeroExato>())
        return v.toLongLong();
    const qint64 c = v.value<NumeroExato>().centavos;
    // Integer division cuts toward zero, so half a unit is added in the direction of the sign: 250
    // cents become 300 / 100 = 3, -250 become -3, and 249 become 299 / 100 = 2.
    return (c + (c < 0 ? -50 : 50)) / 100;
}

QJsonValue dinheiroJson(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<NumeroExato>())
        return FormataCentavos(v.value<NumeroExato>().centavos);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return FormataMoeda(v.toDouble());
    // Undefined makes MontaBoleto leave the field out, so a money column that arrives as an
    // integer or a text is not sent.
    return QJsonValue(QJsonValue::Undefined);
}

// The value of one map entry, or an undefined value when the entry is left out.
QJsonValue valorJson(const QVariant& v, bool presente, TJSONTipoCampo tipo)
{
    using enum TJSONTipoCampo;
    // A missing column still sends its field, with the neutral value of its kind. Only a column
    // that is present goes through the conversions below.
    if (!presente) {
        switch (tipo) {
        case tpString: return QString();
        case tpNumeric: case tpInteger: case tpMoney: return 0;
        case tpBoolean: return false;
        case tpDate: case tpDateTime: return QJsonValue::Null;
        }
    }
    switch (tipo) {
    // The capital "Á" alone is replaced; other accented letters are sent as they are.
    case tpString: return textoDoValor(v).replace(QChar(0xC1), QLatin1Char('A'));
    // Decimal values travel as text with the comma, so 12.5 becomes "12,5", while whole ones
    // travel as JSON numbers.
    case tpNumeric: return ehPontoFlutuante(v) ? QJsonValue(textoDoValor(v)) : QJsonValue(v.toLongLong());
    case tpInteger: return inteiroJson(v);
    case tpBoolean: return v.toBool();
    case tpDate:
    case tpDateTime: return dataJson(v, tipo);
    case tpMoney: return dinheiroJson(v);
    }
    return QJsonValue::Undefined;
}

// Invalid JSON, or "_dados" that is not an object, gives an empty object, so the readers built on
// this return empty results instead of failing.
QJsonObject dadosDaResposta(const QByteArray& resposta)
{
    return QJsonDocument::fromJson(resposta).object().value(QStringLiteral("_dados")).toObject();
}

// One JSON value as text, written by Qt's writer (escapes included).
QByteArray textoJson(const QJsonValue& valor)
{
    // QJsonDocument writes an array or an object but no bare value, so the value goes into an
    // array of one and the two brackets are cut off again.
    const QByteArray arr = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    return arr.mid(1, arr.size() - 2);
}

// An object whose fields keep the order given (QJsonObject sorts its keys).
QByteArray objetoOrdenado(const std::vector<std::pair<QString, QJsonValue>>& campos)
{
    QByteArray saida("{");
    for (const auto& [nome, valor] : campos) {
        // More than the opening brace means a field was already written. No fields at all give
        // "{}", and a name given twice is written twice.
        if (saida.size() > 1)
            saida += ',';
        saida += textoJson(nome) + ':' + textoJson(valor);
    }
    return saida + '}';
}

QString nossoNumero(const QVariantMap& linha) { return linha.value(QStringLiteral("NUMERO_TITULO_BANCO")).toString(); }

} // namespace

ConfiguracaoPlugBoleto ConfiguracaoDasDefinicoes()
{
    // A wait that is missing, not a number or negative falls back to the default. Zero is accepted
    // and switches the wait off in AguardaImpressao.
    const auto espera = [](const char* nome, int padrao) {
        bool ok = false;
        const int ms = setting(QString::fromLatin1(nome)).toInt(&ok);
        return ok && ms >= 0 ? ms : padrao;
    };
    ConfiguracaoPlugBoleto c;
    c.urlApi = setting(QStringLiteral("plugboleto_url"));
    // The API address serves as fallback for downloads, so it has to be read first.
    c.urlDownload = setting(QStringLiteral("plugboleto_url_download"), c.urlApi);
    c.cnpjSoftwareHouse = setting(QStringLiteral("plugboleto_cnpj_sh"));
    c.tokenSoftwareHouse = setting(QStringLiteral("plugboleto_token_sh"));
    c.cnpjCedente = setting(QStringLiteral("plugboleto_cnpj_cedente"));
    c.esperaBoletoMs = espera("plugboleto_espera_boleto_ms", 5000);
    c.esperaLoteMs = espera("plugboleto_espera_lote_ms", 6000);
    return c;
}

QString NomeArquivoBoleto(const QDate& hoje, const QString& identificador)
{
    QString seguro;
    // Keeps ASCII letters, digits, hyphen and underscore, so the identifier cannot bring a folder
    // separator or an extension into the name: "a/b.1" becomes "ab1". Identifiers that differ only
    // in dropped characters share a name.
    for (const QChar c : identificador)
        if ((c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            seguro += c;
    return QStringLiteral("pb_") + hoje.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('_') + seguro
           + QStringLiteral(".pdf");
}

namespace {

// Spelled out as ranges because QChar's own digit test also accepts the digits of other scripts.
bool ehHexadecimal(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The code an escape "\uXXXX" carries at `pos` (its last two digits), -1
// when no such escape starts there.
int codigoDoEscape(QStringView texto, qsizetype pos)
{
    // Six characters are needed: backslash, "u" and four digits. The length is tested first, which
    // keeps the reads after it inside the text.
    if (pos + 6 > texto.size() || texto.at(pos + 1) != QLatin1Char('u'))
        return -1;
    for (qsizetype i = pos + 2; i < pos + 6; ++i)
        if (!ehHexadecimal(texto.at(i)))
            return -1;
    return texto.mid(pos + 4, 2).toInt(nullptr, 16);
}

// A character JSON takes only as an escape.
bool soComoEscape(int codigo) { return codigo < 0x20 || codigo == '"' || codigo == '\\'; }

} // namespace

// Writes the characters themselves in place of their JSON escapes, in one pass. Post uses it
// before encoding a body and RespostaHttp::json before an answer is parsed, so the result must
// still be valid JSON.
QString TrocaEscapesUnicode(const QString& texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A backslash at the very end is copied as it is; past this test there is a next character
        // to read.
        if (c != QLatin1Char('\\') || i + 1 == texto.size()) {
            saida += c;
            continue;
        }
        const int codigo = codigoDoEscape(texto, i);
        if (codigo < 0) {
            // Another escape pair ("\\", "\"", "\n") goes on whole.
            saida += c;
            if (texto.at(i + 1) != QLatin1Char('u'))
                saida += texto.at(++i);
            continue;
        }
        saida += soComoEscape(codigo) ? QStringLiteral("\\u%1").arg(codigo, 4, 16, QLatin1Char('0')) : QString(QChar(codigo));
        // Five here and one from the loop skip the six characters of the escape.
        i += 5;
    }
    return saida;
}

QString TextoAscii(const QString& texto)
{
    QString saida;
    // Decomposition splits "ç" into "c" and a separate cedilla, and the mark is dropped as
    // non-ASCII: "Título" becomes "Titulo". A character without such a split, like "º",
    // disappears.
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80)
            saida += c;
    return saida;
}

namespace {

// Whole cents as "####0.00" with the decimal comma: FormataCentavos without
// its thousands points (the only points it writes).
QString centavosSemMilhares(qint64 centavos) { return FormataCentavos(centavos).remove(QLatin1Char('.')); }

} // namespace

// Rounds to whole cents first, then formats those: 1234.5 becomes 123450 cents and "1.234,50".
QString FormataMoeda(double valor) { return FormataCentavos(qRound64(valor * 100)); }

QString SubstituiMarcadores(QString observacao, const DadosObservacao& dados)
{
    // The markers are replaced one after another over the whole text, so a later marker contained
    // in an inserted value would be replaced as well.
    observacao.replace(QStringLiteral("<numero nota>"), dados.numeroNota);
    observacao.replace(QStringLiteral("<numero pedido>"), dados.numeroPedido);
    observacao.replace(QStringLiteral("<codigo cliente>"), dados.codigoCliente);
    observacao.replace(QStringLiteral("<codigo agente>"), dados.codigoAgente);
    // ",0.00": thousands grouped; "####0.00": not.
    observacao.replace(QStringLiteral("<valor abatimento>"),
                       dados.centavosAbatimento > 0 ? QStringLiteral(" Conceder Abatimento de R$")
                                                          + FormataCentavos(dados.centavosAbatimento)
                                                          + QStringLiteral(" sobre o Valor do Título")
                                                    : QString());
    // The fine is written even when it is zero, as "0,00", whereas the rebate and protest markers
    // vanish when their value is not above zero.
    observacao.replace(QStringLiteral("<valor_multa>"), centavosSemMilhares(dados.centavosMulta));
    observacao.replace(QStringLiteral("<dias protesto>"),
                       dados.diasProtesto > 0 ? QStringLiteral("Sujeito a Protesto após %1 dias do Vencimento")
                                                    .arg(dados.diasProtesto)
                                              : QString());
    return observacao;
}

// Each full stop closes one message line. At most 8 lines come back, each of at most 70 ASCII
// characters, numbered by position in MontaBoleto.
QStringList LinhasMensagem(const QString& observacao)
{
    QStringList linhas;
    if (observacao.trimmed().isEmpty())
        return linhas;
    QString resto = observacao;
    resto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (int i = 0; i < 8; ++i) {
        const qsizetype ponto = resto.indexOf(QLatin1Char('.'));
        // Text after the last full stop does not become a line: "Pagar no banco. Obrigado" gives
        // just "Pagar no banco."
        if (ponto < 0)
            break;
        // Spaces around the sentence are trimmed before the cut, so they do not use up the 70
        // characters.
        linhas << TextoAscii(resto.left(ponto + 1).trimmed().left(70));
        resto.remove(0, ponto + 1);
    }
    return linhas;
}

// Writes the fields in the map's order and the messages after them, with objetoOrdenado keeping
// that order in the text.
QByteArray MontaBoleto(const QVariantMap& linha, const ListaCamposJSON& mapa, const QStringList& mensagens)
{
    std::vector<std::pair<QString, QJsonValue>> boleto;
    for (int i = 0; i < mapa.Count(); ++i) {
        const TDeDadosParaJSON* entrada = mapa.Objects(i);
        bool presente = false;
        const QVariant v = valorDaColuna(linha, entrada->NomeColunaDataSet(), presente);
        const QJsonValue valor = valorJson(v, presente, entrada->TipoDoCampoJSON());
        if (!valor.isUndefined())
            boleto.emplace_back(entrada->NomeColunaAPI(), valor);
    }
    // The number comes from the position, not from a count of filled lines: with the third message
    // empty, TituloMensagem03 is missing and the fourth is still TituloMensagem04.
    for (int i = 0; i < mensagens.size() && i < 8; ++i)
        if (!mensagens.at(i).isEmpty())
            boleto.emplace_back(QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')), mensagens.at(i));
    return objetoOrdenado(boleto);
}

QByteArray MontaImpressaoLote(const QVariantMap& linha, const ListaCamposJSON& mapaImpressao,
                              const QStringList& identificadores)
{
    QJsonObject corpo;
    // The map decides the field's name and the row its value, each with its own fallback. An empty
    // row and map with identifier "X" give TipoImpressao 0 and Boletos ["X"].
    const int i = mapaImpressao.IndexOf(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"));
    const QString campo = i >= 0 ? mapaImpressao.Objects(i)->NomeColunaAPI() : QStringLiteral("TipoImpressao");
    corpo.insert(campo, linha.contains(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"))
                            ? linha.value(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO")).toInt()
                            : 0);
    corpo.insert(QStringLiteral("Boletos"), QJsonArray::fromStringList(identificadores));
    return QJsonDocument(corpo).toJson(QJsonDocument::Compact);
}

// Acceptance is read from the body: an answer with HTTP 200 but an empty "_sucesso" list is a
// refusal, which is why IncluiBoletos tests both.
bool SituacaoInclusao(const QByteArray& resposta)
{
    return !dadosDaResposta(resposta).value(QStringLiteral("_sucesso")).toArray().isEmpty();
}

QString IdIntegracao(const QByteArray& resposta)
{
    // The first entry is enough because IncluiBoletos sends one boleto per request.
    const QJsonArray sucesso = dadosDaResposta(resposta).value(QStringLiteral("_sucesso")).toArray();
    return sucesso.isEmpty() ? QString() : sucesso.at(0).toObject().value(QStringLiteral("idintegracao")).toString();
}

QString ErroInclusao(const QByteArray& resposta)
{
    const QJsonArray falha = dadosDaResposta(resposta).value(QStringLiteral("_falha")).toArray();
    // Qt gives an undefined value for an index outside the array, so an answer without failures
    // runs through to an empty object and an empty text.
    const QJsonObject erros =
        falha.at(0).toObject().value(QStringLiteral("_erro")).toObject().value(QStringLiteral("erros")).toObject();
    QString texto = QString::fromUtf8(QJsonDocument(erros).toJson(QJsonDocument::Compact));
    // All braces go, quotes and colons stay: {"campo":"texto"} reads "campo":"texto".
    return texto.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

QString Protocolo(const QByteArray& resposta)
{
    // Through a variant, so a protocol sent as a number is read as well as one sent as text; a
    // missing one gives an empty text.
    return dadosDaResposta(resposta).value(QStringLiteral("protocolo")).toVariant().toString();
}

void AdicionaLinhaLog(QTextEdit* log, const QString& texto, const QColor& cor)
{
    // Accepting a null log lets IncluiBoletos call this without testing for one.
    if (!log)
        return;
    // The line is added as rich text, so a "<" in the service's message has to be escaped or it
    // would be read as a tag.
    log->append(QStringLiteral("<b><span style=\"color:%1\">%2</span></b>").arg(cor.name(), texto.toHtmlEscaped()));
    if (log->isVisible() && log->isEnabled())
        log->setFocus();
}

QByteArray RespostaHttp::json() const
{
    // UTF-8 is tried first because its decoder reports bad input: a lone byte E7, "ç" in
    // Windows-1252, is an error in UTF-8 and leads to the second decoding.
    auto utf8 = QStringDecoder(QStringConverter::Utf8);
    QString texto = utf8.decode(corpo);
    if (utf8.hasError())
        texto = fixedwidth::decodeWindows1252(corpo);
    // Whatever encoding came in, UTF-8 goes out, since the Qt JSON parser takes nothing else.
    return TrocaEscapesUnicode(texto).toUtf8();
}

ClientePlugBoleto::ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao)
    : config_(std::move(configuracao)), rede_(std::make_unique<QNetworkAccessManager>())
{
}

// Defined where QNetworkAccessManager is a complete type, as deleting it through the unique_ptr
// requires.
ClientePlugBoleto::~ClientePlugBoleto() = default;

RespostaHttp ClientePlugBoleto::Get(const QString& caminho) { return envia("GET", config_.urlApi + caminho, {}); }

// Documents may come from another address than the API; the headers and the waiting are the same.
RespostaHttp ClientePlugBoleto::GetDownload(const QString& caminho)
{
    return envia("GET", config_.urlDownload + caminho, {});
}

// Escapes become characters before the encoding, so "ç" leaves as one byte and not as six
// characters of escape.
RespostaHttp ClientePlugBoleto::Post(const QString& caminho, const QString& corpo)
{
    // The service reads the Windows ANSI code page.
    return envia("POST", config_.urlApi + caminho, fixedwidth::encodeWindows1252(TrocaEscapesUnicode(corpo)));
}

// Turns Qt's asynchronous request into a blocking call by running a local event loop. Timers and
// user events are still handled meanwhile, so a caller can be entered again before this returns.
RespostaHttp ClientePlugBoleto::envia(const QByteArray& metodo, const QString& url, const QByteArray& corpo)
{
    QNetworkRequest pedido{QUrl(url)};
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    pedido.setRawHeader("cnpj-sh", config_.cnpjSoftwareHouse.toLatin1());
    pedido.setRawHeader("token-sh", config_.tokenSoftwareHouse.toLatin1());
    pedido.setRawHeader("cnpj-cedente", config_.cnpjCedente.toLatin1());
    // Basic authentication always on, with empty user and password.
    pedido.setRawHeader("Authorization", "Basic " + QByteArrayLiteral(":").toBase64());
    QNetworkReply* resposta = rede_->sendCustomRequest(pedido, metodo, corpo);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply that has already finished does not signal again, and waiting for it would not end.
    if (!resposta->isFinished())
        espera.exec();
    RespostaHttp r;
    // Stays 0 when no HTTP answer arrived, which the callers take as a network failure. An HTTP
    // error such as 404 keeps its status and body and leaves erroRede empty.
    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.corpo = resposta->readAll();
    if (r.status == 0)
        r.erroRede = resposta->errorString();
    resposta->deleteLater();
    return r;
}

namespace {

const char* const kCaminhoConsulta = "/api/v1/boletos";
const char* const kCaminhoImpressao = "/api/v1/boletos/impressao/lote";

// A successful answer's body as received; any HTTP or network failure is an
// error.
QByteArray corpoComSucesso(const RespostaHttp& r)
{
    if (r.status == 0)
        throw Error(QStringLiteral("Falha na comunicação com o serviço de registro de boletos: ") + r.erroRede);
    if (r.status < 200 || r.status > 299)
        throw Error(QStringLiteral("O serviço de registro de boletos respondeu com o erro HTTP %1.").arg(r.status));
    return r.corpo;
}

// A successful JSON answer as the parser takes it.
QByteArray jsonComSucesso(const RespostaHttp& r)
{
    // Called for its exceptions alone; the body it returns is still raw, and the parser needs the
    // decoded one.
    corpoComSucesso(r);
    return r.json();
}

// A query answers with a list in "_dados", where an inclusion answers with an object, hence a
// reader of its own. Anything but a list reads as empty.
QJsonArray dadosDaConsulta(const QByteArray& resposta)
{
    return QJsonDocument::fromJson(resposta).object().value(QStringLiteral("_dados")).toArray();
}

QString consulta(const QString& parametro, const QString& identificador)
{
    // Encoding keeps an identifier with "&" or "=" inside its own parameter: "a&b" is sent as
    // "a%26b".
    return QString::fromLatin1(kCaminhoConsulta) + QLatin1Char('?') + parametro + QLatin1Char('=')
           + QString::fromLatin1(QUrl::toPercentEncoding(identificador));
}

} // namespace

void AguardaImpressao(int ms)
{
    if (ms <= 0)
        return;
    // An event loop in place of a sleep keeps the windows painting and answering during the wait,
    // so user actions can also run in it.
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec();
}

namespace {

// The service's reason as far as a title's inconsistency row holds it.
constexpr qsizetype kLimiteMotivo = 1000;

QString juntaFalha(const QString& aviso, const QString& motivo)
{
    // Without a reason the notice stands alone; with one, a notice that already ends in a space
    // gets no second one.
    if (motivo.isEmpty())
        return aviso;
    return (aviso.endsWith(QLatin1Char(' ')) ? aviso : aviso + QLatin1Char(' ')) + motivo;
}

} // namespace

// The limit cuts the reason, not the notice, so the joined text can be longer than 1000
// characters.
FalhaServicoBoleto::FalhaServicoBoleto(const QString& aviso, const QString& motivo)
    : Error(juntaFalha(aviso, motivo.left(kLimiteMotivo))), aviso_(aviso), motivo_(motivo.left(kLimiteMotivo))
{
}

// Shows the notice as a warning, then the service's reason, if there is one, as an error in a
// second box.
void MostraFalhaServico(const FalhaServicoBoleto& falha)
{
    MessageDlg(falha.aviso(), MsgType::Warning, mbOK);
    if (!falha.motivo().isEmpty())
        MessageDlg(falha.motivo(), MsgType::Error, mbOK);
}

FalhaServicoBoleto FalhaSolicitacaoImpressao(int status, const QByteArray& resposta)
{
    // A temporary answer is built just to reuse the decoding of json, so the body reads the same
    // here as elsewhere.
    RespostaHttp r;
    r.corpo = resposta;
    const QString texto = QString::fromUtf8(r.json()).trimmed();
    // The status is always part of the reason, so an empty body still leaves "(HTTP 500)". The
    // service's text goes in last, which keeps a "%1" inside it from being filled.
    return FalhaServicoBoleto(QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "),
                              texto.isEmpty() ? QStringLiteral("(HTTP %1)").arg(status)
                                              : QStringLiteral("(HTTP %1) %2").arg(status).arg(texto));
}

bool SituacaoImprimivel(const QString& situacao)
{
    // Compared without outer spaces and in capitals, so " falha " is held back too. An empty or
    // unknown situation counts as printable.
    const QString s = situacao.trimmed().toUpper();
    return s != QLatin1String("FALHA") && s != QLatin1String("REJEITADO");
}

QString TextoBoletoRetido(const QString& identificador, const QString& situacao)
{
    // Both values are filled in by one call, so a "%2" inside the identifier is not taken as a
    // place to fill.
    return QStringLiteral("O boleto %1 está na situação %2 e não foi impresso.")
        .arg(identificador, situacao.trimmed().toUpper());
}

// Runs in four steps: look the boleto up, request its print, wait, then download the PDF under the
// protocol received. An empty result means that the service found no such boleto; the other
// failures are thrown.
QByteArray SolicitaBoleto(ClientePlugBoleto& cliente, const QString& identificador)
{
    const QJsonArray dados =
        dadosDaConsulta(jsonComSucesso(cliente.Get(consulta(QStringLiteral("IdIntegracao"), identificador))));
    if (dados.isEmpty())
        return {};
    const QString situacao = dados.at(0).toObject().value(QStringLiteral("situacao")).toString();
    // Checked before the print request, so a failed or rejected boleto does not start one.
    if (!SituacaoImprimivel(situacao))
        throw Error(TextoBoletoRetido(identificador, situacao));
    // The callers' datasets carry no print kind: the print map gives 0.
    static const ListaCamposJSON semMapa;
    const QByteArray pedido = MontaImpressaoLote(
        {}, ListaCamposImpressao() ? *ListaCamposImpressao() : semMapa, {identificador});
    const QByteArray impressao = jsonComSucesso(cliente.Post(QString::fromLatin1(kCaminhoImpressao), QString::fromUtf8(pedido)));
    // The word is searched in the whole answer, whatever field holds it. The reason is not taken
    // from this answer but from a second query.
    if (impressao.contains("FALHA")) {
        const QJsonArray falha =
            dadosDaConsulta(jsonComSucesso(cliente.Get(consulta(QStringLiteral("idIntegracao"), identificador))));
        // If the second query finds nothing, the reason is empty and the user sees the notice
        // alone.
        throw FalhaServicoBoleto(
            QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."),
            falha.at(0).toObject().value(QStringLiteral("motivo")).toString());
    }
    const QString protocolo = Protocolo(impressao);
    // The document is fetched by a separate request, and this pause gives the service time to
    // produce it. There is one wait and one download, with no second try.
    AguardaImpressao(cliente.Configuracao().esperaBoletoMs);
    // Taken as received: the text decoding that json applies would damage a binary document.
    const QByteArray pdf = corpoComSucesso(cliente.GetDownload(
        QString::fromLatin1(kCaminhoImpressao) + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(protocolo))));
    // A successful status does not prove that a document came, so the PDF signature is tested
    // before the bytes are handed on.
    if (!pdf.startsWith("%PDF-"))
        throw Error(QStringLiteral("A resposta do serviço de registro de boletos não é um documento PDF."));
    return pdf;
}

namespace {

// One refused boleto: the lines a log gets, the warnings shown without one,
// and the reason the caller is told.
struct Recusa {
    QStringList linhas;
    QStringList avisos;
    QString motivo;
};

const char* const kCamposObrigatorios = "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou "
                                        "Cedente Convenio Número. Campos Obrigatórios. ";
const char* const kContaInvalida = "Número do Banco, Conta e/ou Dígito Verificador Inválidos. ";

Recusa recusaDaResposta(const RespostaHttp& r, const QString& numero, bool comLog)
{
    Recusa recusa;
    // Status 200 reaches this point when the answer listed no accepted boleto, so the reason is in
    // the body. Its line is kept with or without a log and then appears in the result's
    // linhasErro.
    if (r.status == 200) {
        recusa.motivo = QStringLiteral("Ocorreu um erro:") + ErroInclusao(r.json());
        recusa.linhas << recusa.motivo;
    } else if (r.status == 400) {
        recusa.motivo = QString::fromUtf8(kCamposObrigatorios);
        if (comLog)
            recusa.linhas << QStringLiteral("Boleto com o título nosso número %1 não foi incluído. ").arg(numero)
                          << recusa.motivo;
        else
            recusa.avisos << QString::fromUtf8(r.json());
        // Stands outside the choice above: with a log it is the one warning shown, without one it
        // follows the service's own answer.
        recusa.avisos << QStringLiteral(" Boleto %1 não Gerado, Verifique os campos Cedente Conta Número, "
                                        "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.")
                             .arg(numero);
    } else if (r.status == 403) {
        // Here the log replaces the warning altogether: two lines with one, a single message box
        // without.
        recusa.motivo = QString::fromUtf8(kContaInvalida);
        if (comLog)
            recusa.linhas << QStringLiteral("Boleto com título nosso número %1 não foi incluído. ").arg(numero)
                          << recusa.motivo;
        else
            recusa.avisos << QStringLiteral(" Boleto %1 não Gerado, ").arg(numero) + recusa.motivo;
    } else {
        // An answer the service is not known to give: this boleto failed.
        recusa.motivo = QStringLiteral("Resposta inesperada do serviço (HTTP %1).").arg(r.status);
        (comLog ? recusa.linhas : recusa.avisos)
            << QStringLiteral("Boleto com título nosso número %1 não foi incluído. ").arg(numero) + recusa.motivo;
    }
    return recusa;
}

} // namespace

// Sends the boletos one request at a time, so a refused one does not stop those after it. A
// network failure does: it throws, and the result and the log lines gathered so far are lost,
// while boletos already passed to grava stay recorded.
ResultadoInclusao IncluiBoletos(ClientePlugBoleto& cliente, const std::vector<BoletoParaIncluir>& boletos,
                                const ListaCamposJSON& mapa,
                                const std::function<void(const QString&, const QVariantMap&)>& grava,
                                QTextEdit* log)
{
    ResultadoInclusao resultado;
    for (const BoletoParaIncluir& boleto : boletos) {
        const QString numero = nossoNumero(boleto.linha);
        const QByteArray objeto = MontaBoleto(boleto.linha, mapa, boleto.mensagens);
        // The service takes a batch, so the single object is wrapped in an array of one.
        const RespostaHttp r = cliente.Post(QString::fromLatin1(kCaminhoInclusao), QString::fromUtf8("[" + objeto + "]"));
        if (r.status == 0)
            throw Error(QStringLiteral("Falha na comunicação com o serviço de registro de boletos: ") + r.erroRede);
        if (r.status == 200 && SituacaoInclusao(r.json())) {
            const QString id = IdIntegracao(r.json());
            resultado.linhasSucesso << QStringLiteral("Boleto com título nosso número %1 foi incluído.").arg(numero);
            ++resultado.incluidos;
            // Called before the next boleto is sent, so the identifier is handed over even if a
            // later request throws. Its own exception would end the run as well.
            if (grava)
                grava(id, boleto.linha);
            continue;
        }
        const Recusa recusa = recusaDaResposta(r, numero, log != nullptr);
        resultado.linhasErro << recusa.linhas;
        // Shown inside the loop, so the warnings of one boleto come before the next is sent.
        for (const QString& aviso : recusa.avisos)
            MessageDlg(aviso, MsgType::Warning, mbOK);
        // One entry for each refused boleto, with or without a log. Some reasons end in a space,
        // hence the trim.
        resultado.recusas << (QStringLiteral("Boleto com título nosso número %1 não foi incluído. ").arg(numero)
                              + recusa.motivo)
                                 .trimmed();
    }
    // Written after the run, refusals in red first and then inclusions in green, so the log does
    // not follow the order of sending.
    for (const QString& l : resultado.linhasErro)
        AdicionaLinhaLog(log, l, QColor(Qt::red));
    for (const QString& l : resultado.linhasSucesso)
        AdicionaLinhaLog(log, l, QColor(Qt::darkGreen));
    return resultado;
}

} // namespace kf::boleto_issuing
