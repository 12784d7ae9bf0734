// The SQL a user types into the host's listing goes through the library's
// dialect: text that is no finished statement ends in the server's error, a
// form the dialect cannot give Oracle's meaning in its refusal, and neither
// in a crash.
#include "db_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ListingSqlTest : public kf::test::DatabaseTest {};

struct ListingCase {
    const char* sql;
    int exitCode;
    const char* message;  // part of the standard error, or empty
};

TEST_F(ListingSqlTest, EveryTextEndsInAListingOrAMessage)
{
    const ListingCase cases[] = {
        {"select * from kepra.dual where ROWNUM = 1 and", 1, "syntax error"},
        {"select rownum, dummy, 'a' || null || 'b' x from kepra.dual where rownum = 1", 0, ""},
        {"select * from kepra.dual a, kepra.dual b where a.dummy(+) = 1", 1,
         "Forma SQL não suportada: junção externa (+) sem uma igualdade com outra tabela"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.sql);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("KF_BATCH", "1");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, {"listagem", "--sql", QString::fromUtf8(c.sql), "--pdf", dir.filePath("l.pdf")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
}

} // namespace
