// The move of shipped boxes (rows of KEPRA_VEN.ITEM_PEDIDO_LOTE) from the
// items of one order to the items of another, each order local or in the
// master database (name@MASTER): the checks, the move of each box to the
// target order's item that takes its product (itself or a component up to
// two levels), the control rows, the reception-consistency clean-up and the
// recalculation of the items touched. The box window's four buttons and the
// host's `caixas` command run it.
//
// Decisions a reader might question:
// - The whole move is one unit of work: a transaction of its own, or a
//   savepoint inside an open one (the goods return's), committed or rolled
//   back as a unit, so the enclosing transaction stays usable either way.
//   After a failure the replication mode is switched off on the session
//   (local and master) before the error goes on.
// - The blocks of the boxes run straight inside that unit, no savepoint of
//   their own: a failure rolls the whole move back (transaction or
//   savepoint), and only then can the session switch the replication mode
//   off; a failure of that switch-off never hides the move's own error.
// - A control row is written (or the one linking the two orders deleted) for
//   each box as it moves; a box that stays gets none, the others keep theirs.
//   Any control row of the box that links the two orders counts, not only
//   its first.
// - The reception-consistency rows are deleted only for boxes that moved.
// - Every key and code is bound, never written into a statement's text.
// - The statements per box stay few and constant (an order may ship
//   thousands of boxes): the target item is looked up once per product, a
//   key goes into a key list once, and a control row is deleted, or written
//   with its key from the sequence, in one statement each.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace kf::goods_returns {

// Where an order lives.
inline const QString kLocal = QStringLiteral("LOCAL");
inline const QString kRemoto = QStringLiteral("REMOTO");

// A product code as typed in a side's product field (PRODUTO.CODIGO_PRODUTO
// is text, so leading zeros and letters count); "0" (or nothing) is every
// product.
QString CodigoDoProduto(const QString& digitado);
bool TodosOsProdutos(const QString& codigo);

struct PedidoCaixas {
    qint64 pedidoDe = 0, pedidoPara = 0;
    QString linkDe, linkPara;
    // The item of the target order chosen (0: any item taking the product).
    qint64 itemDestino = 0;
    // The product codes of the origin and destination sides ("0": all).
    QString produtoOrigem = QStringLiteral("0"), produtoDestino = QStringLiteral("0");
    // Every box of the source list (ID_ITEM_PEDIDO_LOTE, in the list's
    // order) and those selected, in selection order.
    std::vector<qint64> caixasDaLista, selecionadas;
    bool todas = false;
};

struct ResultadoCaixas {
    // ID_ITEM_PEDIDO_LOTE of the boxes that moved (their key before the move).
    std::vector<qint64> movidas;
    // The product texts of the boxes that stayed, as the message names them.
    QStringList naoMovidos;
};

class TransferenciaCaixas {
public:
    // Set by the goods-return wizard: the invoiced check of the origin and
    // the recalculation of the origin's items are skipped.
    bool executandoDevolucao = false;

    // Checks and moves; a refusal shows its message and aborts silently, a
    // failure inside the move rolls it back and raises with its message.
    ResultadoCaixas TransfereCaixas(const PedidoCaixas& p) const;

    // Deletes a control row of the box linking the two orders (either
    // direction); answers whether there was one.
    static bool ExcluiControleEtiqueta(qint64 numeroCaixa, qint64 pedidoDe, qint64 pedidoPara);

    // An order other than 0 looked up on a side, locally first: where it
    // lives (kLocal, else kRemoto) and its client's name; the side's refusal
    // when not found (origin: not invoiced; destination: neither invoiced
    // nor cancelled).
    struct PedidoDoLado {
        QString link, cliente;
    };
    static PedidoDoLado LocalizaPedido(qint64 pedido, bool destino);
    // Refuses a destination equal to the origin (0 and 0 included).
    static void ConfereOrigemDestino(qint64 pedidoDestino, qint64 pedidoOrigem);
    // The order's items of a product code (0: any) as the product field's
    // exit looks them up, locally first: where they were found, the first
    // row's description and item (null on a destination order without
    // items). "Item Pedido inexistente!" when neither side has a row. The
    // destination's local lookup counts an order without items as local.
    struct ItemDoLado {
        QString link, descricao;
        QVariant item;
    };
    static ItemDoLado LocalizaItem(qint64 pedido, const QString& codigoProduto, bool destino);
    // Refuses moving all products of an origin having a composite product
    // (in any of its rows) or a similar product: they go item by item.
    static void ConfereProdutosDaOrigem(qint64 pedido, const QString& link);
    // The clock of the control rows' DATA_TRANSFERENCIA.
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };
};

} // namespace kf::goods_returns
