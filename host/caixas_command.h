// kepra-host caixas: moves shipped boxes from one order to another through
// the box window, in the host's process on the host's session:
// --origem P --destino Q [--produto C] (--todas | --caixas n1,n2) [--volta].
// The orders are prefilled (the window looks them up when shown); --produto
// chooses the product code on both sides (0, all, without it); --caixas
// selects those box numbers in the source list; --volta moves from the
// destination back to the origin ("<", "<<"). Every question is answered Yes
// and every message written to standard error. Prints each box moved and
// the control rows of both orders. Exit 0 done, 1 refused or failed (a box
// that stayed too), 2 bad usage.
#pragma once

#include "goods_returns/caixas_transferencia.h"

#include <QStringList>
#include <QTextStream>

#include <vector>

namespace kf::goods_returns {
class TF_ExportacaoProdutosExpedidos;
}

namespace kf::host {

int runCaixasCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// How the box window is driven.
struct MovimentoCaixas {
    QString produto = QStringLiteral("0"); // product code, "0" for all
    bool todas = true, volta = false;
    std::vector<qint64> caixas; // box numbers of the source list
};

// Drives a box window whose order fields are filled: shows it (a refused
// order aborts silently, its message shown), runs both product fields'
// exits, selects the boxes and presses the arrow, as a user does. A disabled
// arrow is refused. Answers the move's result.
goods_returns::ResultadoCaixas MovePelaJanelaDeCaixas(goods_returns::TF_ExportacaoProdutosExpedidos& janela,
                                                      const MovimentoCaixas& m = {});

} // namespace kf::host
