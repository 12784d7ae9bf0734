// The user-interface language dispatcher: three languages numbered from 1.
// Translatable texts of the windows follow its active language.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kf {

enum Language { Portuguese = 1, Spanish = 2, English = 3 };

class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);

    const QStringList& LangNames() const { return names_; }
    int ActiveLanguage() const { return active_; }
    // A number outside 1..3 is not a language: the active one stays.
    void SetActiveLanguage(int language);

    // The text of the active language among the three given.
    QString pick(const QString& portuguese, const QString& spanish, const QString& english) const;

Q_SIGNALS:
    void languageChanged(int language);

private:
    QStringList names_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int active_ = Portuguese;
};

} // namespace kf
