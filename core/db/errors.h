// Exceptions of the data-access layer. A database error carries the
// database's own message text only: never the statement or its bound values,
// which may hold data the user must not see in an error dialog.
#pragma once

#include "core/export.h"

#include <QString>
#include <stdexcept>
#include <string>

namespace kf::db {

class KF_EXPORT DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString& message, QString sqlState = {})
        : std::runtime_error(message.toStdString()), message_(message), sqlState_(std::move(sqlState)) {}
    const QString& message() const { return message_; }
    // The five-character SQLSTATE, empty when the error did not come from the server.
    const QString& sqlState() const { return sqlState_; }

private:
    QString message_;
    QString sqlState_;
};

} // namespace kf::db
