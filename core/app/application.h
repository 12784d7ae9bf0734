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

// Frees a window the library made. The window layer installs the way its
// forms are freed (their destroy handler runs first); any other widget is
// deleted.
using WindowFreer = std::function<void(QWidget*)>;
void setWindowFreer(WindowFreer freer);
void freeWindow(QWidget* window);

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
