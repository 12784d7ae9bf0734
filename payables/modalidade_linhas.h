// The payment-modality rows of one payable title as the detail window holds
// them (`Q_Titulo_Modalidade`, cached, written by `Upd_Titulo_Modalidade`
// tagged "/*PRG #4044*/"), the defaults of a new row (set on every insert),
// and the title's amounts the checks before posting read. A row is saved and
// deleted by the modality window, the record form on these rows.
//
// Decisions a reader might question:
// - The update object's column lists are the table's own columns, read once
//   from the table; the values are always bound.
// - The payee's bank, agency, account and their digits show the row's value,
//   else the supplier's, else the supplier entity's first active account;
//   the payee's person type and PIX key fall back to the supplier's. These
//   are derived in the query (the table stays as it is), and a row saved
//   stores what it shows.
// - The title's net value the checks and the balance read is
//   ValorLiquidoTitulo on the server's date; a new row defaults to the
//   updated value (with fine and interest) less what the title's rows
//   already launched.
#pragma once

#include "core/db/query.h"
#include "payables/modalidade_consultas.h"
#include "payables/modalidade_regras.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace kf::payables {

// What the modality checks read of the title.
struct ValoresTituloModalidade {
    qint64 valor = 0, aberto = 0, atualizado = 0, liquido = 0;
    qint64 pagoSemModalidade = 0;  // payments of the title linked to no modality row
    bool liquidado = false;       // DATA_BAIXA filled
    QVariant fornecedor;          // CODIGO_FORNECEDOR
};
ValoresTituloModalidade LeValoresTitulo(qint64 sequencialTituloPagar);
// The gross value of the title's payments linked to no modality row, less
// their reversals (the history's payments, parameter HOJE `hoje`).
qint64 TotalPagoSemModalidade(qint64 sequencialTituloPagar, const QDate& hoje);

class LinhasModalidade {
public:
    LinhasModalidade();
    db::Query Q_Titulo_Modalidade;
    db::UpdateSQL Upd_Titulo_Modalidade;

    // Opens the title's rows (in the order they were made).
    void Abre(qint64 sequencialTituloPagar);
    qint64 Titulo() const { return titulo_; }
    // Inserts a row with its defaults: key from SQ_TITULO_PAGAR_MODALIDADE,
    // "01" "Crédito Conta Corrente", zeros, index 1, the value still to
    // launch, the supplier's account type.
    void Novo();
    // The checks' context for the current row (its old value when edited).
    ContextoModalidade Contexto() const;

private:
    void padroes();
    qint64 titulo_ = 0;
};

} // namespace kf::payables
