// Small helpers the detail window's source files share: field access on the
// list row by name and the colours of locked controls.
#pragma once

#include "core/db/dataset.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace kf::receivables::detalhe {

inline QString s(const char* texto) { return QString::fromUtf8(texto); }
inline db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }
inline QString texto(db::Dataset& ds, const char* nome) { return campo(ds, nome).AsString(); }
// Cents as "##,###,##0.00" (the tabs' amounts: "1,500.50", "-0.05").
inline QString valorExibido(qint64 centavos)
{
    const qint64 a = centavos < 0 ? -centavos : centavos;
    QString inteiros = QString::number(a / 100);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
        inteiros.insert(i, QLatin1Char(','));
    return (centavos < 0 ? s("-") : QString()) + inteiros + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}
// The button-face colour of read-only controls.
inline QColor clBtnFace() { return QPalette().color(QPalette::Button); }

} // namespace kf::receivables::detalhe
