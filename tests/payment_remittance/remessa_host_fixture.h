// The fixture of the bank subcommands' tests through kepra-host and the real
// libkeprafin.so: a fresh database with the demo data, its remittance
// directory a temporary folder, kepra-host run as a separate process on it
// (exit code, standard output and error), and a batch's sent mark.
#pragma once

#include "db_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace kf::test {

class RemessaHostTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QFile demo(QStringLiteral(KF_DEMO_SQL));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        exec(demo.readAll().toStdString());
        scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1",
               {dir_.path().toStdString() + "/"});
    }
    struct Fim {
        int codigo;
        QString saida, erros;
    };
    Fim host(const QStringList& args, const QString& demoOut = {})
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        if (!demoOut.isEmpty())
            e.insert("KF_DEMO_OUT", demoOut);
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    std::string marca(const char* pagamento)
    {
        return scalar(std::string("SELECT situacao || '/' || coalesce(nome_arquivo, '-') FROM kepra_fin.pagamento_eletronico "
                                  "WHERE sequencial_pagamento = ") +
                      pagamento);
    }
    QTemporaryDir dir_;
};

} // namespace kf::test
