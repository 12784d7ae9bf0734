// Records of the generic CNAB 240 payment remittance file: file header, batch
// header, segments A, B, J, J-52, N (per tax modality), O, W, batch trailer
// and file trailer. Each record is a field table (cnab240_records.cpp) that
// covers 240 columns exactly; the writers below fill one record of the
// current batch and item and end it with CR LF.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace kf::remittance::cnab240 {

// Every record table of the file, for the width check of the tests.
std::vector<const fixedwidth::Layout*> layouts();

// The modalities this layout knows, once: which segments an item of the
// modality writes, the group that decides the batch header's layout
// version and its "forma de lançamento", and whether segment A writes the
// kind of account (savings "PP" or checking "CC").
enum class Segmentos { AB, JJ52, O, N, Nenhum };
enum class Grupo { Credito, Boleto, Tributo };
struct Modalidade {
    std::string_view codigo; // two digits
    Segmentos segmentos;
    Grupo grupo;
    bool tipoDeConta = false;
};
// The modality's row (nullptr for a modality this layout does not know).
const Modalidade* modalidade(const QString& modalidadeNormalizada);
Segmentos segmentosDaModalidade(const QString& modalidadeNormalizada);

// The item's additions and discounts (cents), as segments B and J carry them.
struct ValoresItem {
    qint64 valor = 0;     // VALOR_BRUTO
    qint64 acrescimos = 0;
    qint64 descontos = 0; // ABATIMENTO included
};
// today: the local date of the run (discount per day counts from it).
ValoresItem valoresDoItem(const ItemRemessa& item, const PagamentoEnviado& pagamento, const QDate& today);

// The segment J bar code (44 characters when its parts fit). With no stored
// document value it is rebuilt from the due date the layout names (this
// layout's is DATA_VENCIMENTO_ORIGINAL), whose factor must then be
// computable (a valid date after 07/10/1997, whose factor 0 counts as no
// factor): otherwise an empty text.
QString codigoBarrasSegmentoJ(const ItemRemessa& item, const QDate& vencimento);


// Layout version of a batch header (columns 14-16).
QString versaoLeiauteLote(const QString& modalidade, const ContaPagadora& conta, const QString& pagamentoFgtsUltimoItem);

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a);
void batchHeader(QByteArray& out, const CabecalhoLote& c);
// Columns 1-132 of segment N, the same in every tax modality: the item, the
// taxpayer's name, the payment and the tribute.
using fixedwidth::Field;
inline constexpr std::array<Field, 15> kSegmentNAte132 = {{
    {1, 3, fixedwidth::Kind::Numeric, "CODIGO_BANCO"},
    {4, 4, fixedwidth::Kind::Numeric, "NUMERO_LOTE"},
    {8, 1, fixedwidth::Kind::Constant, "tipo de registro", "3"},
    {9, 5, fixedwidth::Kind::Numeric, "registro no lote"},
    {14, 1, fixedwidth::Kind::Constant, "segmento", "N"},
    {15, 1, fixedwidth::Kind::Constant, "tipo de movimento", "0"},
    {16, 2, fixedwidth::Kind::Constant, "instrução", "00"},
    {18, 20, fixedwidth::Kind::Alpha, "TIPO + SEQUENCIAL_ITEM_PAGAMENTO"},
    {38, 20, fixedwidth::Kind::Blank, ""},
    {58, 30, fixedwidth::Kind::Alpha, "NOME_CONTRIBUINTE", {}, fixedwidth::Fit::Cut},
    {88, 8, fixedwidth::Kind::Date, "DATA_PAGAMENTO"},
    {96, 15, fixedwidth::Kind::Amount, "VALOR_BRUTO"},
    {111, 6, fixedwidth::Kind::Alpha, "CODIGO_RECEITA_TRIBUTO", {}, fixedwidth::Fit::Cut},
    {117, 2, fixedwidth::Kind::Numeric, "TIPO_CONTRIBUINTE", {}, fixedwidth::Fit::Cut},
    {119, 14, fixedwidth::Kind::Numeric, "ID_CONTRIBUINTE", {}, fixedwidth::Fit::Cut},
}};
// Writes columns 1-132 of segment N (`banco` in columns 1-3).
fixedwidth::RecordWriter segmentNAte132(const fixedwidth::Layout& layout, QByteArray& out, const Detalhe& d,
                                        QStringView banco);

// Records other layouts print field for field alike, their columns 1-3
// (the bank) given by the caller; `codigoBarras` fills segment J's 18-61.
void segmentJ(QByteArray& out, const Detalhe& d, QStringView banco, const QString& codigoBarras);
void segmentJ52(QByteArray& out, const Detalhe& d, QStringView banco);
void segmentN(QByteArray& out, const Detalhe& d, QStringView banco); // modalities 16, 17 and 18
void segmentO(QByteArray& out, const Detalhe& d, QStringView banco);
void batchTrailer(QByteArray& out, const TrailerLote& t, QStringView banco);
void fileTrailer(QByteArray& out, const TrailerArquivo& t, QStringView banco);
const fixedwidth::Layout& layoutSegmentJ();
const fixedwidth::Layout& layoutSegmentJ52();
const fixedwidth::Layout& layoutSegmentN(const QString& modalidade); // 16, 17 or 18
const fixedwidth::Layout& layoutSegmentO();

void segmentA(QByteArray& out, const Detalhe& d);
void segmentB(QByteArray& out, const Detalhe& d);
void segmentJ(QByteArray& out, const Detalhe& d);
void segmentJ52(QByteArray& out, const Detalhe& d);
void segmentN(QByteArray& out, const Detalhe& d); // the layout of the batch's tax modality
void segmentO(QByteArray& out, const Detalhe& d);
void segmentW(QByteArray& out, const Detalhe& d);
void batchTrailer(QByteArray& out, const TrailerLote& t);
void fileTrailer(QByteArray& out, const TrailerArquivo& t);

// The segments of each item of a batch, by the batch's modality.
std::span<const Segmento> segmentosDoLote(const Lote& lote);

// The record tables an item's data reach: the file and batch headers and the
// segments the item's modality writes for it.
std::vector<const fixedwidth::Layout*> layoutsDoItem(const ItemRemessa& item);

// The layout's records for the shared batch writer.
const RegistrosLotes& registros();

// Numeric fields that the records write as their column holds it (no digit
// extraction): the column of the item or of the paying account behind a
// field of that source name; nullptr for any other field.
const QString* colunaNumerica(std::string_view fonte, const ItemRemessa& item, const ContaPagadora& conta);

} // namespace kf::remittance::cnab240
