// Gives each test a fresh database copied from the template that scripts/test
// loads with the schema (KF_TEST_TEMPLATE), on the private cluster (PGHOST,
// PGPORT, PGUSER), and a host-like session on it.
#pragma once

#include "host/host_connection.h"

#include <gtest/gtest.h>

#include <string>

namespace kf::test {

class FreshDatabase {
public:
    FreshDatabase();
    ~FreshDatabase();
    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;

    const std::string& name() const { return name_; }
    // A connection string for this database.
    std::string dsn() const;
    // A new session on it with the host's settings.
    host::Conn connect() const;

private:
    std::string name_;
};

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The host's session on the fresh database.
    PGconn* conn() const { return conn_.get(); }
    void exec(const std::string& sql) const { host::exec(conn_.get(), sql); }
    std::string scalar(const std::string& sql, std::initializer_list<std::string> params = {}) const
    {
        return host::scalar(conn_.get(), sql, params);
    }

    std::unique_ptr<FreshDatabase> db_;
    host::Conn conn_;
};

} // namespace kf::test
