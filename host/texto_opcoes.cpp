/*
 * Turns option texts into a date or a whole number of cents, and throws kf::Error quoting the text
 * when it does not fit.
 */
#include "host/texto_opcoes.h"

#include "core/app/errors.h"

#include <QStringList>

namespace kf::host {

QDate DataDaOpcao(const QString& texto)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

qint64 CentavosDaOpcao(const QString& original)
{
    QString texto = original;
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList partes = texto.split(QLatin1Char('.'));
    bool ok1 = false, ok2 = true;
    const qint64 inteiro = partes.value(0).toLongLong(&ok1);
    const QString fracao = partes.value(1);
    // Padded on the right: "12,5" has the fraction "50" and gives 12 * 100 + 50 = 1250.
    const qint64 f = fracao.isEmpty() ? 0 : fracao.leftJustified(2, QLatin1Char('0')).toLongLong(&ok2);
    // The minus is tested on the text because "-0" parses to 0, which is not negative.
    if (!ok1 || !ok2 || partes.size() > 2 || fracao.size() > 2 || inteiro < 0 || partes.value(0).startsWith(QLatin1Char('-')))
        throw Error(QStringLiteral("'%1' não é um valor válido").arg(texto));
    return inteiro * 100 + f;
}

} // namespace kf::host
