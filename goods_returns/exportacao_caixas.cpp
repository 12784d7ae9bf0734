// The shipped-box window (exportacao_caixas.h).
#include "goods_returns/exportacao_caixas.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/num_edit.h"
#include "core/forms/pesquisa_global.h"
#include "core/forms/tecla_consulta.h"
#include "core/routines/database_routines.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

namespace {

// Moves shipped boxes between two orders shown side by side, an origin and a destination, in
// either direction. Both sides run the same steps through a Lado, a bundle of pointers to that
// side's controls, query and remembered values. Leaving the order field finds the order and the
// database it lives in. Leaving the product field then opens the side's box list. Once both lists
// are open the arrow buttons are enabled, and a confirmed click gathers the boxes and hands them
// to TransferenciaCaixas, after which both lists are read again. The order must therefore come
// before the product, and both lists before a move.
QString t8(const char* s) { return QString::fromUtf8(s); }

// The boxes of an order's items of a product code (0: any), on the order's
// side ("%M" takes "@MASTER" there); the SIF is always read locally.
const char* const kCaixasDoPedido =
    "SELECT '%T' TIPO, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO,\n"
    "       SUBSTR(LPAD(PE.CODIGO_PRODUTO, 8, '0') || ' - ' || PE.DESCRICAO, 1, 250) PRODUTO,\n"
    "       L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE, I.SEQUENCIAL_PRODUTO PRODUTO_PEDIDO,\n"
    "       L.SEQUENCIAL_PRODUTO PRODUTO_EXPEDIDO,\n"
    "       (SELECT MAX(NVL(IT.SIF, LE.CODIGO_SIF)) FROM KEPRA_PCP.LOTE_ENTRADA LE\n"
    "          LEFT JOIN KEPRA_PCP.ITEM_TABELA_PCP IT ON IT.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP\n"
    "         WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA) CODIGO_SIF\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO_LOTE%M L, KEPRA_VEN.ITEM_PEDIDO%M I, KEPRA_VEN.PRODUTO%M PP, KEPRA_VEN.PRODUTO%M PE\n"
    " WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO AND PP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "   AND PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND (:CODIGO_PRODUTO = '0' OR PP.CODIGO_PRODUTO = :CODIGO_PRODUTO)\n"
    " ORDER BY L.NUMERO_CAIXA, L.ID_ITEM_PEDIDO_LOTE";

// Fills the template for one side. With kRemoto the four order-side tables get the suffix, so
// ITEM_PEDIDO%M becomes ITEM_PEDIDO@MASTER; with any other link the suffix is empty and the local
// tables are read. The link itself is also returned on each row as TIPO.
QString caixasDoPedido(const QString& link)
{
    return QString::fromLatin1(kCaixasDoPedido)
        .replace(QStringLiteral("%T"), link)
        .replace(QStringLiteral("%M"), link == kRemoto ? QStringLiteral("@MASTER") : QString());
}

// The columns of both lists; the seventh names the box.
const struct {
    // The field names are plain ASCII, while the captions hold accents and so go through t8 when
    // the grid columns are made.
    const char* campo;
    const char* legenda;
    int largura;
} kColunas[] = {
    {"NUMERO_CAIXA", "Número Caixa", 80}, {"PRODUTO", "Produto", 220}, {"DATA_PRODUCAO", "Data Produção", 80},
    {"PESO", "Peso", 70},                 {"QUANTIDADE", "Qtde", 50},  {"CODIGO_SIF", "SIF", 50},
    {"ID_ITEM_PEDIDO_LOTE", "Seq Item Lote", 80},
};

// Finds a column by name, ignoring case, so the readers of the box key do not depend on the order
// of the SELECT. A missing field raises an error instead of giving -1, which would otherwise reach
// valueAt as a column.
int indiceDoCampo(db::Dataset& d, const char* campo)
{
    const QStringList nomes = d.FieldNames();
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            return i;
    throw Error(QStringLiteral("Campo %1 ausente da lista de caixas").arg(QLatin1String(campo)));
}

// A box list: rows are selected by the user only (click, CTRL-click,
// shift), never by the cursor following the dataset, so a list just opened
// has no box selected.
class GradeCaixas : public forms::TDBGrid {
public:
    using forms::TDBGrid::TDBGrid;

protected:
    // Qt passes a null event when the current cell is changed by code instead of by mouse or key.
    // NoUpdate then leaves the selection as it was, so the cursor's row is not taken for a box the
    // user picked.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        return event ? forms::TDBGrid::selectionCommand(index, event) : QItemSelectionModel::NoUpdate;
    }
};

} // namespace

// What the steps of a side read and write.
struct TF_ExportacaoProdutosExpedidos::Lado {
    // True on the destination side. It is handed to the order and item searches, switches on the
    // check against the origin, and switches off the check for composite and similar products.
    bool destino;
    forms::TNumEdit* pedido;
    QToolButton* pesquisaPedido;
    QLabel* cliente;
    forms::TEdit* produto;
    QToolButton* pesquisaProduto;
    QLabel* descricao;
    forms::TDBGrid* grade;
    db::Query* caixas;
    // Where the side's order was found. saiPedido writes it; the product lookup and the move read
    // it, and kRemoto means the master database.
    QString* link;
    // The order number of the last exit that ended well. An equal number is not searched again.
    double* antigo;
    // Key of the item found for the product typed, or 0 when the side stands for all products or
    // the search gave no key.
    double* item;
};

// The four buttons: their kind of move, their question and direction.
struct TF_ExportacaoProdutosExpedidos::Movimento {
    // 0 for a move of selected boxes, 1 for all to the destination, 2 for all back to the origin.
    double nTodos;
    // todas picks the question and selects the whole list; volta swaps source and target, so the
    // destination side gives the boxes.
    bool todas, volta;
};

// Builds the window in dependency order: both groups first, since the object names, exits and
// clicks below use the controls they create. origem() and destino() copy these pointers, so they
// are usable only after the groups exist.
TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget* parent) : forms::TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    setWindowTitle(t8("Exportação de Produtos Expedidos"));
    setWindowState(Qt::WindowMaximized);
    auto* corpo = new QHBoxLayout(ClientArea());

    // Builds one side. The control parameters are references to pointers, so each assignment sets
    // the window's own member. The five names must come in the order order edit, its lookup
    // button, client label, product edit, its lookup button.
    const auto grupo = [&](const char* nome, const char* legenda, forms::TNumEdit*& pedido, QToolButton*& psqPedido,
                           QLabel*& cliente, const char* nomes[5], forms::TEdit*& produto, QToolButton*& psqProduto,
                           QLabel*& descricao, forms::TDBGrid*& grade, db::Query& caixas) {
        auto* g = new QGroupBox(QString::fromLatin1(legenda), ClientArea());
        g->setObjectName(QString::fromLatin1(nome));
        auto* v = new QVBoxLayout(g);
        auto* campos = new QGridLayout;
        const auto botao = [&](const char* n) {
            auto* b = new QToolButton(g);
            b->setObjectName(QString::fromLatin1(n));
            b->setText(QStringLiteral("..."));
            return b;
        };
        campos->addWidget(new QLabel(QStringLiteral("Pedido"), g), 0, 0);
        pedido = new forms::TNumEdit(g);
        pedido->setObjectName(QString::fromLatin1(nomes[0]));
        // pedidoDe takes the field's scaled value directly as the order key, without dividing, so
        // the field must have no decimals.
        pedido->SetDecimals(0);
        pedido->SetShowSeparator(false);
        campos->addWidget(pedido, 0, 1);
        psqPedido = botao(nomes[1]);
        campos->addWidget(psqPedido, 0, 2);
        cliente = new QLabel(QStringLiteral("-"), g);
        cliente->setObjectName(QString::fromLatin1(nomes[2]));
        campos->addWidget(cliente, 0, 3);
        campos->addWidget(new QLabel(QStringLiteral("Item"), g), 1, 0);
        produto = new forms::TEdit(g);
        produto->setObjectName(QString::fromLatin1(nomes[3]));
        // Accepts up to 20 characters without blanks, and also an empty field.
        produto->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S{0,20}")), produto));
        campos->addWidget(produto, 1, 1);
        psqProduto = botao(nomes[4]);
        campos->addWidget(psqProduto, 1, 2);
        descricao = new QLabel(g);
        campos->addWidget(descricao, 1, 3);
        campos->setColumnStretch(3, 1);
        v->addLayout(campos);
        grade = new GradeCaixas(g);
        grade->SetDataSet(&caixas);
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Whole rows must be selected, because caixasSelecionadas asks for selectedRows, which
        // returns only rows with every column selected.
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (const auto& c : kColunas)
            grade->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), t8(c.legenda), c.largura);
        v->addWidget(grade, 1);
        forms::TeclaConsulta::Liga(pedido, psqPedido, this);
        forms::TeclaConsulta::Liga(produto, psqProduto, this);
        return g;
    };
    const char* nomesOrigem[5] = {"nedtPedOrigem", "btnPsqPedOrigem", "lblPedidoOrigem", "Edt_ItemOrigem",
                                  "b_item_origem"};
    const char* nomesDestino[5] = {"nedtPedDestino", "btnPsqPedDestino", "lblPedidoDestino", "Edt_ItemDestino",
                                   "b_item_destino"};
    GroupOrigem = grupo("GroupOrigem", " Origem ", nedtPedOrigem, btnPsqPedOrigem, lblPedidoOrigem, nomesOrigem,
                        Edt_ItemOrigem, b_item_origem, lb_ItemOrigem, GridOrigem, Q_Origem);
    GroupDestino = grupo("GroupDestino", " Destino ", nedtPedDestino, btnPsqPedDestino, lblPedidoDestino, nomesDestino,
                         Edt_ItemDestino, b_item_destino, Lb_ItemDestino, GridDestino, Q_Destino);
    // The product labels and the grids are named here because the list of names given to the
    // builder covers only five controls.
    lb_ItemOrigem->setObjectName(QStringLiteral("lb_ItemOrigem"));
    Lb_ItemDestino->setObjectName(QStringLiteral("Lb_ItemDestino"));
    GridOrigem->setObjectName(QStringLiteral("GridOrigem"));
    GridDestino->setObjectName(QStringLiteral("GridDestino"));

    auto* setas = new QVBoxLayout;
    setas->addStretch();
    // Creates an arrow button, disabled until AtualizaBotoesTransferencia finds both lists open.
    // The member pointer lets the four buttons share one connection.
    const auto seta = [&](const char* nome, const char* texto, void (TF_ExportacaoProdutosExpedidos::*clique)()) {
        auto* b = new QToolButton(ClientArea());
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromLatin1(texto));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, clique] { guarded([this, clique] { (this->*clique)(); }); });
        setas->addWidget(b);
        return b;
    };
    btnOrigemDestino = seta("btnOrigemDestino", ">", &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick);
    btnOrigemDestinoTodos = seta("btnOrigemDestinoTodos", ">>", &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick);
    btnDestinoOrigem = seta("btnDestinoOrigem", "<", &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick);
    btnDestinoOrigemTodos = seta("btnDestinoOrigemTodos", "<<", &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick);
    setas->addStretch();
    corpo->addWidget(GroupOrigem, 1);
    corpo->addLayout(setas);
    corpo->addWidget(GroupDestino, 1);

    using W = TF_ExportacaoProdutosExpedidos;
    const auto sai = [this](forms::TWinControl* c, void (W::*metodo)()) {
        c->OnExit = [this, metodo](QObject*) { (this->*metodo)(); };
    };
    sai(nedtPedOrigem, &W::nedtPedOrigemExit);
    sai(nedtPedDestino, &W::nedtPedDestinoExit);
    sai(Edt_ItemOrigem, &W::Edt_ItemOrigemExit);
    sai(Edt_ItemDestino, &W::Edt_ItemDestinoExit);
    const auto clica = [this](QToolButton* b, void (W::*metodo)()) {
        connect(b, &QToolButton::clicked, this, [this, metodo] { guarded([this, metodo] { (this->*metodo)(); }); });
    };
    clica(btnPsqPedOrigem, &W::btnPsqPedOrigemClick);
    clica(btnPsqPedDestino, &W::btnPsqPedDestinoClick);
    clica(b_item_origem, &W::b_item_origemClick);
    clica(b_item_destino, &W::b_item_destinoClick);

    // Opening a list or moving its cursor recalculates the arrows. Closing has no hook here, so
    // code that closes a list and leaves it closed must refresh them itself, as saiPedido does.
    for (db::Query* q : {&Q_Origem, &Q_Destino}) {
        q->AfterOpen = [this](db::Dataset& d) {
            db::AplicaFormato(d, QStringLiteral("##,###,##0.0"), {"PESO"});
            AtualizaBotoesTransferencia();
        };
        q->AfterScroll = [this](db::Dataset&) { AtualizaBotoesTransferencia(); };
    }
}

// Fills Lado by position, so a field added or moved in the struct must be changed in both
// builders. The result holds pointers and no copied values; a step that writes through it changes
// the window's own members.
TF_ExportacaoProdutosExpedidos::Lado TF_ExportacaoProdutosExpedidos::origem()
{
    return {false,         nedtPedOrigem, btnPsqPedOrigem,    lblPedidoOrigem,     Edt_ItemOrigem, b_item_origem,
            lb_ItemOrigem, GridOrigem,    &Q_Origem,          &link_PedidoOrigem,  &pedidoOrigemAntigo,
            &nSeqItemPedidoOrigem};
}

TF_ExportacaoProdutosExpedidos::Lado TF_ExportacaoProdutosExpedidos::destino()
{
    return {true,           nedtPedDestino, btnPsqPedDestino,    lblPedidoDestino,     Edt_ItemDestino, b_item_destino,
            Lb_ItemDestino, GridDestino,    &Q_Destino,          &link_PedidoDestino,  &pedidoDestinoAntigo,
            &nSeqItemPedidoDestino};
}

// The callers treat 0 as no order chosen.
qint64 TF_ExportacaoProdutosExpedidos::pedidoDe(const Lado& l) { return l.pedido->ValueScaled(); }

// The item search, the box query and the move all take the product through here, so they work with
// the same form of the code. In the query '0' stands for all products.
QString TF_ExportacaoProdutosExpedidos::produtoDe(const Lado& l) { return CodigoDoProduto(l.produto->text()); }

// Resets the return flag, so a caller that wants it set must do so after this has run.
// TransfereCaixas passes it on with each move.
void TF_ExportacaoProdutosExpedidos::FormCreate(QObject* Sender)
{
    forms::TF_Single_Form::FormCreate(Sender);
    executandoDevolucao = false;
    nTodos = 0;
}

// An order filled in before showing is looked up and then locked. The origin goes first, so a
// prefilled destination is compared with an origin already looked up. If a lookup is refused, the
// exception leaves before the field is locked, and it can still be corrected. The box lists still
// wait for the product exit.
void TF_ExportacaoProdutosExpedidos::FormShow(QObject* Sender)
{
    forms::TF_Single_Form::FormShow(Sender);
    for (QToolButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        b->setEnabled(false);
    for (const Lado& l : {origem(), destino()})
        if (pedidoDe(l) != 0) {
            saiPedido(l);
            l.pedido->setEnabled(false);
        }
}

// Used to send the user back to a refused field or on to the next one. A locked order field, or a
// window not yet shown, keeps the focus where it is.
void TF_ExportacaoProdutosExpedidos::focaSePuder(QWidget* controle)
{
    if (isVisible() && controle->isEnabled() && controle->isVisible())
        controle->setFocus();
}

// The source needs at least one box, while the target only has to be open. With 5 boxes at the
// origin and an open, empty destination, ">" and ">>" are enabled and "<" and "<<" are not. The
// selection plays no part.
void TF_ExportacaoProdutosExpedidos::AtualizaBotoesTransferencia()
{
    const bool origemAberta = Q_Origem.Active(), destinoAberto = Q_Destino.Active();
    const bool paraDestino = origemAberta && !Q_Origem.IsEmpty() && destinoAberto;
    const bool paraOrigem = destinoAberto && !Q_Destino.IsEmpty() && origemAberta;
    btnOrigemDestino->setEnabled(paraDestino);
    btnOrigemDestinoTodos->setEnabled(paraDestino);
    btnDestinoOrigem->setEnabled(paraOrigem);
    btnDestinoOrigemTodos->setEnabled(paraOrigem);
}

// The order field's exit: 0 shows "-"; a new value closes the side's list
// and is looked up (locally, then in the master database); the destination
// may not be the origin. The last value looked up changes only when the
// exit ends well.
void TF_ExportacaoProdutosExpedidos::saiPedido(const Lado& l)
{
    // Leaving the field with the number unchanged skips the search and keeps the open list. A
    // refused number is not remembered: with 100 remembered and 200 refused, leaving the field
    // again on 200 searches once more.
    const qint64 valor = pedidoDe(l);
    if (valor == 0)
        l.cliente->setText(QStringLiteral("-"));
    else if (double(valor) != *l.antigo) {
        // The side's list, item and product label belonged to the old order.
        l.caixas->Close();
        // Emptied before the search, so that a refused order is not left with the link of the one
        // before it.
        l.link->clear();
        *l.item = 0;
        l.descricao->clear();
        // Closing the list triggers neither of the dataset hooks, so the arrows would stay enabled
        // without this call.
        AtualizaBotoesTransferencia();
        try {
            const TransferenciaCaixas::PedidoDoLado p = TransferenciaCaixas::LocalizaPedido(valor, l.destino);
            l.cliente->setText(p.cliente);
            *l.link = p.link;
        } catch (const Abort&) {
            l.cliente->clear();
            focaSePuder(l.pedido);
            throw;
        }
    }
    if (l.destino) {
        try {
            // Runs on every exit of the destination, even with an unchanged number, so an origin
            // changed in the meantime is compared again.
            TransferenciaCaixas::ConfereOrigemDestino(valor, pedidoDe(origem()));
        } catch (const Abort&) {
            focaSePuder(l.pedido);
            throw;
        }
    }
    *l.antigo = double(valor);
}

// The product field's exit (while the side's order is not 0): the item of
// the product, or all products ("<Todos>"; the origin refuses an order with
// a composite or similar product), then the side's boxes.
void TF_ExportacaoProdutosExpedidos::saiItem(const Lado& l)
{
    // Without an order there is nothing to search the product in, so the exit ends quietly and
    // changes nothing.
    const qint64 pedido = pedidoDe(l);
    if (pedido == 0)
        return;
    const QString produto = produtoDe(l);
    const bool todos = TodosOsProdutos(produto);
    TransferenciaCaixas::ItemDoLado achado;
    try {
        // Both checks come before the label, the item key and the list are touched. A refusal
        // clears only the label and leads back to the product field.
        achado = TransferenciaCaixas::LocalizaItem(pedido, produto, l.destino);
        if (todos && !l.destino)
            TransferenciaCaixas::ConfereProdutosDaOrigem(pedido, achado.link);
    } catch (const Abort&) {
        l.descricao->clear();
        focaSePuder(l.produto);
        throw;
    }
    // The item key set next stays 0 for all products and also when the search returns a null key.
    // The target side's key later goes into the move as itemDestino.
    l.descricao->setText(!todos ? achado.descricao : QStringLiteral("<Todos>"));
    *l.item = !todos && !achado.item.isNull() ? achado.item.toDouble() : 0;
    abreCaixas(l, achado.link, pedido, produto);
    // Leads the user from the origin to the destination order; a destination locked by FormShow is
    // left alone.
    if (!l.destino)
        focaSePuder(nedtPedDestino);
}

// The SQL text depends on the side's database, so it is set anew while the query is closed, and
// the parameters after it. The product filter compares the ordered product, while the list shows
// the shipped one: code 123 also lists boxes of another product shipped for an item of 123.
// Opening recalculates the arrows, and the parameters stay set for the reopening after a move.
void TF_ExportacaoProdutosExpedidos::abreCaixas(const Lado& l, const QString& link, qint64 pedido, const QString& produto)
{
    l.caixas->Close();
    l.caixas->SetSQLText(caixasDoPedido(link));
    l.caixas->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetValue(pedido);
    l.caixas->ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(produto);
    l.caixas->Open();
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit() { saiPedido(origem()); }
void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit() { saiPedido(destino()); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit() { saiItem(origem()); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit() { saiItem(destino()); }

// The order lookup: the orders not invoiced, with their client.
void TF_ExportacaoProdutosExpedidos::pesquisaPedido(const Lado& l)
{
    if (!F_PesquisaGlobal2)
        throw Error(t8("A pesquisa global não está disponível"));
    focaSePuder(l.pedido);
    // Only the origin's lookup shows the order number. The order key is the first column either
    // way, so the value taken does not depend on the side.
    const QString numero = l.destino ? QString() : QStringLiteral("p.numero_pedido \"Nr. Pedido\", ");
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        t8("SELECT p.sequencial_pedido \"Pedido\", %1p.data_emissao \"Data Emissão\", c.razao_social \"Cliente\"\n"
           "  FROM kepra_ven.pedido p, kepra_fin.cliente c\n"
           " WHERE c.codigo_cliente = p.codigo_cliente AND p.situacao <> 'F'")
            .arg(numero),
        1, 1, 4, pgWordSearch);
    // Nothing was chosen, so the field and the side's list stay as they are.
    if (escolhido.isNull())
        return;
    // The exit steps are called directly because setting the text does not leave the field. When
    // the user leaves it later, the number equals the remembered one and is not searched again.
    l.pedido->setText(QString::number(escolhido.toLongLong()));
    saiPedido(l);
}

// The product lookup over the products of the side's order, on its side.
void TF_ExportacaoProdutosExpedidos::pesquisaItem(const Lado& l)
{
    if (!F_PesquisaGlobal2)
        throw Error(t8("A pesquisa global não está disponível"));
    focaSePuder(l.produto);
    // The dialog's SQL takes the order through a key list instead of a parameter. The list is
    // emptied first, otherwise the products of an order looked up earlier would be offered too.
    LimpaClausulaIn(kListaPedidoProduto);
    InsereClausulaIn(kListaPedidoProduto, QVariant(qlonglong(pedidoDe(l))));
    // Only the item and product tables follow the order to the master database. The key list was
    // filled locally and is read without the suffix.
    const QString master = *l.link == kRemoto ? QStringLiteral("@MASTER") : QString();
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        t8("SELECT p.codigo_produto \"Produto\", p.descricao \"Descrição\"\n"
           "  FROM kepra_ven.item_pedido%1 i, kepra_ven.produto%1 p\n"
           " WHERE p.sequencial_produto = i.sequencial_produto\n"
           "   AND i.sequencial_pedido IN (SELECT numero FROM kepra.clausula_in WHERE chave = %2)")
            .arg(master)
            .arg(kListaPedidoProduto),
        1, 1, 4, pgWordSearch);
    if (escolhido.isNull())
        return;
    l.produto->setText(escolhido.toString());
    saiItem(l);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick() { pesquisaPedido(origem()); }
void TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick() { pesquisaPedido(destino()); }
void TF_ExportacaoProdutosExpedidos::b_item_origemClick() { pesquisaItem(origem()); }
void TF_ExportacaoProdutosExpedidos::b_item_destinoClick() { pesquisaItem(destino()); }

// The braces fill Movimento in the order nTodos, todas, volta: ">" gives 0, selected, forward, and
// "<<" further down gives 2, all, backward.
void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick() { movimenta({0, false, false}); }
void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick() { movimenta({1, true, false}); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick() { movimenta({0, false, true}); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick() { movimenta({2, true, true}); }

// Asks first and moves only on Yes; any other answer leaves the boxes alone. nTodos is set before
// the question, so it tells which kind of button was pressed last even when the answer was No.
void TF_ExportacaoProdutosExpedidos::movimenta(const Movimento& m)
{
    nTodos = m.nTodos;
    const char* const pergunta =
        m.todas ? "Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?"
                : "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?";
    if (MessageBox(t8(pergunta), t8(".:: Confirmação ::."), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    if (m.volta)
        TransfereCaixas(destino(), origem(), m.todas);
    else
        TransfereCaixas(origem(), destino(), m.todas);
}

// Reads each box key by row and column instead of moving the cursor, so the current row stays and
// AfterScroll does not run for each box. A closed list gives an empty result. For an empty one the
// column is not looked up, as the loop never uses it.
std::vector<qint64> TF_ExportacaoProdutosExpedidos::caixasDaLista(db::Query& lista)
{
    std::vector<qint64> caixas;
    if (!lista.Active())
        return caixas;
    const int coluna = lista.IsEmpty() ? 0 : indiceDoCampo(lista, "ID_ITEM_PEDIDO_LOTE");
    for (int linha = 0; linha < lista.RecordCount(); ++linha)
        caixas.push_back(lista.valueAt(linha, coluna).toLongLong());
    return caixas;
}

// A grid row is not taken as a record number: RecordOfRow translates it, and a row without a
// record gives a negative number and is skipped. With nothing selected the result is empty and
// goes into the move as it is.
std::vector<qint64> TF_ExportacaoProdutosExpedidos::caixasSelecionadas(forms::TDBGrid& grade, db::Query& lista)
{
    std::vector<qint64> caixas;
    if (!lista.Active() || lista.IsEmpty())
        return caixas;
    const int coluna = indiceDoCampo(lista, "ID_ITEM_PEDIDO_LOTE");
    for (const QModelIndex& i : grade.selectionModel()->selectedRows())
        if (const int registro = grade.RecordOfRow(i.row()); registro >= 0)
            caixas.push_back(lista.valueAt(registro, coluna).toLongLong());
    return caixas;
}

// One move from a source side to a target side: the source list's boxes
// (all selected for a move of all), the move, then both lists shown again
// (after a refusal nothing changed, so they stay as they are).
void TF_ExportacaoProdutosExpedidos::TransfereCaixas(const Lado& de, const Lado& para, bool todas)
{
    // The de and para fields follow the direction of the move. For "<" pedidoDe is the order in
    // the destination group and pedidoPara the one in the origin group.
    PedidoCaixas p;
    p.pedidoDe = pedidoDe(de);
    p.pedidoPara = pedidoDe(para);
    p.itemDestino = qint64(*para.item);
    p.linkDe = *de.link;
    p.linkPara = *para.link;
    // Unlike the orders and links, the two products belong to the window's fixed sides and do not
    // swap when the boxes move back.
    p.produtoOrigem = produtoDe(origem());
    p.produtoDestino = produtoDe(destino());
    p.todas = todas;
    p.caixasDaLista = caixasDaLista(*de.caixas);
    // Must come before the selection is read below, so that a move of all carries every listed box
    // as selected.
    if (todas)
        de.grade->selectAll();
    p.selecionadas = caixasSelecionadas(*de.grade, *de.caixas);

    TransferenciaCaixas transferencia;
    transferencia.executandoDevolucao = executandoDevolucao;
    // The source side stays out of reach while its boxes move; each control
    // gets back the state it had (a prefilled order stays locked).
    const std::vector<QWidget*> controles = {de.pedido, de.pesquisaPedido, de.produto, de.pesquisaProduto, de.grade};
    std::vector<bool> estados;
    for (QWidget* c : controles) {
        estados.push_back(c->isEnabled());
        c->setEnabled(false);
    }
    // Shared by the success path and both error paths, so the source side does not stay disabled
    // after a failed move.
    const auto libera = [&] {
        for (std::size_t i = 0; i < controles.size(); ++i)
            controles[i]->setEnabled(estados[i]);
    };
    // A list that was never given SQL is skipped, since it has nothing to open. The others run
    // again with the text and parameters of abreCaixas, and their AfterOpen recalculates the
    // arrows.
    const auto reabre = [&] {
        for (db::Query* lista : {de.caixas, para.caixas})
            if (!lista->SQLText().isEmpty()) {
                lista->Close();
                lista->Open();
            }
    };
    // The result is stored only when the move succeeds; after an exception ultimaTransferencia
    // still holds the earlier one. An Abort skips the reopening, while any other error reads both
    // lists again so that they show what the database holds.
    try {
        ultimaTransferencia = transferencia.TransfereCaixas(p);
    } catch (const Abort&) {
        libera();
        throw;
    } catch (...) {
        libera();
        reabre();
        throw;
    }
    // The controls come back before the lists are read, so an error while reopening does not leave
    // the source side locked.
    libera();
    reabre();
}

} // namespace kf::goods_returns
