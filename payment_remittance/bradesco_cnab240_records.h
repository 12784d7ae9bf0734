// Records of the Bradesco CNAB 240 payment remittance: file header, batch
// header, segments A and B (with their PIX forms), J and J-52 (boletos, and
// the PIX payments), N (per tax modality), O and W, the trailers. Each
// record is a field table (bradesco_cnab240_records.cpp) covering 240
// columns exactly; where Bradesco prints a record field for field as the
// generic CNAB 240 (J, J-52 of boletos, O, N of 16/17/18, the trailers) or
// as Banco do Brasil (W, N of 21 and 22-24), the shared table is written
// with "237" in columns 1-3.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <span>
#include <string_view>
#include <vector>

namespace kf::remittance::bradesco240 {

// One row of the modalities table: the batch header's layout version, the
// segments of each item, segment A's clearing-house code (`camara`, for
// every supplier bank or only for one other than 237; else "000"), where
// segment A writes the item's DOC purpose, whether it writes the kind of
// account, and whether the item is a PIX payment (and by QR code).
enum class Finalidade { Nenhuma, Doc, Ted }; // Doc: 218-219; Ted: 220-224
struct Modalidade {
    std::string_view codigo;
    std::string_view versao;
    std::span<const Segmento> segmentos;
    std::string_view camara = "000";
    bool camaraSoOutroBanco = false;
    Finalidade finalidade = Finalidade::Nenhuma;
    bool tipoDeConta = false;
    bool pix = false;
    bool qrcode = false;
};
// The row of a modality ("1" and "01" alike); nullptr for one Bradesco does not write.
const Modalidade* modalidade(const QString& modalidade);

// Segment A's clearing-house code for the item in a batch of that modality.
std::string_view camaraCompensacao(const Modalidade& m, const ItemRemessa& item);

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

} // namespace kf::remittance::bradesco240
