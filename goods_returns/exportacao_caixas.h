// The least of the shipped-box window the goods-return wizard needs: the
// origin and destination orders, the origin's boxes, and the move of every
// box whose product the destination order has ("btnOrigemDestinoTodos").
// The full box window (lookups, product filters, moving back, the master
// database) is another piece of work; this one keeps its names so that it can
// take this one's place.
//
// A move is one unit: its own transaction when none is open, else a savepoint
// of the caller's (the goods-return screen's), so a failed move leaves nothing.
#pragma once

#include "core/db/query.h"
#include "core/forms/form.h"

class QLineEdit;
class QToolButton;

namespace kf::forms {
class TDBGrid;
}

namespace kf::goods_returns {

class TF_ExportacaoProdutosExpedidos : public forms::TForm {
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget* parent = nullptr);

    bool executandoDevolucao = false;
    QLineEdit* nedtPedOrigem = nullptr;
    QLineEdit* nedtPedDestino = nullptr;
    QLineEdit* Edt_ItemOrigem = nullptr;
    QToolButton* btnOrigemDestinoTodos = nullptr;
    forms::TDBGrid* GridOrigem = nullptr;
    db::Query Q_CaixasOrigem;

    // The order fields' exits: the origin refuses an invoiced order unless
    // the window runs for a goods return.
    void SaiPedidoOrigem();
    void SaiPedidoDestino();
    // The origin product field's exit: the origin's boxes (product 0 = all).
    void SaiItemOrigem();
    // ">>": asks, then moves every listed box whose product the destination has.
    void btnOrigemDestinoTodosClick();

private:
    qint64 origem() const;
    qint64 destino() const;
};

} // namespace kf::goods_returns
