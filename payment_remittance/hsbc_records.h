// Records of HSBC's CNAB 240 payment remittance (bank 399): file header,
// batch header, segments A, B, D (social security, modality 34) and J
// (boletos, modalities 30 and 31), the batch trailer (boleto form or not)
// and the file trailer, each a field table (hsbc_records.cpp) covering 240
// columns. Every segment of an item carries the item's number; segment A
// writes W = G - A, segment J W = G - A + D, and the batch total sums W.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace kf::remittance::hsbc {

std::vector<const fixedwidth::Layout*> layouts();

// Boletos ("30", "31": J) and social security ("34": A, B, D); any other
// code A and B.
bool boleto(const QString& modalidade);
int registrosDoItem(const ItemRemessa& item);

struct ValoresHsbc {
    qint64 G = 0, A = 0, D = 0;
    qint64 W = 0; // G - A, or G - A + D for a boleto
};
ValoresHsbc valores(const ItemRemessa& item, bool boleto, const QDate& dataPagamento, const QDate& hoje);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentD(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

std::span<const Segmento> segmentosDoLote(const Lote& lote);
// The record tables an item's data reach: the file and batch headers and the
// segments of its modality (for the check of numeric columns).
std::vector<const fixedwidth::Layout*> layoutsDoItem(const ItemRemessa& item);
ValorNoLote valorNoLote(const Detalhe& d);
const RegistrosLotes& registros();

} // namespace kf::remittance::hsbc
