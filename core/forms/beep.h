// The one road every beep of the windows takes (a refused key, a value out of
// range). By default it is the platform's beep; tests install a counter. The
// hook lives in a function-local static and is installed by an explicit call,
// so no static initialiser of another unit can undo it.
#pragma once

#include <functional>

namespace kf::forms {

using BeepHook = std::function<void()>;

// Sounds the beep through the installed hook (QApplication::beep when none).
void Beep();
// Installs a hook and returns the one it replaces; an empty hook restores the
// platform's beep.
BeepHook SetBeepHook(BeepHook hook);

} // namespace kf::forms
