// The shipped-box window's origin-to-destination move (exportacao_caixas.h).
#include "goods_returns/exportacao_caixas.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/grid.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget* parent) : forms::TForm(parent)
{
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    setWindowTitle(QStringLiteral("Exportação dos Produtos Expedidos"));
    auto* v = new QVBoxLayout(ClientArea());
    auto* f = new QFormLayout;
    const auto edit = [&](const char* nome, const char* legenda) {
        auto* e = new QLineEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(nome));
        f->addRow(QString::fromUtf8(legenda), e);
        return e;
    };
    nedtPedOrigem = edit("nedtPedOrigem", " Origem  Pedido");
    Edt_ItemOrigem = edit("Edt_ItemOrigem", "Item");
    nedtPedDestino = edit("nedtPedDestino", " Destino  Pedido");
    v->addLayout(f);
    GridOrigem = new forms::TDBGrid(ClientArea());
    GridOrigem->setObjectName(QStringLiteral("GridOrigem"));
    GridOrigem->SetDataSet(&Q_CaixasOrigem);
    v->addWidget(GridOrigem);
    btnOrigemDestinoTodos = new QToolButton(ClientArea());
    btnOrigemDestinoTodos->setObjectName(QStringLiteral("btnOrigemDestinoTodos"));
    btnOrigemDestinoTodos->setText(QStringLiteral(">>"));
    v->addWidget(btnOrigemDestinoTodos);
    connect(nedtPedOrigem, &QLineEdit::editingFinished, this, [this] { guarded([this] { SaiPedidoOrigem(); }); });
    connect(nedtPedDestino, &QLineEdit::editingFinished, this, [this] { guarded([this] { SaiPedidoDestino(); }); });
    connect(Edt_ItemOrigem, &QLineEdit::editingFinished, this, [this] { guarded([this] { SaiItemOrigem(); }); });
    connect(btnOrigemDestinoTodos, &QToolButton::clicked, this, [this] { guarded([this] { btnOrigemDestinoTodosClick(); }); });
    Q_CaixasOrigem.SetSQLText(QStringLiteral(
        "SELECT L.NUMERO_CAIXA, P.CODIGO_PRODUTO PRODUTO, L.PESO, L.QUANTIDADE, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_PRODUTO\n"
        "  FROM KEPRA_VEN.ITEM_PEDIDO_LOTE L\n"
        "  JOIN KEPRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO\n"
        "  JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND (:PRODUTO = 0 OR L.SEQUENCIAL_PRODUTO = :PRODUTO)\n"
        " ORDER BY L.NUMERO_CAIXA"));
}

qint64 TF_ExportacaoProdutosExpedidos::origem() const { return nedtPedOrigem->text().trimmed().toLongLong(); }
qint64 TF_ExportacaoProdutosExpedidos::destino() const { return nedtPedDestino->text().trimmed().toLongLong(); }

void TF_ExportacaoProdutosExpedidos::SaiPedidoOrigem()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SITUACAO FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(origem()));
    q.Open();
    if (q.IsEmpty() || (!executandoDevolucao && q.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F"))) {
        MessageDlg(QStringLiteral("Pedido Inexistente ou já Faturado!"), MsgType::Error, mbOK);
        SilentAbort();
    }
}

void TF_ExportacaoProdutosExpedidos::SaiPedidoDestino()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT 1 FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SITUACAO NOT IN ('F', 'C')"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(destino()));
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!"), MsgType::Error, mbOK);
        SilentAbort();
    }
    if (destino() == origem()) {
        MessageDlg(QStringLiteral("Pedido de Origem e Destino iguais, verifique!"), MsgType::Error, mbOK);
        SilentAbort();
    }
}

void TF_ExportacaoProdutosExpedidos::SaiItemOrigem()
{
    Q_CaixasOrigem.Close();
    Q_CaixasOrigem.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(origem()));
    Q_CaixasOrigem.ParamByName(QStringLiteral("PRODUTO")).SetAsFloat(Edt_ItemOrigem->text().trimmed().toDouble());
    Q_CaixasOrigem.Open();
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick()
{
    if (!Q_CaixasOrigem.Active() || Q_CaixasOrigem.IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Confirma a exportação de todas as caixas?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_exporta_caixas"));
    db::Query move;
    move.SetSQLText(QStringLiteral(
        "UPDATE KEPRA_VEN.ITEM_PEDIDO_LOTE L SET SEQUENCIAL_ITEM_PEDIDO =\n"
        "       (SELECT MIN(I.SEQUENCIAL_ITEM_PEDIDO) FROM KEPRA_VEN.ITEM_PEDIDO I\n"
        "         WHERE I.SEQUENCIAL_PEDIDO = :DESTINO AND I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)\n"
        " WHERE L.ID_ITEM_PEDIDO_LOTE = :CAIXA\n"
        "   AND EXISTS (SELECT 1 FROM KEPRA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :DESTINO\n"
        "                  AND I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)"));
    for (Q_CaixasOrigem.First(); !Q_CaixasOrigem.Eof(); Q_CaixasOrigem.Next()) {
        move.ParamByName(QStringLiteral("DESTINO")).SetAsFloat(double(destino()));
        move.ParamByName(QStringLiteral("CAIXA")).SetValue(Q_CaixasOrigem.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE")).Value());
        move.ExecSQL();
    }
    unidade.commit();
    SaiItemOrigem();
}

} // namespace kf::goods_returns
