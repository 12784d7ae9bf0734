// Records of Safra's 400-column payment remittance (bank 422, layout name
// "CNAB 400"): the header "0", one detail "1" per item in one of three forms
// chosen by the modality (account transfer, cheque, boleto) and the trailer
// "9", each a field table covering 400 columns (safra_records.cpp). No
// batches: the shared writer of files without batches numbers the records.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>

#include <vector>

namespace kf::remittance::safra {

std::vector<const fixedwidth::Layout*> layouts();

// The detail's form, by whether the modality code occurs in the layout's
// texts: 1 in "CC, DOC, TED", 2 in "CHQ", 3 otherwise (an empty code too).
enum class Forma { Transferencia = 1, Cheque = 2, Boleto = 3 };
Forma forma(const QString& modalidade);

struct ValoresSafra {
    qint64 G = 0, A = 0, D = 0;
    qint64 escrito = 0; // columns 127-139: G for a code in "CC, DOC, TED, CHQ", else V = G - A + D
};
ValoresSafra valores(const ItemRemessa& item, const QDate& dataPagamento, const QDate& hoje);

// The largest amount a 13-column field holds, in cents.
inline constexpr qint64 kMaximo13 = 9'999'999'999'999;

void cabecalho(QByteArray& out, const ArquivoEmEscrita& a);
bool detalhe(QByteArray& out, const ItemEmEscrita& r);
// What a detail adds to the trailer's sums: a boleto's (form 3) A and D.
std::array<qint64, 2> somas(const ItemEmEscrita& r);
void trailer(QByteArray& out, const TrailerItens& t);

const RegistrosItens& registros();

} // namespace kf::remittance::safra
