// Pre-checks that every generator makes on each item of a batch, beside the
// run's settled-title and CPF/CNPJ checks: the same payable title twice in
// one batch through the same modality row (it would be paid twice; a title
// paid through two rows has an item for each), and an item with no amount to pay (a
// zero or empty amount, which no bank pays). One object per run, as the
// first check looks at the items already seen.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"

#include <QPair>
#include <QSet>

namespace kf::remittance {

// How the messages name an item: its title number, or for an item without
// one (a transfer) its kind and key ("T505").
QString nomeDoTitulo(const ItemRemessa& item);

class VerificacaoLote {
public:
    explicit VerificacaoLote(qint64 pagamento) : pagamento_(pagamento) {}
    // Logs each failed check of the item.
    void verifica(const ItemRemessa& item, LogRemessa& log);

private:
    qint64 pagamento_;
    QSet<QPair<qint64, qint64>> titulos_;  // (title, modality row)
};

} // namespace kf::remittance
