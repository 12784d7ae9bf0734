// The remittance run shared by the generators (see the header).
#include "payment_remittance/remittance_run.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/transaction.h"
#include "core/routines/database_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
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

// Draws the report's pages into a PDF (A4 upright, 10 mm margins).
QString gravaPdf(const RelatorioInconsistencias& r)
{
    QString dir = r.diretorio.trimmed();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    const QString path = QDir(dir).filePath(QStringLiteral("Inconsistencias_Remessa_%1.pdf").arg(r.idExecucao));
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setTitle(r.titulo);
    QPainter p(&pdf);
    if (!p.isActive())
        throw Error(QStringLiteral("Não foi possível gravar o relatório %1").arg(path));
    const QRect page = p.viewport();
    const int dpi = pdf.resolution();
    auto pt = [&](int points) { return points * dpi / 72; };
    const int cols[] = {0, page.width() * 10 / 100, page.width() * 25 / 100, page.width() * 55 / 100};
    int y = 0;
    auto cabecalho = [&]() {
        QFont f = p.font();
        f.setPointSize(14);
        p.setFont(f);
        y = pt(16);
        p.drawText(0, y, r.titulo);
        f.setPointSize(9);
        f.setBold(true);
        p.setFont(f);
        for (const QString& l : {r.QRLabel2, r.QRLabel11, r.QRLabel3}) {
            y += pt(13);
            p.drawText(0, y, l);
        }
        y += pt(6);
        p.drawLine(0, y, page.width(), y);
        f.setBold(false);
        f.setPointSize(8);
        p.setFont(f);
        y += pt(12);
        const char* heads[] = {"Chave", "Título", "Fornecedor", "Observação"};
        for (int i = 0; i < 4; ++i)
            p.drawText(cols[i], y, QString::fromUtf8(heads[i]));
        y += pt(4);
    };
    cabecalho();
    for (const auto& l : r.linhas) {
        const QRect obs(cols[3], y, page.width() - cols[3], pt(400));
        const QRect forn(cols[2], y, cols[3] - cols[2] - pt(4), pt(400));
        const QString fornecedor = l.fornecedor + QLatin1Char(' ') + l.razaoSocial;
        const int h = std::max({pt(11), p.boundingRect(obs, Qt::TextWordWrap, l.observacao).height(),
                                p.boundingRect(forn, Qt::TextWordWrap, fornecedor).height()});
        if (y + h > page.height()) {
            pdf.newPage();
            cabecalho();
        }
        p.drawText(QRect(cols[0], y, cols[1], h), Qt::AlignLeft, l.chave);
        p.drawText(QRect(cols[1], y, cols[2] - cols[1], h), Qt::AlignLeft, l.titulo);
        p.drawText(QRect(cols[2], y, cols[3] - cols[2] - pt(4), h), Qt::TextWordWrap, fornecedor);
        p.drawText(QRect(cols[3], y, page.width() - cols[3], h), Qt::TextWordWrap, l.observacao);
        y += h + pt(2);
    }
    p.end();
    return path;
}

void previewPadrao(const RelatorioInconsistencias& r)
{
    // Without a GUI application there is nothing to draw with.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QString path = gravaPdf(r);
    ultimoPdf() = path;
    QTextStream(stderr) << "Relatório: " << path << Qt::endl;
}

RelatorioInconsistencias montaRelatorio(TF_Enviar_Pagamento_Banco& envio, const ContaPagadora& conta, qint64 idExecucao)
{
    RelatorioInconsistencias r;
    r.idExecucao = idExecucao;
    r.diretorio = conta.DIRETORIO_ARQUIVO_REMESSA;
    db::Query& pag = envio.Q_Pagamento;
    r.QRLabel2 = QStringLiteral("Empresa: ") + pag.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString();
    r.QRLabel3 = QStringLiteral("Data Pagamento: ") +
                 pag.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    r.QRLabel11 = QStringLiteral("Número Pagamento: ") + pag.FieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).AsString();
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT L.*, T.NUMERO_TITULO, F.RAZAO_SOCIAL\n"
        "  FROM KEPRA_FIN.LOG_REMESSA_PAGFOR L\n"
        "  LEFT JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        " WHERE L.ID_EXECUCAO = :ID_EXECUCAO"));
    q.ParamByName(QStringLiteral("ID_EXECUCAO")).SetAsInteger(idExecucao);
    q.Open();
    for (; !q.Eof(); q.Next())
        r.linhas.push_back({q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString(),
                            q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                            q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsString(),
                            q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(),
                            q.FieldByName(QStringLiteral("OBSERVACAO")).AsString()});
    return r;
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

void marcaComoEnviado(const PagamentoEnviado& pag, const QString& nome, const PerfilGerador& perfil)
{
    db::Transaction tr(db::Database::require(QStringLiteral("Data_Base")));
    db::Query q;
    q.SetSQLText(comTag(QStringLiteral("UPDATE KEPRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO\n"
                                       "   SET SEQUENCIAL_PAGA_ELETRONICO = NVL(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1\n"
                                       " WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
                        perfil));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsInteger(pag.SEQUENCIAL_CONTA_CORRENTE);
    q.ExecSQL();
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

    abreItens(envio());
    estado().ErroArquivo = 0;
    const PagamentoEnviado pag = lerPagamento(envio().Q_Pagamento);
    const ContaPagadora conta = lerContaPagadora(envio().Q_Parametro);

    if (envio().Q_Arquivo.IsEmpty()) {
        MessageDlg(QStringLiteral("O pagamento %1 não possui títulos nem transferências. Nenhum arquivo foi gerado!")
                       .arg(pag.SEQUENCIAL_PAGAMENTO),
                   MsgType::Information, mbOK);
        SilentAbort();
    }

    // Pre-checks: the data they need is read once for the whole batch.
    const QHash<qint64, qint64> liquidados = titulosLiquidados(pag.SEQUENCIAL_PAGAMENTO, perfil);
    bool validaCnpjCpf = false;
    QHash<qint64, QString> tipos;
    if (perfil.verificaCnpjCpf) {
        validaCnpjCpf = ConfigKepra(QStringLiteral("validar_cnpj_cpf")).toString().trimmed() == QLatin1String("1");
        if (validaCnpjCpf)
            tipos = tiposPessoa(pag.SEQUENCIAL_PAGAMENTO, perfil);
    }
    for (db::Query& q = envio().Q_Arquivo; !q.Eof(); q.Next()) {
        const ItemRemessa item = lerItem(q);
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
        if (perfil.verificaItem)
            perfil.verificaItem(item, conta, log);
    }

    // Log test: this run's rows only.
    if (log.quantidade() > 0) {
        estado().ErroArquivo = 1;
        try {
            const RelatorioInconsistencias r = montaRelatorio(envio(), conta, log.idExecucao());
            if (preview())
                preview()(r);
            else
                previewPadrao(r);
        } catch (const std::exception&) {
            // The run stops the same way whether or not the preview could be shown.
        }
        MessageDlg(QStringLiteral("Envio do arquivo cancelado !"), MsgType::Information, mbOK);
        SilentAbort();
    }

    // Directory.
    if (!conta.existe || conta.DIRETORIO_ARQUIVO_REMESSA.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), MsgType::Error, mbOK);
        SilentAbort();
    }

    // File name.
    const QDateTime momento = agora();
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
        if (QFileInfo(escolhido).absoluteFilePath() == QFileInfo(caminho).absoluteFilePath())
            SilentAbort();
        caminho = escolhido;
        nome = QFileInfo(caminho).completeBaseName();
    }

    // Write through a temporary file in the same folder.
    formSenha->ValorTotalGerado = 0;
    formSenha->ValorTotalArquivo = 0;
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
