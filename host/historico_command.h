// kepra-host devolucao-historico --pedido P --titulo K: the order entry
// window read-only on order P with Historico_Pedido set, so that its
// "&Devolução" opens the details view of the return's receivable title K, in
// the host's process, on the host's session. In batch mode (KF_BATCH=1)
// "&Devolução" is pressed, the view printed as aprovacao-financeiro prints
// it, and both windows closed.
// Exit 0 done, 1 refused or failed (an order that does not exist), 2 bad
// usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runHistoricoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
