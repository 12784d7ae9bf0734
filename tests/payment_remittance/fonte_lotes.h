// Batches of plain rows for the shared batch writer: each batch a modality
// (DOC purpose "01") and its items, numbered from 1 in order.
#pragma once

#include "payment_remittance/escrita_lotes.h"

#include <vector>

namespace kf::test {

struct LoteDeTeste {
    QString modalidade;
    std::vector<remittance::ItemRemessa> itens;
};

class Fonte : public remittance::FonteLotes {
public:
    explicit Fonte(std::vector<LoteDeTeste> lotes) : lotes_(std::move(lotes)) {}
    bool proximoLote(remittance::Lote& lote) override
    {
        if (++lote_ >= int(lotes_.size()))
            return false;
        item_ = -1;
        lote = remittance::Lote{lotes_[lote_].modalidade, QStringLiteral("01"), lote_ + 1, QString::number(lotes_.size())};
        return true;
    }
    bool proximoItem(remittance::ItemRemessa& item) override
    {
        if (++item_ >= int(lotes_[lote_].itens.size()))
            return false;
        item = lotes_[lote_].itens[item_];
        return true;
    }

private:
    std::vector<LoteDeTeste> lotes_;
    int lote_ = -1;
    int item_ = -1;
};

} // namespace kf::test
