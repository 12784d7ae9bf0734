// The modality window's row as the rules of payables/modality/ read and write
// it. A column the table does not carry (the rules name BANCO_CREDITO,
// DESCRICAO_PARAMETRO_PAG_INSS and the typed-line blocks) is kept here for
// the call, so a label can show what the rule worked out; nothing of it
// reaches the row.
#pragma once

#include "core/db/dataset.h"
#include "payables/modality/limpeza_modalidade.h"

#include <QHash>

namespace kf::payables {

class ColunasDaJanela : public modality::ColunasModalidade {
public:
    explicit ColunasDaJanela(db::Dataset& d) : d_(d) {}
    QVariant Valor(const QString& coluna) const override
    {
        if (const db::Field* f = d_.FindField(coluna))
            return f->Value();
        return fora_.value(coluna.toUpper());
    }
    void Escreve(const QString& coluna, const QVariant& valor) override
    {
        if (db::Field* f = d_.FindField(coluna))
            f->SetValue(valor);
        else
            fora_.insert(coluna.toUpper(), valor);
    }

private:
    db::Dataset& d_;
    QHash<QString, QVariant> fora_;  // columns the row does not carry
};

} // namespace kf::payables
