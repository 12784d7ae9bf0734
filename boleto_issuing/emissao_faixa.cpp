// The nosso-número range check; see emissao_faixa.h.
#include "boleto_issuing/emissao_faixa.h"

#include "core/app/messages.h"
#include "core/db/query.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kf::boleto_issuing {

namespace {

const QString kCaption = QStringLiteral("Limite da Faixa de Nosso Número atingido ...");
const QString kNota = QStringLiteral(
    "Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
    "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
    "e desmarque a opção de \"Exibir aviso de término da faixa\".");

// TF_MensagemNossoNumero: the message in bold red over the fixed note.
void MostraJanela(const QString& texto, const QVariant& conta)
{
    QDialog janela;
    janela.setObjectName(QStringLiteral("TF_MensagemNossoNumero"));
    janela.setWindowTitle(kCaption);
    janela.resize(469, 225);
    janela.setProperty("SeqNumeroConta", conta);
    auto* layout = new QVBoxLayout(&janela);
    auto* mensagem = new QLabel(texto, &janela);
    mensagem->setObjectName(QStringLiteral("lblMensagem"));
    mensagem->setAlignment(Qt::AlignCenter);
    mensagem->setWordWrap(true);
    mensagem->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    auto* nota = new QLabel(kNota, &janela);
    nota->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &janela);
    QObject::connect(ok, &QPushButton::clicked, &janela, &QDialog::accept);
    layout->addWidget(mensagem);
    layout->addWidget(nota);
    layout->addWidget(ok);
    // The dialog is modal, so the issue of the boleto waits here until the user closes it. The
    // widgets are children of the stack dialog and are destroyed with it.
    janela.exec();
}

} // namespace

// Returns a reference to one function shared by the whole process, created at the first call.
// Assigning to it replaces the display for every later check, so a test should put the former
// function back.
ExibeMensagemNossoNumero& exibicaoMensagemNossoNumero()
{
    static ExibeMensagemNossoNumero exibe = [](const QString& texto, const QVariant& conta) {
        // Batch mode has no window: the text goes to standard error through
        // the message service.
        if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
            messages().show({kCaption, texto, MsgType::Warning, mbOK});
        else
            MostraJanela(texto, conta);
    };
    return exibe;
}

// Example with a limit of 100 and a warning margin of 5. Last number 90: 95 is below 100, nothing
// is shown. Last number 95: 100 is not below 100, so the range is ending, provided flagMensagem is
// 1. Last number 99: the next one is 100, the limit is no longer greater, and the range has ended.
std::optional<QString> MensagemFaixaNossoNumero(const FaixaNossoNumero& f)
{
    // Without an upper limit there is nothing to compare with, so no warning is given whatever the
    // counter says.
    if (!f.fim)
        return std::nullopt;
    const QChar cr(13);
    const qint64 proximo = f.numeroBoleto + 1;
    const bool doBanco = f.tipoNumeracao == QLatin1String("B");
    // Both warnings share this ending. The number shown as current is the next one to be used:
    // with 98 as the last number it prints 99. The limit is printed as the column's own text.
    const QString cauda = QString(cr) + QStringLiteral("Nosso-Número: ") + cr + QStringLiteral(" Atual  -> ")
                          + QString::number(proximo) + cr + QStringLiteral(" Limite -> ") + f.fimTexto + cr + cr
                          + QStringLiteral("Entre em contato com o Banco ") + f.nomeBanco
                          + QStringLiteral(", para obter uma nova faixa.");
    // This test comes first and ignores flagMensagem: an account that switched the advance notice
    // off still hears that its range has ended. In the other order, an exhausted range with the
    // flag on would be reported as merely ending.
    if (!(*f.fim > proximo))
        return QStringLiteral("A faixa de nosso-número ")
               + (doBanco ? QStringLiteral("acabou!")
                          : QStringLiteral("da conta corrente ") + f.nomeConta + QStringLiteral(" acabou!"))
               + cauda;
    if (!(f.numeroBoleto + f.quantidadeRestaMsg < *f.fim) && f.flagMensagem == 1)
        return QStringLiteral("A faixa de nosso-número atual ")
               + (doBanco ? QStringLiteral("está acabando!!")
                          : QStringLiteral("da conta corrente ") + f.nomeConta + QStringLiteral(" está acabando!!"))
               + cauda;
    return std::nullopt;
}

// The counter comes from the bank for kind B and from the account for kind C; a null kind counts
// as B. The inner joins require the account to belong to an agency of the given bank, so a
// mismatched pair finds no row and the answer is empty.
std::optional<FaixaNossoNumero> LeFaixaNossoNumero(const QVariant& codigoBanco, const QVariant& contaCorrente)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') AS TIPO_NUMERACAO_BOLETO,"
        " CASE COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') WHEN 'B' THEN COALESCE(B.NUMERO_BOLETO, 0)"
        "   WHEN 'C' THEN COALESCE(CC.NUMERO_BOLETO, 0) END AS NUMERO_BOLETO,"
        " B.NOME AS NOME_BANCO, CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA || '(' || CC.NOME || ')' AS NOME_CONTA,"
        " CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG"
        " FROM KEPRA_FIN.BANCO B"
        " JOIN KEPRA_FIN.AGENCIA AG ON B.CODIGO_BANCO = AG.CODIGO_BANCO"
        " JOIN KEPRA_FIN.CONTA_CORRENTE CC ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
        " WHERE B.CODIGO_BANCO = :CODIGO_BANCO AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA"));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsString(codigoBanco.toString());
    q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA")).SetAsString(contaCorrente.toString());
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    FaixaNossoNumero f;
    f.tipoNumeracao = q.FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO")).AsString();
    // A kind other than "B" or "C" has no counter: it counts as 0.
    f.numeroBoleto = q.FieldByName(QStringLiteral("NUMERO_BOLETO")).AsLargeInt();
    f.nomeBanco = q.FieldByName(QStringLiteral("NOME_BANCO")).AsString();
    f.nomeConta = q.FieldByName(QStringLiteral("NOME_CONTA")).AsString();
    auto& fim = q.FieldByName(QStringLiteral("NOSSO_NUMERO_FIM"));
    // Number and text of the limit are set together or not at all. A null column leaves fim empty,
    // which MensagemFaixaNossoNumero reads as having no range.
    if (!fim.IsNull()) {
        f.fim = fim.AsLargeInt();
        f.fimTexto = fim.AsString();
    }
    f.flagMensagem = q.FieldByName(QStringLiteral("FLAG_MENSAGEM")).AsInteger();
    f.quantidadeRestaMsg = q.FieldByName(QStringLiteral("QUANTIDADE_RESTA_MSG")).AsLargeInt();
    return f;
}

void VerificaFaixaNossoNumero(const QVariant& codigoBanco, const QVariant& contaCorrente)
{
    // The check only warns: a failure here (database, conversion, window)
    // must not stop the issue, so it is swallowed by design.
    try {
        // A bank and account without a row end the check silently, just like a range with numbers
        // to spare.
        auto faixa = LeFaixaNossoNumero(codigoBanco, contaCorrente);
        if (!faixa)
            return;
        if (auto texto = MensagemFaixaNossoNumero(*faixa))
            exibicaoMensagemNossoNumero()(*texto, contaCorrente);
    } catch (...) {
    }
}

} // namespace kf::boleto_issuing
