/*
 * Lists the .sql files of a folder and executes their text over a libpq connection, with the
 * transaction as the unit that stays or vanishes. loadSchema gives the whole list to one
 * runInTransaction call, while loadDemo checks the database's mark first and then calls it once
 * per file. Both take the files and their order from schemaFiles.
 */
#include "host/schema_loader.h"

#include "host/host_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kf::host {

QStringList schemaFiles(const QString& directory)
{
    QDir dir(directory);
    if (!dir.exists())
        throw std::runtime_error("Pasta do esquema não encontrada: " + directory.toStdString());
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

namespace {

// Runs one file inside the open transaction; its failure names the file.
void runFile(PGconn* conn, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Não foi possível ler " + path.toStdString());
    try {
        exec(conn, f.readAll().toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + e.what());
    }
}

// Runs the files in one transaction.
void runInTransaction(PGconn* conn, const QStringList& paths)
{
    exec(conn, "BEGIN");
    try {
        for (const QString& path : paths)
            runFile(conn, path);
        exec(conn, "COMMIT");
    } catch (...) {
        // COMMIT is inside the try too, so its failure also ends here. The result of ROLLBACK is
        // dropped, so the exception passed on is still the one that named the file.
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

} // namespace

void loadSchema(PGconn* conn, const QString& directory) { runInTransaction(conn, schemaFiles(directory)); }

QStringList loadDemo(PGconn* conn, const QString& directory)
{
    const std::string marked = scalar(conn, "SELECT CASE WHEN to_regclass('kepra.banco_demonstracao') IS NULL THEN 0 "
                                            "ELSE (SELECT count(*) FROM kepra.banco_demonstracao) END");
    // The mark is a row, not the table: an empty kepra.banco_demonstracao counts 0 and is refused.
    if (marked == "0")
        throw std::runtime_error(std::string("O banco ") + PQdb(conn)
                                 + " não está marcado como banco de demonstração: os dados de demonstração não foram "
                                   "gravados!");
    QStringList loaded;
    for (const QString& path : schemaFiles(directory)) {
        // Commits before the name is added to the answer.
        runInTransaction(conn, {path});
        loaded << QFileInfo(path).fileName();
    }
    return loaded;
}

} // namespace kf::host
