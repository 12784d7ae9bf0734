// kepra-host devolucao: the goods-return screen built from an order and its
// returned items, in the host's process, and the wizard run over it.
//   devolucao --empresa N --pedido P --tipo 0..8 [--integral] [--quebra-peso]
//             [--item <produto>:<quantidade>[:<desconto>]]... [--passos p1,...]
// Without --passos the screen is shown (closed once shown with KF_BATCH=1).
// With it the wizard's steps are pressed in turn: motivo=<código>,
// abatimento=<pedido> (picked in the order's lookup), atualiza, instrucao,
// avanca, volta, conclui, cancela and the others of the usage text; the
// payable title's value is the return's, as the detail fills it in. The
// command prints id_devolucao_pedido, concluido and the keys made.
// Exit 0 concluded and committed, 1 cancelled (rolled back) or failed, 2 bad
// usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runDevolucaoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
