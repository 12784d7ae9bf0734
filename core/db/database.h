// The named database component every query of the system runs on ("Data_Base",
// matched without regard to case). It is attached to a session the host gives
// and then never closes or rolls that session back; or it connects by itself
// from its parameter list, and then its after-connect handler runs.
#pragma once

#include "core/db/connection.h"
#include "core/export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kf::db {

class Dataset;

class Database {
public:
    explicit Database(QString databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The live database of that name, ignoring case; nullptr when none.
    static Database* find(const QString& databaseName);
    // As find, raising the platform's error when there is none or it is not connected.
    static Database& require(const QString& databaseName);

    const QString& databaseName() const { return name_; }

    // Connection parameters as lines name=value. They can only be replaced
    // while no session is attached.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    // The value of the first line of that name (ignoring case); empty when none.
    QString paramValue(const QString& name) const;

    // Attaches to a session of the host (nullptr detaches). Attaching is not
    // connecting: the after-connect handler does not run.
    void attachHandle(PGconn* handle);
    PGconn* handle() const;

    // Connects by itself from the parameter list: SERVER NAME (a connection
    // string or service), USER NAME and PASSWORD.
    void open();
    // Closes every dataset, then releases the host's session or closes its own.
    void close();
    bool connected() const { return connection_ != nullptr; }

    std::function<void(Database&)> afterConnect;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    Connection& connection();

    // Datasets opened on this database, closed together by close() and closeDataSets().
    void closeDataSets();
    void registerDataset(Dataset* dataset);
    void unregisterDataset(Dataset* dataset);

    // The time zone sessions of this system use, from the settings.
    static QString sessionTimeZone();

private:
    QString name_;
    QStringList params_;
    std::unique_ptr<Connection> connection_;
    std::vector<Dataset*> datasets_;
};

// Name/value lines ("NAME=value": the name ends at the first "=").
QString lineName(const QString& line);
QString lineValue(const QString& line);

} // namespace kf::db
