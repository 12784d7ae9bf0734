// Records of Citibank's payment remittance (bank 745): no header, one "PAY"
// record of 600 columns per item, numbered from 2, and one "TRL" record of
// 100 columns with the item count and the sum of the gross values, each a
// field table (citibank_records.cpp).
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <vector>

namespace kf::remittance::citibank {

std::vector<const fixedwidth::Layout*> layouts();

// The payment value of columns 76-90: VALOR_BRUTO minus the surcharges plus
// the deductions (cents).
qint64 valorPagamento(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

bool detalhe(QByteArray& out, const ItemEmEscrita& r);
void trailer(QByteArray& out, const TrailerItens& t);

const RegistrosItens& registros();

} // namespace kf::remittance::citibank
