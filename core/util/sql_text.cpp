// Fragment switching and line-wise replacement in SQL text; see sql_text.h.
#include "core/util/sql_text.h"

#include "core/util/string_utils.h"

namespace kf {

QString AlternaTrechosTexto(const QString& sql, const QStringList& names, bool on)
{
    QString text = sql;
    for (const QString& name : names) {
        const QString offOpen = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString offClose = name + QStringLiteral("(R)*/");
        const QString onOpen = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString onClose = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString& findOpen = on ? offOpen : onOpen;
        const QString& findClose = on ? offClose : onClose;
        const QString& newOpen = on ? onOpen : offOpen;
        const QString& newClose = on ? onClose : offClose;

        // Each pass rewrites the fragment that starts at the first open marker
        // and ends at the first close marker after it, then goes on after the
        // rewritten fragment (which holds no open marker any more).
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = text.indexOf(findOpen, from);
            if (open < 0)
                break;
            const qsizetype close = text.indexOf(findClose, open + findOpen.size());
            if (close < 0)
                break;
            const qsizetype end = close + findClose.size();
            QString fragment = text.mid(open, end - open);
            fragment = SubstituiTexto(fragment, findOpen, newOpen);
            fragment = SubstituiTexto(fragment, findClose, newClose);
            fragment = on ? SubstituiTexto(fragment, QStringLiteral("::"), QStringLiteral(":"))
                          : SubstituiTexto(fragment, QStringLiteral(":"), QStringLiteral("::"));
            text = text.left(open) + fragment + text.mid(end);
            from = open + fragment.size();
        }
    }
    return text;
}

QStringList SubstituiTextoLinhas(const QStringList& lines, const QString& oldText, const QString& newText)
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result.append(SubstituiTexto(line, oldText, newText));
    return result;
}

} // namespace kf
