// The net value of a payable title as a table of cases: the weekend due date
// paid on Monday, the fine and daily interest once late, the percentage and
// amount discounts until their date, the daily discount, the abatement that
// takes only the discount, the fixed interest, the boleto fee, a settled
// title, and a title without an original due date.
#include "payables/valor_liquido.h"

#include <gtest/gtest.h>

using namespace kf::payables;

namespace {

// Saturday 12/12/2026 as the due date; the title is worth 1,000.00 with a
// fine of 20.00 and a daily interest of 1.50.
ValoresTitulo base()
{
    ValoresTitulo t;
    t.valor = 100000;
    t.multa = 2000;
    t.moraDiaria = 150;
    t.vencimentoOriginal = QDate(2026, 12, 12);
    t.vencimento = t.vencimentoOriginal;
    return t;
}

struct Caso {
    const char* nome;
    void (*ajusta)(ValoresTitulo&);
    QDate hoje;
    qint64 esperado;
};

const Caso kCasos[] = {
    {"sabado pago na segunda sem multa", [](ValoresTitulo&) {}, QDate(2026, 12, 14), 100000},
    {"sabado pago na terca: multa e tres dias", [](ValoresTitulo&) {}, QDate(2026, 12, 15), 100000 + 2000 + 3 * 150},
    {"domingo pago na segunda sem multa",
     [](ValoresTitulo& t) { t.vencimentoOriginal = QDate(2026, 12, 13); }, QDate(2026, 12, 14), 100000},
    {"em dia", [](ValoresTitulo&) {}, QDate(2026, 12, 12), 100000},
    {"desconto de 10% ate a data",
     [](ValoresTitulo& t) {
         t.desconto = 1000; // 10.00 %
         t.dataDesconto = QDate(2026, 12, 10);
     },
     QDate(2026, 12, 10), 90000},
    {"desconto de 10% no dia seguinte",
     [](ValoresTitulo& t) {
         t.desconto = 1000;
         t.dataDesconto = QDate(2026, 12, 10);
     },
     QDate(2026, 12, 11), 100000},
    {"desconto em valor",
     [](ValoresTitulo& t) {
         t.desconto = 2550;
         t.descontoPercentual = false;
         t.dataDesconto = QDate(2026, 12, 12);
     },
     QDate(2026, 12, 1), 100000 - 2550},
    {"desconto diario por dia de antecipacao", [](ValoresTitulo& t) { t.descontoDiario = 100; }, QDate(2026, 12, 2),
     100000 - 10 * 100},
    {"sem abatimento: os dois descontos",
     [](ValoresTitulo& t) {
         t.desconto = 1000;
         t.dataDesconto = QDate(2026, 12, 12);
         t.descontoDiario = 100;
     },
     QDate(2026, 12, 2), 100000 - 10000 - 1000},
    {"com abatimento so o desconto",
     [](ValoresTitulo& t) {
         t.abatimento = 5000;
         t.desconto = 1000;
         t.dataDesconto = QDate(2026, 12, 12);
         t.descontoDiario = 100;
     },
     QDate(2026, 12, 2), 100000 - 5000 - 10000},
    {"com abatimento sem desconto: o diario",
     [](ValoresTitulo& t) {
         t.abatimento = 5000;
         t.descontoDiario = 100;
     },
     QDate(2026, 12, 2), 100000 - 5000 - 1000},
    {"juros fixos", [](ValoresTitulo& t) { t.valorJuros = 777; }, QDate(2026, 12, 1), 100777},
    {"taxa do boleto somada", [](ValoresTitulo& t) { t.taxaBoleto = 350; }, QDate(2026, 12, 1), 100350},
    {"liquidado vale zero", [](ValoresTitulo& t) { t.liquidado = true; }, QDate(2026, 12, 20), 0},
    {"sem vencimento original usa o vencimento",
     [](ValoresTitulo& t) {
         t.vencimentoOriginal = QDate();
         t.vencimento = QDate(2026, 12, 10);
     },
     QDate(2026, 12, 11), 100000 + 2000 + 150},
    {"desconto percentual arredonda ao centavo",
     [](ValoresTitulo& t) {
         t.valor = 333;
         t.multa = 0;
         t.desconto = 1550; // 15.50 % of 3.33 = 0.51615
         t.dataDesconto = QDate(2026, 12, 12);
     },
     QDate(2026, 12, 12), 333 - 52},
};

TEST(ValorLiquidoTitulo, Casos)
{
    for (const Caso& c : kCasos) {
        ValoresTitulo t = base();
        c.ajusta(t);
        EXPECT_EQ(ValorLiquidoTitulo(t, c.hoje), c.esperado) << c.nome;
    }
}

} // namespace
