// The reference host with the real library: dlopen, DBSync on the host's
// session, LibExit; the session rows are consumed and the host's session state
// is left as the host set it.
#include "db_fixture.h"
#include "host/library_loader.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class HostLibraryTest : public kf::test::DatabaseTest {};

TEST_F(HostLibraryTest, DbSyncConsumesTheSessionRowsAndKeepsTheHostsState)
{
    scalar("select kepra.pkg_kepra__set_empresa(5)");
    exec("SET ROLE kepra_user");
    exec("insert into kepra.kepra_session (name, c_value, n_value) values ('*BDE*SERVER NAME', 'X', 2)");
    exec("insert into kepra.kepra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    {
        kf::host::LoadedLibrary lib;
        lib.DBSync(conn());
        EXPECT_EQ(scalar("select count(*) from kepra.kepra_session"), "0");
        EXPECT_EQ(scalar("select kepra.pkg_kepra__get_empresa()"), "5");
        EXPECT_EQ(scalar("select current_user"), "kepra_user");
        lib.LibExit();
    }
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);
    EXPECT_EQ(scalar("select 1"), "1");
}

TEST_F(HostLibraryTest, HostSessionCommandRunsTheLibraryEndToEnd)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGDATABASE", QString::fromStdString(db_->name()));
    p.setProcessEnvironment(env);
    p.start(KF_HOST_PROGRAM, {"session", "--language", "2", "--company", "9"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("linhas de sessão restantes: 0")) << out.toStdString();
    EXPECT_TRUE(out.contains("empresa da sessão: 9")) << out.toStdString();
}

TEST_F(HostLibraryTest, BadUsageExitsWithTwo)
{
    QProcess p;
    p.start(KF_HOST_PROGRAM, {"no-such-command"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

} // namespace
