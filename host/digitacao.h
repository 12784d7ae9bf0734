// How the host types into a library window's data controls, as a user does:
// the control bound to a field is found by its "DataField" property, the
// value typed and the control left, so the control writes its field and the
// field's exit handler runs.
#pragma once

#include <QString>

class QWidget;

namespace kf::forms {
class TForm;
}

namespace kf::host {

// The window's control bound to the field (case-insensitive), or null.
QWidget* ControleDoCampo(QWidget& janela, const QString& campo);

// Types `valor` into the control bound to `campo` and leaves it. A field
// without an edit control, or one disabled, read-only or hidden, is refused
// ("Campo sem controle na janela: <campo>", "Campo não editável na janela:
// <campo>"). An exit handler's refusal is shown as the window shows it.
void DigitaNoCampo(forms::TForm& janela, const QString& campo, const QString& valor);

} // namespace kf::host
