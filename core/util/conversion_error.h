// The conversion error raised when a text does not hold the number a routine
// needs (for example a character that is not a digit in a bar code). It
// crosses the library boundary, so it keeps default visibility.
#pragma once

#include "core/export.h"

#include <QString>
#include <stdexcept>

namespace kf {

class KF_EXPORT ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

    // "'x' não é um valor inteiro válido": the text that failed to read as an integer.
    static ConversionError notAnInteger(const QString& text);

private:
    QString message_;
};

} // namespace kf
