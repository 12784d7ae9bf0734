// The e-mail notification of a boleto: a notification record for the
// title's client with the company's boleto template, its variables and the
// PDF attached, written by the notification store (what TF_Notify's
// notificar calls; the dialog itself is not built, one boleto of a batch at a
// time would pay for its grids and icons). Sending happens elsewhere.
//
// Decision: when a notification is due (Enviar, the company sends boleto
// e-mails) and none can be recorded (no sender or no "FI" address), the
// answer is false, so the caller knows the client was not notified.
#include "boleto_issuing/emissao_janela.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/notify/notificacoes.h"

#include <QFileInfo>

namespace kf::boleto_issuing {

namespace {

// The join on PARAMETROS demands ENVIAR_EMAIL_BOLETO = 1, so a company that sends no boleto e-mail
// gives no row. Template and notification process are left joins: without them the row still
// comes, with subject, message and sender null. The invoice is a scalar MIN, so a title tied to
// several invoices still gives one row.
const char* const kSqlDadosEmail = R"SQL(
SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO,
       C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC AS CLIENTE_CNPJ,
       P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, A.ASSUNTO, A.MENSAGEM,
       PN.ID_PROCESSO_NOTIFICACAO, PN.REMETENTE_DEFAULT,
       E.CNPJ AS EMPRESA_CNPJ, E.RAZAO_SOCIAL AS EMPRESA_RAZAO_SOCIAL, E.ENDERECO AS EMPRESA_ENDERECO,
       E.CEP AS EMPRESA_CEP, E.UF AS EMPRESA_UF, E.CIDADE AS EMPRESA_CIDADE,
       (SELECT MIN(N.NOTA_SAIDA) FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R
          JOIN KEPRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS NOTA_SAIDA
  FROM KEPRA_FIN.TITULO_RECEBER T
  JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  JOIN KEPRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1
  JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KEPRA.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO
  LEFT JOIN KEPRA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
)SQL";

// This is asked apart from the main query so that a company which does not send is passed over in
// silence. An empty result of the main query then means something else is missing, and that case
// is reported to the user.
bool EnviaEmailBoleto(const QString& titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT 1 FROM KEPRA_FIN.TITULO_RECEBER T JOIN KEPRA_FIN.PARAMETROS P"
                                " ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1"
                                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsString(titulo);
    q.Open();
    return !q.IsEmpty();
}

} // namespace

// Only addresses of type FI count, in the order of their record id, joined with semicolons. An
// entity without one gives an empty text, which GerarNotificacaoEnvioBoleto takes as having no
// recipient.
QString TF_eDocImpressaoBoleto::EmailsEntidade(const QVariant& idEntidade)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.NOME, M.EMAIL, M.TIPO_MAIL"
                                "  FROM KEPRA_VEN.ENTIDADE E JOIN KEPRA_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = E.ID_ENTIDADE"
                                " WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND M.TIPO_MAIL = 'FI' ORDER BY M.ID_ENTIDADE_EMAIL"));
    q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsString(idEntidade.toString());
    q.Open();
    QStringList emails;
    for (q.First(); !q.Eof(); q.Next())
        emails << q.FieldByName(QStringLiteral("EMAIL")).AsString();
    return emails.join(QLatin1Char(';'));
}

// The empty path makes the full version look up the PDF already kept for the title through
// carregarBoleto.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

// True means recorded or not due; false means due but not recorded. The callers treat false
// differently: GeraBoletoTitulo turns it into an exception that undoes the new boleto, while
// GerarBoleto, for a boleto that already existed, only makes the run's answer false.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar)
{
    if (!Enviar)
        return true;
    // The conversion to a whole number matters: QString::number on a double keeps six significant
    // digits by default, so 1234567 would become 1.23457e+06 and match no title.
    const QString titulo = QString::number(qint64(SequencialTitulo));
    if (!EnviaEmailBoleto(titulo))
        return true;
    db::Query dados;
    dados.SetSQLText(QString::fromUtf8(kSqlDadosEmail));
    dados.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsString(titulo);
    dados.Open();
    // Called from the title window, this ends as an exception for that window to handle. Otherwise
    // the user is warned and the answer is true, so a batch goes on to the next title.
    if (dados.IsEmpty()) {
        const QString aviso = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Error(aviso);
        MessageDlg(aviso, MsgType::Warning, mbOK);
        return true;
    }
    // This reads from the open query, so dados must stay open and in scope until the last d.texto
    // call below.
    LinhaDataset d(dados);
    const QString destinatarios = EmailsEntidade(d.texto("ID_ENTIDADE"));

    auto notificacao = std::make_shared<notify::TNotificacoes>();
    notificacao->chave = d.texto("SEQUENCIAL_TITULO_RECEBER");
    notificacao->tabela = QStringLiteral("KEPRA_FIN.TITULO_RECEBER");
    notificacao->remetente = d.texto("REMETENTE_DEFAULT");
    notificacao->destinatario = destinatarios;
    notificacao->assunto = d.texto("ASSUNTO");
    notificacao->mensagem = d.texto("MENSAGEM");
    notificacao->nome = d.texto("RAZAO_SOCIAL");
    notificacao->codigoEmpresa = d.texto("CODIGO_EMPRESA");
    notificacao->idProcesso = d.texto("ID_PROCESSO_NOTIFICACAO");
    notificacao->Entidade->idEntidade = d.texto("ID_ENTIDADE");
    auto& entidade = *notificacao->Entidade;
    // The tag is the column alias in angle brackets: EMPRESA_UF becomes <EMPRESA_UF>. Renaming an
    // alias in the SQL therefore also renames the tag that message templates refer to.
    for (const char* coluna : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF",
                               "EMPRESA_CIDADE", "CLIENTE_CNPJ"})
        entidade.adicionarTag(QStringLiteral("<%1>").arg(QLatin1String(coluna)), d.texto(coluna));
    entidade.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), d.texto("RAZAO_SOCIAL"));
    // The query reads no figures for these tags, so they are registered with empty text.
    for (const char* vazio : {"CLIENTE_LISTA_ATRASADOS", "CLIENTE_TOTAL_ATRASADOS", "CLIENTE_LISTA_VENCER",
                              "CLIENTE_TOTAL_VENCER", "CLIENTE_LISTA_ABERTOS", "CLIENTE_TOTAL_ABERTOS",
                              "CLIENTE_LIMITE_CREDITO", "CLIENTE_SALDO_LIMITE_CREDITO"})
        entidade.adicionarTag(QStringLiteral("<%1>").arg(QLatin1String(vazio)), QString());
    entidade.adicionarTag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"), d.texto("DATA_VENCIMENTO"));
    entidade.adicionarTag(QStringLiteral("<TITULO_NUMERO_NOTA>"), d.texto("NOTA_SAIDA"));

    // A boleto just generated passes its path, because its record belongs to a unit not yet
    // committed. Without a path the stored boleto is loaded.
    const QString arquivo = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    // Without a file the notification is still built, but it carries neither an attachment nor the
    // attachment list tag.
    if (!arquivo.isEmpty()) {
        auto anexo = std::make_shared<notify::TAnexo>();
        anexo->nomeArquivo = QFileInfo(arquivo).fileName();
        anexo->caminhoArquivo = arquivo;
        anexo->tamanhoArquivo = notify::FormataTamanhoArquivo(notify::TamanhoArquivoBytes(arquivo));
        notificacao->ListaAnexos.AddObject(anexo->nomeArquivo.toString(), anexo);
        entidade.adicionarTag(notify::kTagListaAnexo, anexo->nomeArquivo);
    }
    // The texts are trimmed first, so a sender or recipient made only of blanks counts as missing.
    // This must come before GravaNotificacoes, since nothing may be recorded in that case.
    if (destinatarios.trimmed().isEmpty() || d.texto("REMETENTE_DEFAULT").trimmed().isEmpty())
        return false; // due, yet nothing can be recorded
    notify::ListaNotificacoes lista;
    lista.AddObject(notificacao->chave.toString(), notificacao);
    return notify::GravaNotificacoes(lista);
}

} // namespace kf::boleto_issuing
