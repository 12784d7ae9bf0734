/*
 * Keeps the windows made without a parent and turns exceptions into a handler call or a line on
 * standard error. Windows enter through adopt, and freeWindows passes them one by one to
 * freeWindow. An exception goes through handleException to the installed handler, with
 * exceptionText as the fallback wording.
 */
#include "core/app/application.h"

#include "core/db/errors.h"

#include <QCoreApplication>

#include <cstdio>

namespace kf {

namespace {
GlobalDialogs*& installedDialogs()
{
    static GlobalDialogs* dialogs = nullptr;
    return dialogs;
}
} // namespace

void setGlobalDialogs(GlobalDialogs* dialogs) { installedDialogs() = dialogs; }
GlobalDialogs* globalDialogs() { return installedDialogs(); }

void freeWindow(QWidget* window)
{
    if (!window)
        return;
    if (auto* freeable = dynamic_cast<Freeable*>(window))
        freeable->Free();
    else
        delete window;
}

Application& Application::instance()
{
    static Application app;
    return app;
}

void Application::adopt(QWidget* window)
{
    windows_.emplace_back(window);
}

void Application::freeWindows()
{
    // The list is swapped out first, so a window adopted while others are being freed lands in the
    // fresh list and cannot invalidate this loop.
    std::vector<QPointer<QWidget>> windows;
    windows.swap(windows_);
    // Widgets can only be freed while the host's QApplication exists.
    if (!QCoreApplication::instance())
        return;
    // Newest first. A window deleted elsewhere reads as null through its QPointer, and freeWindow
    // ignores null.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        freeWindow(it->data());
}

int Application::windowCount() const
{
    int n = 0;
    for (const auto& w : windows_)
        n += w ? 1 : 0;
    return n;
}

QString exceptionText(std::exception_ptr error)
{
    // Error derives from std::exception, so its handler must stand before the general one to
    // return the stored QString.
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.message();
    } catch (const db::DatabaseError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void Application::handleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Abort&) {
            return;
        } catch (...) {
        }
        if (handler_) {
            handler_(error);
            return;
        }
        std::fprintf(stderr, "%s\n", exceptionText(error).toUtf8().constData());
    } catch (...) {
        // The handler itself failed: the last resort is standard error.
        std::fprintf(stderr, "%s\n", exceptionText(error).toUtf8().constData());
    }
}

} // namespace kf
