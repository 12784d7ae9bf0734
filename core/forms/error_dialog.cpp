// The error dialog's two roads; see the header for the decisions that differ
// from a plain "show the exception" handler.
#include "core/forms/error_dialog.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/db/query.h"
#include "core/forms/inconsistency_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace kf {

// Shows errors to the user, or writes them to standard error in batch mode. Translate is the
// entry: it drops null and aborted errors, sends those with the accounting marker through
// ProcessaInconsistencias, and the rest to MostraMensagem. When the accounting road shows nothing
// or fails, control comes back to MostraMensagem with the original text. MostraMensagem fills
// Memo1 and sMensagemTecnica, from which the clipboard and batch texts are composed, before it
// shows anything. The two static hooks hold the replaceable ways of showing the dialog and the
// inconsistency window.
std::function<int(QDialog&)>& TF_Erro::ExibeModal()
{
    static std::function<int(QDialog&)> exibe = [](QDialog& dialog) { return dialog.exec(); };
    return exibe;
}

std::function<bool()>& TF_Erro::MostraInconsistencias()
{
    // Returned by reference so that it can be replaced or emptied; ProcessaInconsistencias tests
    // for an empty function before calling it.
    static std::function<bool()> mostra = MostraJanelaInconsistencias;
    return mostra;
}

bool TF_Erro::ModoLote() { return qEnvironmentVariable("KF_BATCH") == QLatin1String("1"); }

namespace {

constexpr QLatin1String kMarcaContabil("CTB_ONLINE");

bool isAbort(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be
    // null here, which is why Translate tests that first.
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

void writeStderr(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    // Written and flushed at once, so the text is out even if the process ends right afterwards.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void centerOnScreen(QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window simply keeps its position.
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// The clearing of the session's inconsistencies. The package call and the
// deletion run as two statements: the dialect rewrites blocks of procedure
// calls only.
void zeraInconsistencias()
{
    db::Query q;
    std::exception_ptr falha;
    try {
        q.SetSQLText(QStringLiteral("BEGIN") + QStringLiteral("  KEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                     + QStringLiteral("END;"));
        q.ExecSQL();
    } catch (...) {
        // Held back so that the DELETE below still runs, then thrown again once the table is
        // empty.
        falha = std::current_exception();
    }
    // The table is emptied even when the package failed.
    q.SetSQLText(QStringLiteral("DELETE KEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    q.ExecSQL();
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace

// ---- TF_Erro -----------------------------------------------------------

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    resize(440, 230);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // A background image: it is kept under the other widgets and outside the layout, so
    // resizeEvent stretches it by hand.
    Image1->lower();
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Replaces the text widget's own context menu with PopupMenu1, opened by the connection below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1); // the shortcut works while the menu is closed
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { guarded([&] { Copiarinformaestcnicas1Click(); }); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    auto* layout = new QVBoxLayout(this);
    // The left margin of 56 leaves room for Image2, which is placed by hand outside the layout and
    // ends at 12 + 32 = 44.
    layout->setContentsMargins(56, 16, 16, 12);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    layout->addLayout(buttons);
    Image2->setGeometry(12, 16, 32, 32);
}

void TF_Erro::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Image1->setGeometry(rect());
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

QString TF_Erro::MensagemExibida() const { return Memo1->toPlainText(); }

QString TF_Erro::InformacoesTecnicas() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString memo = Memo1->toPlainText();
    // toPlainText separates lines with a bare LF, while the copied text uses CR LF. The technical
    // message is added as it stands.
    memo.replace(QLatin1Char('\n'), crlf);
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + memo + crlf + crlf
        + QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}

void TF_Erro::Translate(std::exception_ptr error)
{
    if (!error || isAbort(error))
        return;
    const QString texto = exceptionText(error);
    // From here an ordinary error has one step left; a marked one first tries the inconsistency
    // window.
    if (!texto.contains(kMarcaContabil, Qt::CaseSensitive)) {
        MostraMensagem(texto);
        return;
    }
    QString falha;
    bool mostrou = false;
    try {
        mostrou = ProcessaInconsistencias();
    } catch (...) {
        // mostrou stays false when the road throws, even if the window had already been shown, so
        // a failed clearing still brings up the ordinary dialog with that failure in its detail.
        falha = exceptionText(std::current_exception());
    }
    // Nothing recorded, or the road failed: the error itself must still be seen.
    if (!mostrou)
        MostraMensagem(texto, falha);
}

void TF_Erro::MostraMensagem(const QString& texto, const QString& falha)
{
    QString tecnica = texto;
    QString mensagem;
    QString falhaTraducao;
    try {
        db::Query q;
        q.SetSQLText(QStringLiteral("select kepra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The error text is bound as a value, so quotes inside it cannot break the statement.
        q.ParamByName(QStringLiteral("1")).SetAsString(texto);
        q.Open();
        mensagem = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (...) {
        // The translation is a courtesy; the original error is shown instead.
        mensagem = texto;
        falhaTraducao = exceptionText(std::current_exception());
    }
    // The detail keeps a fixed order: the original error, then the failure of the accounting road,
    // then that of the translation, each on a new line.
    for (const QString& f : {falha, falhaTraducao})
        if (!f.isEmpty())
            tecnica += QStringLiteral("\r\n") + f;
    sMensagemTecnica = tecnica;
    Memo1->setPlainText(mensagem);
    // Tested after the memo and the detail are filled, because InformacoesTecnicas reads both.
    if (ModoLote()) {
        writeStderr(InformacoesTecnicas());
        return;
    }
    Exibe(*this);
}

int TF_Erro::Exibe(QDialog& dialog)
{
    centerOnScreen(dialog);
    return ExibeModal()(dialog);
}

bool TF_Erro::ProcessaInconsistencias()
{
    {
        // The block releases the query before the window opens. A failure here leaves at once: no
        // window is shown and nothing is cleared.
        db::Query q;
        q.SetSQLText(QStringLiteral("BEGIN") + QStringLiteral("  KEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                     + QStringLiteral("END;"));
        q.ExecSQL();
    }
    bool mostrou = false;
    std::exception_ptr falha;
    try {
        // The first call tests whether a function is set, the second fetches and runs it; calling
        // an empty std::function would throw.
        if (MostraInconsistencias())
            mostrou = MostraInconsistencias()();
    } catch (...) {
        // Kept until the clearing has run, so that a window that fails does not leave the
        // session's inconsistencies behind.
        falha = std::current_exception();
    }
    try {
        zeraInconsistencias();
    } catch (...) {
        // With no earlier failure the clearing's own exception goes on unchanged; otherwise the
        // two texts are joined into one error.
        if (!falha)
            throw;
        // Both failures are reported.
        throw Error(exceptionText(falha) + QStringLiteral("\r\n") + exceptionText(std::current_exception()));
    }
    if (falha)
        std::rethrow_exception(falha);
    return mostrou;
}

} // namespace kf
