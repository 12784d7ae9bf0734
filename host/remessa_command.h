// kepra-host remessa: sends a payment batch through the library's remittance
// export, as the host's sending dialog does, in batch mode.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::remittance {

// remessa cnab240|bradescocnab240|brasil|itau|hsbc|real|santander --pagamento <SEQUENCIAL_PAGAMENTO> [--data dd/mm/yyyy] [--arquivo <name>] [--demo]
// Exit 0 when the file was generated and the batch marked as sent, 1 when the
// run was cancelled or failed, 2 on bad usage.
int runRemessaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::remittance
