// The rules every place that gives a bank instruction to a receivable title
// follows: the catalogue row with the user's permission, the permission
// messages, the complement kinds and their checks, and the amounts written
// as complements.
//
// Decisions a reader might question:
// - Amounts are integer cents; a proposal read from the database is taken
//   exactly (ten-thousandths) before Truncar rounds it at the third decimal.
// - Every amount the windows propose as a complement is written the one way a
//   typed "N" complement reads: two decimals, decimal comma, no thousands
//   separator ("1234,56"), so the closing check of a goods return can add up
//   every complement the window wrote; one it cannot read is named.
// - A "D" complement must be a real dd/mm/yyyy date (31/02/2025 is refused);
//   it is handed to the database as a date.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kf::receivables {

// One row of KEPRA_FIN.INSTRUCAO_COBRANCA with PERMISSAO_USUARIO for the
// connected user.
struct InstrucaoCobranca {
    qint64 codigo = 0;
    QString descricao;
    QString campoModificacao; // "I" changes the charge species; "L", "T" lock title fields
    int complemento = 0;      // 1: the instruction carries a complement
    QString tipoComplemento;  // "D", "C", "N", "V"
    int geraRemessa = 0;
    int atualizaTitulo = 0;
    int visivelTituloReceber = 0;
    int necessitaAprovacao = 0;
    bool permitida = false;
};

// The catalogue row of the code; nullopt when none (or, with
// somenteVisiveis, when it is not offered for receivable titles).
std::optional<InstrucaoCobranca> LeInstrucaoCobranca(qint64 codigo, bool somenteVisiveis = false);

// "Operação não permitida! Usuário: "<user>", não tem permissão na instrução
// de cobrança: "<description>".  Por favor, verifique"
QString MensagemPermissao(const QString& usuario, const QString& descricao);
// The deletion variant, without the description, ending "verifique!".
QString MensagemPermissaoExclusao(const QString& usuario);
// Shows the permission message (information) and stops silently.
[[noreturn]] void RecusaPermissao(const InstrucaoCobranca& instrucao);

// How the complement edit is set for a new row of an instruction.
struct RegraComplemento {
    bool habilitado = false;   // enabled (window colour) or disabled (menu colour)
    bool somenteLeitura = false;
    QString mascara;           // "99/99/0000" for "D", empty otherwise
    std::optional<QString> texto; // a fixed complement ("."), or keep what is typed
};
RegraComplemento RegraDoComplemento(const InstrucaoCobranca& instrucao);

// The complement checks when a dialog is confirmed. Empty when accepted,
// else the message. "N" that is not a number raises the conversion error.
QString ValidaComplemento(const QString& tipoComplemento, const QString& texto);
// A "D" complement as a date (invalid when it is not one).
QDate DataDoComplemento(const QString& texto);

// An amount typed or written as a complement: "1234,56", "1.234,56",
// "1234.56", "-1"; cents, nullopt when it is not one (at most two decimals).
std::optional<qint64> CentavosDoComplemento(const QString& texto);
// Cents as a complement: "1234,56".
QString ComplementoDeCentavos(qint64 centavos);

// A decimal read exactly into ten-thousandths ("1.2349" -> 12349); nullopt
// when the text is not a plain decimal with at most four places.
std::optional<qint64> DecimosMilesimos(const QString& texto);
// Truncar: the cents of the value, raised by one when the third decimal is 5
// or more (1.234 -> 123, 1.235 -> 124, 1.2349 -> 123, 2.999 -> 300).
qint64 Truncar(qint64 decimosMilesimos);

} // namespace kf::receivables
