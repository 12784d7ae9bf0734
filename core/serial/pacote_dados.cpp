/*
 * Collects received text in a buffer and emits each stretch found between the start and stop
 * strings. With "<" and ">" as delimiters, "x<12" followed by "3>" emits "123".
 */
#include "core/serial/pacote_dados.h"

#include "core/serial/porta_serial.h"

namespace kf::serial {

TComDataPacket::TComDataPacket(QObject* parent) : QObject(parent) {}

void TComDataPacket::SetComPort(TComPort* porta)
{
    if (porta_)
        disconnect(porta_, nullptr, this, nullptr);
    porta_ = porta;
    // Text left from the former port must not join the new one's.
    Limpa();
    if (porta_)
        connect(porta_, &TComPort::RxBuf, this, [this](const QByteArray& b) { Recebe(QString::fromLatin1(b)); });
}

void TComDataPacket::Limpa()
{
    buffer_.clear();
    dentro_ = false;
}

void TComDataPacket::Recebe(const QString& texto)
{
    buffer_ += texto;
    // One chunk may complete several packets, so it repeats until a delimiter is missing.
    for (;;) {
        if (!dentro_) {
            if (StartString.isEmpty()) {
                dentro_ = true;
            } else {
                const qsizetype i = buffer_.indexOf(StartString);
                // With a start string of three characters, the last two are kept.
                if (i < 0) {
                    // Keep only what may still begin a start string.
                    buffer_ = buffer_.right(StartString.size() - 1);
                    return;
                }
                buffer_.remove(0, i + StartString.size());
                dentro_ = true;
            }
        }
        // Without a stop string no packet ever completes.
        const qsizetype fim = StopString.isEmpty() ? -1 : buffer_.indexOf(StopString);
        if (fim < 0) {
            if (buffer_.size() > kMaximoEspera)
                Limpa();
            return;
        }
        const QString pacote = buffer_.left(fim);
        buffer_.remove(0, fim + StopString.size());
        dentro_ = false;
        // An oversized packet can arrive already complete, bypassing the waiting limit above.
        if (pacote.size() <= kMaximoEspera)
            Q_EMIT Packet(pacote);
    }
}

} // namespace kf::serial
