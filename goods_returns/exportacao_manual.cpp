// The manual export of shipped products (exportacao_manual.h).
#include "goods_returns/exportacao_manual.h"

#include "core/app/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

TF_DevolucaoExportacaoProdutosManual::TF_DevolucaoExportacaoProdutosManual(QWidget* parent) : forms::TForm(parent)
{
    setObjectName(QStringLiteral("F_DevolucaoExportacaoProdutosManual"));
    setWindowTitle(QStringLiteral("Exportação dos Produtos Expedidos - Manual"));
    auto* v = new QVBoxLayout(ClientArea());
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pedido"), ClientArea()));
    EditPedido = new QLineEdit(ClientArea());
    EditPedido->setObjectName(QStringLiteral("EditPedido"));
    linha->addWidget(EditPedido);
    b_pedido = new QToolButton(ClientArea());
    b_pedido->setObjectName(QStringLiteral("b_pedido"));
    b_pedido->setText(QStringLiteral("..."));
    linha->addWidget(b_pedido);
    Label4 = new QLabel(QStringLiteral("-"), ClientArea());
    Label4->setObjectName(QStringLiteral("Label4"));
    linha->addWidget(Label4);
    v->addLayout(linha);

    Q_Item_Pedido.SetSQLText(QStringLiteral(
        "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE_EXPEDIDO,\n"
        "       I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR\n"
        "  FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido ORDER BY P.CODIGO_PRODUTO"));
    Upd_Item.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO = :QUANTIDADE_PESO,\n"
        "       QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO\n"
        " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO")};
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.SetUpdateObject(&Upd_Item);
    DS_Item = new forms::TDataSource(this);
    DS_Item->SetDataSet(&Q_Item_Pedido);
    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(&Q_Item_Pedido);
    v->addWidget(DBGrid1);
    auto* edicao = new QHBoxLayout;
    const auto edit = [&](const char* nome, const char* campo, const char* legenda) {
        edicao->addWidget(new QLabel(QString::fromUtf8(legenda), ClientArea()));
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(DS_Item);
        e->SetDataField(QString::fromLatin1(campo));
        e->OnExit = [this](QObject*) { guarded([this] { GravaLinha(); }); };
        edicao->addWidget(e);
        return e;
    };
    EditQuantidade = edit("EditQuantidade", "QUANTIDADE_EXPEDIDO", "Quantidade");
    EditPeso = edit("EditPeso", "QUANTIDADE_PESO", "Peso");
    v->addLayout(edicao);
    connect(EditPedido, &QLineEdit::editingFinished, this, [this] { guarded([this] { SaiPedido(); }); });
    connect(b_pedido, &QToolButton::clicked, this, [this] { guarded([this] { PesquisaPedido(); }); });
    OnShow = [this](QObject*) { guarded([this] { Mostra(); }); };
    OnClose = [this](QObject*, forms::TCloseAction&) { guarded([this] { GravaLinha(); }); };
}

void TF_DevolucaoExportacaoProdutosManual::Mostra()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT MIN(SEQUENCIAL_PEDIDO) PEDIDO FROM KEPRA_VEN.PEDIDO\n"
                                " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)"));
    q.Open();
    const QVariant pedido = q.FieldByName(QStringLiteral("PEDIDO")).Value();
    EditPedido->setText(pedido.isNull() ? QStringLiteral("0") : QString::number(pedido.toLongLong()));
    if (!pedido.isNull())
        SaiPedido();
}

void TF_DevolucaoExportacaoProdutosManual::SaiPedido()
{
    GravaLinha();
    const qint64 pedido = EditPedido->text().trimmed().toLongLong();
    if (pedido == 0)
        return;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT C.RAZAO_SOCIAL FROM KEPRA_VEN.PEDIDO P JOIN KEPRA_FIN.CLIENTE C\n"
                                "    ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(pedido));
    q.Open();
    if (q.IsEmpty())
        return;
    Label4->setText(q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(double(pedido));
    Q_Item_Pedido.Open();
}

void TF_DevolucaoExportacaoProdutosManual::PesquisaPedido()
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO \"Pedido\", P.DATA_EMISSAO \"Data Emissão\", C.RAZAO_SOCIAL \"Cliente\"\n"
                       "  FROM KEPRA_VEN.PEDIDO P JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                       " WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)"),
        1, 1, 4, pgWordSearch);
    if (escolhido.isNull())
        return;
    EditPedido->setText(QString::number(escolhido.toLongLong()));
    SaiPedido();
}

void TF_DevolucaoExportacaoProdutosManual::GravaLinha()
{
    if (Q_Item_Pedido.State() != db::DataSetState::Edit)
        return;
    Q_Item_Pedido.Post();
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
}

} // namespace kf::goods_returns
