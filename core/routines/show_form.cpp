// The show-form routine (see the header for the clock rule).
#include "core/routines/show_form.h"

#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimeZone>

namespace kf {

// Reads the wall clock first and the session's UTC offset second, in seconds, the unit QTimeZone's
// constructor takes. A wall clock of 09:00 with an offset of -10800 becomes the instant 12:00 UTC.
QDateTime InstanteServidor()
{
    const QDateTime parede = DataHoraServidor();
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT EXTRACT(TIMEZONE FROM CURRENT_TIMESTAMP) deslocamento FROM DUAL"));
    q.Open();
    const int deslocamento = q.FieldByName(QStringLiteral("deslocamento")).AsInteger();
    return QDateTime(parede.date(), parede.time(), QTimeZone(deslocamento));
}

FormClocks defaultFormClocks() { return {&InstanteServidor, &QDateTime::currentDateTimeUtc}; }

void showModal(QWidget* form)
{
    // A dialog runs its own loop in exec(); any other widget needs the local loop below.
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    form->setWindowModality(Qt::ApplicationModal);
    // With delete-on-close off, closing only hides the window, so MostraFormulario still holds a
    // live pointer to pass to freeWindow.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A close hides the window: poll its visibility when the loop wakes.
    struct Watcher : QObject {
        QWidget* w;
        QEventLoop* l;
        Watcher(QWidget* w_, QEventLoop* l_) : w(w_), l(l_) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                l->quit();
            // Returning false lets the window still handle its own events.
            return false;
        }
    } watcher(form, &loop);
    // If the window was hidden or destroyed during show(), its Hide has already passed and the
    // loop would have nothing left to end it.
    if (guard && guard->isVisible())
        loop.exec();
}

void MostraFormulario(QWidget* form, bool modal, const FormClocks& clocks)
{
    // Both clocks are read before the modal test, so a failed server query stops a modeless window
    // too.
    QDateTime server, local;
    try {
        server = clocks.server();
        local = clocks.local();
    } catch (...) {
        // The window was made for this call only: it goes with the failure.
        freeWindow(form);
        throw;
    }
    if (!modal) {
        Application::instance().adopt(form);
        form->show();
        return;
    }
    const qint64 limit = 3 * 60 * 60 * 1000; // 0.125 day
    // Positive when the server is ahead. Exactly three hours, 10800000 ms, still shows the form;
    // one millisecond more brings the warning instead.
    const qint64 difference = local.msecsTo(server);
    try {
        if (difference > limit || difference < -limit)
            MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                       MsgType::Warning, mbOK);
        else
            showModal(form);
    } catch (...) {
        freeWindow(form);
        throw;
    }
    // Reached after a closed form and after a refused one, so callers must not use a modal form
    // once this returns.
    freeWindow(form);
}

} // namespace kf
