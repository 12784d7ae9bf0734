// Text rules, bar-code checks and pre-check messages shared by every CNAB 240
// generator (the generic one, and each bank's): one definition, so that the
// banks cut, upper-case and strip accents alike and log an item that the file
// would not carry with the same words.
//
// "upper" turns only a-z into A-Z, as the layouts' upper-casing does before
// accents are removed; "plain" is RemoveAcentos.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/remittance_data.h"

#include <QString>

#include <functional>
#include <vector>

namespace kf::remittance::cnab240 {

// a-z to A-Z only.
QString upper(QString s);
QString plain(const QString& s);
// Cut to n, upper, plain.
QString upperPlain(const QString& s, int n);
// Plain, cut to n, upper.
QString plainUpper(const QString& s, int n);
// The character at i as text (empty past the end).
QString charAt(const QString& s, int i);
// "1" for a natural person ("F"), otherwise "2".
QString pessoa(const QString& tipo);
// "02" read as a number: "2"; text that is no number comes back trimmed.
QString comoNumero(const QString& s);
// num / den rounded to the nearest integer, halves away from zero.
qint64 roundHalfAway(qint64 num, qint64 den);
bool vazio(const QString& s);

// The modality 18 share: item value / gross revenue × 10000, halves to even.
// Precondition: receitaBruta != 0.
qint64 percentualReceitaBruta(qint64 valor, qint64 receitaBruta);

// A boleto's bar code as its stored parts give it: the favoured bank (3
// digits), "9", the general digit (its first character; an empty one gives
// "0" or nothing, as the layout says), the due-date factor (4), the
// document value in cents (10) and the free field (plain, upper, 25, never
// cut): 44 characters when every part fits.
QString codigoBarrasDasPartes(const ItemRemessa& item, bool digitoVazioComoZero);

// 44 digits whose general digit (position 5) is right.
bool codigoBarrasValido(const QString& codigo);

// Numeric fields of the given record tables that are written as their
// column holds it (colunaNumerica of cnab240_records.h names those columns):
// a column with anything but digits would put those characters into a
// numeric field (or, stripped, another number), so it is refused naming the
// field. Each field once per item, in record order.
void verificaCamposNumericos(const std::vector<const fixedwidth::Layout*>& layouts, const ItemRemessa& item,
                             const ContaPagadora& conta, const std::function<void(const QString&)>& falha);

// The pre-check messages of an item the file would not carry as it is.
QString mensagemModalidadeSemRegistro(const ItemRemessa& item);
QString mensagemFinalidadeVazia(const ItemRemessa& item);
QString mensagemReceitaBrutaZero(const ItemRemessa& item);
QString mensagemCodigoBarrasInvalido(const ItemRemessa& item);
QString mensagemValorNegativo(const ItemRemessa& item);
QString mensagemValorDocumentoNegativo(const ItemRemessa& item);

} // namespace kf::remittance::cnab240
