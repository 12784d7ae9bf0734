// "Exportação de Produtos Expedidos": the window that moves shipped boxes
// between the items of two orders, each local or in the master database.
// Each side has an order field, a product field (0: all products) and the
// list of its boxes; four buttons move the selected or all boxes either way.
// The move itself (checks, blocks, control rows, recalculation, one unit of
// work) is TransferenciaCaixas' (caixas_transferencia.h); the window gathers
// the two sides, asks, runs it and shows both lists again.
//
// Decisions a reader might question:
// - Both sides run through one set of steps over a `Lado` (the side's
//   controls, list and public fields), so origin and destination differ only
//   where the rules make them differ (the destination's refusals, the
//   origin's product checks and focus move).
// - The product lookup takes the order number bound through a key list of
//   its own (the lookup dialog takes SQL without parameters), never written
//   into the text; it reads the side's database (local or master).
// - A list whose query was never set (the wizard's hidden road opens only
//   the origin) is not reopened after a move.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"
#include "core/forms/data_controls.h"
#include "core/forms/num_edit.h"
#include "goods_returns/caixas_transferencia.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace kf::forms {
class TDBGrid;
} // namespace kf::forms

namespace kf::goods_returns {

class TF_ExportacaoProdutosExpedidos : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget* parent = nullptr);

    double pedidoOrigemAntigo = 0, pedidoDestinoAntigo = 0;
    double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
    // The last move: 0 selected boxes, 1 all to the destination, 2 all back.
    double nTodos = 0;
    QString link_PedidoOrigem, link_PedidoDestino;
    bool executandoDevolucao = false;

    QGroupBox* GroupOrigem = nullptr;
    QGroupBox* GroupDestino = nullptr;
    forms::TNumEdit* nedtPedOrigem = nullptr;
    forms::TNumEdit* nedtPedDestino = nullptr;
    QToolButton* btnPsqPedOrigem = nullptr;
    QToolButton* btnPsqPedDestino = nullptr;
    QLabel* lblPedidoOrigem = nullptr;
    QLabel* lblPedidoDestino = nullptr;
    forms::TEdit* Edt_ItemOrigem = nullptr;
    forms::TEdit* Edt_ItemDestino = nullptr;
    QToolButton* b_item_origem = nullptr;
    QToolButton* b_item_destino = nullptr;
    QLabel* lb_ItemOrigem = nullptr;
    QLabel* Lb_ItemDestino = nullptr;
    forms::TDBGrid* GridOrigem = nullptr;
    forms::TDBGrid* GridDestino = nullptr;
    QToolButton* btnOrigemDestino = nullptr;
    QToolButton* btnOrigemDestinoTodos = nullptr;
    QToolButton* btnDestinoOrigem = nullptr;
    QToolButton* btnDestinoOrigemTodos = nullptr;
    db::Query Q_Origem, Q_Destino;

    // What the last move did (the boxes moved, the products that stayed).
    ResultadoCaixas ultimaTransferencia;

    void FormCreate(QObject* Sender) override;
    // The four arrows disabled; a prefilled order field runs its exit and
    // is disabled.
    void FormShow(QObject* Sender) override;

    void nedtPedOrigemExit();
    void nedtPedDestinoExit();
    void Edt_ItemOrigemExit();
    void Edt_ItemDestinoExit();
    void btnPsqPedOrigemClick();
    void btnPsqPedDestinoClick();
    void b_item_origemClick();
    void b_item_destinoClick();
    void btnOrigemDestinoClick();
    void btnOrigemDestinoTodosClick();
    void btnDestinoOrigemClick();
    void btnDestinoOrigemTodosClick();

    // ">" and ">>" while the origin list has rows and the destination list
    // is open; "<" and "<<" the other way round.
    void AtualizaBotoesTransferencia();

    // The key list carrying the order number into the product lookup.
    static constexpr int kListaPedidoProduto = 81020;

private:
    struct Lado;
    struct Movimento;
    Lado origem();
    Lado destino();
    static qint64 pedidoDe(const Lado& l);
    static QString produtoDe(const Lado& l);
    void saiPedido(const Lado& l);
    void saiItem(const Lado& l);
    void pesquisaPedido(const Lado& l);
    void pesquisaItem(const Lado& l);
    void abreCaixas(const Lado& l, const QString& link, qint64 pedido, const QString& produto);
    void movimenta(const Movimento& m);
    void TransfereCaixas(const Lado& de, const Lado& para, bool todas);
    void focaSePuder(QWidget* controle);
    // The boxes (ID_ITEM_PEDIDO_LOTE) of a list: every row, and the rows
    // selected in its grid, in selection order.
    static std::vector<qint64> caixasDaLista(db::Query& lista);
    static std::vector<qint64> caixasSelecionadas(forms::TDBGrid& grade, db::Query& lista);
};

} // namespace kf::goods_returns
