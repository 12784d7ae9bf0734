// The re-invoicing order entry "Digitação Pedido": the header of the order
// that invoices returned goods again, its items copied from the returned
// items and priced by the price-table rule, and the closing that settles the
// order and its load list. The window edits the wizard's order dataset
// (pedido_devolucao.h); it opens no transaction of its own.
//
// Decisions a reader might question:
// - Every data control is bound to the wizard's order or to the item query and
//   carries its field's name (Qt property DataField), so a caller types into a
//   control and leaves it as a user would.
// - The items are edited in the controls under the grid ("Quantidade",
//   "Unitário"), bound to the current item; leaving one puts the item into
//   edit state and computes its total, and the item's checks run on its post.
// - One link row per order and return: a further "&Adiciona Itens" posts the
//   header again but does not link the order a second time.
// - Closing with a zero-priced item and the answer Yes deletes the items, the
//   link and the order once and ends the walk; no load list is made then, nor
//   when no order of key list 0 remains.
// - "&Grava" marks the order `efetivado` only once its save went through, so
//   a refused save makes no load list on closing.
// - The closing's steps (the order deleted, the load list) run as one unit of
//   work: a failing step undoes the others, keeps the window open and goes to
//   the application's error dialog.
// - The grid's own delete is Ctrl+Delete (the grid's key) and asks "Deseja
//   excluir registro?" first; "Exclui Item" deletes without asking.
// - The total shown on leaving an item's quantity or price multiplies the
//   fields' decimal texts exactly before R2, never binary doubles.
// - The item limit refuses only a count above LIMITE_ITENS_PEDIDO.
// - Leaving a new order unsaved takes away the occurrence row written for it.
// - Keys of the header: Esc in the client edit moves to the agent edit (the
//   window's own Esc, "&Sair", does not close it from there); Enter in the
//   payment-species edit presses "&Adiciona Itens".
// - The header's lookups come from one table (edit, button, SQL, columns,
//   value taken); the order's values reach their SQL through key lists of
//   KEPRA.CLAUSULA_IN (51101 to 51106), as the lookup dialog takes SQL text
//   without parameters.
// - The agent's exit names the representative only under the company's
//   order-entry filter "E" (checked against the user's sales teams) or "R"
//   (taken from the entity); under any other filter it sets only the sale
//   form and the discounts, so such a company's order keeps no representative
//   code from the agent typed and its pre-post checks refuse it.
// - The discount percentages are typed in spin edits of this file
//   (TDBSpinEdit): the form controls have none. Their value reaches the field
//   as decimal text with the edit's decimals, never as a binary number.
#pragma once

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "goods_returns/pedido_devolucao.h"

#include <QDoubleSpinBox>
#include <QHash>
#include <QString>

#include <optional>

class QGroupBox;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QLabel;

namespace kf::forms {
class TCheckBox;
class TDataSource;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBMemo;
} // namespace kf::forms

namespace kf::goods_returns {

// A data-aware spin edit of a percentage: the field's number shown, the
// value written as decimal text with the edit's decimals (Null as 0).
namespace detail {
// The spin box as a control: the control's value-changed step, not the
// spin box's signal of that name.
class SpinControl : public forms::detail::Control<QDoubleSpinBox, forms::TWinControl> {
public:
    using Control::Control;

protected:
    void valueChanged(QWidget* self) override { forms::TWinControl::valueChanged(self); }
};
} // namespace detail

class TDBSpinEdit : public forms::detail::DataAware<detail::SpinControl> {
    Q_OBJECT
public:
    explicit TDBSpinEdit(QWidget* parent = nullptr);

protected:
    void showField(db::Field* field) override;
    QVariant pendingValue() const override;
};

class TF_DevolucaoMercadoriaAssistente;
class TelaDevolucao;

// The price rule's inputs: the typed unit price and the first row of the
// price function (null values read as 0, a missing base product as empty).
struct LinhaPreco {
    QVariant unitario;
    QVariant precoMinimo, tabelaPrecoBase, sequencialProdutoBase, numeroTabelaBase, precoBase, precoLiberado, precoPromocao;
    QString codigoProduto;
};
// The refusal of the price rule, or nothing when the price passes.
struct RecusaPreco {
    QString mensagem;
};
// R2 (halves to the even neighbour) of an exact decimal value, in cents.
qint64 CentavosR2(const QVariant& valor);
std::optional<RecusaPreco> RegraPreco(const LinhaPreco& linha);

class TF_DevolucaoDigitacaoPedido : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_DevolucaoDigitacaoPedido(TF_DevolucaoMercadoriaAssistente& assistente, QWidget* parent = nullptr);
    ~TF_DevolucaoDigitacaoPedido() override;

    // Public fields.
    QString vFiltro_digitacao_pedido;
    int vFiltroCategoriaVenda = 0;
    int especie_pagamento_cliente = 0;
    int tabela_preco_descentralizada = 0;
    int LimiteItensPedido = 0;
    bool vRepresentanteDigitando = false;
    double vCodigoRepresentanteConectado = 0;
    QString vTipoRepresentante;
    bool efetivado = false;
    int sequencial_linha = 0;
    // Set before showing: FormShow shows and enables "&Devolução".
    bool Historico_Pedido = false;

    // Header controls, bound to the wizard's DS_Pedido.
    forms::TDataSource* DS_Pedido = nullptr;
    forms::TDBEdit* DBEdit2 = nullptr;  // company
    forms::TDBEdit* DBEdit9 = nullptr;  // commercial section
    forms::TDBEdit* DBEdit3 = nullptr;  // category
    forms::TDBEdit* DBEdit5 = nullptr;  // price table number
    forms::TDBEdit* DBEdit6 = nullptr;  // payment condition code
    forms::TDBEdit* DBEdit11 = nullptr; // payment species
    forms::TDBEdit* DBEdit4 = nullptr;  // client entity
    forms::TDBEdit* DBEdit1 = nullptr;  // agent entity
    forms::TDBEdit* dbEquipeVenda = nullptr;
    forms::TDBEdit* DBEdit7 = nullptr;  // sales region
    QLabel* LabelNumeroPedido = nullptr;
    QToolButton* B_TabelaPreco = nullptr;
    QToolButton* B_Agente = nullptr;
    QToolButton* B_Condicao = nullptr;
    QToolButton* B_Devolucao = nullptr;
    // The rows of the section, the sales team and the sales region, each
    // shown or hidden whole (caption, edit and lookup button).
    QWidget* PanelSecao = nullptr;
    QWidget* PanelEquipeVenda = nullptr;
    QWidget* PanelRegiao = nullptr;
    // "Data Entrega": the box enables the delivery date's edit.
    forms::TCheckBox* CheckBox1 = nullptr;
    forms::TDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;
    void CheckBox1Click();
    // " Obs. Faturamento " (OBSERVACAO_NOTA) and " Obs. Expedição " (OBSERVACAO).
    QGroupBox* GroupBoxObsFaturamento = nullptr;
    QGroupBox* GroupBoxObsExpedicao = nullptr;
    forms::TDBMemo* DBMemoObsFaturamento = nullptr;
    forms::TDBMemo* DBMemoObsExpedicao = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // " Obs. Romaneio "
    // The tab "Descontos": a caption, a spin edit and "%" for each discount.
    struct Desconto {
        QLabel* legenda = nullptr;
        TDBSpinEdit* edit = nullptr;
        QLabel* porcento = nullptr;
        void mostra(bool sim) const;
    };
    QWidget* TabDescontos = nullptr;
    Desconto DescontoPromocional, DescontoEspecial, DescontoFinanceiro;
    // The client of the header: its entity and number of commercial sections.
    db::Query Q_Cliente;
    void AbreCliente();
    // The order's permission row of the user and its total weight.
    db::Query Q_VerificaPermissao;
    db::Query Q_Peso;
    forms::TDataSource* DS_Peso = nullptr;
    void AbrePeso();
    // "Situação do Cliente ": credit, debit, balance, situation, order limit.
    db::Query Q_Credito_Cliente;
    QLabel* LabelLimiteCredito = nullptr;
    QLabel* LabelDebito = nullptr;
    QLabel* LabelSaldo = nullptr;
    QLabel* LabelSituacao = nullptr;
    QLabel* LabelLimitePedido = nullptr;
    void AbreCredito();
    QTabWidget* PageControl1 = nullptr;

    // Items.
    db::Query Q_Item_Pedido;
    db::UpdateSQL UpdQ_Item_Pedido;
    forms::TDataSource* DS_Item_Pedido = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;
    forms::TDBEdit* EditQuantidade = nullptr;
    forms::TDBEdit* EditUnitario = nullptr;
    // The billing columns' edits, shown with the grid's billing columns.
    forms::TDBEdit* EditUnidadeFaturamento = nullptr;
    forms::TDBEdit* EditQuantidadeFaturamento = nullptr;
    forms::TDBEdit* EditUnitarioFaturamento = nullptr;
    // "Valor Total Pedido" (the items' VALOR_TOTAL_GERAL) and "Peso Total
    // Pedido" (Q_Peso's PESO_BRUTO).
    forms::TDBEdit* DBEditValorTotalPedido = nullptr;
    forms::TDBEdit* DBEditPesoTotalPedido = nullptr;
    // The grid's billing columns follow the company's HABILITA_CRITERIO_FATURAMENTO.
    void MostraColunasFaturamento(bool sim);
    QToolButton* b_adiciona = nullptr;
    QToolButton* b_Composicao = nullptr;
    QToolButton* b_ExcluiItem = nullptr;

    PedidoDevolucao& Pedido() const;
    db::Query& OrdemPedido() const; // the wizard's Q_Pedido

    // The wizard's order step: a new record on Q_Pedido, shown modally.
    void AbreNovo();
    // The same without the modal loop, for a caller that then presses the
    // window's buttons itself: the rights read, the new record, the window shown.
    void PreparaNovo();
    // Types a value into a header or item control and leaves it: the field is
    // written and the control's exit runs (its refusal raises).
    void Digita(forms::TDBEdit* controle, const QString& texto);
    // The showing steps (also after "&Novo").
    void FormShow(QObject* Sender) override;

    // Header lookups: the button beside a header edit, or F3 in it, opens its
    // lookup; the chosen value goes into the order field and the field's exit
    // runs at once (its refusal raises). Leaving the edit afterwards runs the
    // exit again only when the value changed meanwhile.
    void Pesquisa(forms::TDBEdit* controle);
    QToolButton* BotaoPesquisa(forms::TDBEdit* controle) const;
    // The lookup's SQL for the order as it stands, its values bound through
    // key lists (filled here); the dialog's result, search column and operator.
    struct SQLPesquisa {
        QString sql;
        int resultado = 1, campoPadrao = 2, operador = 1;
    };
    SQLPesquisa PreparaPesquisa(forms::TDBEdit* controle);
    int VisualizarPedidos() const { return contexto_.visualizarPedidos; }

    // Header exits.
    void SaiEmpresa();
    void SaiSecao();
    void SaiCategoria();
    void SaiTabela();
    void SaiCondicao();
    void SaiEspecie();
    void SaiCliente();
    void SaiAgente();
    void SaiEquipe();
    void SaiRegiao();

    // Items.
    void b_adicionaClick();
    void b_ComposicaoClick();
    void ExcluiItem();
    // Ctrl+Delete on the grid: "Deseja excluir registro?", Yes deletes as
    // "Exclui Item" does.
    void ExcluiItemDaGrade();
    void AbreItens();
    void InsereDevolvidos();
    // One step of the item buttons or of the closing, as one unit of work.
    void NaUnidadeDosItens(const std::function<void()>& passo);
    // A key on the grid's "Und" column while the item is edited: G, K or P
    // make it "KG", N or U "UN", any other changes nothing; true when taken.
    bool TeclaUnidade(QChar tecla);
    // Leaving "Quantidade" or "Unitário": edit state and the row's total.
    void SaiItem();
    // Posts the current item (its checks run) and applies it.
    void GravaItem();
    void ItemAntesDeGravar();

    // Toolbar.
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    // Closing: the order's settling; Action caNone keeps the window open.
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;

private:
    TF_DevolucaoMercadoriaAssistente& assistente_;
    ContextoDigitacao contexto_;
    TelaDevolucao& tela() const;
    QVariant campo(const char* nome) const;
    void poe(const char* nome, const QVariant& valor);
    void criaJanela();
    void regraDesconto();
    void agenteDoUsuario();
    void habilitaTabelaPreco(bool sim, bool cinzento);
    void estadoCondicao();
    void ClienteDepoisDeAbrir();
    void mostraDataEntrega();
    void montaDescontos(QTabWidget* paginas);
    void montaObservacoes(QTabWidget* paginas);
    void montaColunasItens();
    void excluiPedido(bool itens);
    void esqueceOrdem();
    void criaRomaneio();
    bool acertaAoFechar(forms::TCloseAction& Action);
    QHash<QObject*, void (TF_DevolucaoDigitacaoPedido::*)()> saidas_;
    QHash<QObject*, QToolButton*> botoesPesquisa_;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
};

// The order entry window opened read-only from outside a return (the
// details view's "&Pedido", the order history), while shown.
extern TF_DevolucaoDigitacaoPedido* F_DevolucaoDigitacaoPedido;

} // namespace kf::goods_returns
