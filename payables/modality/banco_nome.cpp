/*
 * Turns loosely typed codes into numbers and looks up bank names by them, without a query when the
 * code is no number.
 */
#include "payables/modality/banco_nome.h"

#include "core/routines/database_routines.h"

namespace kf::payables::modality {

std::optional<qint64> CodigoNumerico(const QVariant& codigo)
{
    bool ok = false;
    // " 041 " gives 41 and "0" gives 0; blank, non-numeric or overflowing text gives nothing.
    const qint64 n = codigo.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QVariant CodigoNumericoOuNulo(const QVariant& codigo)
{
    const auto n = CodigoNumerico(codigo);
    return n ? QVariant(*n) : QVariant();
}

QVariant NomeBanco(const QVariant& codigo, const QString& condicao)
{
    const auto n = CodigoNumerico(codigo);
    if (!n)
        return {};
    return BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), *n,
                      condicao);
}

} // namespace kf::payables::modality
