#include "host/digitacao.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"

#include <QWidget>

namespace kf::host {

QWidget* ControleDoCampo(QWidget& janela, const QString& campo)
{
    for (QWidget* w : janela.findChildren<QWidget*>())
        if (w->property("DataField").toString().compare(campo, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void DigitaNoCampo(forms::TForm& janela, const QString& campo, const QString& valor)
{
    QWidget* w = ControleDoCampo(janela, campo);
    auto* edit = dynamic_cast<forms::TCustomEdit*>(w);
    if (!edit)
        throw Error(QStringLiteral("Campo sem controle na janela: %1").arg(campo));
    if (!w->isEnabled() || edit->ReadOnly() || !w->isVisibleTo(&janela))
        throw Error(QStringLiteral("Campo não editável na janela: %1").arg(campo));
    w->setFocus(Qt::TabFocusReason);
    edit->SetText(valor);
    if (w->hasFocus()) {
        janela.SetActiveControl(nullptr);
        return;
    }
    // A window that never became active gets no focus events: the control
    // writes its field and the exit handler runs as leaving it would.
    if (auto* dados = dynamic_cast<forms::TDataControl*>(w))
        dados->UpdateRecord();
    if (auto* c = dynamic_cast<forms::TWinControl*>(w); c && c->OnExit)
        guarded([&] { c->OnExit(w); });
}

} // namespace kf::host
