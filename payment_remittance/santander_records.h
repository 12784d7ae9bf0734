// Records of the Santander CNAB 240 payment remittance (bank 033): file
// header, batch header (written from the batch's first item), segments A
// and B (credits), I (OCT transfer, modality 35), J and J-52 (boletos), N
// and B (taxes without bar code), O (bills by bar code), the batch trailer
// and the file trailer, each a field table (santander_records.cpp) covering
// 240 columns. One segment B serves credits and taxes. The batch total sums
// the items' VALOR_BRUTO.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace kf::remittance::santander {

std::vector<const fixedwidth::Layout*> layouts();

// The batch header's version by the batch's segments: "031" for A+B, "030"
// for I and for J+J-52, "010" for N+B and O; empty for a modality without
// records here (13, 19, 28, 25 and 27 among them).
QString versaoLote(const QString& modalidade);
// The account's agreement code as segment I carries it: zero-filled to 9;
// empty when it has more than 9 characters.
QString convenioSegmentoI(const ContaPagadora& conta);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentI(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void segmentJ52(QByteArray& out, const Detalhe& d);
void segmentN(QByteArray& out, const Detalhe& d);
void segmentO(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

std::span<const Segmento> segmentosDoLote(const Lote& lote);
std::vector<const fixedwidth::Layout*> layoutsDoItem(const ItemRemessa& item);
const RegistrosLotes& registros();

} // namespace kf::remittance::santander
