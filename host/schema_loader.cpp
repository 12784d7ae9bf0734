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

void loadSchema(PGconn* conn, const QString& directory)
{
    exec(conn, "BEGIN");
    try {
        for (const QString& path : schemaFiles(directory)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("Não foi possível ler " + path.toStdString());
            try {
                exec(conn, f.readAll().toStdString());
            } catch (const std::exception& e) {
                throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + e.what());
            }
        }
        exec(conn, "COMMIT");
    } catch (...) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

} // namespace kf::host
