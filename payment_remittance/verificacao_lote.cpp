// Pre-checks common to every generator (see the header).
#include "payment_remittance/verificacao_lote.h"

namespace kf::remittance {

QString nomeDoTitulo(const ItemRemessa& i)
{
    return i.NUMERO_TITULO.trimmed().isEmpty() ? (i.TIPO + i.SEQUENCIAL_ITEM_PAGAMENTO).trimmed()
                                               : i.NUMERO_TITULO.trimmed();
}

void VerificacaoLote::verifica(const ItemRemessa& i, LogRemessa& log)
{
    // A failed check is logged and the next one still runs, so one item can log two messages.
    auto falha = [&](const QString& m) { log.GravaLogRemessa(m, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    if (i.TIPO.trimmed() == QLatin1String("D")) {
        // Only "D" items enter the set, so transfers are not compared. The first occurrence passes
        // and each later one is logged; for three equal pairs that makes two messages.
        const QPair<qint64, qint64> chave(i.SEQUENCIAL_TITULO_PAGAR, i.ID_TITULO_PAGAR_MODALIDADE);
        if (titulos_.contains(chave))
            falha(QStringLiteral("O título %1 está mais de uma vez no pagamento %2!").arg(nomeDoTitulo(i)).arg(pagamento_));
        titulos_.insert(chave);
    }
    // An empty amount reads as 0.
    if (i.VALOR_BRUTO == 0)
        falha(QStringLiteral("O valor a pagar do título %1 não pode ser zero nem vazio!").arg(nomeDoTitulo(i)));
}

} // namespace kf::remittance
