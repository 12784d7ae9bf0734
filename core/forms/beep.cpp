/*
 * Sounds the windows' beep through one replaceable hook, which starts empty and so falls back to
 * `QApplication::beep()`.
 */
#include "core/forms/beep.h"

#include <QApplication>

#include <utility>

namespace kf::forms {

namespace {
BeepHook& installed()
{
    static BeepHook hook;
    return hook;
}
} // namespace

void Beep()
{
    if (const BeepHook& hook = installed())
        hook();
    else
        QApplication::beep();
}

BeepHook SetBeepHook(BeepHook hook) { return std::exchange(installed(), std::move(hook)); }

} // namespace kf::forms
