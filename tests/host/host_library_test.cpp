// The reference host with the real library: dlopen, DBSync on the host's
// session, LibExit; the session rows are consumed and the host's session state
// is left as the host set it.
#include "db_fixture.h"
#include "host/library_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
    // Rows a session that has ended left behind; the host's session start removes them.
    const char* deadRows[] = {"kepra.kepra_session_row", "kepra.clausula_in_row",
                              "kepra_fis.inconsistencia_contabilizacao_row"};
    exec("insert into kepra.kepra_session_row (session_key, name) values ('1@0', '*BDE*LANGUAGE')");
    exec("insert into kepra.clausula_in_row (session_key, chave) values ('1@0', 33)");
    exec("insert into kepra_fis.inconsistencia_contabilizacao_row (session_key, chave) values ('1@0', 'K')");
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
    for (const char* table : deadRows)
        EXPECT_EQ(scalar(std::string("select count(*) from ") + table), "0") << table;
}

// An error handed to the loaded library takes the road the library gives it,
// with the hooks as the library installs them itself at load: an accounting
// error lists the session's inconsistencies (batch mode: on standard error)
// and clears them, with no ordinary dialog; any other error shows the dialog.
TEST_F(HostLibraryTest, TheLoadedLibraryHandlesAnAccountingErrorWithItsInconsistencyWindow)
{
    struct Case {
        const char* error;
        std::vector<const char*> shown;
        std::vector<const char*> notShown;
    } cases[] = {
        {"ORA-20900: CTB_ONLINE falha na contabilização",
         {"Inconsistências Contábeis\n", "\tK7\tNF\tDOC-7\tConta contábil inexistente"},
         {"****** Mensagem Exibida ******"}},
        {"ORA-20002: Título vencido",
         {"****** Mensagem Exibida ******\r\nTítulo vencido\r\n"},
         {"Inconsistências Contábeis"}},
    };
    exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Kepra Comercio Ltda')");
    scalar("select kepra.pkg_kepra__set_empresa(3)");
    qputenv("KF_BATCH", "1");
    kf::host::LoadedLibrary lib;
    lib.DBSync(conn());
    auto mostraErro = reinterpret_cast<void (*)(const char*)>(lib.symbol("ex_mostra_erro"));
    for (const Case& c : cases) {
        scalar("select kepra_fis.pkg_inconsistencia_contabil__registra(3, '2026-03-05', 'K7', 'NF', 'DOC-7', "
               "'Conta contábil inexistente')");
        testing::internal::CaptureStderr();
        mostraErro(c.error);
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        for (const char* text : c.shown)
            EXPECT_TRUE(err.contains(QString::fromUtf8(text))) << c.error << ": " << err.toStdString();
        for (const char* text : c.notShown)
            EXPECT_FALSE(err.contains(QString::fromUtf8(text))) << c.error << ": " << err.toStdString();
        scalar("select kepra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()");
    }
    lib.LibExit();
    qunsetenv("KF_BATCH");
    EXPECT_EQ(scalar("select count(*) from kepra_fis.inconsistencia_contabilizacao"), "0");
}

// Before DBSync the library has no exception handler of its own: an error
// handed over is written to standard error as it came, with no dialog.
TEST_F(HostLibraryTest, BeforeDbSyncAnErrorHandedOverGoesToStandardError)
{
    qputenv("KF_BATCH", "1");
    kf::host::LoadedLibrary lib;
    auto mostraErro = reinterpret_cast<void (*)(const char*)>(lib.symbol("ex_mostra_erro"));
    testing::internal::CaptureStderr();
    mostraErro("ORA-20002: Título vencido");
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    qunsetenv("KF_BATCH");
    EXPECT_TRUE(err.contains(QString::fromUtf8("ORA-20002: Título vencido\n"))) << err.toStdString();
    EXPECT_FALSE(err.contains("****** Mensagem Exibida ******")) << err.toStdString();
}

TEST_F(HostLibraryTest, BadUsageExitsWithTwo)
{
    QProcess p;
    p.start(KF_HOST_PROGRAM, {"no-such-command"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

} // namespace

namespace {

// The main road through the real host: demo batch, library loaded, file
// written, payments marked as sent.
TEST_F(HostLibraryTest, RemittanceOfTheDemoBatchThroughTheHost)
{
    QTemporaryDir out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGDATABASE", QString::fromStdString(db_->name()));
    env.insert("KF_DEMO_OUT", out.path());
    p.setProcessEnvironment(env);
    p.start(KF_HOST_PROGRAM, {"remessa", "cnab240", "--demo"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString stdoutText = QString::fromUtf8(p.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(" gerado !")) << stderrText.toStdString();
    const QStringList files = QDir(out.path()).entryList({"*.REM"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(stdoutText.contains(QFileInfo(files[0]).completeBaseName())) << stdoutText.toStdString();
    QFile f(QDir(out.path()).filePath(files[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GT(lines.size(), 4);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 241) << "line " << i + 1; // 240 columns and the CR
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(scalar("select situacao from kepra_fin.pagamento_eletronico where sequencial_pagamento = 1"), "E");
}

} // namespace
