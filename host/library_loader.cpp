/*
 * Wraps the dlopen handle of the finance library: the constructor loads it or throws, and each
 * entry point is looked up by name when called.
 */
#include "host/library_loader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

#ifndef KF_LIBRARY_PATH
#define KF_LIBRARY_PATH "libkeprafin.so"
#endif

namespace kf::host {

QString LoadedLibrary::defaultPath()
{
    // An empty KF_LIBRARY counts as not set.
    QString env = qEnvironmentVariable("KF_LIBRARY");
    return env.isEmpty() ? QStringLiteral(KF_LIBRARY_PATH) : env;
}

LoadedLibrary::LoadedLibrary(const QString& path)
{
    // RTLD_NOW makes unresolved functions fail here and not at their first call.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("Não foi possível carregar a biblioteca financeira: ") + dlerror());
}

LoadedLibrary::~LoadedLibrary() { unload(); }

void LoadedLibrary::unload()
{
    if (handle_) {
        dlclose(handle_);
        // Cleared so that the destructor does not close the handle again after an explicit unload,
        // and symbol() throws from then on.
        handle_ = nullptr;
    }
}

void* LoadedLibrary::symbol(const char* name) const
{
    void* s = handle_ ? dlsym(handle_, name) : nullptr;
    if (!s)
        throw std::runtime_error(std::string("A biblioteca financeira não tem o ponto de entrada ") + name + "!");
    return s;
}

void LoadedLibrary::DBSync(void* handle) const
{
    using Fn = void (*)(void*, void*, void*);
    reinterpret_cast<Fn>(symbol("DBSync"))(nullptr, handle, nullptr);
}

void LoadedLibrary::LibExit() const
{
    using Fn = void (*)();
    reinterpret_cast<Fn>(symbol("LibExit"))();
}

} // namespace kf::host
