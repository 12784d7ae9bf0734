/*
 * Looks a setting up by name on each call and keeps no copy, stopping at the first source that has
 * it.
 */
#include "core/app/settings.h"

#include <QDir>
#include <QSettings>
#include <QtGlobal>

namespace kf {

QString setting(const QString& name, const QString& defaultValue)
{
    QByteArray env = "KF_" + name.toUpper().toLatin1();
    // Tests presence, not content: a variable set to an empty string still overrides the file.
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    QString path = qEnvironmentVariable("KF_CONFIG");
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.config/keprafin/keprafin.ini");
    QSettings file(path, QSettings::IniFormat);
    QString key = QStringLiteral("general/") + name;
    if (file.contains(key))
        return file.value(key).toString();
    return defaultValue;
}

} // namespace kf
