// The approval request of a manual receivable title: the detail window's
// button sends the title for approval ("N"), returns it to editing ("P") or
// removes an approval, and on sending stores the title's report as its
// approval attachment.
//
// Decisions a reader might question:
// - The state change and the attachment are one unit of work (a savepoint in
//   the host's open transaction, else a transaction of its own): a failing
//   attachment leaves the state as it was, and nothing else the connection
//   holds is committed by the request.
// - The piece reads the detail window through DetalheAprovacao and is mounted
//   on it; the goods-return wizard's flag is read on the wizard the detail
//   window created (F_DevolucaoMercadoriaAssistente).
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QToolButton;
class QWidget;

namespace kf::db {
class Dataset;
}

namespace kf::receivables {

// What the request uses of the detail window.
struct DetalheAprovacao {
    db::Dataset* titulo = nullptr;                 // the list row the detail edits
    std::function<void()> grava;                   // the detail's save (Grava)
    std::function<void(bool travado)> habilitaCampos; // the field profile: locked, or the insert profile
    std::function<void()> pintaSituacao;           // repaints the state panel
    std::function<bool()> podeAlterar;             // the user's change right (absent: allowed)
    std::function<QDate()> hoje;                   // the server's date (absent: DataHoraServidor)
};

class SolicitacaoAprovacao : public QObject {
    Q_OBJECT
public:
    // The button and the state panel are the detail's, or made here when null.
    SolicitacaoAprovacao(DetalheAprovacao detalhe, QToolButton* botao, QWidget* painel, QObject* owner = nullptr);

    QToolButton* B_EnviarAprovacao = nullptr;
    QWidget* painelSituacao = nullptr;

    // Visibility and caption: while the detail shows, visible when the
    // company asks approval of manual titles, the title is manual and the
    // origin item is "Diversos"; left alone while it does not show.
    void AtualizaBotaoAprovacao(bool mostrando, const QString& itemOrigem);
    void B_EnviarAprovacaoClick(QObject* Sender);

private:
    bool enviar() const;
    void mudaSituacao(bool envio, qint64 chave);
    void atualizaLinha(bool envio);
    void legendaDoBotao(bool envioPendente);

    DetalheAprovacao detalhe_;
};

} // namespace kf::receivables
