// The show-form routine: a modal window is refused when the database server's
// clock and the local clock differ by more than 0.125 day (three hours)
// either way; a modeless one stays with the application object.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace kf {

struct FormClocks {
    std::function<QDateTime()> server; // the database server's wall clock
    std::function<QDateTime()> local;  // the local wall clock
};
// DataHoraServidor and the local clock.
FormClocks defaultFormClocks();

void MostraFormulario(QWidget* form, bool modal, const FormClocks& clocks = defaultFormClocks());

// Shows a window modally and returns when it closes.
void showModal(QWidget* form);

} // namespace kf
