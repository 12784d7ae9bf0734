// The panel control makers (controles_painel.h).
#include "core/forms/controles_painel.h"

namespace kf::forms {

// Makes a label parented to pai, so Qt frees it with its parent; without nome its object name
// stays empty for lookups.
QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome)
{
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

QToolButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    return FlatButton(pai, QLatin1String(nome), texto);
}

} // namespace kf::forms
