// Window-side translation. A window that carries a translation component
// holds its captions, hints and message texts in the three languages of the
// data module's dispatcher ("Portuguese", "Spanish", "English") and shows the
// column of the active language; it switches again whenever the dispatcher's
// language changes. An empty cell has no translation: the Portuguese text (the
// text as designed) stays.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace kf {
class TsiLangDispatcher;
}

namespace kf::forms {

// The dispatcher of the data module, or nullptr while the library is not
// started (texts then stay Portuguese).
TsiLangDispatcher* languageDispatcher();
// The active language (1 Portuguese, 2 Spanish, 3 English; 1 without a data module).
int activeLanguage();
// The text of the active language among the three given.
QString TranslatedText(const QString& portuguese, const QString& spanish, const QString& english);

// The translation component of one window (siLang_<form>). Components are
// found by object name inside the window; the window itself answers to its own
// object name.
class TsiLang : public QObject {
    Q_OBJECT
public:
    enum Property { Caption, Hint };

    TsiLang(QWidget* form, const QString& name);

    void AddProperty(const QString& component, Property property, const QString& portuguese,
                     const QString& spanish, const QString& english);
    void AddCaption(const QString& component, const QString& portuguese, const QString& spanish,
                    const QString& english)
    {
        AddProperty(component, Caption, portuguese, spanish, english);
    }
    void AddHint(const QString& component, const QString& portuguese, const QString& spanish,
                 const QString& english)
    {
        AddProperty(component, Hint, portuguese, spanish, english);
    }
    // A message text of the window ("IDS_0" ...).
    void AddString(const QString& id, const QString& portuguese, const QString& spanish, const QString& english);

    // The message text of the active language; empty for an unknown id.
    QString GetText(const QString& id) const;

    // Applies the active language to every listed component.
    void Translate();

private:
    struct Entry {
        QString component;
        Property property;
        QString texts[3];
    };
    void follow();

    QWidget* form_;
    std::vector<Entry> entries_;
    QHash<QString, std::vector<QString>> strings_;
    QPointer<TsiLangDispatcher> dispatcher_;
};

} // namespace kf::forms
