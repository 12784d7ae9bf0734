// The port set-up dialog: port, speed, data bits, stop bits, parity and flow
// control of one port, for that window only (nothing is written back to the
// station's parameters). In the host's batch mode nothing is shown and the
// settings stay.
#pragma once

#include "core/serial/configuracao_porta.h"

#include <QDialog>

class QComboBox;

namespace kf::serial {

class TComPort;

class TF_ConfiguraPorta : public QDialog {
    Q_OBJECT
public:
    explicit TF_ConfiguraPorta(const ConfiguracaoPorta& atual, QWidget* parent = nullptr);

    ConfiguracaoPorta Configuracao() const;

    QComboBox* Porta = nullptr;
    QComboBox* Velocidade = nullptr;
    QComboBox* BitsDados = nullptr;
    QComboBox* BitsParada = nullptr;
    QComboBox* Paridade = nullptr;
    QComboBox* ControleFluxo = nullptr;
};

// Shows the dialog for the port; true when the user confirmed (the port's
// settings are then replaced).
bool ConfiguraPorta(TComPort& porta, QWidget* parent = nullptr);

} // namespace kf::serial
