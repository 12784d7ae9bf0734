// The read-only history tabs of the payable-title detail: the payment
// history ("Histórico Pagamento": Q_Baixa with reversals in red, the
// settled sums per currency of Q_Resumo, the report "Histórico Pagamento"),
// an advance's totals (p_Total of Q_Total on "Nota Entrada"/"Compensação"),
// cancelled payments, cancelled electronic payments and the approval trail.
//
// Decisions a reader might question:
// - The report's foreign "Liquidado" line prints VALOR_LIQUIDADO1_E, the
//   summary's first foreign currency, which is the window's first foreign
//   line (the report once named a column the summary does not return).
// - A line of the window is hidden when its sum is zero, the national one
//   only when some foreign sum is not; the report hides and moves its lines
//   as the window shows them.
// - Q_NotaEntrada lists the title's own invoice and the invoices linked
//   through VENCIMENTOS_NOTA; livestock settlements are not kept here.
// - Q_Total gathers the six selections of an advance (reimbursed,
//   compensated by invoice links, by the company's advance occurrence, by
//   its own invoice, by payments made with it, and the base row) and sums
//   them per advance value; its amounts are exact (cents).
// - Invoice payments (PAGAMENTO_FATURA) count in the currency sums by the
//   title's index, not by a payment currency (they carry none).
// - A title paid as the payment form of a livestock settlement lists the
//   settlement's invoices instead of its own.
// - The conversion tab's queries take the conversion key the title's items
//   name; the grids draw the current title's row in navy bold.
// - The cancelled electronic payments ("Histórico Cancelamento PagFor") list
//   a cancellation whose remittance row is gone too (outer join), with its
//   remittance columns empty; the grid's captions are this window's own.
#pragma once

#include "core/db/query.h"
#include "core/report/report.h"
#include "payables/detalhe_abas_pagar.h"

#include <QColor>
#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace kf::forms {
class TDBGrid;
}

namespace kf::payables {

// The statement of the history's payments (Q_Baixa), with its "/*FILTRO*/"
// placeholder; parameters sequencial and HOJE.
QString SqlBaixaHistorico();

// The text colour of a payment-history cell: white for the focused grid's
// selected cell, red for a reversal, black otherwise.
QColor CorDaBaixa(bool selecionadaNaGradeComFoco, bool estorno);

// How a conversion cell is drawn: white and normal for the focused grid's
// selected cell, navy bold on the current title's row, else black normal.
struct EstiloDaConversao {
    QColor cor;
    bool negrito = false;
};
EstiloDaConversao EstiloDaCelulaDeConversao(bool selecionadaNaGradeComFoco, bool tituloAtual);

// A grid's cell drawn by its row: the subclass picks the text colour (and
// font) from the row and whether the cell is the focused grid's selected one.
class PinturaDeLinha : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStyleOptionViewItem OpcaoDaCelula(const QModelIndex& index, QStyle::State estado) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    virtual void Estiliza(QStyleOptionViewItem& option, int linha, bool selecionadaComFoco) const = 0;
    // The row's value of a field of the dataset (null when not fetched).
    static QVariant ValorDaLinha(db::Dataset* dados, const char* campo, int linha);
};

class PinturaDaConversao : public PinturaDeLinha {
public:
    PinturaDaConversao(db::Dataset* titulos, std::function<qint64()> tituloAtual, QObject* parent);

protected:
    void Estiliza(QStyleOptionViewItem& option, int linha, bool selecionadaComFoco) const override;

private:
    db::Dataset* titulos_;
    std::function<qint64()> tituloAtual_;
};

class PinturaDaBaixa : public PinturaDeLinha {
public:
    PinturaDaBaixa(db::Dataset* baixas, QObject* parent);

protected:
    void Estiliza(QStyleOptionViewItem& option, int linha, bool selecionadaComFoco) const override;

private:
    db::Dataset* baixas_;
};

// "Histórico Pagamento" (A4): the title's header, one line per payment, the
// summary and the footer.
class RelatorioHistoricoPagamento : public report::Report {
public:
    RelatorioHistoricoPagamento(db::Dataset& baixas, db::Dataset& titulo, db::Dataset& resumo);
    // The window's "Liquidado" lines: a hidden foreign line takes the
    // report's away and moves "Em Aberto" up; else a hidden national line
    // takes it away and moves the foreign one and "Em Aberto" up.
    void AjustaLinhas(bool nacionalVisivel, const QString& legendaNacional, bool estrangeiraVisivel,
                      const QString& legendaEstrangeira);
};

// "Titulo Pagar Detalhe Anexos Nota Entrada": every attachment around an
// entry invoice (its own and its titles'), read-only; a click on a file
// name opens it from the private folder.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent);
    ~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() override;
    std::unique_ptr<db::Query> Q_NotaEntradaAnexos;
    forms::TDBGrid* cxGridAnexos = nullptr;
    // Opens a written file (by default the station's launcher).
    std::function<bool(const QString&)> Abre;
    QString PastaBase;
    // The invoice's attachments; false when there is none.
    bool AbreAnexos(qint64 notaEntrada);
    QString AbreAnexoAtual();
};

// "Vencimentos da Nota de Entrada": the payable titles of an entry invoice
// (its own and those linked through VENCIMENTOS_NOTA) with what is open and
// settled of each.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;
    int pb_Sequencial_Nota_Entrada = 0;
    std::unique_ptr<db::Query> Q_VencimentosNotaEntrada;
    forms::TDBGrid* DBGrid1 = nullptr;
    // The show: the invoice's titles read again.
    void AbreVencimentos();
};

class AbaHistorico : public AbaDoTitulo {
    Q_OBJECT
public:
    AbaHistorico(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);
    ~AbaHistorico() override;

    std::unique_ptr<db::Query> Q_Baixa, Q_Resumo, Q_Total, Q_HistoricoCancelamento, Q_HistoricoAprovacao, Q_NotaEntrada;
    // The cancelled electronic payments of the title ("Histórico
    // Cancelamento PagFor", TabSheet7, shown only when it has rows).
    std::unique_ptr<db::Query> Q_HistoricoCancelamentoPagFor;
    // The payments made with this advance; the advances that paid this
    // title; the source and destination titles of its conversion.
    std::unique_ptr<db::Query> Q_TipoBaixa, Q_TitulosAdiantamento, Q_ConversaoOrigem, Q_ConversaoDestino;
    QWidget* gbTipoBaixa = nullptr;
    forms::TDBGrid* DBGridTipoBaixa = nullptr;
    forms::TDBGrid* DBGrid7 = nullptr;
    forms::TDBGrid* DBGridConversaoOrigem = nullptr;
    forms::TDBGrid* DBGridConversaoDestino = nullptr;
    PinturaDaConversao* PinturaOrigem = nullptr;
    PinturaDaConversao* PinturaDestino = nullptr;
    // The conversion header: "Conversão", "Data" and "Valor" of the destination.
    QLabel* LConversao = nullptr;
    QLabel* LDataConversao = nullptr;
    QLabel* LValorConversao = nullptr;
    forms::TDBGrid* DBGridNotaEntrada = nullptr;
    QToolButton* B_AnexosNotaEntrada = nullptr;
    // Shows the invoice-attachments window (a test may replace it).
    std::function<void(TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&)> MostraAnexosNota;
    // " &Anexos": the current invoice's attachments, or the warning.
    void B_AnexosNotaEntradaClick();
    QToolButton* B_Vencimentos = nullptr;
    // Shows the due-dates window (a test may replace it).
    std::function<void(TF_Titulo_Pagar_Vencimentos_Notas_Entrada&)> MostraVencimentos;
    // "&Vencimentos": the current invoice's due dates, when it has a key.
    void B_VencimentosClick();
    forms::TDBGrid* DBGrid1 = nullptr;
    PinturaDaBaixa* Pintura = nullptr;
    QToolButton* b_imprimir = nullptr;
    QLabel* LOriginal = nullptr;
    QLabel* LAtualizado = nullptr;
    QLabel* LLiquidadoN = nullptr;      // the national line's value
    QLabel* LLiquidadoNLegenda = nullptr;
    QLabel* LLiquidado1E = nullptr;     // the first foreign line's value
    QLabel* LLiquidado1ELegenda = nullptr;
    QLabel* LEmAberto = nullptr;
    // p_Total of an advance.
    QWidget* p_Total = nullptr;
    QLabel* LValorAdiantamento = nullptr;
    QLabel* LCompensado = nullptr;
    QLabel* LRessarcido = nullptr;
    QLabel* LSaldo = nullptr;
    // Shows the report (by default in the library's viewer); the host's
    // road writes it to a file instead.
    std::function<void(report::Report&)> MostraRelatorio;

    void AbreHistorico();
    // Q_Total read again for the title `chave` and the advance's figures
    // shown from it (the list does it once the detail closes).
    void ReabreTotal(qint64 chave);
    void b_imprimirClick();
    // Saldo and the other totals of an advance in cents (0 without a row).
    qint64 SaldoCentavos();

private:
    void criaControles();
    void criaGradesDeAdiantamentoEConversao();
    void abreAdiantamentosEConversao(qint64 chave);
    void mostraResumo();
    void mostraTotais();

    QString cifraNacional_, cifraEstrangeira_;
};

} // namespace kf::payables
