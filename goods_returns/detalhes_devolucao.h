// "Detalhes da Devolução": for one receivable title born of a goods return,
// the order and invoices behind it, its agent, the bank instructions given on
// it, the returned items with their discounts, reasons and types, and the
// agent's commission account of the order. From it the receivable title opens
// read-only and, in approval mode, the order read-only.
//
// Two modes, chosen by titulo_historico before showing:
// - history (true): opened by the order entry window's "&Devolução"; the
//   title is the one its opener gave (the host's argument: no window of this
//   library holds the title of a return), the items and the account are those
//   of the order entry window's current order;
// - approval (false): opened by the payables-approval window, which lives in
//   the host; the view reads its current company and title rows, the items
//   and the account are those of the order related to the title.
//
// Decisions a reader might question:
// - The header reads the title even when it has no agent (an outer join), so
//   a title of a return without agent still shows its number.
// - A read-only order closes without its settling steps: the order entry
//   window's close would ask to save, delete an order without items or one
//   with zero prices; viewing an order writes nothing.
// - The order entry window opened from here has no goods-return screen: it
//   takes the order's own company.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"

#include <functional>

class QAction;
class QTabWidget;
class QTimer;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBGrid;
} // namespace kf::forms

namespace kf::goods_returns {

class TF_DevolucaoDigitacaoPedido;

// What the view and ConsultaTituloReceber read of the payables-approval
// window: the window (owner of what they open), its current company row
// (CODIGO_EMPRESA), its current title row (SEQUENCIAL_TITULO_RECEBER) and
// its refresh timer.
struct JanelaAprovacao {
    QWidget* janela = nullptr;
    db::Dataset* empresa = nullptr;
    db::Dataset* titulo = nullptr;
    QTimer* timer = nullptr;
};

// The approval window's operation: the receivable list made hidden on the
// current company and title, its detail shown read-only; afterwards (also on
// failure) the list is released and the timer enabled again.
void ConsultaTituloReceber(const JanelaAprovacao& aprovacao);

class TF_AprovacaoTituloPagarDetalhe : public forms::TF_Consult_Form {
    Q_OBJECT
public:
    explicit TF_AprovacaoTituloPagarDetalhe(QWidget* parent = nullptr);

    bool titulo_historico = false;
    // History mode: the return's receivable title and the order entry window.
    qint64 TituloHistorico = 0;
    TF_DevolucaoDigitacaoPedido* DigitacaoPedido = nullptr;
    // Approval mode: the approval window.
    JanelaAprovacao Aprovacao;

    db::Query Q_Detalhes, Q_Instrucao, Q_Comissao, Q_ContaCorrente;
    forms::TDataSource *DS_Detalhes = nullptr, *DS_Instrucao = nullptr, *DS_Comissao = nullptr,
                       *DS_ContaCorrente = nullptr;
    // Header: "Pedido", "Nota Fiscal", "Título", "Agente".
    forms::TDBEdit *DBEditPedido = nullptr, *DBEditNotaFiscal = nullptr, *DBEditTitulo = nullptr,
                   *DBEditAgente = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabInstrucoes = nullptr, *TabItens = nullptr, *TabContaCorrente = nullptr;
    forms::TDBGrid *GridInstrucoes = nullptr, *GridItens = nullptr, *GridContaCorrente = nullptr;
    // Footer: "Total Valor Base", "Comissão", "Extorno Comissão".
    forms::TDBEdit *DBEditValorBase = nullptr, *DBEditComissao = nullptr, *DBEditExtorno = nullptr;
    QAction* TituloReceber1 = nullptr; // Ctrl+T, as b_detalhe
    QAction* Pedido1 = nullptr;        // Ctrl+P, no action

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Q_Detalhes and Q_Instrucao for the title, Q_Comissao and
    // Q_ContaCorrente for the order (0: none).
    void AbreConsultas(qint64 titulo, qint64 pedido);
    // "&Título Receber": the receivable title read-only.
    void b_detalheClick();
    // "&Pedido" (approval mode): the order read-only.
    void b_imprimeClick();

    // The order of the header (0 when the title has none).
    qint64 PedidoDoTitulo() const;

private:
    qint64 pedidoHistorico() const;
    void Q_ComissaoAfterOpen(db::Dataset& d);
    void Q_ContaCorrenteAfterOpen(db::Dataset& d);
};

// The view while shown.
extern TF_AprovacaoTituloPagarDetalhe* F_AprovacaoTituloPagarDetalhe;

// History mode, the order entry window's "&Devolução": the view made owned
// by the window, the queries opened on `titulo` and the window's current
// order, shown modally and released (also on failure).
void AbreDetalhesHistorico(TF_DevolucaoDigitacaoPedido& janela, qint64 titulo);

// Sets the order entry window's Historico_Pedido (before it is shown: its
// FormShow shows "&Devolução") and makes the button open the view on the
// return's receivable title `titulo`.
void LigaHistoricoPedido(TF_DevolucaoDigitacaoPedido& janela, qint64 titulo);

// The order `pedido` read-only in the order entry window, a wizard holding
// its Q_Pedido, both owned by `dono` and released afterwards (also on
// failure), the window held in F_DevolucaoDigitacaoPedido while shown:
// every control off but "&Sair" (and "&Devolução" in history mode), closing
// writes nothing. `prepara` runs on the window before it is shown.
void MostraPedidoSomenteLeitura(QWidget* dono, qint64 pedido,
                                const std::function<void(TF_DevolucaoDigitacaoPedido&)>& prepara = {});

} // namespace kf::goods_returns
