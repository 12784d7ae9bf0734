// The inconsistency report of a remittance run, "Inconsistências Arquivo
// Remessa Pag-For", on the report layer's default page (logo, title and
// footer). Its query reads the log rows of one run only (its run id), with
// the title's number and the supplier's name by outer joins; the run fills
// the three header lines. The supplier's name and the message wrap, and the
// detail line grows to fit them.
#pragma once

#include "core/db/query.h"
#include "core/report/relatorio_default.h"

namespace kf::remittance {

class TF_Relatorio_Log_Remessa_Pagfor : public report::TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Log_Remessa_Pagfor(qint64 idExecucao);

    db::Query Q_Relatorio;            // this run's log rows
    report::Element* QRLabel2 = nullptr;  // "Empresa: ..."
    report::Element* QRLabel11 = nullptr; // "Número Pagamento: ..."
    report::Element* QRLabel3 = nullptr;  // "Data Pagamento: ..."

    qint64 idExecucao() const { return id_; }

private:
    qint64 id_;
};

} // namespace kf::remittance
