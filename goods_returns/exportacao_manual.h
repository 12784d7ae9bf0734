// "Exportação dos Produtos Expedidos - Manual": the shipped quantity and
// weight of the items of the workflow's orders (key list 0), typed by hand
// and written row by row. The window reads nothing of the wizard or the
// goods-return screen, only key list 0.
//
// Decisions a reader might question:
// - The core grid edits no cells: the row's "Quantidade" and "Peso" are typed
//   in two bound edits under the grid; leaving one posts the row, and every
//   post writes the row at once (the update object, then the cache emptied).
// - A row whose write fails is put back to what the database holds, so a
//   later post does not try the refused change again; the error is shown.
// - The window opens no transaction: inside the return its writes belong to
//   the goods-return screen's.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"

class QLabel;
class QToolButton;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBGrid;
class TNumEdit;
} // namespace kf::forms

namespace kf::goods_returns {

class TF_DevolucaoExportacaoProdutosManual : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_DevolucaoExportacaoProdutosManual(QWidget* parent = nullptr);

    forms::TNumEdit* EditPedido = nullptr; // the order key, no decimals
    QToolButton* b_pedido = nullptr;
    QLabel* Label4 = nullptr;              // the client's name, "-" until an order is chosen
    db::Query Q_Item_Pedido;
    db::UpdateSQL Upd_Item;
    forms::TDataSource* DS_Item = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;
    forms::TDBEdit* EditQuantidade = nullptr; // QUANTIDADE_EXPEDIDO
    forms::TDBEdit* EditPeso = nullptr;       // QUANTIDADE_PESO

    // The first order of key list 0 into the order edit and its exit; 0 and
    // an empty grid when the list holds none.
    void FormShow(QObject* Sender) override;
    // The order edit's exit: a pending row written, then the client's name
    // and the items of an existing order; a key without an order changes
    // nothing on screen.
    void EditPedidoExit();
    // The lookup over the workflow's orders; a chosen order runs the exit.
    void b_pedidoClick();
    // Posts the row being typed (and so writes it).
    void GravaLinha();

private:
    void Q_Item_PedidoAfterOpen(db::Dataset& d);
    void Q_Item_PedidoAfterInsert(db::Dataset& d);
    void Q_Item_PedidoAfterPost(db::Dataset& d);
};

// The window while the wizard shows it.
extern TF_DevolucaoExportacaoProdutosManual* F_DevolucaoExportacaoProdutosManual;

} // namespace kf::goods_returns
