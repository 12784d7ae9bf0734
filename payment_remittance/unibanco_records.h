// Records of Unibanco's 320-column payment remittance (bank 409): a header,
// one detail per item whose record the item's modality chooses (type "2"
// for 01-07 and 31, type "1" for 30), and a trailer, each a field table
// (unibanco_records.cpp) covering 320 columns. Columns 315-320 of every
// record hold its record number.
//
// Decisions a reader might question:
// - The payment value is VALOR_BRUTO minus the surcharges plus the
//   deductions, as the layout has it; the surcharges and deductions are the
//   shared A and D of a payable title.
// - The control number is computed here in exact integers, not by the
//   database: (payee data + amount) x operation, its last 18 digits. Modality
//   05 has no payee data of its own and gets eighteen "0". The pre-checks
//   keep out an item whose payee data are not digits, so the writer never
//   meets one (it raises if it does).
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace kf::remittance::unibanco {

// The nine modalities the layout writes, compared as text.
bool modalidadeEscrita(const QString& modalidade);

// Modality 05 without gross revenue (its share cannot be computed).
QString mensagemSemReceitaBruta(const ItemRemessa& item);

struct ValoresUnibanco {
    qint64 acrescimos = 0; // cents
    qint64 deducoes = 0;
    qint64 pagamento = 0; // VALOR_BRUTO - acrescimos + deducoes
};
ValoresUnibanco valores(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

// The payee data of the control number (18 digits for well-formed columns;
// empty for modality 05 and the modalities without one). May hold other
// characters when the columns do: the pre-checks refuse such an item.
QString dadosFavorecido(const ItemRemessa& item);
// The operation digit: the first character of CODIGO_COMPENSACAO, "0" when empty.
QString tipoOperacao(const ItemRemessa& item);
// The 18-digit control number of a detail of the given payment value;
// eighteen "0" for modality 05. kf::Error when the payee data or the
// operation are not digits.
QString numeroControle(const ItemRemessa& item, qint64 valorPagamento);

std::vector<const fixedwidth::Layout*> layouts();

void header(QByteArray& out, const ArquivoEmEscrita& a);
// The item's detail record; false (nothing written) for a modality outside the nine.
bool detalhe(QByteArray& out, const ItemEmEscrita& d);
void trailer(QByteArray& out, const TrailerItens& t);

const RegistrosItens& registros();

} // namespace kf::remittance::unibanco
