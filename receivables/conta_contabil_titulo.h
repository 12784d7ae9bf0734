// The check of the cost account typed for a receivable title (its
// CODIGO_EMPENHO): the detail window's field exit and the complementary
// boleto window's account exit refuse the same accounts with the same words.
//
// With the unified chart of accounts (PLANO_CONTAS_UNIFICADO not 0) the code
// is an accounting account of the company or of the company it is a branch
// of: one with sub-accounts, an inactive one and one not enabled for finance
// are refused. Without it the code is a budget item, refused when inactive
// or not enabled for finance. A code that matches nothing reads as inactive.
// The complementary window's lookup offers only last-level accounts, so the
// level check refuses there only what the lookup would not have offered.
#pragma once

#include <QString>

namespace kf::receivables {

// The refusal text for the code of a title of `empresa` (`digitado`: the
// code as the user typed it, for the message); empty when it may be used.
QString RecusaContaContabil(double codigo, const QString& digitado, double empresa, int planoContasUnificado);

} // namespace kf::receivables
