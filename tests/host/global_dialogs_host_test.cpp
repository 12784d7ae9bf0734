// The lookup dialogs and the error dialog as the real library makes them: made
// at load, still there after DBSync, and freed by LibExit in their order, with
// the report lookup kept until the library is unloaded.
#include "db_fixture.h"
#include "host/library_loader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

class HostGlobalDialogsTest : public kf::test::DatabaseTest {};

const char* const dialogs[][2] = {
    {"F_PesquisaGlobal", "kf::TF_PesquisaGlobal"},
    {"F_PesquisaGlobal2", "kf::TF_PesquisaGlobal2"},
    {"F_PesquisaGlobal5", "kf::TF_PesquisaGlobal5"},
    {"F_Erro", "kf::TF_Erro"},
};

std::map<QString, QPointer<QWidget>> topLevelByName()
{
    std::map<QString, QPointer<QWidget>> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->objectName().isEmpty())
            found[w->objectName()] = w;
    return found;
}

TEST_F(HostGlobalDialogsTest, DialogsLiveFromLoadToLibExitAndGoInOrder)
{
    QStringList freed;
    QPointer<QWidget> report;
    {
        kf::host::LoadedLibrary lib;
        for (int step = 0; step < 2; ++step) {
            if (step == 1)
                lib.DBSync(conn());
            auto found = topLevelByName();
            for (const auto& d : dialogs) {
                ASSERT_TRUE(found[d[0]]) << d[0] << (step ? " after DBSync" : " after load");
                EXPECT_STREQ(found[d[0]]->metaObject()->className(), d[1]) << d[0];
            }
            ASSERT_TRUE(found["F_PesquisaGlobal5Report"]);
            report = found["F_PesquisaGlobal5Report"];
        }
        auto found = topLevelByName();
        for (const auto& d : dialogs) {
            const QString name = d[0];
            QObject::connect(found[name].data(), &QObject::destroyed, [&freed, name] { freed << name; });
        }
        lib.LibExit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro"}));
        EXPECT_TRUE(report) << "the report lookup stays until unload";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(report);
}

} // namespace
