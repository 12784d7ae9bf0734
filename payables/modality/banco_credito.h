// The supplier's bank on the bank tabs' credit sub-tabs: leaving the bank
// edit fills the row's BANCO_CREDITO with the bank's name, each tab family
// in its own way (strict, plain name, the PagFor/HSBC form that ignores
// lookup errors), with Banco do Brasil's clearing code and the Bradesco
// CNAB 240 check on top. The window shows the messages, moves the focus and
// shows the DDA panel as the result says.
//
// Decisions a reader might question:
// - The bank code is bound as a number; a code that is not a number finds
//   no bank.
// - Only the PagFor/HSBC form swallows database errors (BANCO_CREDITO keeps
//   what it had); the others let them reach the caller, as their boleto
//   counterparts of variant B do.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QString>

#include <optional>

namespace kf::payables::modality {

enum class VarianteBancoCredito {
    C,                // Banrisul, Safra, Sofisa, SICOOB: a bank not found is refused
    D,                // Real, Unibanco, CitiBank, Itaú, Santander: the name, empty when not found
    DBrasil,          // Banco do Brasil: an empty code changes nothing; bank 1 empties CODIGO_COMPENSACAO
    DComVerificacao,  // Bradesco CNAB 240: an empty name is told
    E,                // Bradesco PagFor: the name, lookup errors ignored
    EHsbc,            // HSBC: as E, only for a code not null and not 0
    EDda,             // PagFor DDA: as E, then Panel14 for a bank other than 237
};

struct SaidaBancoCredito {
    std::optional<QString> recusa;  // variant C: shown, the exit aborted (focus stays)
    std::optional<QString> aviso;   // the Bradesco check: shown, the focus back in the edit
    std::optional<bool> painelDda;  // variant EDda: Panel14 shown or hidden
};

// Leaving the credit sub-tab's bank edit (its text `textoEdit`) for the row's
// CODIGO_BANCO_FORNECEDOR.
SaidaBancoCredito SaiBancoCredito(ColunasModalidade& linha, VarianteBancoCredito variante, const QString& textoEdit);

} // namespace kf::payables::modality
