// Records of the Banco do Brasil CNAB 240 payment remittance: file header,
// batch header, segments A and B, J and J-52 (boletos), N (five tax
// variants), O and W (bills and the FGTS complement), the trailers. Each
// record is a field table (brasil_cnab240_records.cpp) covering 240 columns
// exactly; the records Banco do Brasil prints field for field as another
// layout (J-52 and the boleto batch trailer as the generic CNAB 240, W and
// the tax parts of N 21 and 22-24 as Bradesco, the file trailer) are the
// shared tables with "001" in columns 1-3 (J-52: the paying account's bank).
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <span>
#include <string_view>
#include <vector>

namespace kf::remittance::brasil240 {

// One row of the segment choice: the segments of each item of a batch of
// that modality, and whether the batch is of boletos (its trailer's 60-65).
struct Modalidade {
    std::string_view codigo;
    std::span<const Segmento> segmentos;
    bool boleto = false;
};
// The row of a modality ("1" and "01" alike); nullptr for one outside the choice.
const Modalidade* modalidade(const QString& modalidade);

// Segment A's clearing-house code of the item.
QString camaraCompensacao(const ItemRemessa& item);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void segmentJ52(QByteArray& out, const Detalhe& d);
void segmentN(QByteArray& out, const Detalhe& d);
void segmentO(QByteArray& out, const Detalhe& d);
void segmentW(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

// Every record table of this layout, for the width check of the tests.
std::vector<const fixedwidth::Layout*> layouts();

// The records for the shared batch writer.
const RegistrosLotes& registros();

} // namespace kf::remittance::brasil240
