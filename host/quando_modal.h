// Waiting for the modal window a button opens, for code that plays the user
// (the host's batch mode, tests): the window may be made only after events
// were processed (a form's creation processes them), so a single zero-delay
// timer could fire before it exists. The event loop is polled instead, a
// bounded number of times.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace kf::host {

// Runs `acao` on the modal window of class T once it is shown; `acao`
// closes it. Gives up after a bounded number of polls.
template <class T> void QuandoModal(std::function<void(T&)> acao)
{
    auto* espera = new QTimer(qApp);
    auto voltas = std::make_shared<int>(0);
    QObject::connect(espera, &QTimer::timeout, espera, [espera, voltas, acao = std::move(acao)] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!janela || !janela->isVisible()) {
            if (++*voltas > 2000)
                espera->deleteLater();
            return;
        }
        espera->stop();
        espera->deleteLater();
        acao(*janela);
    });
    espera->start(0);
}

} // namespace kf::host
