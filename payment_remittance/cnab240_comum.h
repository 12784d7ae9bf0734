// What every CNAB 240 payment remittance shares, written once: the text
// steps of the record tables (upper, plain and their two orders), the
// columns every detail segment begins with, the record tables that two
// banks print field for field alike (segment W, the tax parts of segment N
// for modalities 21 and 22-24), and the item checks that keep out of the
// file what a bank would reject or what would be marked sent without a
// record (no record for the modality, no DOC purpose, modality 18 without
// gross revenue, a boleto bar code that is not 44 digits with its right
// general digit, negative amounts, a numeric column written as stored that
// holds other characters).
//
// Decisions a reader might question:
// - "upper" turns only a-z into A-Z, before or after RemoveAcentos as each
//   field's row says: where it comes first, an accented small letter stays
//   small ("INDuSTRIA"), as the layouts print it.
// - A shared table's columns 1-3 (the bank) are given by the caller: one
//   table serves banks whose records differ only there.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "core/util/string_utils.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kf::remittance::cnab240 {

// a-z to A-Z only.
QString upper(QString s);
// RemoveAcentos: one character for one.
QString plain(const QString& s);
// First n, upper, plain.
QString upperPlain(const QString& s, int n);
// Plain, first n, upper.
QString plainUpper(const QString& s, int n);
// The same steps for one character, for writers that map a value into a
// buffer of their own instead of a new text (every step maps one character
// to one, so mapping the first n characters gives the same text).
inline QChar upper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
// ASCII other than the quotes is its own plain character.
inline QChar plain(QChar c) { return c.unicode() < 0x80 && c != u'"' && c != u'\'' ? c : RemoveAcento(c); }
inline QChar upperPlain(QChar c) { return plain(upper(c)); }
inline QChar plainUpper(QChar c) { return upper(plain(c)); }
// Character i (0-based), or empty.
QString charAt(const QString& s, int i);
// "1" for a natural person ("F"), "2" for anything else, empty included.
QString pessoa(const QString& tipo);
// "02" read as a number: "2"; a text that is no number comes back trimmed.
QString comoNumero(const QString& s);
// The item's own number: its kind and key ("D501", "T505").
QString referencia(const ItemRemessa& item);
// num / den rounded to the nearest integer, halves away from zero.
qint64 roundHalfAway(qint64 num, qint64 den);
bool vazio(const QString& s);
// The code is one of these, compared exactly ("1" is not "01").
bool umDe(const QString& codigo, std::initializer_list<const char*> codigos);

// The modality 18 share: item value / gross revenue × 10000, halves to even.
// Precondition: receitaBruta != 0.
qint64 percentualReceitaBruta(qint64 valor, qint64 receitaBruta);

// A detail record's leading columns: the batch number and the record's
// number in the batch, after the bank (when the table's bank is no constant,
// the caller gives it).
fixedwidth::RecordWriter detalhe(const fixedwidth::Layout& layout, QByteArray& out, const Detalhe& d);
fixedwidth::RecordWriter detalhe(const fixedwidth::Layout& layout, QByteArray& out, const Detalhe& d, QStringView banco);

// A boleto's bar code as its stored parts give it: the favoured bank (3
// digits), "9", the general digit (its first character; an empty one gives
// "0" or nothing, as the layout says), the due-date factor (4), the
// document value in cents (10) and the free field (plain, upper, 25, never
// cut): 44 characters when every part fits.
QString codigoBarrasDasPartes(const ItemRemessa& item, bool digitoVazioComoZero);

// True for 44 digits whose general digit (position 5) is right.
bool codigoBarrasValido(const QString& codigo);

// The item checks shared by the CNAB 240 generators; each failure is one
// call of `falha` with its message.
using Falha = std::function<void(const QString&)>;
// An item the file would carry no record of: a modality without segments in
// this layout (temRegistro false), or no DOC purpose (it is in no batch).
void verificaRegistroDoItem(const ItemRemessa& item, bool temRegistro, const Falha& falha);
// Modality 18 needs the gross revenue the share divides by.
void verificaReceitaBruta(const ItemRemessa& item, const Falha& falha);
// The bar code of a boleto's segment J (modalities 30 and 31): stored (with
// VALOR_DOCUMENTO) or rebuilt from `vencimento`, whose factor must exist.
void verificaCodigoBarrasJ(const ItemRemessa& item, const QDate& vencimento, const Falha& falha);
// The amounts the item's records carry may not be negative; a segment J's
// document value (when given) neither.
void verificaValores(const ItemRemessa& item, const std::vector<qint64>& valores, const qint64* valorDocumento,
                     const Falha& falha);
// verificaValores over every amount a Bradesco or Banco do Brasil CNAB 240
// record writes (valoresDoItem's value, additions and deductions, abatement,
// late charges, other entities, gross revenue); with comDocumento, also the
// segment J's document value.
void verificaValoresDoItem(const ItemRemessa& item, const PagamentoEnviado& pagamento, const QDate& hoje,
                           bool comDocumento, const Falha& falha);
// The title number's first 10 characters without their first "-" and then
// their first "/".
QString numeroTitulo10(const ItemRemessa& item);
// Modality 01 with document type 01 or 03: the title number (first 10,
// without its first "-" and then its first "/") must read as a number.
void verificaNumeroTitulo01(const ItemRemessa& item, const Falha& falha);
// Numeric fields of the given record tables that are written as their
// column holds it (colunaNumerica of cnab240_records.h names those columns):
// a column with anything but digits would put those characters into a
// numeric field (or, stripped, another number), so it is refused naming the
// field. Each field once per item, in record order.
void verificaCamposNumericos(const std::vector<const fixedwidth::Layout*>& layouts, const ItemRemessa& item,
                             const ContaPagadora& conta, const Falha& falha);

// The messages of an item the file would carry no record of (a modality
// without segments, no DOC purpose) and of a boleto bar code that is not 44
// digits with its right general digit, for the banks whose checks are
// shaped otherwise than verificaRegistroDoItem.
QString mensagemModalidadeSemRegistro(const ItemRemessa& item);
QString mensagemFinalidadeVazia(const ItemRemessa& item);
QString mensagemCodigoBarrasInvalido(const ItemRemessa& item);

// Modality 31: the boleto's key (NOSSO_NUMERO at bank 237, else CAMPO_LIVRE),
// its bar-code digit, index and due-date factor must be filled.
void verificaLinhaDigitavel31(const ItemRemessa& item, const Falha& falha);

// Tables two banks print alike. Segment W (the FGTS complement after a
// segment O), columns 1-3 the caller's bank.
const fixedwidth::Layout& layoutSegmentoW();
void segmentoW(QByteArray& out, const Detalhe& d, QStringView banco);

// The tax parts of segment N (columns 133-230) of modality 21 and of
// modalities 22, 23 and 24, joined by each bank to its columns 1-132.
using fixedwidth::Field;
inline constexpr std::array<Field, 9> kTributo21 = {{
    {133, 8, fixedwidth::Kind::Numeric, "INSCRICAO_ESTADUAL_TRIBUTO", {}, fixedwidth::Fit::Cut},
    {141, 16, fixedwidth::Kind::Numeric, "NUMERO_TITULO", {}, fixedwidth::Fit::Cut},
    {157, 15, fixedwidth::Kind::Amount, "VALOR_BRUTO"},
    {172, 15, fixedwidth::Kind::Constant, "zeros", "000000000000000"},
    {187, 15, fixedwidth::Kind::Amount, "VALOR_MORA"},
    {202, 15, fixedwidth::Kind::Amount, "MULTA"},
    {217, 8, fixedwidth::Kind::Date, "DATA_VENCIMENTO_SEM_FORMATO"},
    {225, 6, fixedwidth::Kind::Numeric, "EXERCICIO", {}, fixedwidth::Fit::Cut},
    {231, 10, fixedwidth::Kind::Blank, ""},
}};
inline constexpr std::array<Field, 11> kTributo22 = {{
    {133, 2, fixedwidth::Kind::Numeric, "MODALIDADE_PAGAMENTO", {}, fixedwidth::Fit::Cut},
    {135, 8, fixedwidth::Kind::Date, "DATA_VENCIMENTO_SEM_FORMATO"},
    {143, 12, fixedwidth::Kind::Numeric, "INSCRICAO_ESTADUAL_TRIBUTO", {}, fixedwidth::Fit::Cut},
    {155, 13, fixedwidth::Kind::Numeric, "CODIGO_DIVIDA_ATIVA", {}, fixedwidth::Fit::Cut},
    {168, 6, fixedwidth::Kind::Numeric, "EXERCICIO", {}, fixedwidth::Fit::Cut},
    {174, 13, fixedwidth::Kind::Numeric, "NUMERO_PARCELA_NOTIFICACAO", {}, fixedwidth::Fit::Cut},
    {187, 15, fixedwidth::Kind::Amount, "VALOR_BRUTO"},
    {202, 14, fixedwidth::Kind::Amount, "VALOR_MORA + VALOR_OUTRAS_ENTIDADES"},
    {216, 14, fixedwidth::Kind::Amount, "MULTA"},
    {230, 1, fixedwidth::Kind::Blank, ""},
    {231, 10, fixedwidth::Kind::Blank, ""},
}};
// Writes the tax part of modality 21, or of 22-24 (`modalidade` the batch's).
void escreveTributo21(fixedwidth::RecordWriter& w, const ItemRemessa& item);
void escreveTributo22(fixedwidth::RecordWriter& w, const ItemRemessa& item, const QString& modalidade);

// The detail records one item gives in a batch of its own modality, as the
// batch writer writes them (the run's count per batch).
int registrosDoItem(const RegistrosLotes& registros, const ItemRemessa& item);

} // namespace kf::remittance::cnab240
