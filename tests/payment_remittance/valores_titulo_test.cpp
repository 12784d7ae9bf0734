// The additions and deductions of a title, as a table of cases: expenses
// against the fine and the interest of a late title, the abatement with and
// without a discount up to its date, a percentage discount, and the discount
// per day, which is never negative (none past the due date).
#include "payment_remittance/valores_titulo.h"

#include <gtest/gtest.h>

using namespace kf::remittance;

namespace {

// Runs a table of titles through acrescimosEDescontos and compares the additions A1 and A2 and the
// deductions D1 and D2 with the expected amounts, all in integer cents. Each row starts from the
// minimal item that titulo builds, and com lets a lambda set just the fields the case depends on.
// The loop then chooses the payment date and passes it with a fixed today, so no result depends on
// the clock.
const QDate kPagamento(2025, 3, 14);
const QDate kHoje(2025, 3, 13);

struct Caso {
    const char* caso;
    ItemRemessa item;
    // Expected amounts, in the order in which the rows list them after the item.
    qint64 A1, A2, D1, D2;
};

ItemRemessa titulo(qint64 valor)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.VALOR_BRUTO = valor;
    return i;
}

// A template, so any lambda taking ItemRemessa& fits. It changes a local item that is returned by
// value, so no case can affect another.
template <class F>
ItemRemessa com(qint64 valor, F muda)
{
    ItemRemessa i = titulo(valor);
    muda(i);
    return i;
}

TEST(ValoresTitulo, AdditionsAndDeductions)
{
    // A percentage is held in hundredths of one percent: 250 on 100000 gives 100000 * 250 / 10000
    // = 2500. With 5000 on 1001 the result is 500.5, expected as 501.
    const Caso casos[] = {
        {"expenses take A1, then the fine A2 and no interest",
         com(100000, [](ItemRemessa& i) { i.DESPESAS = 1000; i.DIAS_ATRASO = 3; i.MULTA = 500; i.VALOR_MORA = 600; i.MORA_DIARIA = 200; }),
         1000, 500, 0, 0},
        {"no expenses: the fine and the interest",
         com(100000, [](ItemRemessa& i) { i.DIAS_ATRASO = 3; i.MULTA = 500; i.VALOR_MORA = 600; i.MORA_DIARIA = 200; }),
         500, 600, 0, 0},
        {"expenses, no fine: the interest when there is a daily rate",
         com(100000, [](ItemRemessa& i) { i.DESPESAS = 1000; i.DIAS_ATRASO = 3; i.VALOR_MORA = 600; i.MORA_DIARIA = 200; }),
         1000, 600, 0, 0},
        {"not late: neither fine nor interest",
         com(100000, [](ItemRemessa& i) { i.MULTA = 500; i.VALOR_MORA = 600; }), 0, 0, 0, 0},
        {"100,00 three days late, fine 2,00, interest 0,30",
         com(10000, [](ItemRemessa& i) { i.DIAS_ATRASO = 3; i.MULTA = 200; i.VALOR_MORA = 30; }), 200, 30, 0, 0},
        {"abatement and a discount up to the payment date: the discount is D2, no daily discount",
         com(100000, [](ItemRemessa& i) {
             // The discount date equals the payment date, so the limit is inclusive. With 1000 in
             // D1 and 500 in D2 both places are taken, and the daily discount is left out.
             i.ABATIMENTO = 1000; i.DESCONTO = 500; i.DATA_DESCONTO1 = kPagamento;
             i.DESCONTO_DIARIO = 100; i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
         }),
         0, 0, 1000, 500},
        {"no abatement: the discount is D1 and the daily discount D2",
         com(100000, [](ItemRemessa& i) {
             i.DESCONTO = 500; i.DATA_DESCONTO1 = QDate(2025, 3, 15);
             // From today, the 13th, to the 20th is 7 days, so D2 is 7 * 100 = 700. Counting from
             // the payment date would give 600.
             i.DESCONTO_DIARIO = 100; i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
         }),
         0, 0, 500, 700},
        {"a discount whose date has passed counts nothing",
         com(100000, [](ItemRemessa& i) { i.DESCONTO = 500; i.DATA_DESCONTO1 = QDate(2025, 3, 13); }), 0, 0, 0, 0},
        {"percentage discount: 2,5 % of 1000,00 is 25,00",
         com(100000, [](ItemRemessa& i) { i.TIPO_DESCONTO = "P"; i.DESCONTO = 250; i.DATA_DESCONTO1 = kPagamento; }),
         0, 0, 2500, 0},
        {"percentage discount rounds half away from zero",
         com(1001, [](ItemRemessa& i) { i.TIPO_DESCONTO = "P"; i.DESCONTO = 5000; i.DATA_DESCONTO1 = kPagamento; }),
         0, 0, 501, 0},
        {"abatement without discount: the daily discount is D2",
         com(100000, [](ItemRemessa& i) {
             // Three days from today at 100 each give 300.
             i.ABATIMENTO = 1000; i.DESCONTO_DIARIO = 100; i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 16);
         }),
         0, 0, 1000, 300},
        // The payment date is on or before the due date, today after it:
        // (due - today) would be negative.
        {"abatement, today past the due date: no daily discount",
         com(100000, [](ItemRemessa& i) {
             // Due on the 12th with today the 13th, the difference is -1 day; D2 must stay 0 and
             // not become -100.
             i.ABATIMENTO = 1000; i.DESCONTO_DIARIO = 100; i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 12);
         }),
         0, 0, 1000, 0},
        {"today on the due date: no daily discount",
         com(100000, [](ItemRemessa& i) { i.DESCONTO_DIARIO = 100; i.DATA_VENCIMENTO_ORIGINAL = kHoje; }), 0, 0, 0, 0},
        {"a transfer has none",
         com(100000, [](ItemRemessa& i) { i.TIPO = "T"; i.DESPESAS = 1000; i.ABATIMENTO = 1000; }), 0, 0, 0, 0},
    };
    // The payment date depends on the case's text: the row containing "past the due date" is paid
    // on the 11th, before its due date of the 12th. Rewording that text changes the input of the
    // test.
    for (const Caso& c : casos) {
        // Payment dates before today too: the rule counts from today.
        const QDate pagamento = std::string_view(c.caso).find("past the due date") != std::string_view::npos
                                    ? QDate(2025, 3, 11)
                                    : kPagamento;
        const AcrescimosDescontos v = acrescimosEDescontos(c.item, pagamento, kHoje);
        // EXPECT and not ASSERT, so a failing row reports all its wrong amounts and the later rows
        // still run.
        EXPECT_EQ(v.A1, c.A1) << c.caso;
        EXPECT_EQ(v.A2, c.A2) << c.caso;
        EXPECT_EQ(v.D1, c.D1) << c.caso;
        EXPECT_EQ(v.D2, c.D2) << c.caso;
    }
}

} // namespace
