// Dataset::DisableControls against a real session: while the controls are
// disabled (the calls counted) no view or bound control hears of moves,
// edits or reopenings; the last EnableControls tells them once to show the
// dataset again, and an EnableControls too many changes nothing.
#include "core/db/database.h"
#include "core/db/query.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

using namespace kf::db;

namespace {

struct Ouvinte : DatasetObserver {
    int reinicios = 0, outros = 0;
    void datasetReset() override { ++reinicios; }
    void rowChanged(int) override { ++outros; }
    void rowInserted(int) override { ++outros; }
    void rowRemoved(int) override { ++outros; }
    void datasetDestroyed() override {}
    void recordChanged(int) override { ++outros; }
};

class ControlesDesligadosTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_ctl (codigo integer primary key, nome varchar(20))");
        exec("insert into t_ctl values (1, 'um'), (2, 'dois'), (3, 'tres')");
        database_ = std::make_unique<Database>();
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select codigo, nome from t_ctl order by codigo"));
        q_.SetCachedUpdates(true);
        q_.Open();
        q_.addObserver(&ouvinte_);
    }
    void TearDown() override
    {
        q_.removeObserver(&ouvinte_);
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<Database> database_;
    Query q_;
    Ouvinte ouvinte_;
};

TEST_F(ControlesDesligadosTest, NothingIsHeardUntilTheLastEnable)
{
    q_.DisableControls();
    q_.DisableControls();
    for (q_.First(); !q_.Eof(); q_.Next()) {
    }
    q_.First();
    q_.Edit();
    q_.FieldByName(QStringLiteral("nome")).SetValue(QStringLiteral("outro"));
    q_.Cancel();
    q_.Close();
    q_.Open();
    EXPECT_EQ(ouvinte_.reinicios + ouvinte_.outros, 0);
    q_.EnableControls();
    EXPECT_TRUE(q_.ControlsDisabled());
    EXPECT_EQ(ouvinte_.reinicios + ouvinte_.outros, 0);
    q_.EnableControls();
    EXPECT_FALSE(q_.ControlsDisabled());
    EXPECT_EQ(ouvinte_.reinicios, 1);
    EXPECT_EQ(ouvinte_.outros, 0);

    q_.EnableControls(); // one too many
    EXPECT_FALSE(q_.ControlsDisabled());
    EXPECT_EQ(ouvinte_.reinicios, 1);
    q_.Next();
    EXPECT_GT(ouvinte_.outros, 0);
}

} // namespace
