// Records of Itaú's CNAB 240 payment remittance (bank 341): file header,
// batch header, segments A (three forms of the favoured account), B (its
// address form and its tax form), J, J-52 (drawer or PIX QR code), N (one
// form per tax), O, the batch trailer (by the batch's kind) and the file
// trailer, each a field table (itau_records.cpp) covering 240 columns. The
// segments of an item come from one table of modalities, compared exactly
// with the batch's code: "1" or "001" are no modality of this layout.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace kf::remittance::itau {

// Every record table, for the width check of the tests.
std::vector<const fixedwidth::Layout*> layouts();

// What an item of a modality writes, and so how its batch trailer looks.
enum class Forma {
    AB,       // A, B
    ABJPix,   // A, B, J, J-52 with the PIX QR code (modality 47)
    O,        // O (bills by typeable line)
    N,        // N and B's tax form
    JBoleto,  // J, J-52 with the drawer, B (boletos)
    Nenhuma,  // a code of no row: no record
};
// The modality's form, by the exact code.
Forma forma(const QString& modalidade);
// The detail records an item of that modality gives.
int registrosDoItem(const ItemRemessa& item);

// The item's amounts as the records write them (cents).
struct ValoresItau {
    qint64 G = 0; // VALOR_BRUTO
    qint64 A = 0; // additions
    qint64 D = 0; // deductions
    qint64 V = 0; // written value: G for A+B forms, G - A + D otherwise
};
ValoresItau valores(const ItemRemessa& item, Forma forma, const QDate& dataPagamento, const QDate& hoje);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentBTributo(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void segmentJ52(QByteArray& out, const Detalhe& d);
void segmentN(QByteArray& out, const Detalhe& d);
void segmentO(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

std::span<const Segmento> segmentosDoLote(const Lote& lote);
// The record tables an item's data reach: the file and batch headers and the
// segments of its modality (for the check of numeric columns).
std::vector<const fixedwidth::Layout*> layoutsDoItem(const ItemRemessa& item);
// What an item adds to its batch trailer: V to the total, A of a tax item to
// the first sum, D of a modality 25 item to the second.
ValorNoLote valorNoLote(const Detalhe& d);

const RegistrosLotes& registros();

} // namespace kf::remittance::itau
