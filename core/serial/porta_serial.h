// A serial port opened with a ConfiguracaoPorta. Only a serial device is
// opened: the port name comes from a parameter table, so a name that points at
// anything else (a file, /dev/null) is refused before it is touched.
//
// Names: "COMn" is the station's n-th serial line (/dev/ttyS<n-1>); a name
// without a slash is a device under /dev; a full path is used as it stands.
#pragma once

#include "core/serial/configuracao_porta.h"

#include <QByteArray>
#include <QObject>

class QSerialPort;

namespace kf::serial {

// The device path a port name stands for.
QString CaminhoDispositivo(const QString& porta);

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(const ConfiguracaoPorta& configuracao = {}, QObject* parent = nullptr);
    ~TComPort() override;

    // The settings the next Open uses.
    ConfiguracaoPorta Configuracao;

    // Opens the port; throws kf::Error when the name is no serial device or
    // the device cannot be opened or set. Opening an open port does nothing.
    void Open();
    void Close();
    bool Connected() const;

Q_SIGNALS:
    void AfterOpen();
    void AfterClose();
    // Bytes as they arrive, on the user-interface thread.
    void RxBuf(const QByteArray& dados);

private:
    QSerialPort* porta_;
};

} // namespace kf::serial
