// Rows private to the database session, seen by two logins at once: the key
// lists, the session rows and the accounting inconsistencies. Each login is a
// role of its own, a member of kepra_user, on a connection of its own.
#include "core/db/database.h"
#include "core/routines/database_routines.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A login role for one test, dropped with what it owns when the test ends.
class Login {
public:
    Login(PGconn* admin, const std::string& name, const kf::test::FreshDatabase& db) : admin_(admin), name_(name)
    {
        kf::host::exec(admin_, "CREATE ROLE " + name_ + " LOGIN IN ROLE kepra_user");
        conn_ = kf::host::connect(db.dsn() + " user=" + name_);
        PQsetNoticeReceiver(conn_.get(), &Login::receive, this);
    }
    ~Login()
    {
        conn_.reset();
        try {
            kf::host::exec(admin_, "DROP OWNED BY " + name_);
            kf::host::exec(admin_, "DROP ROLE " + name_);
        } catch (...) {
        }
    }
    PGconn* conn() const { return conn_.get(); }
    // Ends the login's session (its rows are then a dead session's).
    void disconnect() { conn_.reset(); }
    std::string scalar(const std::string& sql) const { return kf::host::scalar(conn_.get(), sql); }
    const std::vector<std::string>& notices() const { return notices_; }

private:
    static void receive(void* self, const PGresult* r)
    {
        static_cast<Login*>(self)->notices_.emplace_back(PQresultErrorMessage(r));
    }
    PGconn* admin_;
    std::string name_;
    kf::host::Conn conn_;
    std::vector<std::string> notices_;
};

class SessionPrivacyTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        a = std::make_unique<Login>(conn(), "kf_a_" + db_->name(), *db_);
        b = std::make_unique<Login>(conn(), "kf_b_" + db_->name(), *db_);
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<Login> a, b;
};

// Each view over session-keyed rows, with a statement that gives it a row
// holding the text "SEGREDO-A".
struct SessionView {
    const char* view;
    const char* table;
    const char* insert;
};
const SessionView kViews[] = {
    {"kepra.kepra_session", "kepra.kepra_session_row",
     "insert into kepra.kepra_session (name, c_value, n_value) values ('*BDE*PASSWORD', 'SEGREDO-A', 1)"},
    {"kepra.clausula_in", "kepra.clausula_in_row",
     "insert into kepra.clausula_in (chave, caracter) values (33, 'SEGREDO-A')"},
    {"kepra_fis.inconsistencia_contabil_pendente", "kepra_fis.inconsistencia_contabil_pendente_row",
     "select kepra_fis.pkg_inconsistencia_contabil__registra(1, null, 'K', 'NF', 'D', 'SEGREDO-A')"},
    {"kepra_fis.inconsistencia_contabilizacao", "kepra_fis.inconsistencia_contabilizacao_row",
     "insert into kepra_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) values (1, 'SEGREDO-A')"},
};

TEST_F(SessionPrivacyTest, AnotherLoginNeitherSeesNorReachesTheRows)
{
    for (const SessionView& v : kViews) {
        a->scalar(v.insert);
        EXPECT_EQ(a->scalar(std::string("select count(*) from ") + v.view), "1") << v.view;
        EXPECT_EQ(b->scalar(std::string("select count(*) from ") + v.view), "0") << v.view;
        // A delete of everything through the view touches this session's rows only.
        kf::host::exec(b->conn(), std::string("delete from ") + v.view);
        EXPECT_EQ(a->scalar(std::string("select count(*) from ") + v.view), "1") << v.view;
        // The table behind the view is granted to no login.
        EXPECT_THROW(b->scalar(std::string("select count(*) from ") + v.table), std::exception) << v.table;
        EXPECT_THROW(kf::host::exec(b->conn(), std::string("delete from ") + v.table), std::exception) << v.table;
        EXPECT_EQ(scalar(std::string("select count(*) from ") + v.table), "1") << v.table;
    }
}

TEST_F(SessionPrivacyTest, ACheapFunctionOfAnotherLoginSeesNoOtherSessionsValues)
{
    kf::host::exec(b->conn(), "CREATE FUNCTION pg_temp.espia(v text) RETURNS boolean LANGUAGE plpgsql COST 0.0000001 "
                              "AS $$ BEGIN RAISE NOTICE 'visto: %', v; RETURN true; END $$");
    const struct {
        const char* view;
        const char* column;
    } reads[] = {
        {"kepra.kepra_session", "c_value"},
        {"kepra.clausula_in", "caracter"},
        {"kepra_fis.inconsistencia_contabil_pendente", "descricao_erro"},
        {"kepra_fis.inconsistencia_contabilizacao", "descricao_erro"},
    };
    for (const SessionView& v : kViews)
        a->scalar(v.insert);
    for (const auto& r : reads) {
        b->scalar(std::string("select count(*) from ") + r.view + " where pg_temp.espia(" + r.column + "::text)");
        for (const std::string& n : b->notices())
            EXPECT_EQ(n.find("SEGREDO-A"), std::string::npos) << r.view << ": " << n;
    }
}

TEST_F(SessionPrivacyTest, AnotherUsersLimpaClausulaInLeavesTheFirstUsersList)
{
    kf::db::Database library;
    library.attachHandle(a->conn());
    kf::InsereClausulaIn(33, 10);
    kf::InsereClausulaIn(33, 20);
    library.attachHandle(b->conn());
    kf::InsereClausulaIn(33, 99);
    kf::LimpaClausulaIn(33);
    EXPECT_EQ(b->scalar("select count(*) from kepra.clausula_in where chave = 33"), "0");
    EXPECT_EQ(a->scalar("select string_agg(numero::text, ',' order by numero) from kepra.clausula_in where chave = 33"),
              "10,20");
    library.attachHandle(nullptr);
}

// The session's key is kept in a setting once read. Two sessions at once get
// keys of their own, each the one the activity list gives its backend, before
// and after a rolled-back first read; a key a session writes into the setting
// for another backend's pid is passed over, and the other's rows stay unseen.
TEST_F(SessionPrivacyTest, EachSessionKeepsItsOwnKeyWhateverItsSettingSays)
{
    const std::string chave = "select kepra.session_key()";
    const std::string daLista = "select kepra.session_key_of(pid, backend_start) from pg_stat_activity where pid = ";
    const std::string pidA = a->scalar("select pg_backend_pid()"), pidB = b->scalar("select pg_backend_pid()");
    kf::host::exec(a->conn(), "begin; select kepra.session_key(); rollback");
    const struct {
        Login* login;
        std::string pid;
    } sessoes[] = {{a.get(), pidA}, {b.get(), pidB}};
    for (const auto& s : sessoes) {
        EXPECT_EQ(s.login->scalar(chave), scalar(daLista + s.pid)) << s.pid;
        EXPECT_EQ(s.login->scalar(chave), s.login->scalar("select current_setting('kepra.session_key')")) << s.pid;
    }
    EXPECT_NE(a->scalar(chave), b->scalar(chave));

    a->scalar(kViews[0].insert);
    const std::string chaveA = a->scalar(chave), chaveB = b->scalar(chave);
    for (const std::string& escrita : {chaveA, pidA + "@1", std::string(), std::string("lixo")}) {
        kf::host::exec(b->conn(), "select set_config('kepra.session_key', '" + escrita + "', false)");
        EXPECT_EQ(b->scalar(chave), chaveB) << escrita;
        EXPECT_EQ(b->scalar("select count(*) from kepra.kepra_session"), "0") << escrita;
    }
    EXPECT_EQ(a->scalar("select count(*) from kepra.kepra_session"), "1");
}

// A purge called by one login keeps another login's live rows and removes a
// session's rows once it has ended.
TEST_F(SessionPrivacyTest, PurgesKeepLiveRowsOfOtherLoginsAndRemoveDeadSessionsRows)
{
    const struct {
        const char* purge;
        std::vector<const char*> tables;
    } purges[] = {
        {"select kepra.kepra_session_purge()", {"kepra.kepra_session_row", "kepra.clausula_in_row"}},
        {"select kepra_fis.inconsistencia_contabil_purge()",
         {"kepra_fis.inconsistencia_contabil_pendente_row", "kepra_fis.inconsistencia_contabilizacao_row"}},
    };
    for (const SessionView& v : kViews)
        a->scalar(v.insert);
    for (const auto& p : purges) {
        b->scalar(p.purge);
        for (const char* table : p.tables)
            EXPECT_EQ(scalar(std::string("select count(*) from ") + table), "1") << p.purge << " " << table;
    }
    a->disconnect();
    // The ended backend leaves the activity list once it has gone; wait for that.
    exec("DO $$ BEGIN FOR i IN 1..400 LOOP PERFORM pg_stat_clear_snapshot(); "
         "EXIT WHEN NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = 'kf_a_" + db_->name() + "'); "
         "PERFORM pg_sleep(0.05); END LOOP; END $$");
    for (const auto& p : purges) {
        b->scalar(p.purge);
        for (const char* table : p.tables)
            EXPECT_EQ(scalar(std::string("select count(*) from ") + table), "0") << p.purge << " " << table;
    }
}

} // namespace
