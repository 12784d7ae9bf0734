// The goods-return wizard: the pages that settle one return of goods (the
// reason, the abatement order, the update of the returned order, the bank
// instruction, the receivable or payable title of the return), shown modally
// by the goods-return screen.
//
// Decisions a reader might question:
// - The wizard is the receivables' wizard holder (the flag the receivable
//   detail reads) with a real window: a form holding the notebook of twelve
//   pages, their texts and their buttons. The buttons are made from one table
//   (page, name, caption, place) and reached by name, the pages' texts from
//   another; each handler is one function.
// - The update step runs as one unit (a savepoint inside the screen's
//   transaction): an error of the procedure or of any item undoes the whole
//   step and is shown; the item call is one prepared statement reused for
//   every item.
// - The abatement lookup runs Q_ValidaPedido's open-title part with the
//   client and representative as key lists (bound, never written into the
//   text the dialog takes).
// - A reason code that is not registered is refused.
// - Showing resets every public field, so a wizard shown again starts clean.
// - The payable title taken is the one the detail saved; the page-9 title
//   button goes off once a title was made, so one return gets one title there.
// - The windows that the steps open (instruction window, receivable list,
//   payable list) are reached through replaceable functions whose defaults
//   open the real windows, so the host's command and the tests press their
//   buttons instead of a user.
#pragma once

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "goods_returns/pedido_devolucao.h"
#include "goods_returns/tela_devolucao.h"
#include "receivables/devolucao_mercadoria.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace kf::receivables {
class TF_Instrucao_Titulo;
}

namespace kf::goods_returns {

class TF_DevolucaoDigitacaoPedido;
class TF_ExportacaoProdutosExpedidos;
class TF_DevolucaoExportacaoProdutosManual;

class TF_DevolucaoMercadoriaAssistente : public receivables::TF_DevolucaoMercadoriaAssistente {
    Q_OBJECT
public:
    explicit TF_DevolucaoMercadoriaAssistente(QObject* owner = nullptr, TelaDevolucao* tela = nullptr);
    ~TF_DevolucaoMercadoriaAssistente() override;

    // Public fields.
    int v_controla_numeracao_pedido = 0;
    qint64 pedido = 0;
    qint64 sequencial_pedido_abatimento = 0;
    bool atualiza_item = false;
    qint64 gerou_titulo = 0;
    // The receivable title the receivable step saved, 0 when none.
    qint64 gerou_titulo_receber = 0;
    QString tipo_devolucao;

    // The window.
    forms::TForm* Janela() const { return janela_; }
    QStackedWidget* Notebook1 = nullptr;
    QLineEdit* CurrencyEdit1 = nullptr; // the reason
    QLabel* Label16 = nullptr;          // the reason's description
    QLineEdit* CurrencyEdit2 = nullptr; // the abatement order (read-only: filled by its lookup)
    forms::TcxRadioGroup* cxRadioGroup1 = nullptr; // page 11: 0 "Instrução", 1 "Título a Pagar"
    // A button by its name ("SpeedButton2", "B_GerarPedido", ...); raises
    // for a name the wizard has not.
    QToolButton* Botao(const QString& nome) const;
    int Pagina() const;

    // The screen (defaults to the live one).
    TelaDevolucao& Tela() const;

    // Showing: the defaults, the first page.
    void FormShow();
    // Shows the wizard modally (FormShow first).
    void Executa();
    // Presses a button as a user would; a disabled or hidden one raises.
    void Pressiona(const QString& nome);
    // Whether the wizard has closed (concluded or cancelled).
    bool Fechado() const { return fechado_; }

    // The reason's check (leaving CurrencyEdit1); false when refused.
    bool SaiMotivo();
    // The abatement order's check (leaving CurrencyEdit2).
    void SaiPedidoAbatimento();

    // The wizard's queries: the grouped order's distribution orders and
    // invoices, the returned order's category, the orders that may take the
    // abatement.
    db::Query Q_PedidoAgrupado;
    db::Query Q_Verifica_Categoria;
    db::Query Q_ValidaPedido;

    // The re-invoicing order (Q_Pedido, UPD_Pedido and their rules).
    PedidoDevolucao& PedidoDados() const { return *pedidoDados_; }
    db::Query* Q_Pedido = nullptr;

    // The reason lookup (SpeedButton17, F3 in CurrencyEdit1) and the
    // abatement order lookup (SpeedButton38, F3 in CurrencyEdit2).
    void PesquisaMotivo();
    void PesquisaPedidoAbatimento();

    // The windows the steps open. Defaults open the real ones modally.
    std::function<void(receivables::TF_Instrucao_Titulo&)> mostraInstrucao;
    // The order entry window, opened for a new order (default: AbreNovo).
    std::function<void(TF_DevolucaoDigitacaoPedido&)> mostraPedido;
    // The box window: the integral export shows and hides it and presses its
    // move-all button; otherwise it is shown modally (default: exec).
    std::function<void(TF_ExportacaoProdutosExpedidos&)> mostraCaixas;
    // The manual export of shipped products (default: exec).
    std::function<void(TF_DevolucaoExportacaoProdutosManual&)> mostraManual;
    // The receivable-title step's new title: the key saved, or nullopt.
    std::function<std::optional<qint64>()> novoTituloReceber;
    // The payable-title step's new title: the key the detail saved, 0 when none.
    std::function<qint64()> novoTituloPagar;
    // The defaults: the receivable list's new title; the payable list and
    // detail in their goods-return mode.
    std::optional<qint64> TituloReceberPelaLista();
    qint64 TituloPagarPelaLista();

private:
    void criaJanela();
    void mostraPagina(int pagina);
    void liga(const QString& nome, void (TF_DevolucaoMercadoriaAssistente::*metodo)());
    void habilita(const QString& nome, bool on);
    void legenda(const QString& nome, const QString& texto);
    int tipo() const;
    bool integral() const;
    bool quebraPeso() const;
    qint64 motivo() const;
    qint64 pedidoAgrupado(const QString& coluna);
    qint64 representanteDoPedido() const;
    void conclui();
    void cancela(bool pergunta);

    // Handlers, one per button.
    void avancaMotivo();      // SpeedButton14
    void avancaAbatimento();  // SpeedButton39
    void voltaAbatimento();   // SpeedButton40
    void voltaPagina0();      // SpeedButton1
    void avancaPagina0();     // SpeedButton2
    void voltaInstrucao();    // SpeedButton5, SpeedButton11, SpeedButton35
    void avancaPagina1();     // SpeedButton3
    void voltaPagina7();      // SpeedButton19
    void voltaPagina4();      // SpeedButton16
    void avancaPagina4();     // SpeedButton15
    void voltaPagina8();      // SpeedButton24
    void avancaPagina8();     // SpeedButton23
    void voltaPagina11();     // SpeedButton43
    void avancaPagina11();    // SpeedButton42
    void cancelaPergunta();   // SpeedButton25 and the other pages' Cancelar
    void cancelaMotivo();     // SpeedButton13
    void atualizaPedido();    // B_GerarPedido
    void instrucao();         // B_Instrucao, SpeedButton4, SpeedButton33
    void tituloReceber();     // SpeedButton20
    void tituloPagarPagina9(); // SpeedButton37
    void tituloPagar(int origem);
    void botoesTituloPagar(int origem);
    void geraPedido();        // b_Pedido
    void exportaCaixas();     // SpeedButton22
    void exportaManual();     // b_ExpManual
    void concluiBotao();      // SpeedButton18, SpeedButton8, SpeedButton34
    bool categoriaBonificacao();

    std::unique_ptr<PedidoDevolucao> pedidoDados_;
    QPointer<forms::TForm> janela_;
    TelaDevolucao* tela_ = nullptr;
    QHash<QString, QToolButton*> botoes_;
    bool fechado_ = false;
};

// Installs the wizard's factory for the receivable detail window (called
// from the library's explicit window installs).
void InstalaAssistenteDevolucao();

} // namespace kf::goods_returns
