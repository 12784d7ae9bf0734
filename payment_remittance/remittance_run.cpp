// The remittance run shared by the generators (see the header).
#include "payment_remittance/remittance_run.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/report/renderer.h"
#include "core/util/conversion_error.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "payment_remittance/verificacao_lote.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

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

// Batch mode: the report as a PDF in the remittance directory (the temporary
// folder when that is not a folder).
QString gravaPdf(TF_Relatorio_Log_Remessa_Pagfor& r, const QString& diretorio)
{
    QString dir = diretorio.trimmed();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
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

// The three updates as one unit: a transaction of their own, or, when the
// host's connection is already inside one, a savepoint in it (rolled back on
// failure, the host's transaction left as it was).
class UnidadeMarcacao {
public:
    explicit UnidadeMarcacao(db::Database& db) : db_(db), savepoint_(db.inTransaction())
    {
        if (savepoint_)
            controle(QStringLiteral("SAVEPOINT kf_marca_remessa"));
        else
            db_.startTransaction();
    }
    ~UnidadeMarcacao()
    {
        if (!ativa_)
            return;
        try {
            if (savepoint_) {
                controle(QStringLiteral("ROLLBACK TO SAVEPOINT kf_marca_remessa"));
                controle(QStringLiteral("RELEASE SAVEPOINT kf_marca_remessa"));
            } else {
                db_.rollback();
            }
        } catch (...) {
            // The session may be gone; nothing is left to undo then.
        }
    }
    UnidadeMarcacao(const UnidadeMarcacao&) = delete;
    UnidadeMarcacao& operator=(const UnidadeMarcacao&) = delete;
    void commit()
    {
        if (savepoint_)
            controle(QStringLiteral("RELEASE SAVEPOINT kf_marca_remessa"));
        else
            db_.commit();
        ativa_ = false;
    }

private:
    static void controle(const QString& sql)
    {
        db::Query q;
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    db::Database& db_;
    bool savepoint_;
    bool ativa_ = true;
};

void marcaComoEnviado(const PagamentoEnviado& pag, const QString& nome, const PerfilGerador& perfil)
{
    UnidadeMarcacao tr(db::Database::require(QStringLiteral("Data_Base")));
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
    db::Query n;
    n.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = :NOME_ARQUIVO\n"
                                       " WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
                        perfil));
    n.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(nome);
    n.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pag.SEQUENCIAL_PAGAMENTO);
    n.ExecSQL();
    if (n.RowsAffected() != 1)
        throw Error(QStringLiteral("Pagamento eletrônico %1 não encontrado para marcar como enviado!")
                        .arg(pag.SEQUENCIAL_PAGAMENTO));
    db::Query s;
    s.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E'\n"
                                       " WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
                        perfil));
    s.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pag.SEQUENCIAL_PAGAMENTO);
    s.ExecSQL();
    tr.commit();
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

} // namespace

void setRelogio(Relogio r) { relogio() = std::move(r); }

QDateTime agora() { return relogio() ? relogio()() : QDateTime::currentDateTime(); }

void setPreviewRelatorio(PreviewRelatorio p) { preview() = std::move(p); }

QString ultimoRelatorioPdf() { return ultimoPdf(); }

void EscritaRemessa::commit()
{
    if (linhas.isEmpty())
        return;
    if (arquivo->write(linhas) != linhas.size())
        throw Error(arquivo->errorString());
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
    // The host's variable is read at every use.
    auto envio = [formEnvio]() -> TF_Enviar_Pagamento_Banco& { return **formEnvio; };

    LogRemessa log;
    if (perfil.esvaziaLog)
        log.esvazia();

    estado().ErroArquivo = 0;
    const PagamentoEnviado pag = lerPagamento(envio().Q_Pagamento);
    const ContaPagadora conta = lerContaPagadora(envio().Q_Parametro);
    const QDateTime momento = agora();

    // Pre-checks: the data they need is read once for the whole batch, before
    // the items, which are then read forward only, one row at a time.
    const QHash<qint64, qint64> liquidados = titulosLiquidados(pag.SEQUENCIAL_PAGAMENTO, perfil);
    // Read once for the whole batch: the switch does not change within a run.
    const bool validaCnpjCpf = chaveCnpjCpfLigada(perfil.verificaCnpjCpf);
    QHash<qint64, QString> tipos;
    if (validaCnpjCpf)
        tipos = tiposPessoa(pag.SEQUENCIAL_PAGAMENTO, perfil);
    ItensSoParaFrente itensSoParaFrente(envio().Q_Arquivo);
    abreItens(envio());
    const bool semItens = envio().Q_Arquivo.IsEmpty();
    if (semItens && perfil.semItens == SemItens::Mensagem) {
        MessageDlg(QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum arquivo foi gerado!")
                       .arg(pag.SEQUENCIAL_PAGAMENTO),
                   MsgType::Information, mbOK);
        SilentAbort();
    }
    const QString modalidadeVazia = QStringLiteral("Modalidade de pagamento inválida ou não preenchida!");
    const QString lancamentoVazio = QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
    qint64 valorTotalItens = 0; // VALOR_TOTAL of the first row
    bool primeiro = true;
    VerificacaoLote verificacaoLote(pag.SEQUENCIAL_PAGAMENTO);
    for (db::Query& q = envio().Q_Arquivo; !q.Eof(); q.Next()) {
        const ItemRemessa item = lerItem(q);
        if (primeiro)
            valorTotalItens = item.VALOR_TOTAL;
        primeiro = false;
        const bool titulo = item.TIPO.trimmed() == QLatin1String("D");
        if (titulo) {
            auto it = liquidados.constFind(item.SEQUENCIAL_TITULO_PAGAR);
            if (it != liquidados.constEnd())
                log.GravaLogRemessa(QStringLiteral("Título já está liquidado!"), it.key(), it.value());
        }
        if (titulo && validaCnpjCpf) {
            const QString cgc = q.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString();
            if (tipos.value(item.CODIGO_FORNECEDOR) == QLatin1String("F")) {
                formSenha->CheckCPF1.CPF = cgc;
                if (!formSenha->CheckCPF1.Valid())
                    log.GravaLogRemessa(QStringLiteral("CPF ") + cgc + QStringLiteral(" está inválido!"),
                                        item.SEQUENCIAL_TITULO_PAGAR, item.CODIGO_FORNECEDOR);
            } else {
                formSenha->CheckCGC1.CGC = cgc;
                if (!formSenha->CheckCGC1.Valid())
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
            perfil.verificaItem(item, conta, pag, momento.date(), log);
        if (!perfil.modalidadeAntesDasProprias)
            verificaModalidade();
    }

    // Log test: this run's rows only.
    if (log.quantidade() > 0) {
        estado().ErroArquivo = 1;
        // The run stops the same way whether or not the report could be shown;
        // a report that fails says why first.
        QString falhaRelatorio;
        try {
            TF_Relatorio_Log_Remessa_Pagfor r(log.idExecucao());
            preparaRelatorio(r, envio());
            if (preview())
                preview()(r);
            else
                previewPadrao(r, conta.DIRETORIO_ARQUIVO_REMESSA);
        } catch (const Error& e) {
            falhaRelatorio = e.message();
        } catch (const db::DatabaseError& e) {
            falhaRelatorio = e.message();
        } catch (const std::exception& e) {
            falhaRelatorio = QString::fromUtf8(e.what());
        }
        if (!falhaRelatorio.isEmpty()) {
            MessageDlg(QStringLiteral("Não foi possível mostrar o relatório de inconsistências: ") + falhaRelatorio,
                       MsgType::Error, mbOK);
        } else {
            // Shown: nothing reads this run's rows any more (another run never
            // counts them), so they go rather than pile up.
            log.esvazia();
        }
        MessageDlg(QStringLiteral("Envio do arquivo cancelado !"), MsgType::Information, mbOK);
        SilentAbort();
    }

    if (semItens && perfil.semItens == SemItens::EncerraAntesDoDiretorio)
        return;

    // Directory.
    const bool semDiretorio = perfil.diretorioSoVazio
                                  ? conta.DIRETORIO_ARQUIVO_REMESSA.isEmpty()
                                  : !conta.existe || conta.DIRETORIO_ARQUIVO_REMESSA.trimmed().isEmpty();
    if (semDiretorio) {
        MessageDlg(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), MsgType::Error, mbOK);
        SilentAbort();
    }

    // File name.
    db::Query& rem = envio().Q_Remessa;
    rem.Close();
    rem.ParamByName(QStringLiteral("data")).SetAsDateTime(db::naiveDateTime(pag.DATA_PAGAMENTO));
    rem.Open();
    QString nome = QStringLiteral("PG") + momento.toString(QStringLiteral("ddMM")) +
                   PreencheZeros(rem.FieldByName(QStringLiteral("REMESSA")).AsString(), 2);
    QString diretorio = conta.DIRETORIO_ARQUIVO_REMESSA;
    if (!diretorio.endsWith(QLatin1Char('/')) && !diretorio.endsWith(QLatin1Char('\\')))
        diretorio += QLatin1Char('/');
    QString caminho = diretorio + nome + perfil.extensao;

    // Existing file.
    while (QFileInfo::exists(caminho)) {
        MessageDlg(QStringLiteral("O arquivo ") + caminho +
                       QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"),
                   MsgType::Warning, mbOK);
        formSenha->OpenDialog1.FileName = caminho;
        if (!formSenha->OpenDialog1.Execute())
            SilentAbort();
        const QString escolhido = formSenha->OpenDialog1.FileName;
        // A batch answer does not change when asked again: the same file would
        // loop for ever.
        if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1") &&
            QFileInfo(escolhido).absoluteFilePath() == QFileInfo(caminho).absoluteFilePath()) {
            MessageDlg(QStringLiteral("O arquivo ") + caminho +
                           QStringLiteral(" já existe no diretório e foi escolhido de novo! Envio do arquivo cancelado !"),
                       MsgType::Warning, mbOK);
            SilentAbort();
        }
        caminho = escolhido;
        nome = QFileInfo(caminho).completeBaseName();
    }

    if (semItens && perfil.semItens == SemItens::EncerraAposNome)
        return;

    // Write through a temporary file in the same folder.
    formSenha->ValorTotalGerado = 0;
    formSenha->ValorTotalArquivo = perfil.valorTotalDosItens ? valorTotalItens : 0;
    formSenha->QtdeRegistrosGerados = 0;
    formSenha->QtdeLancamentosGerados = 0;
    estado().QtdeDetalhesGerados = 0;
    estado().ErroArquivo = 0;
    estado().ArquivoRemessa = caminho;
    {
        QSaveFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        EscritaRemessa escrita{formEnvio, formSenha, conta, pag, momento, {}, &arquivo};
        try {
            perfil.escreve(escrita);
            escrita.commit();
            // A short write (disk full, file-size limit) shows only on flush.
            if (!arquivo.flush() || arquivo.size() != escrita.gravados)
                throw Error(arquivo.errorString());
        } catch (const db::DatabaseError& e) {
            arquivo.cancelWriting();
            throw Error(QStringLiteral("Erro ao gerar o arquivo %1: %2").arg(caminho, e.message()));
        } catch (const Error& e) {
            arquivo.cancelWriting();
            throw Error(QStringLiteral("Erro ao gerar o arquivo %1: %2").arg(caminho, e.message()));
        } catch (const std::exception& e) {
            arquivo.cancelWriting();
            throw Error(QStringLiteral("Erro ao gerar o arquivo %1: %2").arg(caminho, QString::fromUtf8(e.what())));
        }
        if (!arquivo.commit())
            throw Error(QStringLiteral("Erro ao gerar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    }

    // Check, then mark as sent.
    ValidaArquivoRemessa(formSenha, &envio());
    if (estado().ErroArquivo != 0)
        return;
    try {
        marcaComoEnviado(pag, nome, perfil);
    } catch (...) {
        QFile::remove(caminho);
        throw;
    }
    MessageDlg(QStringLiteral("Arquivo ") + caminho + perfil.mensagemGerado, MsgType::Information, mbOK);
}

} // namespace kf::remittance
