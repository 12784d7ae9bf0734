// kepra-host titulo-pagar modalidade: adds a payment-modality row to a
// payable title as a user would, through the modality window in the host's
// process, on the host's session.
//   titulo-pagar modalidade --chave K --banco B --modalidade M
//       [--linha X | --codigo-barras X] [CAMPO=valor ...]
//       a new row (its defaults), the bank, the entry form of code M on the
//       bank's tab, the fields by name, the code typed (and Enter, or leaving
//       the edit at "Linha Digitável"), "&Grava"; prints the row's key and its
//       columns, one "CAMPO=valor" a line.
// Exit codes as titulo-pagar's: 0 saved, 1 refused (the message on standard
// error) or failed, 2 wrong use.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runModalidadeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
