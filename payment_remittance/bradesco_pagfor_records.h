// Records of Bradesco's PagFor payment remittance (bank 237, layout name
// "CNAB 500"): the file header "0", one detail "1" per item (payable titles
// and transfers alike) and the trailer "9", each a field table of 500
// columns (bradesco_pagfor_records.cpp). No batches: the shared writer of
// files without batches numbers the records and keeps the totals.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/valores_titulo.h"

#include <QByteArray>

#include <vector>

namespace kf::remittance::pagfor {

std::vector<const fixedwidth::Layout*> layouts();

// The modalities the detail has a bank code and a block of columns 374-413 for.
bool modalidadeDoLeiaute(const QString& modalidade);

// The item's amounts as the detail writes them (cents).
struct ValoresPagFor {
    qint64 acrescimos = 0; // surcharges: expenses and late charges
    qint64 deducoes = 0;   // deductions: rebate and discounts
    qint64 documento = 0;  // columns 195-204
};
ValoresPagFor valores(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

// The 40 columns 374-413 of the item's modality.
QString informacoesComplementares(const ItemRemessa& item);

void cabecalho(QByteArray& out, const ArquivoEmEscrita& a);
bool detalhe(QByteArray& out, const ItemEmEscrita& r);
void trailer(QByteArray& out, const TrailerItens& t);

const RegistrosItens& registros();

} // namespace kf::remittance::pagfor
