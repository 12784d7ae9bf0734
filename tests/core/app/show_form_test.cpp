// The show-form routine's clock rule with injected clocks.
#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/routines/show_form.h"
#include "core/db/database.h"
#include "core/db/value.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using namespace kf;

namespace {

struct ClockCase {
    const char* name;
    // Positive when the server is ahead of the local clock.
    qint64 serverMinusLocalSeconds;
    bool modal;
    // Read for modal cases alone; a modeless window is expected to be visible whatever the clocks
    // say.
    bool shown;
};

// Runs the routine with a recording message service in place of the real one, so a warning is
// noted instead of waiting for a user. The service is a member of the fixture, hence it is
// uninstalled in TearDown before the member is destroyed.
class ShowFormTest : public ::testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override { setMessageService(&messages_); }
    void TearDown() override { setMessageService(nullptr); }
    RecordingMessageService messages_;
};

TEST_P(ShowFormTest, ClockRule)
{
    const ClockCase c = GetParam();
    const QDateTime local = db::naiveDateTime(QDate(2024, 7, 25), QTime(12, 0));
    int serverReads = 0;
    FormClocks clocks{[&] {
                          ++serverReads;
                          return local.addSecs(c.serverMinusLocalSeconds);
                      },
                      [&] { return local; }};
    // Allocated on the heap because the routine itself frees a modal window.
    auto* form = new QDialog();
    bool wasShown = false;
    // Queued before the modal loop starts and run by it: it notes the visibility and closes the
    // window, without which the call would not return. The form is the timer's context, so if the
    // window is freed unshown the callback is dropped.
    QTimer::singleShot(0, form, [&] {
        wasShown = form->isVisible();
        form->accept();
    });
    QPointer<QDialog> alive(form);
    MostraFormulario(form, c.modal, clocks);
    // The server clock is read once even for a modeless window, where the result has no effect on
    // showing it.
    EXPECT_EQ(serverReads, 1);
    if (c.modal) {
        EXPECT_EQ(wasShown, c.shown) << c.name;
        EXPECT_TRUE(alive.isNull()) << "a modal window is freed afterwards";
        EXPECT_EQ(messages_.shown.size(), c.shown ? 0u : 1u);
        if (!c.shown) {
            EXPECT_EQ(messages_.shown[0].text, "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(messages_.shown[0].type, MsgType::Warning);
            EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbOK));
        }
    } else {
        // A modeless window outlives the call, even with the clocks 5 hours apart, and is deleted
        // by the test.
        EXPECT_TRUE(alive->isVisible());
        EXPECT_TRUE(messages_.shown.empty());
        delete alive.data();
    }
}

// The limit is inclusive and holds in both directions: 10800 seconds apart still shows the window,
// 10860 seconds gives the warning.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ShowFormTest,
    ::testing::Values(ClockCase{"server 2h ahead", 2 * 3600, true, true},
                      ClockCase{"exactly 3h ahead", 3 * 3600, true, true},
                      ClockCase{"exactly 3h behind", -3 * 3600, true, true},
                      ClockCase{"3h01 behind", -(3 * 3600 + 60), true, false},
                      ClockCase{"3h01 ahead", 3 * 3600 + 60, true, false},
                      ClockCase{"modeless, 5h off", 5 * 3600, false, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "server 2h ahead" becomes
        // "server_2h_ahead".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(ShowForm, AFailingServerClockFreesTheWindowAndReachesTheCaller)
{
    auto* form = new QDialog();
    QPointer<QDialog> alive(form);
    // The return type is spelled out because a body that only throws would be deduced as void.
    FormClocks clocks{[]() -> QDateTime { throw Error("sem conexão"); }, [] { return db::nowNaive(); }};
    EXPECT_THROW(MostraFormulario(form, true, clocks), Error);
    EXPECT_TRUE(alive.isNull());
}

TEST(ShowForm, ModelessWindowsStayWithTheApplicationObject)
{
    // The application object is shared by the whole process, so the test compares with the count
    // found at the start.
    int before = Application::instance().windowCount();
    FormClocks clocks{[] { return db::nowNaive(); }, [] { return db::nowNaive(); }};
    auto* a = new QDialog();
    auto* b = new QDialog();
    MostraFormulario(a, false, clocks);
    MostraFormulario(b, false, clocks);
    EXPECT_EQ(Application::instance().windowCount(), before + 2);
    delete a;
    delete b;
}

// The real clocks: the session's zone is America/Sao_Paulo, the process's
// another; the same instant on both sides shows the window.
class ShowFormZoneTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        savedZone_ = qgetenv("TZ");
        // Kept apart from the value, since an empty TZ and an unset one both read as an empty
        // array but are restored differently.
        hadZone_ = qEnvironmentVariableIsSet("TZ");
    }
    void TearDown() override
    {
        if (hadZone_)
            qputenv("TZ", savedZone_);
        else
            qunsetenv("TZ");
        // The C library keeps the zone it last read, so each change of TZ is followed by tzset,
        // also when restoring.
        tzset();
        setMessageService(nullptr);
        // The database object goes before the base fixture closes the connection it is attached
        // to.
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    QByteArray savedZone_;
    bool hadZone_ = false;
};

TEST_F(ShowFormZoneTest, AProcessInAnotherZoneThanTheSessionStillShowsModalWindows)
{
    exec("SET TIME ZONE 'America/Sao_Paulo'");
    // Tokyo is 12 hours ahead of São Paulo on the wall clock. Comparing plain local times would
    // exceed the 3 hour limit and suppress the window, so this passes only if the zones are taken
    // into account.
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/Sao_Paulo"}) {
        qputenv("TZ", zone);
        tzset();
        messages_.shown.clear();
        auto* form = new QDialog();
        bool wasShown = false;
        QTimer::singleShot(0, form, [&] {
            wasShown = form->isVisible();
            form->accept();
        });
        // No clocks are passed, so the routine uses its own: the attached session's time and the
        // process's.
        MostraFormulario(form, true);
        EXPECT_TRUE(wasShown) << zone;
        EXPECT_TRUE(messages_.shown.empty()) << zone;
    }
}

} // namespace
