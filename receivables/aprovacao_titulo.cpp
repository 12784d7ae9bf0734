// The approval request of a receivable title (see the header for the decisions).
#include "receivables/aprovacao_titulo.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/listagem_titulos.h"

#include <QToolButton>
#include <QWidget>

namespace kf::receivables {

namespace {

// The captions are also the button's state: enviar() compares the shown text with kEnviar to tell
// sending from returning. The two captions must therefore stay different, and a caption set by
// other means than legendaDoBotao would change what the next click does.
const QString kEnviar = QStringLiteral("Enviar Aprovação");
const QString kEnviarDica = QStringLiteral("Enviar Título para Aprovação");
const QString kRetornar = QStringLiteral("Retornar Edição");
const QString kRetornarDica = QStringLiteral("Retornar Enviar Título Edição");

QString campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QLatin1String(nome)).AsString(); }

bool editando(const db::Dataset& ds)
{
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

// The text comes from message() for the two error types of the core and from what(), read as
// UTF-8, for other exceptions.
QString mensagemDe(const std::exception& e)
{
    if (const auto* k = dynamic_cast<const Error*>(&e))
        return k->message();
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

SolicitacaoAprovacao::SolicitacaoAprovacao(DetalheAprovacao detalhe, QToolButton* botao, QWidget* painel,
                                           QObject* owner)
    : QObject(owner), B_EnviarAprovacao(botao), painelSituacao(painel), detalhe_(std::move(detalhe))
{
    if (!B_EnviarAprovacao) {
        B_EnviarAprovacao = new QToolButton();
        B_EnviarAprovacao->setObjectName(QStringLiteral("B_EnviarAprovacao"));
        // A button made here has no parent widget, so its deletion is tied to the end of this
        // object. A button passed in is left to its owner.
        connect(this, &QObject::destroyed, B_EnviarAprovacao, &QObject::deleteLater);
    }
    legendaDoBotao(true);
    connect(B_EnviarAprovacao, &QToolButton::clicked, this, [this] { B_EnviarAprovacaoClick(B_EnviarAprovacao); });
}

void SolicitacaoAprovacao::legendaDoBotao(bool envioPendente)
{
    B_EnviarAprovacao->setText(envioPendente ? kEnviar : kRetornar);
    B_EnviarAprovacao->setToolTip(envioPendente ? kEnviarDica : kRetornarDica);
}

// While the detail is not showing, or without a title row, nothing is touched, so the button keeps
// its last visibility and caption.
void SolicitacaoAprovacao::AtualizaBotaoAprovacao(bool mostrando, const QString& itemOrigem)
{
    if (!mostrando || !detalhe_.titulo)
        return;
    db::Dataset& t = *detalhe_.titulo;
    // A company without the parameter gives a null value, which toInt() turns into 0, and the
    // button is then hidden.
    const QVariant obrigatoria =
        BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS"),
                   QStringLiteral("CODIGO_EMPRESA"), t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    const bool visivel = obrigatoria.toInt() == 1 && t.FieldByName(QStringLiteral("MANUAL")).AsInteger() == 1 &&
                         itemOrigem == QStringLiteral("Diversos");
    B_EnviarAprovacao->setVisible(visivel);
    if (painelSituacao)
        painelSituacao->setVisible(visivel);
    // Only "P" offers sending; "N", "A" or an empty state offers the return. For example, an
    // approved title ("A") shows "Retornar Edição", so its click takes the returning path. A
    // hidden button keeps its old caption.
    if (visivel)
        legendaDoBotao(campo(t, "SITUACAO_APROVACAO") == QStringLiteral("P"));
}

bool SolicitacaoAprovacao::enviar() const { return B_EnviarAprovacao->text() == kEnviar; }

void SolicitacaoAprovacao::B_EnviarAprovacaoClick(QObject*)
{
    if (!detalhe_.titulo)
        return;
    db::Dataset& t = *detalhe_.titulo;
    if (detalhe_.podeAlterar && !detalhe_.podeAlterar()) {
        MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), MsgType::Warning, mbOK);
        return;
    }
    // 1. A changed title is saved first, unless the goods-return wizard commits it.
    if (editando(t)) {
        const bool devolucao = F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
        // RegistroAlterado needs a Query, so a row held by another kind of dataset is not saved
        // here.
        auto* q = dynamic_cast<db::Query*>(&t);
        if (!devolucao && q && RegistroAlterado(q) && detalhe_.grava)
            detalhe_.grava();
        // The save may have ended the edit. The row is put back in edit before the questions, so
        // it is still being edited if the user then answers no.
        if (!editando(t))
            t.Edit();
    }
    // 2, 3. A settled title, or one waiting for the decision, stays as it is.
    if (!t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()) {
        MessageBox(QStringLiteral("Operação não permitida! O Título já foi baixado."), {}, MsgType::Error, mbOK);
        return;
    }
    // Read after the save above, so the checks see the row as the save left it.
    const QString situacao = campo(t, "SITUACAO_APROVACAO");
    if (situacao == QStringLiteral("N")) {
        MessageBox(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo "
                                  "processo de Aprovação para Reabrir e realizar novas alterações!."),
                   {}, MsgType::Error, mbOK);
        return;
    }
    // 4, 5. The action and its question.
    const bool envio = enviar();
    const QString pergunta = situacao == QStringLiteral("A")
                                 ? QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?")
                                 : QStringLiteral("Deseja ") +
                                       (envio ? QStringLiteral("Enviar para Aprovação")
                                              : QStringLiteral("Retornar para Edição")) +
                                       QStringLiteral(" o Título à Receber?");
    if (MessageBox(pergunta, {}, MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // The database comes first: caption, row and fields change only after mudaSituacao has
    // committed, so a failure there leaves the window showing the old state.
    try {
        mudaSituacao(envio, t.FieldByName(QStringLiteral("CHAVE")).AsLargeInt());
        legendaDoBotao(!envio);
        atualizaLinha(envio);
        if (detalhe_.pintaSituacao)
            detalhe_.pintaSituacao();
        // Sending locks the fields; returning (false) gives them the insert profile again.
        if (detalhe_.habilitaCampos)
            detalhe_.habilitaCampos(envio);
    } catch (const Abort&) {
        // An Abort goes on to the caller without the failure message below.
        throw;
    } catch (const std::exception& e) {
        MessageBox(QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ") + mensagemDe(e), {},
                   MsgType::Error, mbOK);
    }
}

// 6, 7. The state and, on sending, the attachment: one unit of work.
void SolicitacaoAprovacao::mudaSituacao(bool envio, qint64 chave)
{
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_aprovacao_titulo"));
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = :situacao, "
                                "DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
    // Both directions clear the approval date and user, so a title returned to "P" or sent again
    // as "N" keeps no trace of an earlier decision in these columns.
    q.ParamByName(QStringLiteral("situacao")).SetAsString(envio ? QStringLiteral("N") : QStringLiteral("P"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    q.ExecSQL();
    if (envio) {
        // The server's date is used when the window supplies none, not the workstation's clock.
        const QDate hoje = detalhe_.hoje ? detalhe_.hoje() : DataHoraServidor().date();
        GravaRelatorioAprovacao(chave, hoje);
    }
    // An exception from the update or the attachment skips this line, and the new state is not
    // kept.
    unidade.commit();
}

// 9. The row shows the new state without being posted.
void SolicitacaoAprovacao::atualizaLinha(bool envio)
{
    // The values must match what mudaSituacao wrote, since the row is not read again.
    db::Dataset& t = *detalhe_.titulo;
    if (!editando(t))
        t.Edit();
    const QString situacao = envio ? QStringLiteral("N") : QStringLiteral("P");
    // The next click reads this field: after a sending it finds "N" and stops at the pending
    // message without a new query.
    t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).SetAsString(situacao);
    t.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"))
        .SetAsString(envio ? QStringLiteral("Aguardando Aprovação") : QStringLiteral("Pendente"));
    t.FieldByName(QStringLiteral("USUARIO_APROVA")).Clear();
    t.FieldByName(QStringLiteral("DATA_APROVA")).Clear();
    t.FieldByName(QStringLiteral("SITUACAO_APROVA")).SetAsString(situacao);
}

} // namespace kf::receivables
