// A serial port's settings, and how a station's peripheral parameters change
// them. The parameters come from a table the users keep by hand, so a value
// outside the known ones leaves the setting as it was (or, for stop bits and
// parity, falls to the value the readers have always taken for "other").
#pragma once

#include <QString>

namespace kf::serial {

enum class BitsParada { Um, UmEMeio, Dois };
enum class Paridade { Nenhuma, Par, Impar, Marca, Espaco };
enum class ControleFluxo { Nenhum, Hardware, Software };

struct ConfiguracaoPorta {
    QString porta = QStringLiteral("COM2");
    int bitsPorSegundo = 2400;
    int bitsDados = 7;
    BitsParada bitsParada = BitsParada::Um;
    Paridade paridade = Paridade::Nenhuma;
    ControleFluxo controleFluxo = ControleFluxo::Nenhum;

    bool operator==(const ConfiguracaoPorta&) const = default;
};

// The cheque reader's form settings: COM2, 2400 baud, 7 data bits, no parity,
// one stop bit, no flow control.
ConfiguracaoPorta ConfiguracaoLeitorCheque();
// The bar-code reader's form settings: COM2, 9600 baud, 8 data bits, no
// parity, one stop bit, hardware handshake (CTS out, RTS handshake).
ConfiguracaoPorta ConfiguracaoLeitorCodBar();

// One station's reader row (columns PORTA_LEITOR ... CONTROLE_FLUXO_LEITOR of
// the peripheral parameters), each value as the data layer gives its text.
struct ParametrosLeitor {
    QString porta;
    QString bitsPorSegundo;
    QString bitsDados;
    QString bitsParada;
    QString paridade;
    QString controleFluxo;
};

// Applies a row in the order the readers apply it: port name, speed, data
// bits, stop bits, parity, flow control.
void AplicaParametros(ConfiguracaoPorta& configuracao, const ParametrosLeitor& parametros);

} // namespace kf::serial
