// The report "Divergências Homologação Boleto": the divergence rows of the
// session (one approval check's account and species each), on Letter paper,
// with the page number of the page count. Shown in the library's viewer.
#pragma once

#include "core/report/report.h"

#include <memory>

namespace kf::db {
class Query;
}

namespace kf::boleto_issuing {

class TF_Rel_DivergenciaHomologacao {
public:
    TF_Rel_DivergenciaHomologacao();
    ~TF_Rel_DivergenciaHomologacao();

    db::Query& Q_DivergenciaHomologacaoBoleto() { return *consulta_; }

    // The layout over the query (opened by the caller).
    std::unique_ptr<report::Report> Relatorio();
    // Re-opens the query and shows the report; the query is closed after,
    // also after an exception.
    void Pr_ImprimeDivergenciaHomologacao();

private:
    std::unique_ptr<db::Query> consulta_;
    bool logotipoCarregado_ = false;
};

} // namespace kf::boleto_issuing
