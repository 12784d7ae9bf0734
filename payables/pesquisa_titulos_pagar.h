// The search of the payable-title list as data: the fourteen search fields
// (caption, parameter, how the typed content converts), their operators, the
// situation table (which optional conditions each combination of "Abertos",
// "Liquidados" and "Vencidos" switches on) and the preparation and
// conversion of the content. Nothing here touches a window or the database.
//
// A field's condition is "CRITERIO-" + its position in the field list, two
// digits, as the list's SQL names it.
//
// Decisions a reader might question:
// - Content that does not convert (a key or value that is no number, a date
//   not in dd/mm/yyyy) is refused with "Conteúdo inválido para o campo
//   <caption>!" before the list is touched, instead of a conversion error
//   raised while it opens.
// - The operators of the text fields and their LIKE translation are the
//   receivable list's; only the field table differs.
#pragma once

#include "receivables/pesquisa_titulos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

namespace kf::payables {

using receivables::Caixa;

enum class ConversaoPagar { Texto, Numero, Data };

struct CampoPesquisaPagar {
    const char* entrada;   // the entry of ComboBox1
    const char* parametro; // the query parameter the content goes to
    ConversaoPagar conversao;
};

std::span<const CampoPesquisaPagar> camposPesquisaPagar();
QString blocoDoCampoPagar(int indice);
// "=,<,<=,>,>=,<>" for the key, the dates and the value; the text operators
// first for the others.
QStringList operadoresDoCampoPagar(int indice);
// What replaces "=" in the field's lines: LIKE for the text operators.
QString operadorSQLPagar(const QString& operador);
// The operator captions a search may use (anything else is refused).
bool operadorConhecido(const QString& operador);

// Cased as chosen, trimmed, then wrapped in "%" as the operator asks.
QString preparaConteudo(const QString& texto, Caixa caixa, const QString& operador);
// The parameter's value of a prepared content; throws kf::Error with
// "Conteúdo inválido para o campo <caption>!" when it does not convert.
QVariant converteConteudo(int indice, const QString& preparado);

// The situation conditions for the three boxes.
QStringList blocosDaSituacaoPagar(bool aberto, bool liquidado, bool vencido);
// All 23 optional conditions, for switching them off before a search.
QStringList todosOsBlocosPagar();

// Checking "PagFor" checks "Abertos" and "Vencidos" and unchecks
// "Liquidados" (clicking "Liquidados" unchecks "PagFor").
struct Situacao {
    bool aberto, liquidado, vencido, pagfor;
};
Situacao clicaPagFor(Situacao s);

// The list's text colour of a row (selected cell white, overdue open red,
// open blue, settled the grid's own).
enum class CorLinha { Padrao, Branca, Vermelha, Azul };
CorLinha corDaLinha(bool selecionada, bool liquidado, const QDate& vencimento, const QDate& hoje);

} // namespace kf::payables
