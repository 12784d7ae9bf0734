// Cutting bank files into lines (line_source.h).
#include "core/fixedwidth/line_source.h"

#include <cstring>
#include <stdexcept>

namespace kf::fixedwidth {

bool LineSource::next()
{
    if (pos_ >= bytes_.size())
        return false;
    const char* begin = bytes_.data() + pos_;
    const qsizetype rest = bytes_.size() - pos_;
    // The first CR or LF ends the line; memchr twice beats a byte loop on the
    // long lines of a hostile file.
    const void* lf = std::memchr(begin, '\n', size_t(rest));
    const qsizetype lfAt = lf ? static_cast<const char*>(lf) - begin : rest;
    const void* cr = std::memchr(begin, '\r', size_t(lfAt));
    const qsizetype crAt = cr ? static_cast<const char*>(cr) - begin : rest;
    ++number_;
    if (crAt < lfAt) {
        line_ = QByteArrayView(begin, crAt);
        end_ = lf && crAt + 1 == lfAt ? LineEnd::CrLf : LineEnd::Cr;
        pos_ += crAt + (end_ == LineEnd::CrLf ? 2 : 1);
    } else if (lfAt < rest) {
        line_ = QByteArrayView(begin, lfAt);
        end_ = LineEnd::Lf;
        pos_ += lfAt + 1;
    } else {
        line_ = QByteArrayView(begin, rest);
        end_ = LineEnd::None;
        pos_ = bytes_.size();
    }
    return true;
}

QByteArray readAllOrThrow(QIODevice& device)
{
    if (!device.isReadable())
        throw std::runtime_error(device.errorString().isEmpty() ? "device not open for reading"
                                                                : device.errorString().toStdString());
    QByteArray all = device.readAll();
    if (!device.atEnd() || (all.isEmpty() && device.size() > 0))
        throw std::runtime_error(device.errorString().toStdString());
    return all;
}

} // namespace kf::fixedwidth
