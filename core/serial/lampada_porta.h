// The lamp beside a reader: on while its port is open. Several lamps may show
// one port; each tells its window through Change.
#pragma once

#include <QLabel>

namespace kf::serial {

class TComPort;

class TComLed : public QLabel {
    Q_OBJECT
public:
    explicit TComLed(QWidget* parent = nullptr);

    void SetComPort(TComPort* porta);
    bool State() const { return aceso_; }

    // Hints shown while on and off (empty: none).
    void SetHints(const QString& ativado, const QString& desativado);

Q_SIGNALS:
    void Change(bool aceso);

private:
    void aplica(bool aceso);

    TComPort* porta_ = nullptr;
    bool aceso_ = false;
    QString hintAtivado_;
    QString hintDesativado_;
};

} // namespace kf::serial
