// The net value of a payable title (see the header).
#include "payables/valor_liquido.h"

namespace kf::payables {

namespace {

// Works out what is owed on a title on a given day, from the values passed in and with no state
// kept. ValorLiquidoTitulo judges lateness by VencimentoEfetivo, while the daily discount counts
// from the unshifted base date.
QDate vencimentoBase(const ValoresTitulo& t)
{
    return t.vencimentoOriginal.isValid() ? t.vencimentoOriginal : t.vencimento;
}

qint64 descontoDoDia(const ValoresTitulo& t, const QDate& hoje)
{
    if (!t.dataDesconto.isValid() || t.dataDesconto < hoje || t.desconto <= 0)
        return 0;
    // For example, 12345 cents at 250 (2.50 %) gives (3086250 + 5000) / 10000 = 309 cents.
    if (!t.descontoPercentual)
        return t.desconto;
    // valor (cents) × desconto (1/100 %) / 10000, half up.
    return (t.valor * t.desconto + 5000) / 10000;
}

qint64 descontoDiario(const ValoresTitulo& t, const QDate& hoje)
{
    const QDate base = vencimentoBase(t);
    if (!base.isValid() || base <= hoje || t.descontoDiario <= 0)
        return 0;
    return t.descontoDiario * hoje.daysTo(base);
}

} // namespace

QDate VencimentoEfetivo(const ValoresTitulo& t, const QDate& hoje)
{
    const QDate d = vencimentoBase(t);
    // The shift applies on a Monday only: seen on Tuesday, a Saturday due date stays put and
    // counts three days late.
    if (!d.isValid() || hoje.dayOfWeek() != Qt::Monday)
        return d;
    if (d.dayOfWeek() == Qt::Saturday)
        return d.addDays(2);
    if (d.dayOfWeek() == Qt::Sunday)
        return d.addDays(1);
    return d;
}

qint64 ValorLiquidoTitulo(const ValoresTitulo& t, const QDate& hoje)
{
    if (t.liquidado)
        return 0;
    qint64 v = t.valor - (t.abatimento > 0 ? t.abatimento : 0);
    const QDate d = VencimentoEfetivo(t, hoje);
    const bool atrasado = d.isValid() && hoje > d;
    if (atrasado && t.multa > 0)
        v += t.multa;
    if (atrasado && t.moraDiaria > 0)
        v += d.daysTo(hoje) * t.moraDiaria;
    if (t.valorJuros > 0)
        v += t.valorJuros;
    const qint64 desconto = descontoDoDia(t, hoje);
    const qint64 diario = descontoDiario(t, hoje);
    // With an abatement the discounts do not add up: the dated one wins, and the daily one counts
    // only without it.
    if (t.abatimento <= 0)
        v -= desconto + diario;
    else
        v -= desconto > 0 ? desconto : diario;
    return v + t.taxaBoleto;
}

} // namespace kf::payables
