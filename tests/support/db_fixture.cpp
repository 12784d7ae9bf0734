#include "db_fixture.h"

#include <QRandomGenerator>
#include <QtGlobal>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace kf::test {

namespace {
std::atomic<int> serial{0};

std::string ident(const std::string& name) { return '"' + name + '"'; }
} // namespace

FreshDatabase::FreshDatabase()
{
    QString tmpl = qEnvironmentVariable("KF_TEST_TEMPLATE");
    if (tmpl.isEmpty() || !qEnvironmentVariableIsSet("PGHOST"))
        throw std::runtime_error("these tests need the private database: run them through scripts/test");
    // A process id comes back soon on a busy machine (the kernel reuses them
    // from a small range), and a test process that died before its teardown
    // leaves its database behind: a random part keeps a later process with
    // the same id off that name.
    static const std::string run = QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
    name_ = "kf_t_" + std::to_string(getpid()) + "_" + run + "_" + std::to_string(++serial);
    host::Conn admin = host::connect("dbname=postgres");
    host::exec(admin.get(), "CREATE DATABASE " + ident(name_) + " TEMPLATE " + ident(tmpl.toStdString()));
}

FreshDatabase::~FreshDatabase()
{
    try {
        host::Conn admin = host::connect("dbname=postgres");
        host::exec(admin.get(), "DROP DATABASE IF EXISTS " + ident(name_) + " WITH (FORCE)");
    } catch (...) {
        // The cluster is thrown away at the end of the run anyway.
    }
}

std::string FreshDatabase::dsn() const { return "dbname=" + name_; }

host::Conn FreshDatabase::connect() const { return host::connect(dsn()); }

void DatabaseTest::SetUp()
{
    db_ = std::make_unique<FreshDatabase>();
    conn_ = db_->connect();
}

void DatabaseTest::TearDown()
{
    conn_.reset();
    db_.reset();
}

} // namespace kf::test
