// The service road of the options dialog (see the header): one function per
// step, the road reading as their list in EmiteBoletoPeloServico.
#include "boleto_issuing/webservice_registro.h"

#include "boleto_issuing/opcoes_boleto.h"
#include "boleto_issuing/webservice_plugboleto.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/util/dados_json.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace kf::boleto_issuing {

namespace {

const char* const kIndisponivel = "O serviço de registro de boletos não está disponível.";
const char* const kCaminhoConsulta = "/api/v1/boletos";
const char* const kCaminhoImpressao = "/api/v1/boletos/impressao/lote";

db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

// A fragment of the issuing statement the derivation relies on.
QString substituiUmaVez(QString sql, const QString& de, const QString& para)
{
    const qsizetype pos = sql.indexOf(de);
    if (pos < 0)
        throw Error(QStringLiteral("A consulta de boletos não contém o trecho esperado: %1").arg(de));
    return sql.replace(pos, de.size(), para);
}

// The service's boleto dataset: the issuing statement for one title, plus
// the country and the service identifier; every charge species unless only
// collection species ("CO") are asked for.
enum class Especies { Todas, SoCobranca };

QString sqlParametrosPlugBoleto(Especies especies)
{
    QString sql = SqlBoletoLaser();
    sql = substituiUmaVez(sql, QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER,"),
                          QStringLiteral("SELECT 'Brasil' AS SacadoEnderecoPais, T.ID_INTEGRACAO_PLUGBOLETO,"
                                         " T.SEQUENCIAL_TITULO_RECEBER,"));
    if (especies == Especies::Todas)
        sql = substituiUmaVez(sql, QStringLiteral(" AND EC.TIPO = 'CO'"), QString());
    const QString inicio = QStringLiteral("/*CRITERIO-00(I)*/");
    const QString fim = QStringLiteral("/*CRITERIO-01(F)*/");
    const qsizetype de = sql.indexOf(inicio);
    const qsizetype ate = sql.indexOf(fim);
    if (de < 0 || ate < de)
        throw Error(QStringLiteral("A consulta de boletos não contém os critérios esperados."));
    return sql.replace(de, ate + fim.size() - de, QStringLiteral(" AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"));
}

std::unique_ptr<db::Query> abreParametros(double titulo, const QDate& dataBase, int opcaoValor,
                                          Especies especies = Especies::Todas)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sqlParametrosPlugBoleto(especies));
    q->ParamByName(QStringLiteral("DATA_BASE")).SetValue(dataBase.isValid() ? QVariant(dataBase) : QVariant());
    q->ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(opcaoValor);
    q->ParamByName(QStringLiteral("TITULO_RECEBER")).SetAsInteger(qint64(titulo));
    q->Open();
    return q;
}

// Step: a title without a nosso número gets one, committed on its own. A
// failure is rolled back; its message is answered, so that a title still
// without a number is refused with the reason.
QString geraNossoNumero(double titulo)
{
    try {
        db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_nosso_numero"));
        db::Query bloco;
        bloco.SetSQLText(QStringLiteral("BEGIN kepra_fin.pkg_titulo_receber.geranossonumero("
                                        "p_sequencial_titulo_receber => :p_sequencial_titulo_receber); END;"));
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(qint64(titulo));
        bloco.ExecSQL();
        unidade.commit();
    } catch (const Error& e) {
        return e.message();
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

bool semNossoNumero(db::Query& q)
{
    const QString numero = q.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString().trimmed();
    return numero.isEmpty() || numero == QLatin1String(".");
}

QString observacaoBanco(db::Query& linha)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END"
        " AS OBSERVACAO_BOLETO FROM KEPRA_FIN.BANCO B"
        " LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"
        " WHERE B.CODIGO_BANCO = :BANCO"));
    q.ParamByName(QStringLiteral("BANCO")).SetAsInteger(linha.FieldByName(QStringLiteral("CODIGO_BANCO")).AsLargeInt());
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetAsInteger(linha.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).AsLargeInt());
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString();
}

// Cents as the decimal text a numeric column takes ("1234.50", "-0.05").
QString textoDecimal(qint64 centavos)
{
    const quint64 v = centavos < 0 ? 0 - quint64(centavos) : quint64(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(v / 100)
        .arg(v % 100, 2, 10, QLatin1Char('0'));
}

QString texto(db::Query& q, const char* coluna)
{
    db::Field* f = q.FindField(QLatin1String(coluna));
    return f ? f->AsString() : QString();
}

qint64 centavos(db::Query& q, const char* coluna)
{
    db::Field* f = q.FindField(QLatin1String(coluna));
    return f && !f->IsNull() ? f->AsCents() : 0;
}

// A column's value as the client formats it by kind: numbers exact (their
// dataset text and cents), dates as date and time, the rest as read.
QVariant valorDoCampo(db::Field& f)
{
    if (f.IsNull())
        return {};
    switch (f.DataType()) {
    case db::FieldType::Float:
    case db::FieldType::Currency: return QVariant::fromValue(NumeroExato{f.AsString(), f.AsCents()});
    case db::FieldType::Date:
    case db::FieldType::DateTime: return f.AsDateTime();
    default: return f.Value();
    }
}

// The current row as the client takes it: every column the map names,
// under the map's own name, plus the columns the road itself reads.
BoletoParaIncluir boletoDaLinha(db::Query& q, const ListaCamposJSON& mapa)
{
    BoletoParaIncluir b;
    for (int i = 0; i < mapa.Count(); ++i) {
        const QString coluna = mapa.Objects(i)->NomeColunaDataSet();
        if (coluna.isEmpty())
            continue;
        if (db::Field* f = q.FindField(coluna))
            b.linha.insert(coluna, valorDoCampo(*f));
    }
    for (const char* c : {"SEQUENCIAL_TITULO_RECEBER", "NUMERO_TITULO_BANCO", "SEQ_CONTA_CORRENTE_DEFAULT"})
        b.linha.insert(QLatin1String(c), q.FieldByName(QLatin1String(c)).Value());
    DadosObservacao dados;
    dados.numeroNota = texto(q, "NOTA_SAIDA");
    dados.numeroPedido = texto(q, "NUMERO_PEDIDO");
    dados.codigoCliente = texto(q, "CODIGO_CLIENTE");
    dados.codigoAgente = texto(q, "CODIGO_REPRESENTANTE");
    dados.centavosAbatimento = centavos(q, "DESCONTO_ABATIMENTO");
    dados.centavosMulta = centavos(q, "VALOR_MULTA");
    dados.diasProtesto = texto(q, "DIAS_PROTESTO").toInt();
    b.mensagens = LinhasMensagem(SubstituiMarcadores(observacaoBanco(q), dados));
    return b;
}

// Step: registers the title's boleto; its identifier and remittance kind are
// stored on the title. The result names each refusal.
ResultadoInclusao registra(ClientePlugBoleto& cliente, db::Query& parametros)
{
    ConstroiListasCamposJSON();
    const ListaCamposJSON& mapa = *ListaCamposTitulo();
    return IncluiBoletos(
        cliente, {boletoDaLinha(parametros, mapa)}, mapa,
        [](const QString& id, const QVariantMap& linha) {
            GravaIntegracaoPlugBoleto(id, linha.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toLongLong(),
                                      TipoRemessaConta(linha.value(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).toDouble()));
        },
        nullptr);
}

// Step: the title's registration in a unit of its own; a refusal is an
// error naming the nosso número and the service's reasons, so that no
// identifier the title may hold from before is printed in its place.
void registraTitulo(ClientePlugBoleto& cliente, db::Query& parametros)
{
    db::UnitOfWork unidade(base());
    const ResultadoInclusao r = registra(cliente, parametros);
    if (r.incluidos == 0)
        throw Error(r.recusas.isEmpty()
                        ? QStringLiteral("O boleto do título %1 não foi registrado pelo serviço de registro de boletos.")
                              .arg(parametros.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString())
                        : r.recusas.join(QLatin1Char('\n')));
    unidade.commit();
}

struct Solicitacao {
    double titulo = 0;
    qint64 centavos = 0; // VALOR
    QString identificador;
};

Solicitacao solicitacao(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO"
                                " FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("TITULO_RECEBER")).SetAsInteger(qint64(titulo));
    q.Open();
    Solicitacao s;
    if (q.IsEmpty())
        return s;
    s.titulo = titulo;
    s.centavos = q.FieldByName(QStringLiteral("VALOR")).AsCents();
    s.identificador = q.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO")).AsString().trimmed();
    return s;
}

// Step: the single print, stored as the title's boleto record. A boleto the
// service does not find or holds back is an error: nothing is stored.
void gravaImpressao(ClientePlugBoleto& cliente, const Solicitacao& s, const QString& justificativa)
{
    const QByteArray pdf = SolicitaBoleto(cliente, s.identificador);
    if (pdf.isEmpty())
        throw Error(QStringLiteral("O boleto %1 não foi encontrado no serviço de registro de boletos.").arg(s.identificador));
    TDadosBoleto dados;
    dados.sequencialTitulo = s.titulo;
    dados.valorBoleto = s.centavos;
    dados.nomeArquivo = NomeArquivoBoleto(DataHoraServidor().date(), s.identificador);
    dados.origem = QStringLiteral("M");
    dados.justificativa = justificativa;
    dados.arquivoBoleto = pdf;
    GravaBoletoPlugBoleto(dados, QStringLiteral("FINANCEIRO"), justificativa);
}

// A batch answer's body as received.
QByteArray corpoDoLote(const RespostaHttp& r)
{
    if (r.status == 0)
        throw Error(QStringLiteral("Falha na comunicação com o serviço de registro de boletos: ") + r.erroRede);
    if (r.status == 400 || r.status == 401 || r.status == 403 || r.status == 404)
        throw FalhaSolicitacaoImpressao(r.status, r.corpo);
    if (r.status < 200 || r.status > 299)
        throw Error(QStringLiteral("O serviço de registro de boletos respondeu com o erro HTTP %1.").arg(r.status));
    return r.corpo;
}

QByteArray jsonDoLote(const RespostaHttp& r)
{
    corpoDoLote(r);
    return r.json();
}

void salva(const QString& caminho, const QByteArray& conteudo)
{
    QFile::remove(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.flush())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
}

// The print of the printable boletos: requested, downloaded after the wait,
// saved under the batch file's name and handed over.
QString imprimeLote(ClientePlugBoleto& cliente, const QStringList& imprimiveis, bool visualiza,
                    const LancadorArquivo& lancador, const QString& destino)
{
    static const ListaCamposJSON semMapa;
    const QByteArray pedido =
        MontaImpressaoLote({}, ListaCamposImpressao() ? *ListaCamposImpressao() : semMapa, imprimiveis);
    const QString protocolo =
        Protocolo(jsonDoLote(cliente.Post(QString::fromLatin1(kCaminhoImpressao), QString::fromUtf8(pedido))));
    AguardaImpressao(cliente.Configuracao().esperaLoteMs);
    const QByteArray pdf = corpoDoLote(cliente.GetDownload(QString::fromLatin1(kCaminhoImpressao) + QLatin1Char('/')
                                                           + QString::fromLatin1(QUrl::toPercentEncoding(protocolo))));
    if (!pdf.startsWith("%PDF-"))
        throw Error(QStringLiteral("A resposta do serviço de registro de boletos não é um documento PDF."));
    salva(destino, pdf);
    // A print that did not reach the user is a failed print: its caller keeps
    // no record of it.
    if (lancador)
        if (const QString falha = FalhaEntrega(lancador, visualiza, destino); !falha.isEmpty())
            throw Error(falha);
    return destino;
}

} // namespace

QString TipoRemessaConta(double conta)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT TIPO_REMESSA FROM KEPRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(conta));
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIPO_REMESSA")).AsString().trimmed();
}

void GravaIntegracaoPlugBoleto(const QString& identificador, qint64 titulo, const QString& tipoRemessa)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = :ID, TIPO_REMESSA = :TIPO"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("ID")).SetAsString(identificador);
    q.ParamByName(QStringLiteral("TIPO")).SetAsString(tipoRemessa);
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo);
    q.ExecSQL();
}

void GravaBoletoPlugBoleto(const TDadosBoleto& dados, const QString& modulo, const QString& justificativa)
{
    const bool financeiro = modulo == QLatin1String("FINANCEIRO");
    try {
        db::UnitOfWork unidade(base());
        db::Query q;
        q.SetSQLText(QStringLiteral(
            "INSERT INTO KEPRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,"
            " BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, JUSTIFICATIVA, VALOR_BOLETO)"
            " VALUES (KEPRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE,"
            " :ORIGEM, :JUSTIFICATIVA, :VALOR_BOLETO)"));
        q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(dados.sequencialTitulo));
        q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(dados.nomeArquivo);
        q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).SetAsBlob(dados.arquivoBoleto);
        q.ParamByName(QStringLiteral("ORIGEM")).SetValue(financeiro ? QVariant(QStringLiteral("M")) : QVariant());
        q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetValue(financeiro ? QVariant(justificativa) : QVariant());
        // Whole cents as decimal text: the amount reaches the column exactly.
        q.ParamByName(QStringLiteral("VALOR_BOLETO")).SetAsString(textoDecimal(dados.valorBoleto));
        q.ExecSQL();
        unidade.commit();
    } catch (const db::DatabaseError& e) {
        // Passed on: a print whose record failed is no boleto of the title.
        throw Error(e.message());
    }
}

QString SolicitaLotePlugBoleto(ClientePlugBoleto& cliente, const QStringList& identificadores, bool visualiza,
                               const LancadorArquivo& lancador, const QString& pasta)
{
    const QString destino = QDir(pasta.isEmpty() ? privateFolder() : pasta).filePath(QString::fromLatin1(kArquivoLotePlugBoleto));
    if (identificadores.isEmpty())
        return {};
    QStringList codificados;
    for (const QString& id : identificadores)
        codificados << QString::fromLatin1(QUrl::toPercentEncoding(id));
    const QJsonArray dados =
        QJsonDocument::fromJson(jsonDoLote(cliente.Get(QString::fromLatin1(kCaminhoConsulta) + QStringLiteral("?IdIntegracao=")
                                                       + codificados.join(QLatin1Char(',')))))
            .object()
            .value(QStringLiteral("_dados"))
            .toArray();
    QStringList imprimiveis, retidos;
    for (const QJsonValue& v : dados) {
        const QJsonObject boleto = v.toObject();
        const QString id = boleto.value(QStringLiteral("idintegracao")).toString();
        const QString situacao = boleto.value(QStringLiteral("situacao")).toString();
        if (SituacaoImprimivel(situacao))
            imprimiveis << id;
        else
            retidos << TextoBoletoRetido(id, situacao);
    }
    QString entregue;
    if (!imprimiveis.isEmpty())
        entregue = imprimeLote(cliente, imprimiveis, visualiza, lancador, destino);
    // The printable ones are printed; each one held back is named after.
    if (!retidos.isEmpty())
        throw Error(retidos.join(QLatin1Char('\n')));
    return entregue;
}

namespace {

// The windows record an Error as the title's inconsistency in a batch: the
// data layer's and the private folder's errors reach them as one.
template <class Passos> void comoErro(Passos&& passos)
{
    try {
        passos();
    } catch (const db::DatabaseError& e) {
        throw Error(e.message());
    } catch (const PrivateFolderError& e) {
        throw Error(e.message());
    }
}

void emite(double titulo, const QDate& dataBase, int opcaoValor, const QString& justificativa, bool visualiza,
           const LancadorArquivo& lancador)
{
    const ConfiguracaoPlugBoleto configuracao = ConfiguracaoDasDefinicoes();
    if (configuracao.urlApi.trimmed().isEmpty())
        throw Error(QString::fromUtf8(kIndisponivel));
    auto parametros = abreParametros(titulo, dataBase, opcaoValor);
    if (parametros->IsEmpty())
        throw Error(QStringLiteral("O título %1 não foi encontrado para o registro do boleto.").arg(qint64(titulo)));
    if (semNossoNumero(*parametros)) {
        const QString falha = geraNossoNumero(titulo);
        parametros = abreParametros(titulo, dataBase, opcaoValor);
        if (semNossoNumero(*parametros) && !falha.isEmpty())
            throw Error(falha);
    }
    ClientePlugBoleto cliente(configuracao);
    registraTitulo(cliente, *parametros);
    const Solicitacao s = solicitacao(titulo);
    if (s.identificador.isEmpty())
        throw Error(QStringLiteral("O boleto do título %1 não foi registrado pelo serviço de registro de boletos.")
                        .arg(qint64(titulo)));
    // The "pb_" record stays only with its batch print: a print that fails
    // leaves the title without a boleto record, so the next attempt prints.
    db::UnitOfWork impressao(base());
    gravaImpressao(cliente, s, justificativa);
    SolicitaLotePlugBoleto(cliente, {s.identificador}, visualiza, lancador);
    impressao.commit();
}

void imprimeRegistrado(double titulo, const QDate& hoje, const LancadorArquivo& lancador)
{
    comoErro([&] {
        const ConfiguracaoPlugBoleto configuracao = ConfiguracaoDasDefinicoes();
        if (configuracao.urlApi.trimmed().isEmpty())
            throw Error(QString::fromUtf8(kIndisponivel));
        auto parametros = abreParametros(titulo, hoje, 0, Especies::SoCobranca);
        ClientePlugBoleto cliente(configuracao);
        if (!parametros->IsEmpty()) {
            db::UnitOfWork unidade(base());
            registra(cliente, *parametros);
            unidade.commit();
        }
        const Solicitacao s = solicitacao(titulo);
        if (!s.identificador.isEmpty())
            SolicitaLotePlugBoleto(cliente, {s.identificador}, false, lancador);
    });
}

} // namespace

void EmiteBoletoPeloServico(double titulo, const QDate& dataBase, int opcaoValor, const QString& justificativa,
                            bool visualiza, const LancadorArquivo& lancador)
{
    comoErro([&] { emite(titulo, dataBase, opcaoValor, justificativa, visualiza, lancador); });
}

void ImprimeRegistradoPeloServico(double titulo, const QDate& hoje, const LancadorArquivo& lancador)
{
    try {
        imprimeRegistrado(titulo, hoje, lancador);
    } catch (const FalhaServicoBoleto& f) {
        MostraFalhaServico(f);
        SilentAbort();
    }
}

void InstalaServicoBoleto() { servicoBoleto() = &EmiteBoletoPeloServico; }

} // namespace kf::boleto_issuing
