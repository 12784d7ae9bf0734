// What the title lists' one-field search has in common, whatever the list:
// the situation table's shape and its lookup, the field blocks
// ("CRITERIO-" + two digits), the operator lists and their LIKE
// translation, the "%" wrapping of the content, the reading of a typed
// number, the operator put in place of a block's "==" and the binding of a
// converted content to its parameter. Each list keeps its own tables (the
// fields, the situation rows, its fixed blocks) and passes them in.
//
// The operator of a block is replaced once per designed text: the caller
// keeps the record of what was applied and clears it when it restores the
// designed SQL, so a reopening without a new search keeps the last operator.
#pragma once

#include "core/db/query.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <span>

namespace kf {

// How the search text is cased: the three radio buttons of the search row.
enum class Caixa { Maiusculas, Minusculas, Identico };
// The text cased as chosen (Identico: as typed).
QString AplicaCaixa(const QString& texto, Caixa caixa);

// One row of a situation table: the three boxes ("Abertos", "Liquidados",
// "Vencidos") and the optional blocks that combination switches on.
struct LinhaSituacao {
    bool aberto, liquidado, vencido;
    std::array<const char*, 2> blocos;
};

// The blocks of the row matching the three boxes (none when no row does).
QStringList BlocosDaSituacao(std::span<const LinhaSituacao> tabela, bool aberto, bool liquidado, bool vencido);
// A search field's block: "CRITERIO-" + its position, two digits.
QString BlocoDoCampo(int indice);
// The fixed blocks, then the block of every one of the list's fields.
QStringList TodosOsBlocos(std::span<const char* const> fixos, int campos);

// "Contendo", "Iniciado", "Finalizado".
const QStringList& OperadoresTextuais();
// "=", "<", "<=", ">", ">=", "<>".
const QStringList& OperadoresRelacionais();
// What replaces "==": LIKE for the text operators, else the relational
// operator itself; any other text raises "Operador de pesquisa inválido: <op>",
// so that nothing but the fixed list reaches the statement.
QString OperadorSQL(const QString& operador);
// The prepared content wrapped in "%" as the text operator asks.
QString EnvolveParaOperador(const QString& texto, const QString& operador);
// A typed number kept as its exact decimal text ("-1234.56"): bound as a
// numeric from that text, so that 0,10 compares equal to a stored 0.10.
struct NumeroDecimal {
    QString texto;
};

// A typed number: the decimal comma of the installations ("1.234,56", "0,10"),
// else the point ("1234.56"); ok false when it is neither. Digits only, no
// exponent: the result is exact.
NumeroDecimal NumeroDoTexto(const QString& texto, bool& ok);

// The parameters a caller may set before any search, with their types:
// EMPRESA and CHAVE 0, ABERTO, LIQUIDADO and VENCIDO "N", USUARIO empty,
// HOJE today.
void ParametrosIniciaisDaPesquisa(db::Query& query);

// Replaces "==" by the operator's SQL on the lines tagged "/*<bloco>(I)*/",
// unless this block's operator was already applied (recorded in aplicados).
void AplicaOperadorDoBloco(db::Query& query, QHash<QString, QString>& aplicados, const QString& bloco,
                           const QString& operador);
// A converted content into its parameter: a NumeroDecimal as a numeric from
// its exact text, a double as a float, a date as a date, anything else as text.
void AtribuiConteudo(db::Param& parametro, const QVariant& valor);

} // namespace kf

Q_DECLARE_METATYPE(kf::NumeroDecimal)
