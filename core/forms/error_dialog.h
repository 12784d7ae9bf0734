// The application-wide error dialog.
//
// TF_Erro::Translate is the library's exception handler (installed by DBSync).
// An ordinary error is translated into the user's message by the database
// (kepra.pkg_erro.mensagem_erro) and shown with the raw text kept as technical
// detail; an error whose text holds "CTB_ONLINE" has the session's accounting
// inconsistencies recorded, listed and cleared instead.
//
// Decisions a reader would otherwise question:
// - The original error is never lost: when the translation query fails, the
//   original text is shown; when the accounting road finds no inconsistency or
//   fails on its way, the ordinary dialog shows the original error. A failure
//   of the dialog's own work is added to the technical detail, never swallowed.
// - Every modal showing goes through TF_Erro::ExibeModal, which tests replace;
//   in batch mode (KF_BATCH=1) no window is shown and the texts go to standard
//   error.
// - The technical detail is the exception's own text: database errors carry
//   only the server's message, never the statement or its bound values.
#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace kf {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application-wide exception handler. The silent abort shows nothing.
    void Translate(std::exception_ptr error);

    // Closes the dialog with the result OK (also the handler of Fechar1).
    void SpeedButton1Click();
    // Puts the shown and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

    // The text Copiarinformaestcnicas1Click copies: five lines, each ended by CR LF.
    QString InformacoesTecnicas() const;
    // The technical detail of the last message shown.
    const QString& MensagemTecnica() const { return sMensagemTecnica; }
    QString MensagemExibida() const;

    // Shows a dialog of this module modally and returns its result. By default
    // exec(); tests replace it to read the dialog and close it. Kept in a
    // function-local static, as every hook of the library is.
    static std::function<int(QDialog&)>& ExibeModal();
    // Centres a dialog on the screen and shows it through ExibeModal.
    static int Exibe(QDialog& dialog);
    // Batch mode: KF_BATCH=1 in the environment.
    static bool ModoLote();

    // The accounting road's window: by default MostraJanelaInconsistencias
    // (creates TF_ProcessarContabilizacaoInconsistencia, shows it modally when
    // the session has inconsistencies, releases it, and tells whether it was
    // shown); tests may replace it. While it is empty the accounting road
    // shows the ordinary dialog.
    static std::function<bool()>& MostraInconsistencias();

private:
    // The ordinary road: translated message, raw text as technical detail.
    // falha: a failure of the dialog's own work on the way, added to the detail.
    void MostraMensagem(const QString& texto, const QString& falha = {});
    // The accounting road; false when nothing was shown.
    bool ProcessaInconsistencias();

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    QToolButton* SpeedButton1;
    QString sMensagemTecnica;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kf
