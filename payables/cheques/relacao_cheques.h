// The list of issued cheques of a print run ("Relação Cheques Emitidos"): the
// title payments of the listed movements, and the movements without any, in
// groups per supplier with their sums. Groups follow the query order (date,
// supplier, document), so a supplier paid on two dates gets two groups.
// The movements reach the query as the window's marked work rows.
#pragma once

#include "core/report/relatorio_default.h"

#include <memory>

namespace kf::db {
class Query;
}

namespace kf::payables::cheques {

class TrabalhoCheque;

class TF_Rel_Cheque_Emitido : public report::TF_Relatorio_Default {
public:
    TF_Rel_Cheque_Emitido(const TrabalhoCheque& trabalho, const QString& nomeBanco);
    ~TF_Rel_Cheque_Emitido() override;

    db::Query* Q_Relatorio = nullptr;

private:
    void montaBandas(const QString& nomeBanco);
    std::unique_ptr<db::Query> consulta_;
    qint64 somaGrupo_ = 0;
    qint64 somaTotal_ = 0;
};

} // namespace kf::payables::cheques
