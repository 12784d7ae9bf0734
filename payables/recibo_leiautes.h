// The six printed forms of the payment receipt, chosen by the setting
// IMPRIME_RECIBO_PAGAR: layout A one receipt per selected title; B to F one
// receipt per payee (Q_Recibo), B, C, E and F in two copies on one page.
//
// Decisions a reader might question:
// - The amount in words is the amount printed beside it: the amount paid
//   (VALOR_PAGO) for B, E and F, the payee's net total of the date for C and
//   D, the value for A. Spelling the titles' value next to a different paid
//   figure would make the receipt say two amounts.
// - ATUAL_EMISSAO (the issuing date) is written here from the receipt date
//   the dialog opened the queries with, today when there is none; layout
//   A's place and date (DATA_VENCIMENTO_DESC) from the company's city and
//   the due date likewise.
// - Layouts D and F grow with their lines: the band's height follows the
//   lines it holds, so a long payment history moves to a new page whole.
// - The logo is read once per dialog (TF_Titulo_Pagar_DataPagamento::
//   Logotipo); a missing or unreadable logo leaves the area empty.
#pragma once

#include "core/report/report.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace kf::payables {

class TF_Titulo_Pagar_DataPagamento;

enum class LeiauteRecibo { A, B, C, D, E, F };

struct DefinicaoLeiaute {
    LeiauteRecibo leiaute;
    const char* configuracao; // IMPRIME_RECIBO_PAGAR
    const char* relatorio;    // the report's name
    bool pedeData;            // the payment date is asked first
    int vias;                 // copies per receipt
};
// The layout of a setting value; any value not in the table is layout A.
const DefinicaoLeiaute& leiauteDoRecibo(const QString& configuracao);

// "#,0.00;-#,0.00" with the Brazilian separators: -123456 -> "-1.234,56".
QString valorRecibo(qint64 centavos);
// "(" + the amount in words + ")".
QString extensoRecibo(qint64 centavos);
// "05 de MARÇO de 2024".
QString dataPorExtenso(const QDate& data);
// Layout C's reference text by the number of write-offs of the title and
// its settlement date against the payment date.
QString textoReferencia(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento);
// Layout F's closing sentence by BAIXA_LIQUIDADA.
QString fechoLeiauteF(const QString& baixaLiquidada);

// The report of a layout over the dialog's queries (Q_Recibo opened, or
// Q_Recibo_layoutA for A). `hoje` is the issuing date when there is no
// receipt date.
std::unique_ptr<report::Report> CriaReciboPagar(TF_Titulo_Pagar_DataPagamento& dialogo, LeiauteRecibo leiaute,
                                                const QDate& hoje);

} // namespace kf::payables
