// The user's rights on the current window, as the database package that holds
// the connection's context decides them: each flag is a prohibition, true
// exactly when its function answers 1. The list form enables its buttons by
// them and the record forms switch to read-only mode by NO_Update.
#pragma once

#include <QString>

namespace kf {

struct DireitosUsuario {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Reads the three prohibitions with one temporary query on the database of
// that name; a failure of the query reaches the caller.
DireitosUsuario LeDireitosUsuario(const QString& databaseName = QStringLiteral("Data_Base"));

} // namespace kf
