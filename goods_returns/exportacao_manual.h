// "Exportação dos Produtos Expedidos - Manual": the shipped quantity and
// weight of the items of the workflow's orders (key list 0), typed by hand
// and written row by row as each row is left. The window reads nothing of the
// wizard or the goods-return screen.
#pragma once

#include "core/db/query.h"
#include "core/forms/form.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBGrid;
} // namespace kf::forms

namespace kf::goods_returns {

class TF_DevolucaoExportacaoProdutosManual : public forms::TForm {
    Q_OBJECT
public:
    explicit TF_DevolucaoExportacaoProdutosManual(QWidget* parent = nullptr);

    QLineEdit* EditPedido = nullptr;
    QToolButton* b_pedido = nullptr;
    QLabel* Label4 = nullptr;
    db::Query Q_Item_Pedido;
    db::UpdateSQL Upd_Item;
    forms::TDataSource* DS_Item = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;
    forms::TDBEdit* EditQuantidade = nullptr; // QUANTIDADE_EXPEDIDO
    forms::TDBEdit* EditPeso = nullptr;       // QUANTIDADE_PESO

    // The first order of key list 0 (0 and an empty grid when none).
    void Mostra();
    // The order edit's exit: a pending row written, the client's name and
    // the items of an existing order; another key changes nothing.
    void SaiPedido();
    // The order lookup over the workflow's orders.
    void PesquisaPedido();
    // Writes the row being typed (quantity also as the quantity to invoice).
    void GravaLinha();
};

} // namespace kf::goods_returns
