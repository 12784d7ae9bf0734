// Records of the generic CNAB 240 payment remittance file: file header, batch
// header, segments A, B, J, J-52, N (per tax modality), O, W, batch trailer
// and file trailer. Each record is a field table (cnab240_records.cpp) that
// covers 240 columns exactly; the writers below fill one record of the
// current batch and item and end it with CR LF.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QDateTime>

#include <vector>

namespace kf::remittance::cnab240 {

// Every record table of the file, for the width check of the tests.
std::vector<const fixedwidth::Layout*> layouts();

// The item's additions and discounts (cents), as segments B and J carry them.
struct ValoresItem {
    qint64 valor = 0;     // VALOR_BRUTO
    qint64 acrescimos = 0;
    qint64 descontos = 0; // ABATIMENTO included
};
// today: the local date of the run (discount per day counts from it).
ValoresItem valoresDoItem(const ItemRemessa& item, const PagamentoEnviado& pagamento, const QDate& today);

// The segment J bar code (44 characters when its parts fit). With no stored
// document value it is rebuilt from the due date, whose factor must then be
// computable (a valid date after 07/10/1997, whose factor 0 counts as no
// factor): otherwise an empty text.
QString codigoBarrasSegmentoJ(const ItemRemessa& item);

// The modality 18 share: item value / gross revenue × 10000, halves to even.
// Precondition: receitaBruta != 0.
qint64 percentualReceitaBruta(qint64 valor, qint64 receitaBruta);

// Layout version of a batch header (columns 14-16).
QString versaoLeiauteLote(const QString& modalidade, const ContaPagadora& conta, const QString& pagamentoFgtsUltimoItem);

void fileHeader(QByteArray& out, const ContaPagadora& conta, const PagamentoEnviado& pagamento, const QDateTime& now);
void batchHeader(QByteArray& out, const ContaPagadora& conta, const Lote& lote, const QString& versaoLeiaute);
void segmentA(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item,
              const PagamentoEnviado& pagamento, const ValoresItem& valores);
void segmentB(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item,
              const ValoresItem& valores);
void segmentJ(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item,
              const PagamentoEnviado& pagamento, const ValoresItem& valores);
void segmentJ52(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item);
void segmentN(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item,
              const PagamentoEnviado& pagamento);
void segmentO(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registro, const ItemRemessa& item);
void segmentW(QByteArray& out, const PagamentoEnviado& pagamento, const Lote& lote, int registro,
              const ItemRemessa& item);
void batchTrailer(QByteArray& out, const ContaPagadora& conta, const Lote& lote, int registrosLote, qint64 totalLote);
void fileTrailer(QByteArray& out, const ContaPagadora& conta, const QString& qtdeLotes, int qtdeRegistros);

// Which segments a batch modality writes.
enum class Segmentos { AB, JJ52, O, N, Nenhum };
Segmentos segmentosDaModalidade(const QString& modalidadeNormalizada);

} // namespace kf::remittance::cnab240
