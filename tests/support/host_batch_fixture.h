// The fixture of the tests that run kepra-host in batch mode on a fresh
// database: the host as a separate process on that database, offscreen,
// its exit code, standard output and standard error. The test target
// defines KF_HOST_PROGRAM, the host's path.
#pragma once

#include "db_fixture.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace kf::test {

class HostBatchTest : public DatabaseTest {
protected:
    int esperaMs_ = 60000;  // how long a run may take
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    // `opcoesDaSessao`: server settings for the host's session (PGOPTIONS).
    Saida roda(const QStringList& args, const QString& opcoesDaSessao = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!opcoesDaSessao.isEmpty())
            env.insert("PGOPTIONS", opcoesDaSessao);
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KF_BATCH", "1");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(esperaMs_));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace kf::test
