// The payable-title list's payment-receipt and cheque-request actions,
// installed on the list by one call from its creation
// (InstalaAcoesRecibo): B_Recibo prints the payment receipts of the
// selected titles in the configured layout; the hidden b_solicitacao prints
// the cheque-request page and marks the selected titles PEDIDO_CHEQUE = 1.
//
// Decisions a reader might question:
// - The selected keys reach SQL only as key list 0 of KEPRA.CLAUSULA_IN.
// - PEDIDO_CHEQUE is set only once the page was printed: a print that fails
//   or is cancelled marks nothing.
// - The cheque-request page has no bands (as designed), so printing it
//   produces no content; the titles are still marked.
// - In batch mode the print dialog counts as cancelled: nobody is there to
//   choose the printer, and nothing is marked.
#pragma once

#include "core/report/report.h"

#include <QObject>

#include <functional>
#include <memory>

class QPrinter;
class QToolButton;

namespace kf::db {
class Query;
}

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_DataPagamento;

// The cheque-request report page: all columns of KEPRA_FIN.V_TITULO_PAGAR
// with the mora and discount amounts for the titles of key list 0.
class TF_Relatorio_Solicitacao_Cheque : public report::Report {
public:
    TF_Relatorio_Solicitacao_Cheque();
    ~TF_Relatorio_Solicitacao_Cheque() override;
    db::Query* Q_Relatorio = nullptr;

private:
    std::unique_ptr<db::Query> consulta_;
};

class AcoesRecibo : public QObject {
    Q_OBJECT
public:
    explicit AcoesRecibo(TF_Titulo_Pagar& lista);

    QToolButton* b_solicitacao = nullptr;
    // Created with the list, owned by it.
    TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;
    // The print dialog before the cheque request (false: cancelled), and the
    // printing of the page; tests replace both.
    std::function<bool(QPrinter&)> PrintDialog1;
    std::function<void(report::Report&, QPrinter&)> Imprime;

    void B_ReciboClick();
    void b_solicitacaoClick();

    // The keys of the rows selected in the list's grid, in grid order.
    QList<qint64> ChavesSelecionadas() const;

private:
    bool selecaoValida() const;
    void preencheListaChaves(const QList<qint64>& chaves);
    bool pedeData();
    bool existePagamento();

    TF_Titulo_Pagar& lista_;
};

// Creates the actions on the list (once; later calls find them).
AcoesRecibo& InstalaAcoesRecibo(TF_Titulo_Pagar& lista);
// The list's actions (nullptr when not installed).
AcoesRecibo* AcoesDaLista(TF_Titulo_Pagar& lista);

} // namespace kf::payables
