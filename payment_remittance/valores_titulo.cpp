// The additions and deductions of a payable title (see the header).
#include "payment_remittance/valores_titulo.h"

#include "payment_remittance/cnab240_comum.h"

namespace kf::remittance {

namespace {

// An empty date counts as the earliest one.
bool naoAntes(const QDate& d, const QDate& referencia) { return d.isValid() && d >= referencia; }

// Each whole day from hoje to the original due date earns DESCONTO_DIARIO cents: with 5 days left
// and 20 a day it gives 100.
qint64 descontoDiario(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    const QDate& venc = i.DATA_VENCIMENTO_ORIGINAL;
    if (!naoAntes(venc, dataPagamento) || i.DESCONTO_DIARIO <= 0 || !hoje.isValid())
        return 0;
    const qint64 dias = hoje.daysTo(venc);
    return dias > 0 ? dias * i.DESCONTO_DIARIO : 0;
}

} // namespace

qint64 descontoDoTitulo(const ItemRemessa& i)
{
    // With P, 10000 cents at 250 hundredths of a percent give 10000 * 250 / 10000 = 250 cents;
    // other types hold the cents already.
    if (i.TIPO_DESCONTO.trimmed() == QLatin1String("P"))
        return cnab240::roundHalfAway(i.VALOR_BRUTO * i.DESCONTO, 10000);
    return i.DESCONTO;
}

AcrescimosDescontos acrescimosEDescontos(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    AcrescimosDescontos v;
    if (i.TIPO.trimmed() != QLatin1String("D"))
        return v;
    if (i.DESPESAS != 0)
        v.A1 = i.DESPESAS;
    if (i.DIAS_ATRASO > 0) {
        // Without expenses the fine and the interest fill A1 and A2. With expenses in A1 only A2
        // is left, and the fine takes it before the interest.
        if (v.A1 == 0) {
            v.A1 = i.MULTA;
            v.A2 = i.VALOR_MORA;
        } else if (i.MULTA > 0) {
            v.A2 = i.MULTA;
        } else if (i.MORA_DIARIA > 0) {
            v.A2 = i.VALOR_MORA;
        }
    }
    if (i.ABATIMENTO > 0)
        v.D1 = i.ABATIMENTO;
    const bool descontoNoPrazo = naoAntes(i.DATA_DESCONTO1, dataPagamento);
    if (v.D1 != 0) {
        if (descontoNoPrazo && i.DESCONTO > 0) {
            v.D2 = descontoDoTitulo(i);
            // The abatement and the discount now fill both slots; going on would let the discount
            // per day overwrite D2.
            return v;
        }
    } else if (descontoNoPrazo) {
        v.D1 = descontoDoTitulo(i);
    }
    // A zero result leaves D2 as it was.
    if (const qint64 diario = descontoDiario(i, dataPagamento, hoje))
        v.D2 = diario;
    return v;
}

} // namespace kf::remittance
