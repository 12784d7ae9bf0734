// The receipt that the payee signs for each selected cheque ("R E C I B O"):
// one band per cheque movement with the sums of its title payments, the
// amount in words of the movement value and the company's place and date.
// The selected movements reach the query as the window's work rows marked
// selected (a key list in the session's own table), never as SQL text.
#pragma once

#include "core/report/report.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kf::db {
class Query;
}

namespace kf::payables::cheques {

class TrabalhoCheque;

// "CHAPECÓ, 05 de MARÇO de 2024": the city in upper case and the date.
QString localDataRecibo(const QString& cidade, const QDate& data);

class TF_Recibo_Cheque : public report::Report {
public:
    // The receipts of the selected rows of that window, for the current
    // company and the account.
    TF_Recibo_Cheque(const TrabalhoCheque& trabalho, qint64 conta);
    ~TF_Recibo_Cheque() override;

    db::Query* Q_Recibo = nullptr;

private:
    void montaBanda();
    std::unique_ptr<db::Query> consulta_;
};

// Writes the receipts of the selected rows to a PDF; answers the pages.
int gravaRecibosCheque(const TrabalhoCheque& trabalho, qint64 conta, const QString& arquivo);

} // namespace kf::payables::cheques
