// F3 in a code edit clicks the edit's lookup button while that button is
// enabled, as every record window's lookups are reached from the keyboard.
// An event filter rather than a shortcut: it needs no active window, so a
// key sent to the edit reaches it however the window was shown.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QToolButton>

namespace kf::forms {

class TeclaConsulta : public QObject {
public:
    // Filters the edit's keys; owned by `dono`.
    static void Liga(QObject* edit, QToolButton* botao, QObject* dono)
    {
        edit->installEventFilter(new TeclaConsulta(botao, dono));
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3 &&
            botao_->isEnabled()) {
            botao_->click();
            return true;
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    TeclaConsulta(QToolButton* botao, QObject* dono) : QObject(dono), botao_(botao) {}
    QToolButton* botao_;
};

} // namespace kf::forms
