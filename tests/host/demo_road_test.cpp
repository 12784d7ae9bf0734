// The road of scripts/demo on one database, twice: the whole demo loaded,
// then the remittance and the return of the demo batch, each of which loads
// the demo again. A demo file reloaded alone would meet the rows the other
// files keep referring to it (the receivables' accounts point at the
// remittance's banks).
#include "db_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DemoRoadTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("KF_DEMO_OUT", saida_.path());
        env.insert("KF_BATCH", "1");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir saida_;
};

TEST_F(DemoRoadTest, RemittanceAndReturnAfterTheWholeDemoTwice)
{
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const Saida demo = roda({"db", "demo"});
        ASSERT_EQ(demo.codigo, 0) << demo.err.toStdString();
        const Saida remessa = roda({"remessa", "cnab240", "--demo"});
        EXPECT_EQ(remessa.codigo, 0) << remessa.err.toStdString();
        EXPECT_TRUE(remessa.out.contains("enviado: ")) << remessa.out.toStdString();
        const Saida retorno = roda({"retorno", "cnab240", "--demo"});
        EXPECT_EQ(retorno.codigo, 0) << retorno.err.toStdString();
        EXPECT_TRUE(retorno.out.contains("b_processa\t1")) << retorno.out.toStdString();
    }
}

} // namespace
