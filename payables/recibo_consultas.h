// The statements of the payment receipts, shared by the payment-date dialog
// that holds the queries and the layouts that read them.
#pragma once

namespace kf::payables {

extern const char* const kSqlEmpresaReport;
extern const char* const kSqlFirma;
extern const char* const kSqlRecibo;
extern const char* const kSqlPagamento;
extern const char* const kSqlFormaPagamento;
extern const char* const kSqlHistoricoPagamento;
extern const char* const kSqlQuantidadeBaixas;
extern const char* const kSqlUltimoPagamento;
extern const char* const kSqlReciboLayoutA;

} // namespace kf::payables
