// The notification dialog: the user picks the sender, the subject and message
// (or a template of the process), the recipients and their addresses and the
// attachments, and sends; the notifications are written as unsent rows
// (notificacoes.h) for the installation's mail service. A caller that writes
// notifications without the user makes the dialog without showing it and
// calls notificar.
//
// Decisions a reader might question:
// - The dialog closes only after a whole batch was written. A validation
//   warning, a failed write or any other error leaves it open with what the
//   user typed, ticked and attached, so that the send can be tried again.
// - A send is one unit of work: the new addresses stored for the entities
//   and every notification with its attachments stay together or not at all.
//   An address the database refuses to store is passed over (a convenience
//   for the next send); it does not stop the notifications.
// - The pickers' SQL carries only numbers the dialog holds (the entity code
//   and the process), written as integers; no text the user typed.
#pragma once

#include "core/forms/base_forms.h"
#include "core/notify/notificacoes.h"

#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QTreeWidget;

namespace kf::db {
class Query;
}

namespace kf::forms {
class TcxGridDBTableView;
class TDataSource;
class TDBLookupComboBox;
class TEdit;
class TMemo;
} // namespace kf::forms

namespace kf {

class TF_Notify : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Notify(QWidget* parent = nullptr);

    using TEntidade = notify::TEntidade;
    using TAnexo = notify::TAnexo;
    using TNotificacoes = notify::TNotificacoes;
    using ListaEntidades_t = notify::ListaObjetos<notify::TEntidade>;

    // Dialog state.
    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    ListaEntidades_t ListaEntidades;
    notify::ListaObjetos<TAnexo> listaAnexos;
    notify::ListaNotificacoes listaNotificacoes;

    // Components.
    QToolButton* btnEnviar = nullptr;
    db::Query* qryDestinatario = nullptr;
    db::Query* qryRemetente = nullptr;
    db::Query* qryEntidade = nullptr;
    forms::TDataSource* dsDestinatario = nullptr;
    forms::TDataSource* dsRemetente = nullptr;
    forms::TDBLookupComboBox* cmbRemetente = nullptr;
    forms::TEdit* edtAssunto = nullptr;
    QToolButton* btnLocalizarAssunto = nullptr;
    forms::TMemo* meMensagens = nullptr;
    QGroupBox* grpDestinatarios = nullptr;
    forms::TcxGridDBTableView* grdDestinatario = nullptr;
    QToolButton* btnEmailDestinatario = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QFrame* pnlAnexo = nullptr;
    QToolButton* btnAnexarArquivo = nullptr;
    QToolButton* btnRemoverAnexo = nullptr;
    QTreeWidget* lvAnexos = nullptr;

    // Public operations.
    void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela, const ListaEntidades_t& ListaEntidade,
                               double vCodigoEmpresa, bool vExibiListaAnexos);
    // Stores a copy for the entity (0: every entity); false, after a warning,
    // when an attachment of that file name (case ignored) is stored already.
    bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
    void removerAnexo(const QString& arquivo);
    QString getTamanhoArquivoFormatado(const QString& Caminho);
    qint64 TamanhoArquivoBytes(const QString& arquivo);
    // Writes the notifications as one unit: true only when all were written.
    bool notificar(const notify::ListaNotificacoes& pListaNotificacoes);
    bool validarListaDeEmail(const notify::ListaNotificacoes& pListaNotificacoes);
    void alimentarListaNotificacoes();
    void alimentarGridDestinatario(const ListaEntidades_t& ListaEntidade);
    QString SubstituiVariavelMensagem(const notify::ListaObjetos<notify::TTag>& ListaTags,
                                      const QString& mensagemOriginal);
    void GravaEmailsEntidade(const notify::ListaNotificacoes& pListaNotificacoes);
    bool HaDestinatarioSelecionado();

    // The ids the last notificar wrote (empty when it failed).
    const std::vector<qint64>& idsGerados() const { return idsGerados_; }

    // Handlers.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void btnEnviarClick(QObject* Sender);
    void btnEmailDestinatarioClick(QObject* Sender);
    void btnLocalizarAssuntoClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void btnAnexarArquivoClick(QObject* Sender);
    void btnRemoverAnexoClick(QObject* Sender);
    void lvAnexosDblClick(QObject* Sender);

private:
    void montaRemetente(QWidget* area);
    void montaMensagem(QWidget* area);
    void montaDestinatarios(QWidget* area);
    void montaAnexos(QWidget* area);
    void listaAnexo(const TAnexo& anexo);
    // Sets SELECIONADO in every row by the rule (old value -> new value).
    template <class Regra> void marcaLinhas(Regra regra);
    // Appends an address to the current row's EMAIL (after ";" when not blank).
    void acrescentaEmail(const QString& email);
    // Steps 4 and 5 of the send: validate, store the addresses, write.
    bool envia();

    std::vector<qint64> idsGerados_;
};

} // namespace kf
