/*
 * Holds the active language number, announces its changes and picks the matching text.
 */
#include "core/app/language.h"

namespace kf {

TsiLangDispatcher::TsiLangDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    // Choosing the language already active emits no signal, so listeners run only on a real
    // change.
    if (language < 1 || language > int(names_.size()) || language == active_)
        return;
    active_ = language;
    Q_EMIT languageChanged(language);
}

QString TsiLangDispatcher::pick(const QString& portuguese, const QString& spanish, const QString& english) const
{
    // An empty Spanish or English text falls back to the Portuguese one.
    switch (active_) {
    case Spanish: return spanish.isEmpty() ? portuguese : spanish;
    case English: return english.isEmpty() ? portuguese : english;
    default: return portuguese;
    }
}

} // namespace kf
