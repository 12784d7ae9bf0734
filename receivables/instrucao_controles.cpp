// The edit of the instruction windows (see the header).
#include "receivables/instrucao_controles.h"

#include "core/app/application.h"

#include <QKeyEvent>
#include <QToolButton>

namespace kf::receivables {

// Keeps the platform mask beside the one given to Qt, reads the masked text back, and sends F3 and
// the lookup button to the same OnPesquisa, which runs only when it is set and the edit is
// enabled.
void EditInstrucao::SetEditMask(const QString& mascara)
{
    mascara_ = mascara;
    QString qt = mascara;
    // Both letters are swapped in one pass, so a changed character is not changed back:
    // "99/99/0000" reaches Qt as "00/00/9999".
    for (QChar& c : qt) {
        if (c == QLatin1Char('9'))
            c = QLatin1Char('0');
        else if (c == QLatin1Char('0'))
            c = QLatin1Char('9');
    }
    setInputMask(qt);
}

QString EditInstrucao::Text() const
{
    const QString t = text();
    if (mascara_.isEmpty())
        return t;
    // A mask with nothing typed shows only its literals.
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            return t;
    return QString();
}

void EditInstrucao::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (OnPesquisa && isEnabled())
            guarded([this] { OnPesquisa(); });
        // F3 is consumed even when no lookup runs, so the base edit does not see it.
        event->accept();
        return;
    }
    forms::TEdit::keyPressEvent(event);
}

QToolButton* BotaoDePesquisa(EditInstrucao* edit, const QString& nome)
{
    auto* b = new QToolButton(edit->parentWidget());
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, edit, [edit] {
        if (edit->OnPesquisa && edit->isEnabled())
            guarded([edit] { edit->OnPesquisa(); });
    });
    return b;
}

} // namespace kf::receivables
