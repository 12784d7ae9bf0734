// The Oracle-to-PostgreSQL dialect: the system writes its SQL as Oracle
// statements (same tables, columns, parameter names and order); this module
// rewrites the Oracle-only forms into PostgreSQL with Oracle's meaning,
// keeping everything else byte for byte. Named parameters (":empresa", ":1")
// become $1..$n; a PL/SQL block of procedure calls becomes one SELECT per
// call. Forms that cannot be given Oracle's meaning are refused with
// Unsupported ("Forma SQL não suportada: <forma>") rather than guessed at.
#pragma once

#include "core/export.h"

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kf::db::dialect {

// A form of Oracle SQL the dialect cannot rewrite; the message names it.
class KF_EXPORT Unsupported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Statement {
    std::string text;                 // PostgreSQL text, parameters written $1..$n (UTF-8)
    std::vector<QString> parameters;  // the parameter name for $1, $2, ... (as first written, case kept)
};

// Rewrites one statement of the system's Oracle SQL into one or more
// PostgreSQL statements, to be run in order. Safe on any text; the latest
// translations are kept, so a text seen again costs a lookup.
std::vector<Statement> translate(const QString& oracleSql);

// The owner Oracle's public synonyms give a package written without one
// ("PKG_KEPRA" gives "KEPRA"), or empty.
std::string_view publicSynonymOwner(std::string_view package);

} // namespace kf::db::dialect
