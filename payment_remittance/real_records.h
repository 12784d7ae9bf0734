// Records of the Real CNAB 240 payment remittance (bank 356): file header,
// batch header, segments A and B (credits, transfers), J (boletos), N (taxes
// without bar code, by modality), O and W (bills by bar code, FGTS), the
// batch trailer and the file trailer, each a field table (real_records.cpp)
// covering 240 columns. The value fields and the batch total carry the
// document value V = G - A + D; ValorTotalGerado takes G.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/valores_titulo.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace kf::remittance::real {

std::vector<const fixedwidth::Layout*> layouts();

// Batch header version (columns 14-16): "010" for 11, 16-20 and 22-27,
// "030" for every other code.
QString versaoLote(const QString& modalidade);
// Modality 19 has no tax columns of its own in this layout: no record.
bool temRegistro(const QString& modalidade);

struct ValoresReal {
    AcrescimosDescontos ad;
    qint64 G = 0; // VALOR_BRUTO
    qint64 V = 0; // G - A + D
};
ValoresReal valores(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void segmentN(QByteArray& out, const Detalhe& d);
void segmentO(QByteArray& out, const Detalhe& d);
void segmentW(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

// The header and trailer writers, given the tables: Santander's records
// carry the same fields under the same names (its own columns 18-102 by
// `empresa`).
using Empresa = void (*)(fixedwidth::RecordWriter& w, const ContaPagadora& c);
void cabecalhoArquivo(const fixedwidth::Layout& layout, QByteArray& out, const ArquivoEmEscrita& a, Empresa empresa);
void cabecalhoLote(const fixedwidth::Layout& layout, QByteArray& out, const CabecalhoLote& c, const QString& versao,
                   Empresa empresa);
void trailerLote(const fixedwidth::Layout& layout, QByteArray& out, const TrailerLote& t);
void trailerArquivo(const fixedwidth::Layout& layout, QByteArray& out, const TrailerArquivo& t);

std::span<const Segmento> segmentosDoLote(const Lote& lote);
std::vector<const fixedwidth::Layout*> layoutsDoItem(const ItemRemessa& item);
ValorNoLote valorNoLote(const Detalhe& d);
const RegistrosLotes& registros();

} // namespace kf::remittance::real
