// The few-line makers of a window's panel controls that the windows built in
// code share: a label, a flat button and a data-aware control, each named as
// the host and the tests find it. They sit beside forms::FlatButton, which
// the button maker calls.
#pragma once

#include "core/forms/data_controls.h"
#include "core/forms/form.h"

#include <QLabel>
#include <QString>

namespace kf::forms {

// A label of `pai` with `texto`; named when `nome` is given.
QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr);
// A flat button of `pai` named `nome`.
QToolButton* Botao(QWidget* pai, const char* nome, const QString& texto);

// A data-aware control of `pai` named `nome`, bound to the field `coluna`
// of `ds`.
template <class E> E* CampoDeDados(QWidget* pai, const char* nome, TDataSource* ds, const char* coluna)
{
    auto* e = new E(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(coluna));
    return e;
}

} // namespace kf::forms
