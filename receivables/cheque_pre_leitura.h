// What the cheque reader hands over, put into a cheque's fields: the
// 30-digit CMC-7 line of a Brazilian cheque, from a serial packet or from a
// line typed into the bar-code field.
//
// The line is outside input: only the positions of the table below reach the
// fields, and a line longer than the packet limit (1024 characters) is
// refused whole rather than cut.
#pragma once

#include <QString>

namespace kf::receivables {

struct LeituraCheque {
    QString banco;       // characters 1 to 3
    QString agencia;     // 4 to 7
    QString cheque;      // 12 to 17
    QString conta;       // 24 to 29: the last six digits of the ten-digit account
    QString codigoBarra; // the whole line
};

// The reader's line without "!", ":", "<", ">", "?", "Ç" and "ç", cut into
// the fields; a short line gives each field what is there. False (nothing
// filled) for a line over 1024 characters.
bool LeCheque(const QString& pacote, LeituraCheque& leitura);

// The packet framing of the cheque readers: STX "<" ... ":" ETX.
QString InicioPacoteCheque();
QString FimPacoteCheque();

} // namespace kf::receivables
