// The show-form routine: a modal window is refused when the database server's
// clock and the local clock differ by more than 0.125 day (three hours)
// either way; a modeless one stays with the application object.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace kf {

// The two clocks are compared as instants: the server's SYSDATE is the wall
// clock of the session's time zone (KF_TIMEZONE), which need not be the
// process's, so wall clocks of two zones are never compared.
struct FormClocks {
    std::function<QDateTime()> server; // the database server's clock, as an instant
    std::function<QDateTime()> local;  // the local clock, as an instant
};
// DataHoraServidor placed in the session's time zone, and the local clock.
FormClocks defaultFormClocks();
// DataHoraServidor as an instant: the session's offset from UTC is read with it.
QDateTime InstanteServidor();

void MostraFormulario(QWidget* form, bool modal, const FormClocks& clocks = defaultFormClocks());

// Shows a window modally and returns when it closes.
void showModal(QWidget* form);

} // namespace kf
