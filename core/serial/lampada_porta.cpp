/*
 * Shows a port's open or closed state as a coloured dot, following the port's AfterOpen and
 * AfterClose signals. Every state change goes through aplica, which repaints, picks the hint and
 * emits Change only when the state differs.
 */
#include "core/serial/lampada_porta.h"

#include "core/serial/porta_serial.h"

namespace kf::serial {

TComLed::TComLed(QWidget* parent) : QLabel(parent)
{
    setFixedSize(12, 12);
    aplica(false);
}

void TComLed::SetComPort(TComPort* porta)
{
    // Otherwise the former port would go on switching this lamp.
    if (porta_)
        disconnect(porta_, nullptr, this, nullptr);
    porta_ = porta;
    if (porta_) {
        connect(porta_, &TComPort::AfterOpen, this, [this] { aplica(true); });
        connect(porta_, &TComPort::AfterClose, this, [this] { aplica(false); });
    }
    // The new port may already be open, with no signal still to come.
    aplica(porta_ && porta_->Connected());
}

void TComLed::SetHints(const QString& ativado, const QString& desativado)
{
    hintAtivado_ = ativado;
    hintDesativado_ = desativado;
    setToolTip(aceso_ ? hintAtivado_ : hintDesativado_);
}

void TComLed::aplica(bool aceso)
{
    const bool mudou = aceso != aceso_;
    aceso_ = aceso;
    setStyleSheet(aceso ? QStringLiteral("background:#00c000;border-radius:6px")
                        : QStringLiteral("background:#004000;border-radius:6px"));
    setToolTip(aceso ? hintAtivado_ : hintDesativado_);
    if (mudou)
        Q_EMIT Change(aceso);
}

} // namespace kf::serial
