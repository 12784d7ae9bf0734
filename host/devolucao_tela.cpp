// The host's side of the goods-return screen (TF_DevolucaoMercadoria,
// host_windows.h): the order read, the returned items, the window and the
// return run as one transaction. Kept apart from host_windows.cpp, which the
// bank-file tests compile without the goods-return library.
#include "host/host_windows.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/forms/grid.h"
#include "core/util/string_utils.h"
#include "goods_returns/devolucao_assistente.h"
#include "receivables/instrucao_regras.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kTitulosAbertosPedido =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",\n"
    "       T.CODIGO_ESPECIE \"Especie\", T.DESCRICAO_TITULO \"Favorecido\", T.DATA_VENCIMENTO \"Vencimento\",\n"
    "       T.VALOR \"Valor\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO,\n"
    "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.V_TITULO_RECEBER T\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// The returned items: the wizard's columns, what the re-invoicing order takes
// of them, each item's value and over-price, and the return's totals the
// instruction window reads on the current row (the same on every row).
const char* const kItensDevolvidos =
    "SELECT CAST(I.SEQUENCIAL_PRODUTO AS NUMERIC(10)) SEQUENCIAL_PRODUTO, CAST(0 AS NUMERIC(15,2)) DESCONTO,\n"
    "       CAST(0 AS NUMERIC(15,3)) QUANTIDADE, CAST(I.VALOR_UNITARIO AS NUMERIC(15,2)) VALOR_UNITARIO,\n"
    "       CAST(0 AS NUMERIC(10)) QUANTIDADE_CAIXAS, CAST(I.TIPO_UNIDADE_MEDIDA AS VARCHAR(1)) TIPO_UNIDADE_MEDIDA,\n"
    "       CAST(I.UNIDADE_MEDIDA_FATURAMENTO AS VARCHAR(3)) UNIDADE_MEDIDA_FATURAMENTO,\n"
    "       CAST(I.VALOR_UNITARIO_FATURAMENTO AS NUMERIC(15,4)) VALOR_UNITARIO_FATURAMENTO,\n"
    "       CAST(I.QUANTIDADE_FATURAMENTO AS NUMERIC(15,3)) QUANTIDADE_FATURAMENTO,\n"
    "       CAST(I.VALOR_UNITARIO_TABELA AS NUMERIC(15,4)) VALOR_UNITARIO_TABELA,\n"
    "       CAST(0 AS NUMERIC(15,2)) VALOR_ITEM, CAST(0 AS NUMERIC(15,4)) SOBREPRECO_ITEM,\n"
    "       CAST(0 AS NUMERIC(15,2)) TOTAL_DESCONTO, CAST(0 AS NUMERIC(15,2)) TOTAL_DESCONTO_2,\n"
    "       CAST(0 AS NUMERIC(15,2)) TOTAL_VALOR_ICMS_ST, CAST(0 AS NUMERIC(15,2)) TOTAL_GERAL,\n"
    "       CAST(0 AS NUMERIC(15,4)) DESCONTO_SOBREPRECO\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO I WHERE 1 = 0";

// One returned item read from the order's item, worked out by the database in
// decimals: its value by the order's own rule (an item sold by unit weighs
// the product's net weight a unit), the part of it above the table price,
// and the boxes of the quantity returned (a unit is a box; by weight, the
// item's boxes in proportion).
const char* const kItemDoPedido =
    "SELECT I.VALOR_UNITARIO, I.TIPO_UNIDADE_MEDIDA, I.UNIDADE_MEDIDA_FATURAMENTO,\n"
    "       I.VALOR_UNITARIO_FATURAMENTO, I.VALOR_UNITARIO_TABELA,\n"
    "       ROUND(Q.QUANTIDADE * CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(P.PESO_LIQUIDO, 0) ELSE 1 END\n"
    "             * I.VALOR_UNITARIO, 2) VALOR_ITEM,\n"
    "       ROUND(Q.QUANTIDADE * CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(P.PESO_LIQUIDO, 0) ELSE 1 END\n"
    "             * GREATEST(I.VALOR_UNITARIO - NVL(I.VALOR_UNITARIO_TABELA, I.VALOR_UNITARIO), 0), 4) SOBREPRECO_ITEM,\n"
    "       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN ROUND(Q.QUANTIDADE)\n"
    "            WHEN NVL(I.QUANTIDADE, 0) = 0 THEN 0\n"
    "            ELSE ROUND(NVL(I.QUANTIDADE_CAIXAS, 0) * Q.QUANTIDADE / I.QUANTIDADE) END QUANTIDADE_CAIXAS\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO I\n"
    "  LEFT JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  CROSS JOIN (SELECT CAST(:QUANTIDADE AS NUMERIC(15,3)) QUANTIDADE FROM DUAL) Q\n"
    " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND I.SEQUENCIAL_PRODUTO = :PRODUTO";

QString textoDeDecimosMilesimos(qint64 v)
{
    const QString sinal = v < 0 ? QStringLiteral("-") : QString();
    const qint64 a = v < 0 ? -v : v;
    return sinal + QStringLiteral("%1.%2").arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

void TF_DevolucaoMercadoria::CarregaPedido(qint64 empresa, qint64 pedido)
{
    kf::db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE,\n"
        "       (SELECT MIN(N.SEQUENCIAL_NOTA_SAIDA) FROM KEPRA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA,\n"
        "       (SELECT COUNT(*) FROM KEPRA_VEN.ITEM_DISTRIBUICAO_PEDIDO D WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AGRUPADO\n"
        "       , (SELECT MIN(F.CODIGO_FORNECEDOR) FROM KEPRA_MAT.FORNECEDOR F, KEPRA_FIN.CLIENTE C\n"
        "           WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND F.CGC = C.CGC) FORNECEDOR\n"
        "  FROM KEPRA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsInteger(pedido);
    q.Open();
    if (q.IsEmpty())
        throw kf::Error(QStringLiteral("Pedido %1 não encontrado!").arg(pedido));
    SEQUENCIAL_PEDIDO = pedido;
    codigo_empresa = empresa;
    codigo_cliente = q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsLargeInt();
    // The client is paid as the supplier of the same CNPJ/CPF (0 when none).
    codigo_fornecedor = q.FieldByName(QStringLiteral("FORNECEDOR")).AsLargeInt();
    sequencial_nota_saida = q.FieldByName(QStringLiteral("NOTA")).AsLargeInt();
    pedido_agrupado = q.FieldByName(QStringLiteral("AGRUPADO")).AsLargeInt() > 0 ? 1 : 0;
    sqlTitulo = QString::fromUtf8(kTitulosAbertosPedido);
    sqlTitulosAbertos = sqlTitulo;
    parametros_.Close();
    parametros_.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    parametros_.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    parametros_.Open();
    representante_.Close();
    // The commission composition of the order's representative ("O": the
    // rebate is the over-price discount); no row without a commission type.
    representante_.SetSQLText(QStringLiteral("SELECT T.COMPOSICAO FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_FIN.TIPO_COMISSAO T\n"
                                             " WHERE T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
                                             "   AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE"));
    representante_.ParamByName(QStringLiteral("REPRESENTANTE"))
        .SetAsInteger(q.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).AsLargeInt());
    representante_.Open();
    workItemPedido_.Close();
    workItemPedido_.SetSQLText(QString::fromUtf8(kItensDevolvidos));
    workItemPedido_.SetCachedUpdates(true);
    workItemPedido_.Open();
    // Every road of the remove-item action (the button, the wizard's cancel)
    // leaves the rows with the new sums.
    aposRemoverItem = [this] { AtualizaTotais(); };
    valor_devolucao = 0;
}

void TF_DevolucaoMercadoria::AdicionaItem(qint64 produto, const QString& quantidade, qint64 descontoCentavos)
{
    kf::db::Query item;
    item.SetSQLText(QString::fromUtf8(kItemDoPedido));
    item.ParamByName(QStringLiteral("QUANTIDADE")).SetAsString(quantidade);
    item.ParamByName(QStringLiteral("PEDIDO")).SetAsInteger(SEQUENCIAL_PEDIDO);
    item.ParamByName(QStringLiteral("PRODUTO")).SetAsInteger(produto);
    item.Open();
    const QVariant preco = item.IsEmpty() ? QVariant() : item.FieldByName(QStringLiteral("VALOR_UNITARIO")).Value();
    if (preco.isNull())
        throw kf::Error(QStringLiteral("Produto %1 não pertence ao pedido %2!").arg(produto).arg(SEQUENCIAL_PEDIDO));
    workItemPedido_.Append();
    workItemPedido_.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsInteger(produto);
    workItemPedido_.FieldByName(QStringLiteral("QUANTIDADE")).SetValue(quantidade);
    workItemPedido_.FieldByName(QStringLiteral("DESCONTO")).SetValue(kf::TextoCentavos(descontoCentavos));
    workItemPedido_.FieldByName(QStringLiteral("VALOR_UNITARIO")).SetValue(preco);
    for (const char* campo : {"QUANTIDADE_CAIXAS", "TIPO_UNIDADE_MEDIDA", "UNIDADE_MEDIDA_FATURAMENTO",
                              "VALOR_UNITARIO_FATURAMENTO", "VALOR_UNITARIO_TABELA", "VALOR_ITEM", "SOBREPRECO_ITEM"})
        workItemPedido_.FieldByName(QLatin1String(campo)).SetValue(item.FieldByName(QLatin1String(campo)).Value());
    workItemPedido_.FieldByName(QStringLiteral("QUANTIDADE_FATURAMENTO")).SetValue(quantidade);
    workItemPedido_.Post();
    AtualizaTotais();
}

// The return's totals, summed exactly from the item rows and written on
// every row. The return's value is each item's value less its discount;
// the items carry no ICMS ST, so its total is 0 and the total discount (the
// return's full value, against which the instructions are checked) is the
// value itself.
void TF_DevolucaoMercadoria::AtualizaTotais()
{
    kf::db::Dataset& itens = workItemPedido_;
    qint64 valor = 0;
    qint64 sobrepreco = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        valor += itens.FieldByName(QStringLiteral("VALOR_ITEM")).AsCents() -
                 itens.FieldByName(QStringLiteral("DESCONTO")).AsCents();
        sobrepreco += kf::receivables::DecimosMilesimos(itens.FieldByName(QStringLiteral("SOBREPRECO_ITEM")).AsString())
                          .value_or(0);
    }
    const qint64 icmsSt = 0;
    const QString total = kf::TextoCentavos(valor);
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        itens.FieldByName(QStringLiteral("TOTAL_GERAL")).SetValue(total);
        itens.FieldByName(QStringLiteral("TOTAL_DESCONTO_2")).SetValue(total);
        itens.FieldByName(QStringLiteral("TOTAL_VALOR_ICMS_ST")).SetValue(kf::TextoCentavos(icmsSt));
        itens.FieldByName(QStringLiteral("TOTAL_DESCONTO")).SetValue(kf::TextoCentavos(valor + icmsSt));
        itens.FieldByName(QStringLiteral("DESCONTO_SOBREPRECO")).SetValue(textoDeDecimosMilesimos(sobrepreco));
        itens.Post();
    }
    itens.First();
    valor_devolucao = valor;
}

QDialog* TF_DevolucaoMercadoria::CriaJanela()
{
    if (janela_)
        return janela_;
    janela_ = new QDialog();
    janela_->setObjectName(QStringLiteral("F_DevolucaoMercadoria"));
    janela_->setWindowTitle(QStringLiteral("Devolução de Mercadoria"));
    auto* layout = new QVBoxLayout(janela_);
    layout->addWidget(&tipo_);
    layout->addWidget(&extensao_);
    layout->addWidget(&quebraPeso_);
    auto* empresa = new QComboBox(janela_);
    empresa->setObjectName(QStringLiteral("DBLookupComboBox1"));
    empresa->addItem(QString::number(codigo_empresa), QVariant(qlonglong(codigo_empresa)));
    layout->addWidget(empresa);
    layout->addWidget(new QLabel(QStringLiteral("Pedido: %1  Nota: %2").arg(SEQUENCIAL_PEDIDO).arg(sequencial_nota_saida),
                                 janela_));
    auto* grade = new kf::forms::TDBGrid(janela_);
    grade->SetDataSet(&workItemPedido_);
    layout->addWidget(grade);
    auto* barra = new QHBoxLayout();
    auto* remove = new QPushButton(QStringLiteral("&Remove Item"), janela_);
    auto* assistente = new QPushButton(QStringLiteral("Assistente"), janela_);
    barra->addWidget(remove);
    barra->addWidget(assistente);
    layout->addLayout(barra);
    B_RemoveItem = remove;
    B_Assistente = assistente;
    QObject::connect(remove, &QPushButton::clicked, janela_, [this] { kf::guarded([this] { RemoveItem(); }); });
    QObject::connect(assistente, &QPushButton::clicked, janela_, [this] { kf::guarded([this] { Assistente(); }); });
    return janela_;
}

void TF_DevolucaoMercadoria::Assistente()
{
    kf::db::Database& db = kf::db::Database::require(QStringLiteral("Data_Base"));
    kf::db::Transaction transacao(db);
    concluido = false;
    kf::receivables::TelaDevolucaoMercadoria* anterior = kf::receivables::F_DevolucaoMercadoria;
    kf::receivables::F_DevolucaoMercadoria = this;
    struct Restaura {
        kf::receivables::TelaDevolucaoMercadoria* anterior;
        ~Restaura() { kf::receivables::F_DevolucaoMercadoria = anterior; }
    } restaura{anterior};
    kf::goods_returns::TF_DevolucaoMercadoriaAssistente assistente(nullptr, this);
    if (executaAssistente)
        executaAssistente(assistente);
    else
        assistente.Executa();
    if (concluido)
        transacao.commit();
    else
        transacao.rollback();
}
