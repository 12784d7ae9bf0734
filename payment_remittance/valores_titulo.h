// The additions and deductions of a payable title, one rule for the bank
// layouts that write them as A (A1 + A2) and D (D1 + D2): expenses, or the
// fine and the interest of a late title; the abatement; the discount up to
// its date (a percentage of the amount when TIPO_DESCONTO is "P"); and the
// discount per day paid before the due date.
//
// Decisions a reader might question:
// - The discount per day counts (due date - today) days and is never
//   negative: a title paid past its due date gets none. Some layouts add
//   "today before the due date" only when there is no abatement; with the
//   days counted this way both forms give the same amounts.
// - A percentage discount is exact: amount in cents times the percentage in
//   hundredths over 10000, halves away from zero.
// - A transfer ("T") has neither additions nor deductions.
#pragma once

#include "payment_remittance/remittance_data.h"

#include <QDate>

namespace kf::remittance {

struct AcrescimosDescontos {
    qint64 A1 = 0, A2 = 0, D1 = 0, D2 = 0; // cents
    qint64 A() const { return A1 + A2; }
    qint64 D() const { return D1 + D2; }
};

// The title's discount up to its date: DESCONTO, or VALOR_BRUTO x DESCONTO
// / 100 when TIPO_DESCONTO is "P" (cents).
qint64 descontoDoTitulo(const ItemRemessa& item);

// dataPagamento: the batch's payment date; hoje: the run's local date.
AcrescimosDescontos acrescimosEDescontos(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

} // namespace kf::remittance
