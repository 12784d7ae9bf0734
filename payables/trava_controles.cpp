// Locking a window's panels and giving the controls back (trava_controles.h).
#include "payables/trava_controles.h"

#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace kf::payables {

namespace {

// Locks the controls of a window by their kind and later puts back what it changed. Trava walks
// the containers downwards, comoTrava chooses read-only, disabling or nothing for each widget, and
// guarda records a control's state in estados_ just before it is changed. Libera reopens chosen
// controls through the same record, so Restaura undoes both in one pass. Libera belongs after
// Trava, because a later Trava would lock the same controls again unless they are spared.
enum class ComoTrava { Nada, SomenteLeitura, Desabilita };

// The one-line edits: the library's (their own read-only flag) and plain ones.
bool ehLinha(QWidget* w)
{
    if (dynamic_cast<forms::TEdit*>(w) || dynamic_cast<forms::TDBEdit*>(w))
        return true;
    // A QLineEdit that is also a library control, yet neither of the two above, is not a line here
    // and goes on to comoTrava's other tests.
    return qobject_cast<QLineEdit*>(w) && !dynamic_cast<forms::TControl*>(w);
}

bool somenteLeitura(QWidget* w)
{
    if (auto* e = dynamic_cast<forms::TCustomEdit*>(w))
        return e->ReadOnly();
    // This cast is not checked, so call the function only for a widget that ehLinha accepts.
    return qobject_cast<QLineEdit*>(w)->isReadOnly();
}

void poeSomenteLeitura(QWidget* w, bool sim)
{
    if (auto* e = dynamic_cast<forms::TCustomEdit*>(w))
        e->SetReadOnly(sim);
    else
        qobject_cast<QLineEdit*>(w)->setReadOnly(sim);
}

ComoTrava comoTrava(QWidget* w)
{
    if (ehLinha(w))
        return ComoTrava::SomenteLeitura;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || dynamic_cast<forms::TCustomEdit*>(w) ||
        dynamic_cast<forms::TcxCustomEdit*>(w) || dynamic_cast<forms::TCustomRadioGroup*>(w) ||
        dynamic_cast<forms::TcxGrid*>(w) || qobject_cast<forms::TcxGridDBTableView*>(w))
        return ComoTrava::Desabilita;
    return ComoTrava::Nada;
}

} // namespace

void TravaDeControles::guarda(QWidget* controle)
{
    // The first record wins: a control locked by Trava and then reopened by Libera keeps the state
    // from before the lock.
    const bool guardado = std::any_of(estados_.begin(), estados_.end(),
                                      [controle](const Estado& e) { return e.controle == controle; });
    if (guardado)
        return;
    Estado e;
    e.controle = controle;
    // Its own state, whatever its container's.
    e.habilitado = controle->isEnabledTo(controle->parentWidget());
    // Stays empty for other kinds, which tells Restaura to leave read-only alone.
    if (ehLinha(controle))
        e.somenteLeitura = somenteLeitura(controle);
    estados_.push_back(e);
}

void TravaDeControles::travaDentro(QWidget* container, const QSet<QString>& poupados)
{
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || poupados.contains(w->objectName()))
            continue;
        switch (comoTrava(w)) {
        case ComoTrava::SomenteLeitura:
            guarda(w);
            poeSomenteLeitura(w, true);
            break;
        case ComoTrava::Desabilita:
            guarda(w);
            w->setEnabled(false);
            break;
        case ComoTrava::Nada:
            // Only a container that is not itself locked is entered; disabling a widget already
            // disables its children in Qt.
            if (forms::IsContainer(w))
                travaDentro(w, poupados);
            break;
        }
    }
}

void TravaDeControles::Trava(std::initializer_list<QWidget*> raizes, const QSet<QString>& poupados)
{
    for (QWidget* raiz : raizes)
        if (raiz)
            travaDentro(raiz, poupados);
}

void TravaDeControles::Libera(QWidget* raiz, const QSet<QString>& nomes)
{
    if (!raiz)
        return;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        // findChildren also descends into dialogs owned by the panels, so the window is compared.
        if (!nomes.contains(w->objectName()) || w->window() != raiz->window())
            continue;
        // Recorded here too, since the control may be one that Trava spared.
        guarda(w);
        w->setEnabled(true);
        if (ehLinha(w))
            poeSomenteLeitura(w, false);
    }
}

bool TravaDeControles::Restaura()
{
    if (estados_.empty())
        return false;
    for (const Estado& e : estados_) {
        // The QPointer is null once the widget has been destroyed.
        if (!e.controle)
            continue;
        e.controle->setEnabled(e.habilitado);
        if (e.somenteLeitura)
            poeSomenteLeitura(e.controle, *e.somenteLeitura);
    }
    estados_.clear();
    return true;
}

} // namespace kf::payables
