// The display formats of the payable titles: the list's after-open lists,
// the amounts the detail shows as VALOR does, the net value's while a title
// is edited, and the edit mask of the favoured party's CNPJ or CPF, which
// the configuration holds.
#pragma once

#include <QString>

namespace kf::db {
class Dataset;
}

namespace kf::payables {

// After the list opens: amounts with two decimals, rates and quotations
// with four.
void FormatosDaListaPagar(db::Dataset& titulos);
// The detail's show: the other amounts take VALOR's format.
void FormatoDeValorNosValores(db::Dataset& titulos);
// An edit begun: the net value's own format.
void FormatoDoValorLiquido(db::Dataset& titulos);
// The edit mask of a favoured party's document: the configuration's CNPJ
// mask for entity type "J", its CPF mask otherwise.
QString MascaraDoFavorecido(const QString& tipoPessoa);

} // namespace kf::payables
