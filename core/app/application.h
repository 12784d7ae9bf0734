// The library's own application object. The host owns the one QApplication;
// the library keeps here the windows it creates without a parent (modeless
// windows, the global dialogs), frees them when it is unloaded, and routes
// every exception that reaches its event handling to one handler (the error
// dialog, once the session is attached). No exception crosses the event loop:
// slots and event handlers run their work through guarded().
#pragma once

#include "core/app/errors.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <vector>

namespace kf {

class Application {
public:
    static Application& instance();

    // Takes a parentless window into the application object's keeping.
    void adopt(QWidget* window);
    // Frees every window still kept (at unload).
    void freeWindows();
    int windowCount() const;

    using ExceptionHandler = std::function<void(std::exception_ptr)>;
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool hasExceptionHandler() const { return bool(handler_); }
    // The silent stop is swallowed; anything else goes to the handler (or to
    // standard error while no handler is installed).
    void handleException(std::exception_ptr error) noexcept;

private:
    std::vector<QPointer<QWidget>> windows_;
    ExceptionHandler handler_;
};

// A window that is freed through its own Free(), which runs its destroy
// handler first (the library's forms). Declared here so that freeWindow needs
// no hook from the window layer above.
class Freeable {
public:
    virtual void Free() = 0;

protected:
    ~Freeable() = default;
};

// Frees a window the library made: a Freeable through Free(), any other
// widget by delete.
void freeWindow(QWidget* window);

// The global dialogs and the error dialog, as the window layer above makes
// them. The life cycle (session.cpp) creates and frees them through this and
// hands every exception to the error dialog. The window layer's own instance
// is installed by an explicit call at start-up and kept in a function-local
// static, so no static initialiser of another unit can undo it.
class GlobalDialogs {
public:
    virtual ~GlobalDialogs() = default;
    // Creates the dialogs not yet made, in their order (needs the QApplication).
    virtual void create() = 0;
    // LibExit: frees the dialogs it frees, clearing each variable first.
    virtual void release() = 0;
    // Unload: clears the dialogs' variables; their windows go with the
    // application object.
    virtual void forget() = 0;
    // The error dialog's Translate; false when there is no dialog to show it.
    virtual bool translate(std::exception_ptr error) = 0;
};
void setGlobalDialogs(GlobalDialogs* dialogs);
// The installed dialogs, or null while none is installed.
GlobalDialogs* globalDialogs();

// Runs f; an exception it raises goes to the application's handler.
template <class F> void guarded(F&& f) noexcept
{
    try {
        f();
    } catch (...) {
        Application::instance().handleException(std::current_exception());
    }
}

// The text of an exception, for messages.
QString exceptionText(std::exception_ptr error);

} // namespace kf
