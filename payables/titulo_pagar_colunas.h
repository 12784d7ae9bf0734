// The stored columns of a payable title as this system writes them, in the
// order of the insert statement, with the write rule of each. The list's SQL
// selects them and the update object writes them from this one table.
#pragma once

#include <span>

namespace kf::payables {

enum class Regra {
    Valor,        // as it is
    Data,         // without time
    ZeroSeNulo,   // a null is written as 0
    PontoSeNulo,  // a null is written as "."
    ZeroNaInclusao, // a null is written as 0 on insert only
    ZeroNaAlteracao, // a null is written as 0 on update only
};

struct ColunaTitulo {
    const char* nome;
    Regra regra;
    bool naAlteracao; // written by the update statement too
};

// The 67 columns in insert order.
std::span<const ColunaTitulo> colunasTituloPagar();

} // namespace kf::payables
