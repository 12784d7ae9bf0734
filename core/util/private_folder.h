// The per-user private folder: files that no other local user may read,
// replace or plant a link for (inconsistency reports, work files) go into
// "keprafin-" + the user id inside the system's temporary folder, never under
// a predictable name in the shared temporary folder itself. The folder is
// created 0700 when missing; one that is a symbolic link, is not a folder,
// belongs to another user or lets others in is refused, not repaired (files
// may already have been planted in it).
#pragma once

#include "core/export.h"

#include <QString>
#include <stdexcept>

namespace kf {

class KF_EXPORT PrivateFolderError : public std::runtime_error {
public:
    explicit PrivateFolderError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The private folder of the effective user inside `base` (empty: the system's
// temporary folder), created when missing. Raises PrivateFolderError with the
// reason when it cannot be used.
QString privateFolder(const QString& base = {});

} // namespace kf
