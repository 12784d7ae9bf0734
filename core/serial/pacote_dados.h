// Cuts the text a port receives into packets between a start and a stop
// string, handed over without them. An empty start string starts a packet at
// the first character after the last stop. At most 1024 characters wait for a
// stop string; a longer run is dropped whole, so a reader that never sends its
// stop cannot grow the buffer or reach a field with a partial packet.
// Bytes are read as Latin-1, the readers' character set.
#pragma once

#include <QObject>
#include <QString>

namespace kf::serial {

class TComPort;

class TComDataPacket : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaximoEspera = 1024;

    explicit TComDataPacket(QObject* parent = nullptr);

    // Connects to the port's received bytes (nullptr disconnects).
    void SetComPort(TComPort* porta);

    QString StartString;
    QString StopString;

    // Feeds received text; emits Packet for every packet completed.
    void Recebe(const QString& texto);
    // Drops what waits for a stop string.
    void Limpa();

Q_SIGNALS:
    void Packet(const QString& texto);

private:
    TComPort* porta_ = nullptr;
    QString buffer_;
    bool dentro_ = false;
};

} // namespace kf::serial
