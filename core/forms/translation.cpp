/*
 * Keeps a form's texts in Portuguese, Spanish and English and writes them onto its widgets and
 * actions. Entries added by component name are applied by Translate, which looks each component up
 * and picks the text for the active language; free strings are fetched by id. The language comes
 * from the data module's dispatcher, and Portuguese is used while there is none. A change of
 * language signalled by the dispatcher runs Translate again.
 */
#include "core/forms/translation.h"

#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/app/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace kf::forms {

TsiLangDispatcher* languageDispatcher()
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main() : nullptr;
}

int activeLanguage()
{
    auto* dispatcher = languageDispatcher();
    return dispatcher ? dispatcher->ActiveLanguage() : Portuguese;
}

QString TranslatedText(const QString& portuguese, const QString& spanish, const QString& english)
{
    auto* dispatcher = languageDispatcher();
    return dispatcher ? dispatcher->pick(portuguese, spanish, english) : portuguese;
}

namespace {

// Languages 1 to 3 map to places 0 to 2 and any other number to Portuguese. An empty translation
// falls back to Portuguese too: language 3 with no English text gives texts[0].
QString textOf(const QString (&texts)[3], int language)
{
    const QString& t = texts[language >= 1 && language <= 3 ? language - 1 : 0];
    return t.isEmpty() ? texts[0] : t;
}

} // namespace

TsiLang::TsiLang(QWidget* form, const QString& name) : QObject(form), form_(form)
{
    setObjectName(name);
    follow();
}

void TsiLang::follow()
{
    // The data module may be recreated between sessions: follow the live one.
    auto* dispatcher = languageDispatcher();
    if (dispatcher == dispatcher_)
        return;
    // Without this, a change signalled by the old dispatcher would still translate the form.
    if (dispatcher_)
        disconnect(dispatcher_, nullptr, this, nullptr);
    dispatcher_ = dispatcher;
    if (dispatcher_)
        connect(dispatcher_, &TsiLangDispatcher::languageChanged, this, [this](int) { guarded([&] { Translate(); }); });
}

void TsiLang::AddProperty(const QString& component, Property property, const QString& portuguese,
                          const QString& spanish, const QString& english)
{
    entries_.push_back({component, property, {portuguese, spanish, english}});
}

void TsiLang::AddString(const QString& id, const QString& portuguese, const QString& spanish, const QString& english)
{
    strings_.insert(id, {portuguese, spanish, english});
}

QString TsiLang::GetText(const QString& id) const
{
    auto it = strings_.constFind(id);
    if (it == strings_.constEnd())
        return {};
    const QString texts[3] = {(*it)[0], (*it)[1], (*it)[2]};
    return textOf(texts, activeLanguage());
}

void TsiLang::Translate()
{
    follow();
    const int language = activeLanguage();
    for (const Entry& e : entries_) {
        // findChild does not look at the form itself, so the form's own name is tested first. An
        // entry with no matching component is skipped.
        QObject* target = e.component == form_->objectName() ? form_ : form_->findChild<QObject*>(e.component);
        if (!target)
            continue;
        const QString text = textOf(e.texts, language);
        if (e.property == Hint) {
            if (auto* w = qobject_cast<QWidget*>(target))
                w->setToolTip(text);
            else if (auto* a = qobject_cast<QAction*>(target))
                a->setToolTip(text);
            continue;
        }
        // The order matters: buttons, labels, group boxes and menus are QWidgets too, so the
        // general window-title case must come last.
        if (target == form_)
            form_->setWindowTitle(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(target))
            b->setText(text);
        else if (auto* a = qobject_cast<QAction*>(target))
            a->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(target))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(target))
            g->setTitle(text);
        else if (auto* m = qobject_cast<QMenu*>(target))
            m->setTitle(text);
        else if (auto* w = qobject_cast<QWidget*>(target))
            w->setWindowTitle(text);
    }
}

} // namespace kf::forms
