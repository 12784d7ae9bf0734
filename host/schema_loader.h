// Creates the host's database objects from schema/*.sql, in file-name order,
// in one transaction: a failing file leaves the database as it was.
#pragma once

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

namespace kf::host {

#ifndef KF_SCHEMA_DIR
#define KF_SCHEMA_DIR "schema"
#endif

QStringList schemaFiles(const QString& directory);
void loadSchema(PGconn* conn, const QString& directory);

} // namespace kf::host
