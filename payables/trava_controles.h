// Locking every control of a window's panels at once, and giving each back
// the state it had. The payable-title detail locks a title generated from an
// entry invoice's taxes this way: beyond the controls its enabling table
// names, every other control of the header and of the tabs (those the tabs
// of other work build included) is locked, and then the few the rule leaves
// usable are enabled again.
//
// Decisions a reader might question:
// - The lock follows the base forms' HabilitaControles: one-line edits
//   (data-aware or plain) become read-only, other edits, buttons, choices,
//   lists and the component pack's grids are disabled; plain data grids,
//   labels and pages are left as they are, so rows can still be chosen for
//   the commands the rule leaves enabled.
// - Each control's former state is kept the first time the lock touches it
//   and given back by Restaura: the window is reused for the next title, and
//   a control that no rule of that title sets would otherwise stay locked.
// - Separate windows (dialogs owned by the panels) are never visited.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <vector>

namespace kf::payables {

class TravaDeControles {
public:
    // Locks every control inside the containers, at any depth, except the
    // ones named in `poupados` and all they hold.
    void Trava(std::initializer_list<QWidget*> raizes, const QSet<QString>& poupados);
    // Enables (and makes writable) the controls named in `nomes` inside `raiz`.
    void Libera(QWidget* raiz, const QSet<QString>& nomes);
    // Gives every control touched since the last call the state it had
    // before; false when nothing was touched.
    bool Restaura();
    bool Travada() const { return !estados_.empty(); }

private:
    struct Estado {
        QPointer<QWidget> controle;
        bool habilitado = true;
        std::optional<bool> somenteLeitura;
    };
    void guarda(QWidget* controle);
    void travaDentro(QWidget* container, const QSet<QString>& poupados);

    std::vector<Estado> estados_;
};

} // namespace kf::payables
