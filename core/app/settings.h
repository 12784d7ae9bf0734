// Settings of the installation: secrets and connection defaults that must not
// live in the code. A setting is read from the environment (KF_<NAME>, upper
// case) or else from the configuration file ($KF_CONFIG, by default
// ~/.config/keprafin/keprafin.ini, key <name> in its [general] section), or
// else takes its default. Values are never logged or shown.
#pragma once

#include <QString>

namespace kf {

QString setting(const QString& name, const QString& defaultValue = {});

// Names of the settings the core reads.
namespace settings {
inline constexpr const char* RolePassword = "role_password";   // password of the role KEPRA_USER
inline constexpr const char* ServerAlias = "server_alias";     // SERVER NAME of the own connection
inline constexpr const char* LoginName = "login_name";         // USER NAME of the own connection
inline constexpr const char* LoginPassword = "login_password"; // PASSWORD of the own connection
} // namespace settings

} // namespace kf
