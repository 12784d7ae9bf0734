// The host's payables-approval window "Aprovação Financeiro"
// (TF_AprovacaoTituloPagar): the ERP's window that opens the library's
// returned-order details view in approval mode. Only what the view needs of
// it is built: the receivable titles of returns (a title related to an order
// with returned items) with their company, a refresh timer and "Detalhes".
// The current title row is also the current company row (CODIGO_EMPRESA is a
// column of it). The timer rests while the view is open; the title's own
// consultation starts it again (ConsultaTituloReceber).
//
// Also here, for the host commands that reach the view: the view printed as
// a user reads it once a button opened it.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"

#include <QTextStream>


class QTimer;

namespace kf::forms {
class TDBGrid;
}
namespace kf::goods_returns {
class TF_AprovacaoTituloPagarDetalhe;
}

namespace kf::host {

class TF_AprovacaoTituloPagar : public forms::TF_Consult_Form {
    Q_OBJECT
public:
    explicit TF_AprovacaoTituloPagar(QWidget* parent = nullptr);

    db::Query Q_Titulo;
    forms::TDBGrid* DBGrid1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormShow(QObject* Sender) override;
    // Reads the titles again, staying on the current one.
    void Timer1Timer();
    // "Detalhes": the view in approval mode on the current title.
    void b_detalheClick();
    // Moves to title `chave`; false when the list does not hold it.
    bool Localiza(qint64 chave);
};

// The view as shown: header, each tab's rows (the grid's columns, ";"
// apart) and the footer's three sums.
void ImprimeDetalhesDevolucao(goods_returns::TF_AprovacaoTituloPagarDetalhe& view, QTextStream& out);

// Prints the details view once a button opens it, then closes it; `mostrada`
// tells whether it showed, `falha` holds what failed while printing.
void ImprimeAoMostrar(QTextStream& out, QString& falha, bool& mostrada);

} // namespace kf::host
