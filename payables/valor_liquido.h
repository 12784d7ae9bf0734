// The net value of a payable title on a given day: its value less the
// abatement, plus the fine and interest once it is late, less the discounts
// still in force, plus the boleto fee. A pure function of the title's amounts
// and the day, so the detail window, the list and the benchmark compute it
// the same way without a database.
//
// Decisions a reader might question:
// - Amounts are integer cents and percentages hundredths of a percent; a
//   percentage discount is rounded half up to the cent once.
// - A title without an original due date counts from its due date; with
//   neither it is never late and takes no daily discount.
#pragma once

#include <QDate>
#include <QtGlobal>

namespace kf::payables {

struct ValoresTitulo {
    bool liquidado = false;          // DATA_BAIXA filled
    qint64 valor = 0;                // VALOR, cents
    qint64 abatimento = 0;           // ABATIMENTO
    qint64 multa = 0;                // MULTA (fine amount)
    qint64 moraDiaria = 0;           // MORA_DIARIA (interest per day)
    qint64 valorJuros = 0;           // VALOR_JUROS (fixed interest)
    qint64 desconto = 0;             // DESCONTO: cents, or hundredths of a percent when descontoPercentual
    bool descontoPercentual = true;  // DESC_TIPO_DESCONTO "%"
    qint64 descontoDiario = 0;       // DESCONTO_DIARIO per day of anticipation
    qint64 taxaBoleto = 0;           // TAXA_BOLETO
    QDate vencimentoOriginal;        // DATA_VENCIMENTO_ORIGINAL
    QDate vencimento;                // DATA_VENCIMENTO, used when the original is empty
    QDate dataDesconto;              // DATA_DESCONTO
};

// The due date the fine and the interest count from on `hoje`: a Saturday or
// Sunday due date paid on the Monday after is not late.
QDate VencimentoEfetivo(const ValoresTitulo& t, const QDate& hoje);

// ValorLiquidoTitulo as of `hoje`, in cents.
qint64 ValorLiquidoTitulo(const ValoresTitulo& t, const QDate& hoje);

} // namespace kf::payables
