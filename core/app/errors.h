// Exceptions of the library that callers (and the host) may catch.
#pragma once

#include "core/export.h"

#include <QString>
#include <stdexcept>

namespace kf {

// An error with the system's own message text.
class KF_EXPORT Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The silent stop: an operation that has shown its own message ends with it,
// and no error dialog follows.
class KF_EXPORT Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void SilentAbort() { throw Abort(); }

} // namespace kf
