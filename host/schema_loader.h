// Creates the host's database objects from schema/*.sql, in file-name order,
// in one transaction: a failing file leaves the database as it was. Loads the
// demo data from schema/demo/*.sql (that folder only, not its subfolders), in
// file-name order, each file in a transaction of its own: the files carry
// numbered prefixes, so a later one finds the rows it needs.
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
// Loads every demo file into a database marked as a demo database (kepra-host
// db init marks the ones it makes) and answers the files loaded. It stops at
// the first failing file, whose transaction is rolled back; the files before
// it stay loaded. An unmarked database is refused before any file.
QStringList loadDemo(PGconn* conn, const QString& directory);

} // namespace kf::host
