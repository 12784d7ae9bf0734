// The library's life cycle in-process: DBSync reading the session rows into
// Database1's parameters and the language, the after-connect handler of a
// connection of the library's own, and LibExit.
#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests here plant session rows on the fixture's connection, let DBSyncImpl turn them into
// Database1's parameters and the active language, and read the outcome back through db() and
// language(). The library is started after the database fixture and ended before it, so it exists
// for the whole test body.
class SessionTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kf::IniciaBiblioteca();
    }
    void TearDown() override
    {
        // The library lets go of the connection first, while the fixture still holds it open.
        // LibExitClearsTheDataModule has already ended the library by the time it gets here, so a
        // second call must be harmless.
        kf::LibExitImpl();
        DatabaseTest::TearDown();
    }
    void row(const std::string& name, const std::string& value, int order)
    {
        // The values are bound, so texts such as "a=b=c" need no quoting. The order travels as
        // text and is cast to numeric for n_value, the column that decides the parameters' order.
        scalar("insert into kepra.kepra_session (name, c_value, n_value) values ($1, $2, $3::numeric)",
               {name, value, std::to_string(order)});
    }
    // Usable between IniciaBiblioteca and LibExitImpl; after the latter DataModule_Library is
    // null.
    kf::db::Database& db() { return kf::DataModule_Library->Database1(); }
    int language() { return kf::DataModule_Library->siLangDispatcher_Main()->ActiveLanguage(); }
};

TEST_F(SessionTest, RowsBecomeParametersInTheirOrderAndAreConsumed)
{
    row("*BDE*SERVER NAME", "X", 2);
    row("*BDE*LANGUAGE", "2", 1);
    // The prefix is matched by case. This row has the lowest order and would come first if it
    // matched, but it is neither read nor removed.
    row("*bde*LANGUAGE", "3", 0);
    row("*BDE*SENHA", "a=b=c", 3);
    // A repeated name is kept as a second entry, not merged with the first.
    row("*BDE*LANGUAGE", "3", 4);
    kf::DBSyncImpl(conn());
    // Sorted by n_value 1, 2, 3, 4 and not by insertion. The value of SENHA keeps its own equals
    // signs, so a name ends at the first one.
    EXPECT_EQ(db().params(), QStringList({"LANGUAGE=2", "SERVER NAME=X", "SENHA=a=b=c", "LANGUAGE=3"}));
    EXPECT_EQ(db().paramValue("SENHA"), "a=b=c");
    // With LANGUAGE=2 and LANGUAGE=3 both present the first entry counts: 2 is Spanish, 3 would be
    // English.
    EXPECT_EQ(language(), kf::Spanish);
    EXPECT_EQ(scalar("select string_agg(name, ',') from kepra.kepra_session"), "*bde*LANGUAGE");
    EXPECT_EQ(db().handle(), conn());
}

TEST_F(SessionTest, WithoutRowsTheParametersEmptyAndTheLanguageIsPortuguese)
{
    row("*BDE*LANGUAGE", "2", 1);
    kf::DBSyncImpl(conn());
    // Without a language other than the default here, the last check could pass even if the second
    // sync left the language alone.
    ASSERT_EQ(language(), kf::Spanish);
    // The first sync consumed the row, so this one finds none and must clear what the first one
    // set.
    kf::DBSyncImpl(conn());
    EXPECT_TRUE(db().params().isEmpty());
    EXPECT_EQ(language(), kf::Portuguese);
}

TEST_F(SessionTest, LanguageThatIsNoNumberGivesPortuguese)
{
    row("*BDE*LANGUAGE", "abc", 1);
    kf::DBSyncImpl(conn());
    EXPECT_EQ(language(), kf::Portuguese);
}

TEST_F(SessionTest, DbSyncKeepsTheHostsCompanyRoleAndTransaction)
{
    // The host has already chosen company 7. The DEFAULT COMPANY row below asks for 3 and must not
    // replace it, because the session belongs to the host.
    scalar("select kepra.pkg_kepra__set_empresa(7)");
    exec("SET ROLE kepra_user");
    exec("BEGIN");
    // Uncommitted work of the host: a rollback inside the sync would lose it, and a commit would
    // show in the transaction status checked below.
    exec("insert into kepra.clausula_in (chave, numero) values (5, 1)");
    row("*BDE*DEFAULT COMPANY", "3", 1);
    kf::DBSyncImpl(conn());
    EXPECT_EQ(scalar("select kepra.pkg_kepra__get_empresa()"), "7");
    EXPECT_EQ(scalar("select current_user"), "kepra_user");
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    exec("COMMIT");
    EXPECT_EQ(scalar("select count(*) from kepra.clausula_in where chave = 5"), "1");
}

TEST_F(SessionTest, AFailedReadKeepsThePreviousParametersAndLanguage)
{
    row("*BDE*LANGUAGE", "3", 1);
    kf::DBSyncImpl(conn());
    ASSERT_EQ(language(), kf::English);
    // With the view renamed the read of the session rows fails on the server, after a first sync
    // has left values that can be compared.
    exec("ALTER VIEW kepra.kepra_session RENAME TO kepra_session_gone");
    EXPECT_THROW(kf::DBSyncImpl(conn()), kf::db::DatabaseError);
    EXPECT_EQ(db().params(), QStringList({"LANGUAGE=3"}));
    EXPECT_EQ(language(), kf::English);
    EXPECT_EQ(db().handle(), conn());
}

TEST_F(SessionTest, OwnConnectionRunsTheAfterConnectHandler)
{
    kf::db::Database& d = db();
    // SERVER NAME takes a whole connection string here. Opening then connects on its own instead
    // of using the fixture's session, so company and role come from the handler: 12 from DEFAULT
    // COMPANY, and kepra_user.
    d.setParams({QString::fromStdString("SERVER NAME=" + db_->dsn()), "DEFAULT COMPANY=12"});
    d.open();
    kf::db::Query q;
    q.SetSQLText("select kepra.pkg_kepra.get_empresa empresa, current_user papel from dual");
    q.Open();
    EXPECT_EQ(q.FieldByName("empresa").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("papel").AsString(), "kepra_user");
    q.Close();
    d.close();
}

TEST_F(SessionTest, AWrongRolePasswordFailsTheConnection)
{
    // The stored secret is a salt and the SHA-256 of salt followed by password, here for the
    // password "certa".
    exec("insert into kepra.role_secret values ('kepra_user', '\\x5a17'::bytea, sha256('\\x5a17'::bytea || convert_to('certa', 'UTF8')))");
    qputenv("KF_ROLE_PASSWORD", "errada");
    kf::db::Database& d = db();
    d.setParams({QString::fromStdString("SERVER NAME=" + db_->dsn())});
    EXPECT_THROW(d.open(), std::exception);
    // A refused password must not leave a half-open connection behind; the same Database object is
    // then opened again with the right one.
    EXPECT_FALSE(d.connected());
    qputenv("KF_ROLE_PASSWORD", "certa");
    d.open();
    EXPECT_TRUE(d.connected());
    d.close();
    // The variable belongs to the process, so later tests would otherwise inherit the password.
    qunsetenv("KF_ROLE_PASSWORD");
}

// The password reaches neither the server nor its statement log: with every
// statement of the library's own connection logged, a wrong and a right
// password leave no trace of themselves in the log.
TEST_F(SessionTest, TheRolePasswordNeverReachesTheStatementLog)
{
    // The database's name makes the passwords and the marker unique, so text left in the log by
    // another run cannot match.
    const std::string unique = db_->name();
    const QString right = QString::fromStdString("Certa-" + unique), wrong = QString::fromStdString("Errada-" + unique);
    exec("insert into kepra.role_secret select 'kepra_user', s, sha256(s || convert_to('" + right.toStdString()
         + "', 'UTF8')) from (select '\\x0badc0de'::bytea s) x");
    // A setting made on the database applies to sessions that start later. The fixture's own
    // session, whose insert above spells out the right password, therefore does not take it up.
    exec("ALTER DATABASE " + unique + " SET log_statement = 'all'");
    const std::string logFile = scalar("select current_setting('data_directory') || '/server.log'");
    struct Case {
        QString password;
        bool connects;
    } cases[] = {{wrong, false}, {right, true}};
    kf::db::Database& d = db();
    d.setParams({QString::fromStdString("SERVER NAME=" + db_->dsn())});
    for (const Case& c : cases) {
        qputenv("KF_ROLE_PASSWORD", c.password.toUtf8());
        if (c.connects) {
            d.open();
            kf::db::Query q;
            // The marker proves that logging was on; without it, a log free of passwords would
            // prove nothing.
            q.SetSQLText(QString::fromStdString("select 'marca-" + unique + "' marca from dual"));
            q.Open();
            q.Close();
            d.close();
        } else {
            EXPECT_THROW(d.open(), std::exception);
        }
    }
    qunsetenv("KF_ROLE_PASSWORD");
    QFile log(QString::fromStdString(logFile));
    // The log is read straight from the server's data directory, so the test needs a server whose
    // files this process can read. It stops here otherwise, as the searches below would have no
    // text.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << logFile;
    const QByteArray text = log.readAll();
    // The log did record the library's statements on that connection.
    EXPECT_TRUE(text.contains(QByteArray::fromStdString("marca-" + unique)));
    // The check itself runs as a statement on the server, so its name has to be in the log even
    // though the password is not.
    EXPECT_TRUE(text.contains("check_role_password"));
    for (const QString& secret : {right, wrong})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(SessionTest, LibExitClearsTheDataModule)
{
    kf::DBSyncImpl(conn());
    kf::LibExitImpl();
    EXPECT_EQ(kf::DataModule_Library, nullptr);
    EXPECT_EQ(kf::db::Database::find("Data_Base"), nullptr);
    // Ending the library detaches from the host's connection without closing it.
    EXPECT_EQ(PQstatus(conn()), CONNECTION_OK);
}

TEST(GridLocalizer, ReadsTheSecondLanguageOfTheFileClampedAndIgnoresAMissingFile)
{
    QTemporaryDir dir;
    // The file object goes out of scope on return, which flushes and closes the file before
    // loadFromFile opens it.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    kf::GridLocalizer two;
    // Sections count from 0 in the order of the file: index 1 is Alpha. Sorted by name it would
    // have been Zulu.
    EXPECT_TRUE(two.loadFromFile(write("two.ini", "[Zulu]\nsFilter=Z\n[Alpha]\nsFilter=Filtrar\n"), 1));
    EXPECT_EQ(two.languageName(), "Alpha");
    EXPECT_EQ(two.text("sFilter", "Filter"), "Filtrar");
    // A key the section lacks gives back the default text passed in.
    EXPECT_EQ(two.text("sOther", "Other"), "Other");
    kf::GridLocalizer one;
    // Index 1 is past the single section and is clamped to the last one, index 0.
    EXPECT_TRUE(one.loadFromFile(write("one.ini", "[Only]\nsFilter=F\n"), 1));
    EXPECT_EQ(one.languageName(), "Only");
    kf::GridLocalizer none;
    EXPECT_FALSE(none.loadFromFile(dir.filePath("missing.ini"), 1));
    EXPECT_FALSE(none.active());
    EXPECT_EQ(none.text("sFilter", "Filter"), "Filter");
}

} // namespace
