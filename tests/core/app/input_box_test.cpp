// The input box of the message service: batch answers in turn, then the
// default; the recording fake's queue; the windowed dialog.
#include "core/app/messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kf;

namespace {

// Sets an environment variable for one test and restores it after.
class ScopedEnv {
public:
    // The pointer is kept as given, so the name must outlive the object, as a string literal does.
    // had_ is recorded because qgetenv returns an empty array both for an unset variable and for
    // one set to nothing; the destructor needs the difference to choose between restoring and
    // unsetting.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(InputBox, BatchAnswersInTurnThenTheDefault)
{
    struct Row {
        const char* inputs;
        QStringList expected; // answers of five InputBox calls with the default "padrão"
    };
    // An empty piece between separators is an answer in its own right, while an empty variable
    // holds no answers: ";" yields two empty strings before the default, "" yields the default at
    // once. A "<cancel>" uses up its turn and gives the default, so "x" still goes to the second
    // call.
    const Row rows[] = {
        {"um;dois", {"um", "dois", "padrão", "padrão", "padrão"}},
        {"um;;três", {"um", "", "três", "padrão", "padrão"}},
        {"<cancel>;x", {"padrão", "x", "padrão", "padrão", "padrão"}},
        {"", {"padrão", "padrão", "padrão", "padrão", "padrão"}},
        {";", {"", "", "padrão", "padrão", "padrão"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.inputs);
        // Declared before the service, so the variable is set before the service is constructed
        // and restored only after it is destroyed. Both are new for each row, so no answers carry
        // over.
        ScopedEnv env("KF_BATCH_INPUTS", r.inputs);
        BatchMessageService batch;
        setMessageService(&batch);
        QStringList got;
        testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i)
            got << InputBox(QStringLiteral("Remessa"), QStringLiteral("Número do lote:"), QStringLiteral("padrão"));
        const std::string err = testing::internal::GetCapturedStderr();
        // The installed service is a local object, so it is uninstalled before its scope ends.
        setMessageService(nullptr);
        EXPECT_EQ(got, r.expected);
        // The count is five in each row, so the caption and prompt reach stderr even for calls
        // that are cancelled or find no answer left.
        EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("Remessa: Número do lote:\n")), 5);
    }
}

TEST(InputBox, InputQueryKeepsTheValueWhenCancelled)
{
    ScopedEnv env("KF_BATCH_INPUTS", "<cancel>;novo");
    BatchMessageService batch;
    setMessageService(&batch);
    testing::internal::CaptureStderr();
    QString value = QStringLiteral("antigo");
    // A cancelled query returns false and leaves "antigo" in place. The next call takes "novo",
    // which then serves as the default of the third.
    EXPECT_FALSE(InputQuery(QStringLiteral("C"), QStringLiteral("P"), value));
    EXPECT_EQ(value, "antigo");
    EXPECT_TRUE(InputQuery(QStringLiteral("C"), QStringLiteral("P"), value));
    EXPECT_EQ(value, "novo");
    EXPECT_TRUE(InputQuery(QStringLiteral("C"), QStringLiteral("P"), value)); // exhausted: the default, confirmed
    EXPECT_EQ(value, "novo");
    testing::internal::GetCapturedStderr();
    setMessageService(nullptr);
}

TEST(InputBox, RecordingFakeQueuesItsAnswers)
{
    RecordingMessageService fake;
    // The nullopt entry acts as a cancelled box and the third call finds the queue empty; both
    // return their own default, "d2" and "d3".
    fake.inputs = {QStringLiteral("primeiro"), std::nullopt};
    setMessageService(&fake);
    const QStringList got{InputBox(QStringLiteral("A"), QStringLiteral("a?"), QStringLiteral("d1")),
                          InputBox(QStringLiteral("B"), QStringLiteral("b?"), QStringLiteral("d2")),
                          InputBox(QStringLiteral("C"), QStringLiteral("c?"), QStringLiteral("d3"))};
    setMessageService(nullptr);
    EXPECT_EQ(got, (QStringList{"primeiro", "d2", "d3"}));
    ASSERT_EQ(fake.inputRequests.size(), 3u);
    EXPECT_EQ(fake.inputRequests[1].caption, "B");
    EXPECT_EQ(fake.inputRequests[1].prompt, "b?");
    EXPECT_EQ(fake.inputRequests[1].defaultText, "d2");
    EXPECT_TRUE(fake.shown.empty());
}

TEST(InputBox, WindowedDialogAnswersOrFallsBackToTheDefault)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet("KF_BATCH"));
    struct Row {
        bool accept;
        const char* expected;
    };
    for (const Row& r : {Row{true, "digitado"}, Row{false, "padrão"}}) {
        SCOPED_TRACE(r.accept);
        QString shownPrompt, shownText;
        // Answers the dialog as a user would, once it runs.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownPrompt = dialog->labelText();
            shownText = dialog->textValue();
            // The text is typed in both rows, so the rejected one shows that typed text is
            // discarded in favour of "padrão".
            dialog->setTextValue(QStringLiteral("digitado"));
            r.accept ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(InputBox(QStringLiteral("Título"), QStringLiteral("Informe:"), QStringLiteral("padrão")), r.expected);
        EXPECT_EQ(shownPrompt, "Informe:");
        EXPECT_EQ(shownText, "padrão");
    }
}
