// Stored boleto PDFs and their hand-over: a title's latest boleto record
// written back as a file, one boleto opened or printed, and the PDFs of a run
// merged into "Merge.pdf" and opened or printed. Files go to the per-user
// private folder (boletos carry CPF/CNPJ); a stored name is made a plain file
// name first, so a record cannot write outside that folder.
#include "boleto_issuing/emissao_janela.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kf::boleto_issuing {

namespace {

// A stored name as a plain file name: no folder part, no "..", no control
// characters.
QString NomeSeguro(QString nome)
{
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1);
    nome.replace(QStringLiteral(".."), QStringLiteral("_"));
    for (QChar& c : nome)
        if (c.unicode() < 32 || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    return nome.trimmed();
}

QString PreferenciaUsuario()
{
    db::Query q;
    // The database user is read by the statement itself (one round trip a run).
    q.SetSQLText(QStringLiteral("SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM KEPRA_RH.FUNCIONARIO"
                                " WHERE TRIM(USERNAME) = TRIM(USER)"));
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("MODO_EMISSAO_DOCUMENTO_EDOC")).AsString();
}

// The file handed to the user; a failed launch says so and answers false.
bool Entrega(const LancadorArquivo& lancador, bool ver, const QString& caminho)
{
    const QString falha = FalhaEntrega(lancador, ver, caminho);
    if (falha.isEmpty())
        return true;
    MessageDlg(falha, MsgType::Error, mbOK);
    return false;
}

} // namespace

QString FalhaEntrega(const LancadorArquivo& lancador, bool ver, const QString& caminho)
{
    if (lancador(ver ? QStringLiteral("open") : QStringLiteral("print"), caminho))
        return {};
    return (ver ? QStringLiteral("Não foi possível abrir o arquivo %1.") : QStringLiteral("Não foi possível imprimir o arquivo %1."))
        .arg(caminho);
}

QString TF_eDocImpressaoBoleto::NomeArquivoBoletoTemp(double SequencialTitulo) const
{
    const QDateTime agora = relogio ? relogio() : QDateTime::currentDateTime();
    QString digitos;
    for (QChar c : agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
        if (c.isDigit())
            digitos += c;
    return QStringLiteral("Tit") + QString::number(qint64(SequencialTitulo)) + digitos + QStringLiteral(".pdf");
}

QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT BOLETO_IMPRESSO, NOME_ARQUIVO FROM KEPRA_FIN.TITULO_RECEBER_BOLETO"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"
                                " ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsString(QString::number(qint64(SequencialTitulo)));
    q.Open();
    if (q.IsEmpty())
        return {};
    QString nome = NomeSeguro(q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString());
    if (nome.isEmpty() || nome == QLatin1String("."))
        nome = NomeArquivoBoletoTemp(SequencialTitulo);
    const QString caminho = QDir(privateFolder()).filePath(nome);
    // A write failure is an error naming the file: an empty answer would
    // make the run issue a second boleto for the title.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(q.FieldByName(QStringLiteral("BOLETO_IMPRESSO")).AsBytes()) < 0
        || !arquivo.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo do boleto %1: %2").arg(caminho, arquivo.errorString()));
    return caminho;
}

// In a batch a failed reprint is raised, so the batch records it as the
// title's inconsistency; otherwise it is shown and answered false.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    QString falha;
    try {
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty()) {
            if (!ImpressaoBoletoPelaTelaTituloReceber)
                return false;
            falha = QStringLiteral("Não existe Boleto Gerado para o título %1.").arg(qint64(SequencialTitulo));
        } else {
            falha = FalhaEntrega(lancador, Visualizar, caminho);
            if (falha.isEmpty())
                return true;
        }
    } catch (const Error& e) {
        falha = e.message();
    } catch (const std::exception&) {
        if (!ImpressaoBoletoPelaTelaTituloReceber)
            throw;
        falha = exceptionText(std::current_exception());
    }
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Error(falha);
    MessageDlg(falha, MsgType::Error, mbOK);
    return false;
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList& Boletos)
{
    try {
        const QString preferencia = PreferenciaUsuario();
        QString juntado;
        if (!Boletos.isEmpty())
            juntado = JuntaPDFs(Boletos, QStringLiteral("Merge.pdf"));
        if (juntado.isEmpty()) {
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return false;
            MessageDlg(QStringLiteral("Nenhum Boleto a Ser Impresso!"), MsgType::Information, mbOK);
            return true;
        }
        const bool ver = preferencia == QLatin1String("V") || Imprimir == 0;
        return Entrega(lancador, ver, juntado);
    } catch (const Error& e) {
        MessageDlg(e.message(), MsgType::Error, mbOK);
        return false;
    }
}

// G8: the boleto record and the title's typeable line, or the Serasa PEFIN
// item; inside the caller's unit.
void TF_eDocImpressaoBoleto::GravaBoletoTitulo(const QString& origem, const QString& justificativa, const QString& caminho,
                                               const QStringList& mensagem, const QString& linhaDigitavel)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo do boleto %1: %2").arg(caminho, arquivo.errorString()));
    const QByteArray pdf = arquivo.readAll();
    const QString nome = QFileInfo(caminho).fileName();
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    const QString titulo = linha.texto("SEQUENCIAL_TITULO_RECEBER");
    const QStringList& linhas = ultimoConteudo.linhasInstrucao;
    db::Query q;
    if (ID_SERASA_PEFIN_ITEM == 0) {
        q.SetSQLText(QStringLiteral(
            "INSERT INTO KEPRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,"
            " BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2,"
            " LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8,"
            " MENSAGEM_COMPLETA, JUSTIFICATIVA)"
            " VALUES (KEPRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE,"
            " :ORIGEM, :VALOR_BOLETO, :L1, :L2, :L3, :L4, :L5, :L6, :L7, :L8, :MENSAGEM_COMPLETA, :JUSTIFICATIVA)"));
        q.ParamByName(QStringLiteral("TITULO")).SetAsString(titulo);
        q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(origem);
        q.ParamByName(QStringLiteral("VALOR_BOLETO")).SetAsString(linha.texto("VALOR").replace(QLatin1Char(','), QLatin1Char('.')));
        q.ParamByName(QStringLiteral("MENSAGEM_COMPLETA")).SetAsString(mensagem.join(QLatin1Char('\n')));
        q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(justificativa);
    } else {
        q.SetSQLText(QStringLiteral(
            "UPDATE KEPRA_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = :BOLETO_IMPRESSO, NOME_ARQUIVO = :NOME_ARQUIVO,"
            " LINHA_DIGITAVEL = :LINHA_DIGITAVEL, LINHA_INSTRUCAO_1 = :L1, LINHA_INSTRUCAO_2 = :L2, LINHA_INSTRUCAO_3 = :L3,"
            " LINHA_INSTRUCAO_4 = :L4, LINHA_INSTRUCAO_5 = :L5, LINHA_INSTRUCAO_6 = :L6, LINHA_INSTRUCAO_7 = :L7,"
            " LINHA_INSTRUCAO_8 = :L8, LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO WHERE ID_SERASA_PEFIN_ITEM = :ITEM"));
        q.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).SetAsString(linhaDigitavel);
        q.ParamByName(QStringLiteral("LOCAL_PAGAMENTO")).SetAsString(ultimoConteudo.localPagamento);
        q.ParamByName(QStringLiteral("ITEM")).SetAsString(QString::number(qint64(ID_SERASA_PEFIN_ITEM)));
    }
    q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(nome);
    q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).SetAsBlob(pdf);
    for (int i = 0; i < 8; ++i)
        q.ParamByName(QStringLiteral("L%1").arg(i + 1)).SetAsString(linhas.value(i));
    q.ExecSQL();
    if (ID_SERASA_PEFIN_ITEM != 0)
        return;
    db::Query t;
    t.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    t.ParamByName(QStringLiteral("LINHA")).SetAsString(linhaDigitavel);
    t.ParamByName(QStringLiteral("TITULO")).SetAsString(titulo);
    t.ExecSQL();
}

} // namespace kf::boleto_issuing
