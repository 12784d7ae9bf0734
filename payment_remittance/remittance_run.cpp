// The remittance run shared by the generators (see the header).
#include "payment_remittance/remittance_run.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/app/settings.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/unit_of_work.h"
#include "core/report/renderer.h"
#include "core/util/conversion_error.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "core/util/private_folder.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_file.h"
#include "payment_remittance/verificacao_lote.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPair>
#include <QTextStream>

#include <memory>
#include <sys/stat.h>

namespace kf::remittance {

namespace {

Relogio& relogio()
{
    static Relogio r;
    return r;
}

PreviewRelatorio& preview()
{
    static PreviewRelatorio p;
    return p;
}

QString& ultimoPdf()
{
    static QString s;
    return s;
}

QString comTag(const QString& sql, const PerfilGerador& p) { return sql + QLatin1Char(' ') + p.tag; }

// Batch mode: the report as a PDF in the remittance directory (the user's
// private folder when that is not a folder: never a predictable name in the
// shared temporary folder).
QString gravaPdf(TF_Relatorio_Log_Remessa_Pagfor& r, const QString& diretorio)
{
    QString dir = diretorio.trimmed();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = privateFolder();
    const QString path = QDir(dir).filePath(QStringLiteral("Inconsistencias_Remessa_%1.pdf").arg(r.idExecucao()));
    report::renderToPdf(r, path);
    return path;
}

void previewPadrao(TF_Relatorio_Log_Remessa_Pagfor& r, const QString& diretorio)
{
    // Without a GUI application there is nothing to draw with.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1") || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QString path = gravaPdf(r, diretorio);
        ultimoPdf() = path;
        QTextStream(stderr) << "Relatório: " << path << Qt::endl;
        return;
    }
    report::previewReport(r);
}

// Sets the report's header lines from the batch and reopens its query.
void preparaRelatorio(TF_Relatorio_Log_Remessa_Pagfor& r, TF_Enviar_Pagamento_Banco& envio)
{
    db::Query& pag = envio.Q_Pagamento;
    r.QRLabel2->text = QStringLiteral("Empresa: ") + pag.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString();
    r.QRLabel3->text = QStringLiteral("Data Pagamento: ") +
                       pag.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    r.QRLabel11->text =
        QStringLiteral("Número Pagamento: ") + pag.FieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).AsString();
    r.Q_Relatorio.Close();
    r.Q_Relatorio.Open();
}

// Pairs (title, supplier) of the batch's titles already settled.
QHash<qint64, qint64> titulosLiquidados(qint64 pagamento, const PerfilGerador& perfil)
{
    db::Query q;
    q.SetSQLText(comTag(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR\n"
                                       "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
                                       "  JOIN KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
                                       "    ON I.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                                       " WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
                                       "   AND T.DATA_BAIXA IS NOT NULL"),
                     perfil));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pagamento);
    q.Open();
    QHash<qint64, qint64> r;
    for (; !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsLargeInt(), q.Fields(1).AsLargeInt());
    return r;
}

// Person type of the batch's suppliers.
QHash<qint64, QString> tiposPessoa(qint64 pagamento, const PerfilGerador& perfil)
{
    db::Query q;
    q.SetSQLText(comTag(QStringLiteral("SELECT DISTINCT F.CODIGO_FORNECEDOR, F.TIPO_PESSOA\n"
                                       "  FROM KEPRA_MAT.FORNECEDOR F\n"
                                       "  JOIN KEPRA_FIN.TITULO_PAGAR T ON T.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
                                       "  JOIN KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
                                       "    ON I.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                                       " WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
                     perfil));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pagamento);
    q.Open();
    QHash<qint64, QString> r;
    for (; !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsLargeInt(), q.Fields(1).AsString());
    return r;
}

// How long a lock of the marking may be waited for: the setting
// remessa_espera_bloqueio in seconds, 30 when unset.
int esperaBloqueioSegundos()
{
    const QString texto = setting(QStringLiteral("remessa_espera_bloqueio")).trimmed();
    if (texto.isEmpty())
        return 30;
    bool ok = false;
    const int segundos = texto.toInt(&ok);
    if (!ok || segundos <= 0)
        throw Error(QStringLiteral("A configuração remessa_espera_bloqueio tem o valor inválido %1: use um número de "
                                   "segundos maior que zero!")
                        .arg(texto));
    return segundos;
}

// The marking as one unit: a transaction of its own, or, when the host's
// connection is already inside one, a savepoint in it (rolled back on
// failure, the host's transaction left as it was). Its locks wait at most
// the run's lock timeout, set for the unit alone.
class UnidadeMarcacao {
public:
    explicit UnidadeMarcacao(db::Database& db)
        : unidade_(db, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_marca_remessa"))
    {
        try {
            esperaAnterior_ = esperaBloqueio(QString::number(esperaBloqueioSegundos() * 1000));
        } catch (...) {
            desfaz();
            throw;
        }
    }
    void commit()
    {
        // A released savepoint would leave the unit's timeout to the host's transaction.
        if (!unidade_.ownTransaction())
            esperaBloqueio(esperaAnterior_);
        unidade_.commit();
    }
    // Undoes the unit and frees its locks (also on destruction).
    void desfaz()
    {
        if (!unidade_.active())
            return;
        try {
            unidade_.rollback();
        } catch (...) {
            // The session may be gone; nothing is left to undo then.
        }
    }

private:
    // Sets the transaction's lock timeout (lock_timeout's text), giving the one before.
    static QString esperaBloqueio(const QString& espera)
    {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.PKG_REMESSA.ESPERA_BLOQUEIO(:ESPERA) ANTES FROM DUAL"));
        q.ParamByName(QStringLiteral("ESPERA")).SetAsString(espera);
        q.Open();
        return q.FieldByName(QStringLiteral("ANTES")).AsString();
    }
    db::UnitOfWork unidade_;
    QString esperaAnterior_;
};

// SITUACAO and NOME_ARQUIVO of the batch as stored now; locked until the end
// of the unit when `trava`.
struct SituacaoPagamento {
    QString situacao;
    QString nomeArquivo;
    bool enviado() const { return situacao.trimmed() == QLatin1String("E"); }
};

SituacaoPagamento situacaoDoPagamento(qint64 pagamento, const PerfilGerador& perfil, bool trava)
{
    db::Query q;
    q.SetSQLText(comTag(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM KEPRA_FIN.PAGAMENTO_ELETRONICO\n"
                                       " WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO") +
                            (trava ? QStringLiteral("\n   FOR UPDATE") : QString()),
                        perfil));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pagamento);
    q.Open();
    if (q.IsEmpty())
        throw Error(QStringLiteral("Pagamento eletrônico %1 não encontrado para marcar como enviado!").arg(pagamento));
    return {q.FieldByName(QStringLiteral("SITUACAO")).AsString(), q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString()};
}

[[noreturn]] void recusaJaEnviado(qint64 pagamento, const SituacaoPagamento& s)
{
    const QString arquivo = s.nomeArquivo.trimmed();
    MessageDlg(arquivo.isEmpty()
                   ? QStringLiteral("O pagamento %1 já foi enviado! Envio do arquivo cancelado !").arg(pagamento)
                   : QStringLiteral("O pagamento %1 já foi enviado no arquivo %2! Envio do arquivo cancelado !")
                         .arg(pagamento)
                         .arg(arquivo),
               MsgType::Error, mbOK);
    SilentAbort();
}

// The names of the payment date are given by one unit at a time.
void bloqueiaDataPagamento(const QDate& data)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("BEGIN KEPRA_FIN.PKG_REMESSA.BLOQUEIA_DATA_PAGAMENTO(:DATA_PAGAMENTO); END;"));
    q.ParamByName(QStringLiteral("DATA_PAGAMENTO")).SetAsDateTime(db::naiveDateTime(data));
    q.ExecSQL();
}

// The updates that mark the batch as sent; each must touch exactly one row,
// and the batch's only while it is not yet sent.
void atualizaMarcacao(const PagamentoEnviado& pag, const QString& nome, const PerfilGerador& perfil)
{
    db::Query q;
    q.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO\n"
                                       "   SET SEQUENCIAL_PAGA_ELETRONICO = NVL(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1\n"
                                       " WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
                        perfil));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsInteger(pag.SEQUENCIAL_CONTA_CORRENTE);
    q.ExecSQL();
    if (q.RowsAffected() != 1)
        throw Error(QStringLiteral("Parâmetros de pagamento eletrônico da conta corrente %1 não encontrados para contar "
                                   "o arquivo enviado!")
                        .arg(pag.SEQUENCIAL_CONTA_CORRENTE));
    const QString naoMarcado = QStringLiteral("Pagamento eletrônico %1 não encontrado para marcar como enviado!");
    db::Query n;
    n.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = :NOME_ARQUIVO\n"
                                       " WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
                                       "   AND NVL(SITUACAO, ' ') <> 'E'"),
                        perfil));
    n.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(nome);
    n.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pag.SEQUENCIAL_PAGAMENTO);
    n.ExecSQL();
    if (n.RowsAffected() != 1)
        throw Error(naoMarcado.arg(pag.SEQUENCIAL_PAGAMENTO));
    db::Query s;
    s.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E'\n"
                                       " WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
                                       "   AND NVL(SITUACAO, ' ') <> 'E'"),
                        perfil));
    s.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pag.SEQUENCIAL_PAGAMENTO);
    s.ExecSQL();
    if (s.RowsAffected() != 1)
        throw Error(naoMarcado.arg(pag.SEQUENCIAL_PAGAMENTO));
}

// The items query is read forward only while the run lasts (the run reads
// each selection of items once, first to last, so memory stays flat in the
// number of items); the host's setting comes back for its own next opening.
class ItensSoParaFrente {
public:
    explicit ItensSoParaFrente(db::Query& q) : q_(q), antes_(q.UniDirectional()) { q.SetUniDirectional(true); }
    ~ItensSoParaFrente() { q_.SetUniDirectional(antes_); }
    ItensSoParaFrente(const ItensSoParaFrente&) = delete;
    ItensSoParaFrente& operator=(const ItensSoParaFrente&) = delete;

private:
    db::Query& q_;
    bool antes_;
};

// The CNPJ and CPF switch as the profile reads it.
bool chaveCnpjCpfLigada(VerificacaoCnpjCpf modo)
{
    switch (modo) {
    case VerificacaoCnpjCpf::Nunca:
        return false;
    case VerificacaoCnpjCpf::PorTitulo:
        return ConfigKepra(QStringLiteral("validar_cnpj_cpf")).toString().trimmed() == QLatin1String("1");
    case VerificacaoCnpjCpf::ComoInteiro: {
        const QVariant v = ConfigKepra(QStringLiteral("validar_cnpj_cpf"));
        const QString texto = v.isNull() ? QString() : v.toString().trimmed();
        bool ok = false;
        const int n = texto.toInt(&ok);
        if (!ok)
            throw ConversionError::notAnInteger(texto);
        return n == 1;
    }
    }
    return false;
}

// The run's working values, read once at its start.
struct Execucao {
    TF_Enviar_Pagamento_Banco** formEnvio;
    TF_Enviar_Pagamento_Banco_Senha* formSenha;
    const PerfilGerador& perfil;
    PagamentoEnviado pag;
    ContaPagadora conta;
    QDateTime momento;
    // The host's variable is read at every use.
    TF_Enviar_Pagamento_Banco& envio() const { return **formEnvio; }
};

// What the pre-check loop learnt of the items.
struct ResumoItens {
    bool semItens = true;
    qint64 valorTotalItens = 0; // VALOR_TOTAL of the first row
    qint64 itens = 0;
    // Detail records per batch (modality and DOC purpose as the rows carry them).
    QHash<QPair<QString, QString>, qint64> registrosPorLote;
};

// The checks of one item, in the profile's order.
void verificaItem(const Execucao& x, db::Query& q, const ItemRemessa& item, const QHash<qint64, qint64>& liquidados,
                  bool validaCnpjCpf, const QHash<qint64, QString>& tipos, VerificacaoLote& verificacaoLote,
                  LogRemessa& log)
{
    const PerfilGerador& perfil = x.perfil;
    const QString modalidadeVazia = QStringLiteral("Modalidade de pagamento inválida ou não preenchida!");
    const QString lancamentoVazio = QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
    const bool titulo = item.TIPO.trimmed() == QLatin1String("D");
    if (titulo) {
        auto it = liquidados.constFind(item.SEQUENCIAL_TITULO_PAGAR);
        if (it != liquidados.constEnd())
            log.GravaLogRemessa(QStringLiteral("Título já está liquidado!"), it.key(), it.value());
    }
    if (titulo && validaCnpjCpf) {
        const QString cgc = q.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString();
        if (tipos.value(item.CODIGO_FORNECEDOR) == QLatin1String("F")) {
            x.formSenha->CheckCPF1.CPF = cgc;
            if (!x.formSenha->CheckCPF1.Valid())
                log.GravaLogRemessa(QStringLiteral("CPF ") + cgc + QStringLiteral(" está inválido!"),
                                    item.SEQUENCIAL_TITULO_PAGAR, item.CODIGO_FORNECEDOR);
        } else {
            x.formSenha->CheckCGC1.CGC = cgc;
            if (!x.formSenha->CheckCGC1.Valid())
                log.GravaLogRemessa(QStringLiteral("CNPJ ") + cgc + QStringLiteral(" está inválido!"),
                                    item.SEQUENCIAL_TITULO_PAGAR, item.CODIGO_FORNECEDOR);
        }
    }
    verificacaoLote.verifica(item, log);
    // Modality present, in the profile's wording, rows and place.
    const bool semModalidade = item.MODALIDADE_PAGAMENTO.trimmed().isEmpty();
    auto verificaModalidade = [&]() {
        if (!semModalidade)
            return;
        QString mensagem = modalidadeVazia;
        switch (perfil.verificaModalidade) {
        case VerificacaoModalidade::TodasAsLinhas:
        case VerificacaoModalidade::LancamentoNosTitulosETodas:
            break;
        case VerificacaoModalidade::SoTitulos:
            if (!titulo)
                return;
            break;
        case VerificacaoModalidade::SoLancamento:
            mensagem = lancamentoVazio;
            break;
        }
        log.GravaLogRemessa(mensagem, item.SEQUENCIAL_TITULO_PAGAR, item.CODIGO_FORNECEDOR);
    };
    if (semModalidade && titulo && perfil.verificaModalidade == VerificacaoModalidade::LancamentoNosTitulosETodas)
        log.GravaLogRemessa(lancamentoVazio, item.SEQUENCIAL_TITULO_PAGAR, item.CODIGO_FORNECEDOR);
    if (perfil.modalidadeAntesDasProprias)
        verificaModalidade();
    if (perfil.verificaItem)
        perfil.verificaItem(item, x.conta, x.pag, x.momento.date(), log);
    if (!perfil.modalidadeAntesDasProprias)
        verificaModalidade();
}

// Pre-checks every item into the log. The data they need is read once for
// the whole batch, before the items, which are then read forward only.
ResumoItens verificaItens(const Execucao& x, LogRemessa& log)
{
    const QHash<qint64, qint64> liquidados = titulosLiquidados(x.pag.SEQUENCIAL_PAGAMENTO, x.perfil);
    // Read once for the whole batch: the switch does not change within a run.
    const bool validaCnpjCpf = chaveCnpjCpfLigada(x.perfil.verificaCnpjCpf);
    QHash<qint64, QString> tipos;
    if (validaCnpjCpf)
        tipos = tiposPessoa(x.pag.SEQUENCIAL_PAGAMENTO, x.perfil);
    abreItens(x.envio());
    ResumoItens r;
    r.semItens = x.envio().Q_Arquivo.IsEmpty();
    if (r.semItens && x.perfil.semItens == SemItens::Mensagem) {
        MessageDlg(QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum arquivo foi gerado!")
                       .arg(x.pag.SEQUENCIAL_PAGAMENTO),
                   MsgType::Information, mbOK);
        SilentAbort();
    }
    bool primeiro = true;
    VerificacaoLote verificacaoLote(x.pag.SEQUENCIAL_PAGAMENTO);
    for (db::Query& q = x.envio().Q_Arquivo; !q.Eof(); q.Next()) {
        const ItemRemessa item = lerItem(q);
        if (primeiro)
            r.valorTotalItens = item.VALOR_TOTAL;
        primeiro = false;
        verificaItem(x, q, item, liquidados, validaCnpjCpf, tipos, verificacaoLote, log);
        ++r.itens;
        // An item without a DOC purpose is in no batch.
        if (!item.FINALIDADE_DOC.trimmed().isEmpty())
            r.registrosPorLote[qMakePair(item.MODALIDADE_PAGAMENTO.trimmed(), item.FINALIDADE_DOC.trimmed())] +=
                x.perfil.registrosDoItem ? x.perfil.registrosDoItem(item) : registrosCnab240(item);
    }
    return r;
}

// The text of a failure: the system's own message when the error carries
// one, else what the exception says.
QString mensagemDe(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Error*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const db::DatabaseError*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const PrivateFolderError*>(&e))
        return x->message();
    return QString::fromUtf8(e.what());
}

// Log test: this run's rows only. With rows, the report and the stop.
void testeDoLog(const Execucao& x, LogRemessa& log)
{
    if (log.quantidade(x.perfil.tag) == 0)
        return;
    estado().ErroArquivo = 1;
    // The run stops the same way whether or not the report could be shown;
    // a report that fails says why first. The rows stay in the log.
    QString falhaRelatorio;
    try {
        TF_Relatorio_Log_Remessa_Pagfor r(log.idExecucao());
        preparaRelatorio(r, x.envio());
        if (preview())
            preview()(r);
        else
            previewPadrao(r, x.conta.DIRETORIO_ARQUIVO_REMESSA);
    } catch (const std::exception& e) {
        falhaRelatorio = mensagemDe(e);
    }
    if (!falhaRelatorio.isEmpty())
        MessageDlg(QStringLiteral("Não foi possível mostrar o relatório de inconsistências: ") + falhaRelatorio,
                   MsgType::Error, mbOK);
    MessageDlg(QStringLiteral("Envio do arquivo cancelado !"), MsgType::Information, mbOK);
    SilentAbort();
}

// A batch or a file whose records the layout cannot number is refused before anything is written.
void verificaLimiteRegistros(const Execucao& x, const ResumoItens& r)
{
    // A layout without batches has no batch to limit.
    for (auto it = r.registrosPorLote.constBegin(); !x.perfil.semLotes && it != r.registrosPorLote.constEnd(); ++it) {
        if (it.value() <= x.perfil.limiteRegistrosLote)
            continue;
        MessageDlg(QStringLiteral("O lote da modalidade de pagamento %1 e finalidade %2 do pagamento %3 teria %4 "
                                  "registros de detalhe, mais que o limite de %5 registros por lote! Envio do arquivo "
                                  "cancelado !")
                       .arg(it.key().first, it.key().second)
                       .arg(x.pag.SEQUENCIAL_PAGAMENTO)
                       .arg(it.value())
                       .arg(x.perfil.limiteRegistrosLote),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    // The file header and trailer, and per batch its header, details and
    // trailer; without batches, one detail per item.
    qint64 registrosArquivo = 2;
    if (x.perfil.semLotes)
        registrosArquivo += r.itens;
    else
        for (const qint64 detalhes : r.registrosPorLote)
            registrosArquivo += detalhes + 2;
    if (registrosArquivo > x.perfil.limiteRegistrosArquivo) {
        MessageDlg(QStringLiteral("O arquivo do pagamento %1 teria %2 registros, mais que o limite de %3 registros por "
                                  "arquivo! Envio do arquivo cancelado !")
                       .arg(x.pag.SEQUENCIAL_PAGAMENTO)
                       .arg(registrosArquivo)
                       .arg(x.perfil.limiteRegistrosArquivo),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
}

void verificaDiretorio(const Execucao& x)
{
    const bool semDiretorio = x.perfil.diretorioSoVazio
                                  ? x.conta.DIRETORIO_ARQUIVO_REMESSA.isEmpty()
                                  : !x.conta.existe || x.conta.DIRETORIO_ARQUIVO_REMESSA.trimmed().isEmpty();
    if (semDiretorio) {
        MessageDlg(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), MsgType::Error, mbOK);
        SilentAbort();
    }
}

// The file's planned name and path: "PG", today's day and month and the
// payment date's next number (Q_Remessa).
struct NomeArquivo {
    QString nome;
    QString caminho;
    bool escolhido = false; // chosen in the file dialog rather than numbered
};

NomeArquivo nomeNumerado(const Execucao& x)
{
    db::Query& rem = x.envio().Q_Remessa;
    rem.Close();
    rem.ParamByName(QStringLiteral("data")).SetAsDateTime(db::naiveDateTime(x.pag.DATA_PAGAMENTO));
    rem.Open();
    NomeArquivo n;
    n.nome = QStringLiteral("PG") + x.momento.toString(QStringLiteral("ddMM")) +
             PreencheZeros(rem.FieldByName(QStringLiteral("REMESSA")).AsString(), 2);
    QString diretorio = x.conta.DIRETORIO_ARQUIVO_REMESSA;
    if (!diretorio.endsWith(QLatin1Char('/')) && !diretorio.endsWith(QLatin1Char('\\')))
        diretorio += QLatin1Char('/');
    n.caminho = diretorio + n.nome + x.perfil.extensao;
    return n;
}

struct stat estadoSemSeguir(const QString& caminho, bool& existe)
{
    struct stat st;
    existe = lstat(QFile::encodeName(caminho).constData(), &st) == 0;
    return st;
}

// Existing file: while something has the name, the user is asked for
// another one. A name that is a symbolic link is refused.
void nomeLivre(const Execucao& x, NomeArquivo& n)
{
    for (;;) {
        bool existe = false;
        const struct stat st = estadoSemSeguir(n.caminho, existe);
        if (existe && S_ISLNK(st.st_mode)) {
            MessageDlg(QStringLiteral("O arquivo ") + n.caminho +
                           QStringLiteral(" é um link simbólico e não pode receber o arquivo de remessa! Envio do arquivo "
                                          "cancelado !"),
                       MsgType::Error, mbOK);
            SilentAbort();
        }
        if (!existe)
            return;
        MessageDlg(QStringLiteral("O arquivo ") + n.caminho +
                       QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"),
                   MsgType::Warning, mbOK);
        x.formSenha->OpenDialog1.FileName = n.caminho;
        if (!x.formSenha->OpenDialog1.Execute())
            SilentAbort();
        const QString escolhido = x.formSenha->OpenDialog1.FileName;
        // A batch answer does not change when asked again: the same file would
        // loop for ever.
        if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1") &&
            QFileInfo(escolhido).absoluteFilePath() == QFileInfo(n.caminho).absoluteFilePath()) {
            MessageDlg(QStringLiteral("O arquivo ") + n.caminho +
                           QStringLiteral(" já existe no diretório e foi escolhido de novo! Envio do arquivo cancelado !"),
                       MsgType::Warning, mbOK);
            SilentAbort();
        }
        n.caminho = escolhido;
        n.nome = QFileInfo(n.caminho).completeBaseName();
        n.escolhido = true;
    }
}

// Writes the records into a new unnamed file; any failure leaves nothing.
std::unique_ptr<ArquivoRemessaNovo> escreveArquivo(const Execucao& x, const QString& caminho, qint64 valorTotalItens)
{
    TF_Enviar_Pagamento_Banco_Senha* senha = x.formSenha;
    senha->ValorTotalGerado = 0;
    senha->ValorTotalArquivo = x.perfil.valorTotalDosItens ? valorTotalItens : 0;
    senha->QtdeRegistrosGerados = 0;
    senha->QtdeLancamentosGerados = 0;
    estado().QtdeDetalhesGerados = 0;
    estado().ErroArquivo = 0;
    estado().ArquivoRemessa = caminho;
    auto arquivo = std::make_unique<ArquivoRemessaNovo>(caminho, modoArquivoRemessa());
    EscritaRemessa escrita{x.formEnvio, x.formSenha, x.conta, x.pag, x.momento, {}, arquivo.get()};
    auto falha = [&](const QString& motivo) {
        return Error(QStringLiteral("Erro ao gerar o arquivo %1: %2").arg(caminho, motivo));
    };
    try {
        x.perfil.escreve(escrita);
        escrita.commit();
        arquivo->conclui();
    } catch (const std::exception& e) {
        throw falha(mensagemDe(e));
    }
    return arquivo;
}

// Keeps a rejected file under a name no uploader sends (and the numbering,
// which reads the names stored for the batches, never sees).
void guardaRejeitado(ArquivoRemessaNovo& arquivo, const QString& caminho)
{
    QString destino = caminho + QStringLiteral(".rejeitado");
    for (int n = 2; !arquivo.liga(destino); ++n) {
        if (n > 999)
            throw Error(QStringLiteral("Não foi possível guardar o arquivo rejeitado %1: já existem arquivos com os nomes "
                                       "%1.rejeitado a %1.rejeitado.999!")
                            .arg(caminho));
        destino = caminho + QStringLiteral(".rejeitado.%1").arg(n);
    }
    MessageDlg(QStringLiteral("O arquivo ") + caminho + QStringLiteral(" não passou na verificação e foi guardado como ") +
                   destino + QStringLiteral(", que não deve ser enviado ao banco! Envio do arquivo cancelado !"),
               MsgType::Warning, mbOK);
}

// The file check, on the file before it has its name. A file it rejects (or
// that stops it) is kept as "<name>.rejeitado" and the user told so.
bool arquivoAprovado(const Execucao& x, ArquivoRemessaNovo& arquivo, const QString& caminho)
{
    estado().ArquivoRemessa = arquivo.caminhoLeitura();
    bool aprovado = false;
    try {
        ValidaArquivoRemessa(x.formSenha, &x.envio());
        aprovado = estado().ErroArquivo == 0;
    } catch (...) {
        estado().ArquivoRemessa = caminho;
        guardaRejeitado(arquivo, caminho);
        throw;
    }
    estado().ArquivoRemessa = caminho;
    if (!aprovado)
        guardaRejeitado(arquivo, caminho);
    return aprovado;
}

// Marks the batch as sent and gives the file its name, as one unit (see the
// header): locks, updates, link, commit. A name taken meanwhile sends the run
// back to the existing-file question with no lock held.
void marcaEGrava(const Execucao& x, ArquivoRemessaNovo& arquivo, NomeArquivo& n)
{
    const auto falha = [&](const QString& motivo) {
        return Error(motivo + QStringLiteral(" O arquivo ") + n.caminho +
                     QStringLiteral(" foi removido e nada foi marcado como enviado!"));
    };
    for (;;) {
        UnidadeMarcacao unidade(db::Database::require(QStringLiteral("Data_Base")));
        try {
            bloqueiaDataPagamento(x.pag.DATA_PAGAMENTO);
            const SituacaoPagamento s = situacaoDoPagamento(x.pag.SEQUENCIAL_PAGAMENTO, x.perfil, true);
            if (s.enviado()) {
                unidade.desfaz();
                recusaJaEnviado(x.pag.SEQUENCIAL_PAGAMENTO, s);
            }
            if (!n.escolhido) {
                // Another batch of the date may have taken the number since it was read.
                const NomeArquivo agora = nomeNumerado(x);
                n.nome = agora.nome;
                n.caminho = agora.caminho;
            }
            atualizaMarcacao(x.pag, n.nome, x.perfil);
        } catch (const db::DatabaseError& e) {
            unidade.desfaz();
            if (e.sqlState() == QLatin1String("55P03")) {
                const int espera = esperaBloqueioSegundos();
                MessageDlg(QStringLiteral("Outro envio do pagamento %1 ou da data de pagamento %2 não terminou em %3 %4: "
                                          "nenhum arquivo foi gravado e nada foi marcado como enviado! Envio do arquivo "
                                          "cancelado !")
                               .arg(x.pag.SEQUENCIAL_PAGAMENTO)
                               .arg(x.pag.DATA_PAGAMENTO.toString(QStringLiteral("dd/MM/yyyy")))
                               .arg(espera)
                               .arg(espera == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos")),
                           MsgType::Error, mbOK);
                SilentAbort();
            }
            throw falha(e.message());
        } catch (const Error& e) {
            throw falha(e.message());
        }
        bool ligado = false;
        try {
            ligado = arquivo.liga(n.caminho);
        } catch (const Error& e) {
            throw falha(e.message());
        }
        if (!ligado) {
            unidade.desfaz();
            estado().ArquivoRemessa = n.caminho;
            nomeLivre(x, n);
            estado().ArquivoRemessa = n.caminho;
            continue;
        }
        try {
            unidade.commit();
        } catch (const db::DatabaseError& e) {
            arquivo.desliga();
            throw falha(e.message());
        } catch (const Error& e) {
            arquivo.desliga();
            throw falha(e.message());
        }
        estado().ArquivoRemessa = n.caminho;
        return;
    }
}

} // namespace

int registrosCnab240(const ItemRemessa& item)
{
    // The segments the batch writer writes for the item, so the count and
    // the file cannot disagree.
    return cnab240::registrosDoItem(cnab240::registros(), item);
}

void setRelogio(Relogio r) { relogio() = std::move(r); }

QDateTime agora() { return relogio() ? relogio()() : QDateTime::currentDateTime(); }

void setPreviewRelatorio(PreviewRelatorio p) { preview() = std::move(p); }

QString ultimoRelatorioPdf() { return ultimoPdf(); }

void EscritaRemessa::commit()
{
    if (linhas.isEmpty())
        return;
    arquivo->grava(linhas);
    gravados += linhas.size();
    linhas.clear();
}

void abreItens(TF_Enviar_Pagamento_Banco& envio, const QString* modalidade, const QString* finalidade)
{
    db::Query& q = envio.Q_Arquivo;
    q.Close();
    q.SetSQLText(envio.SQL_Inicial_Arquivo);
    if (modalidade) {
        q.SQL() << QStringLiteral("WHERE V.MODALIDADE_PAGAMENTO = :MODALIDADE_PAGAMENTO ");
        if (finalidade && !finalidade->trimmed().isEmpty())
            q.SQL() << QStringLiteral("  AND V.FINALIDADE_DOC = :FINALIDADE_DOC ");
        else
            q.SQL() << QStringLiteral("  AND V.FINALIDADE_DOC is null ");
    }
    // The order of the items (and so of the records) is the outer query's.
    q.SQL() << QStringLiteral("ORDER BY V.TIPO, V.SEQUENCIAL_ITEM_PAGAMENTO");
    db::Query& pag = envio.Q_Pagamento;
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .SetAsInteger(pag.FieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).AsLargeInt());
    q.ParamByName(QStringLiteral("DATA_PAGAMENTO"))
        .SetAsDateTime(pag.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDateTime());
    if (modalidade) {
        q.ParamByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetAsString(*modalidade);
        if (finalidade && !finalidade->trimmed().isEmpty())
            q.ParamByName(QStringLiteral("FINALIDADE_DOC")).SetAsString(*finalidade);
    }
    q.Open();
}

void executaRemessa(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha,
                    const PerfilGerador& perfil)
{
    estado().ErroArquivo = 0;
    const Execucao x{formEnvio, formSenha, perfil, lerPagamento((*formEnvio)->Q_Pagamento),
                     lerContaPagadora((*formEnvio)->Q_Parametro), agora()};

    // A batch already sent is refused before anything else.
    const SituacaoPagamento situacao = situacaoDoPagamento(x.pag.SEQUENCIAL_PAGAMENTO, perfil, false);
    if (situacao.enviado())
        recusaJaEnviado(x.pag.SEQUENCIAL_PAGAMENTO, situacao);

    LogRemessa log;
    if (perfil.esvaziaLog)
        log.esvazia();

    ItensSoParaFrente itensSoParaFrente(x.envio().Q_Arquivo);
    const ResumoItens itens = verificaItens(x, log);
    testeDoLog(x, log);
    verificaLimiteRegistros(x, itens);

    if (itens.semItens && perfil.semItens == SemItens::EncerraAntesDoDiretorio)
        return;
    verificaDiretorio(x);
    NomeArquivo nome = nomeNumerado(x);
    nomeLivre(x, nome);
    if (itens.semItens && perfil.semItens == SemItens::EncerraAposNome)
        return;

    std::unique_ptr<ArquivoRemessaNovo> arquivo = escreveArquivo(x, nome.caminho, itens.valorTotalItens);
    if (!arquivoAprovado(x, *arquivo, nome.caminho))
        return;
    marcaEGrava(x, *arquivo, nome);
    MessageDlg(QStringLiteral("Arquivo ") + nome.caminho + perfil.mensagemGerado, MsgType::Information, mbOK);
}

} // namespace kf::remittance
