// Messages of the conversion error.
#include "core/util/conversion_error.h"

namespace kf {

ConversionError ConversionError::notAnInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

} // namespace kf
