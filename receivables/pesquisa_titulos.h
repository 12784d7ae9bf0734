// The search of the receivable-title list as data: the search fields (their
// block, parameter, conversion and operators), the situation rows (which
// optional blocks each combination of "Abertos", "Liquidados" and "Vencidos"
// switches on) and the preparation of the search text. The list window reads
// these tables; nothing here touches a window or the database.
//
// A field's block is "CRITERIO-" + its position in the field list, two
// digits, as the list's designed SQL names them: the position is the field's
// identity there, so the table keeps the designed order.
#pragma once

#include "core/routines/pesquisa_lista.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

namespace kf::receivables {

enum class Conversao {
    Texto,       // the prepared text
    Numero,      // a number; a text that is none raises the conversion error
    NumeroOuZero, // a number; 0 when the text is none
    Data,        // dd/mm/yyyy; anything else raises the conversion error
    Periodo,     // the two date edits, not the text
};

enum class Operadores {
    TextoERelacionais, // "Contendo", "Iniciado", "Finalizado" and the relational ones
    Relacionais,       // "=", "<", "<=", ">", ">=", "<>"
    Entre,             // "Entre" alone
};

struct CampoPesquisa {
    const char* entrada;   // the entry of ComboBox1
    const char* parametro; // the query parameter the text goes to (empty for the period)
    Conversao conversao;
};

// The search fields in the order of ComboBox1.
std::span<const CampoPesquisa> camposPesquisa();
// The index of "Data Vencimento (Período)".
int indicePeriodo();
// The index of "Boleto Gerado".
int indiceBoletoGerado();
// The block of a field: "CRITERIO-" + two digits.
QString blocoDoCampo(int indice);

// The operators a field offers, in order.
QStringList operadoresDoCampo(int indice);
bool operadorDeTexto(const QString& operador);
// What replaces "==" for an operator: LIKE for the text operators, else itself.
QString operadorSQL(const QString& operador);

using kf::Caixa;

// The text as the parameter takes it: for "Boleto Gerado" trimmed as typed,
// else cased as chosen and trimmed; then wrapped in "%" for the text operators.
QString preparaTexto(int indice, const QString& texto, Caixa caixa, const QString& operador);
// The parameter's value of a prepared text by the field's conversion.
QVariant converteTexto(int indice, const QString& preparado);

// "Boleto Gerado" only: "sim" in any case becomes "Sim", "não"/"nao" "Não".
QString normalizaBoletoGerado(const QString& texto);

// The situation blocks for ABERTO, LIQUIDADO and VENCIDO ("S"/"N").
QStringList blocosDaSituacao(bool aberto, bool liquidado, bool vencido);
// Every situation block and every field block, for switching them all off.
QStringList todosOsBlocos();

// The colours of a grid row: black by default and for a settled title, red
// for an open one due before the client's date, blue for the other open
// ones; a selected row is white on navy.
struct CoresDaLinha {
    QColor texto;
    QColor fundo; // invalid: the grid's own
};
CoresDaLinha coresDaLinha(bool liquidado, const QDate& vencimento, const QDate& hoje, bool selecionada);

// The "Gerado" cell offers the inconsistency window's button: GERADO "Não"
// with inconsistencies recorded.
bool botaoGerado(const QString& gerado, int inconsistencias);

} // namespace kf::receivables
