// The manual export of shipped products (exportacao_manual.h).
#include "goods_returns/exportacao_manual.h"

#include "core/app/errors.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/num_edit.h"
#include "core/forms/pesquisa_global.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

TF_DevolucaoExportacaoProdutosManual* F_DevolucaoExportacaoProdutosManual = nullptr;

namespace {

// EditPedidoExit binds sequencial_pedido before each open. SEQUENCIAL_ITEM_PEDIDO has no grid
// column but must stay in the select, because the WHERE of kGravaItem finds the row to update by
// it.
const char* const kItens =
    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE_EXPEDIDO,\n"
    "       I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
    " ORDER BY P.CODIGO_PRODUTO";

// The typed quantity is also the quantity to invoice.
const char* const kGravaItem =
    "UPDATE KEPRA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO = :QUANTIDADE_PESO,\n"
    "       QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO\n"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";

// MIN without GROUP BY returns one row even when no order matches, with PEDIDO null, so FormShow
// tests for null and not for an empty result. With orders 120 and 95 in the list, the window opens
// on 95. The CHAVE = 0 rows are only read here, so they must be in place before the window is
// shown.
const char* const kPrimeiroPedido =
    "SELECT MIN(SEQUENCIAL_PEDIDO) PEDIDO FROM KEPRA_VEN.PEDIDO\n"
    " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)";

// The inner join gives no row for an unknown order or for one whose client is not found;
// EditPedidoExit treats both the same way.
const char* const kClienteDoPedido =
    "SELECT C.RAZAO_SOCIAL FROM KEPRA_VEN.PEDIDO P JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO";

// Limited to the same CHAVE = 0 list as kPrimeiroPedido, so the lookup offers the orders from
// which the opening one was taken.
const char* const kPesquisaPedidos =
    "SELECT P.SEQUENCIAL_PEDIDO \"Pedido\", P.DATA_EMISSAO \"Data Emissão\", C.RAZAO_SOCIAL \"Cliente\"\n"
    "  FROM KEPRA_VEN.PEDIDO P JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    " WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)";

// The grid's columns: name, field, caption, width (96-dpi pixels).
struct ColunaItem {
    const char* nome;
    const char* campo;
    const char* legenda;
    int largura;
};
// Each field name must match a column selected by kItens. Captions go through fromUtf8 because
// they may carry accents, while names and fields are plain ASCII.
constexpr ColunaItem kColunas[] = {
    {"DBGrid1CODIGO_PRODUTO", "CODIGO_PRODUTO", "Código", 70},
    {"DBGrid1DESCRICAO", "DESCRICAO", "Produto", 260},
    {"DBGrid1QUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO", "Quantidade", 90},
    {"DBGrid1QUANTIDADE_PESO", "QUANTIDADE_PESO", "Peso", 90},
};

} // namespace

// Wires the whole cycle: leaving the order field loads its items, leaving a quantity or weight
// field posts the row, and the post writes it to the database through the cached update.
TF_DevolucaoExportacaoProdutosManual::TF_DevolucaoExportacaoProdutosManual(QWidget* parent)
    : forms::TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_DevolucaoExportacaoProdutosManual"));
    setWindowTitle(QStringLiteral("Exportação dos Produtos Expedidos - Manual"));
    auto* v = new QVBoxLayout(ClientArea());
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pedido"), ClientArea()));
    EditPedido = new forms::TNumEdit(ClientArea());
    EditPedido->setObjectName(QStringLiteral("EditPedido"));
    EditPedido->SetDecimals(0);
    EditPedido->SetShowSeparator(false);
    EditPedido->SetValueScaled(0);
    EditPedido->OnExit = [this](QObject*) { EditPedidoExit(); };
    linha->addWidget(EditPedido);
    b_pedido = forms::FlatButton(ClientArea(), QStringLiteral("b_pedido"), QStringLiteral("..."));
    connect(b_pedido, &QToolButton::clicked, this, [this] { guarded([this] { b_pedidoClick(); }); });
    linha->addWidget(b_pedido);
    Label4 = new QLabel(QStringLiteral("-"), ClientArea());
    Label4->setObjectName(QStringLiteral("Label4"));
    linha->addWidget(Label4, 1);
    v->addLayout(linha);

    Q_Item_Pedido.SetSQLText(QString::fromUtf8(kItens));
    Upd_Item.ModifySQL = QStringList{QString::fromUtf8(kGravaItem)};
    // With cached updates a post only reaches the local cache; Upd_Item supplies the UPDATE and
    // Q_Item_PedidoAfterPost sends it. A quantity typed as 12 is stored as both shipped and to be
    // invoiced.
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.SetUpdateObject(&Upd_Item);
    Q_Item_Pedido.AfterOpen = [this](db::Dataset& d) { Q_Item_PedidoAfterOpen(d); };
    Q_Item_Pedido.OnNewRecord = [this](db::Dataset& d) { Q_Item_PedidoAfterInsert(d); };
    Q_Item_Pedido.AfterPost = [this](db::Dataset& d) { Q_Item_PedidoAfterPost(d); };
    DS_Item = new forms::TDataSource(this);
    DS_Item->SetDataSet(&Q_Item_Pedido);
    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(&Q_Item_Pedido);
    for (const ColunaItem& c : kColunas)
        DBGrid1->CreateColumn(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo), QString::fromUtf8(c.legenda),
                              c.largura);
    v->addWidget(DBGrid1, 1);
    auto* edicao = new QHBoxLayout;
    // The outer lambda captures by reference and runs only inside the constructor. The exit
    // handler it installs outlives those locals, so it captures just this.
    const auto edit = [&](const char* nome, const char* campo, const char* legenda) {
        edicao->addWidget(new QLabel(QString::fromUtf8(legenda), ClientArea()));
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(DS_Item);
        e->SetDataField(QString::fromLatin1(campo));
        e->OnExit = [this](QObject*) { GravaLinha(); };
        edicao->addWidget(e);
        return e;
    };
    EditQuantidade = edit("EditQuantidade", "QUANTIDADE_EXPEDIDO", "Quantidade");
    EditPeso = edit("EditPeso", "QUANTIDADE_PESO", "Peso");
    v->addLayout(edicao);
    // Posts a row still being edited when the window closes, which would otherwise be lost.
    OnClose = [this](QObject*, forms::TCloseAction&) { GravaLinha(); };
    resize(560, 380);
}

void TF_DevolucaoExportacaoProdutosManual::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    db::Query q;
    q.SetSQLText(QString::fromUtf8(kPrimeiroPedido));
    q.Open();
    const QVariant pedido = q.FieldByName(QStringLiteral("PEDIDO")).Value();
    EditPedido->SetValueScaled(pedido.isNull() ? 0 : pedido.toLongLong());
    // The exit handler is called directly to load the client and items for the prefilled order;
    // with no order the list stays closed.
    if (!pedido.isNull())
        EditPedidoExit();
}

void TF_DevolucaoExportacaoProdutosManual::EditPedidoExit()
{
    // Must come first: the pending row belongs to the order still on display, and closing the
    // query below would drop it. If the post fails, the exception leaves the current list as it
    // was.
    GravaLinha();
    const qint64 pedido = EditPedido->ValueScaled();
    if (pedido == 0)
        return;
    db::Query q;
    q.SetSQLText(QString::fromUtf8(kClienteDoPedido));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(pedido));
    q.Open();
    // Returns before the label or the list is touched, so an order that isn't found leaves the
    // previous client and items showing.
    if (q.IsEmpty())
        return;
    Label4->setText(q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
    // The query is closed so that the reopen runs with the newly bound order number.
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(double(pedido));
    Q_Item_Pedido.Open();
}

void TF_DevolucaoExportacaoProdutosManual::b_pedidoClick()
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    const QVariant escolhido = F_PesquisaGlobal2->Open(QString::fromUtf8(kPesquisaPedidos), 1, 1, 4, pgWordSearch);
    // A null result means nothing was chosen, and the current order stays.
    if (escolhido.isNull())
        return;
    EditPedido->SetValueScaled(escolhido.toLongLong());
    EditPedidoExit();
}

// Posts only in Edit or Insert state, so field exits, an order change and closing can all call it
// without checking whether anything is pending. The post in turn triggers Q_Item_PedidoAfterPost.
void TF_DevolucaoExportacaoProdutosManual::GravaLinha()
{
    if (Q_Item_Pedido.State() == db::DataSetState::Edit || Q_Item_Pedido.State() == db::DataSetState::Insert)
        Q_Item_Pedido.Post();
}

// Runs after each open, so the display format is set again whenever another order is loaded.
void TF_DevolucaoExportacaoProdutosManual::Q_Item_PedidoAfterOpen(db::Dataset& d)
{
    db::AplicaFormato(d, QStringLiteral(",0.00"), {"QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO"});
}

// Items are the order's own: a row added in the grid is dropped at once.
void TF_DevolucaoExportacaoProdutosManual::Q_Item_PedidoAfterInsert(db::Dataset& d) { d.Delete(); }

// Sends each posted row at once, so the cache doesn't gather edits from several rows. On failure
// the pending change is cancelled, otherwise it would stay cached and be tried again with the next
// post; the rethrow lets the caller see the error. CommitUpdates runs only after a successful
// apply and clears the cache.
void TF_DevolucaoExportacaoProdutosManual::Q_Item_PedidoAfterPost(db::Dataset& d)
{
    try {
        d.ApplyUpdates();
    } catch (...) {
        d.CancelUpdates();
        throw;
    }
    d.CommitUpdates();
}

} // namespace kf::goods_returns
