// Loads the finance library as the host does: dlopen, then its entry points
// by name with the C calling convention.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace kf::host {

class LoadedLibrary {
public:
    // Path of libkeprafin.so: KF_LIBRARY in the environment, else the one built
    // beside the host.
    static QString defaultPath();

    explicit LoadedLibrary(const QString& path = defaultPath());
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void* symbol(const char* name) const;

    void DBSync(void* handle) const;
    void LibExit() const;
    // Unloads now (the destructor does it otherwise).
    void unload();

private:
    void* handle_ = nullptr;
};

} // namespace kf::host
