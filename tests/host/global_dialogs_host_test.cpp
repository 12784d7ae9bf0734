// The lookup dialogs and the error dialog as the real library makes them: made
// at load, still there after DBSync, and freed by LibExit in their order, with
// the report lookup kept until the library is unloaded.
#include "db_fixture.h"
#include "host/library_loader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// The library is loaded into the test's own process here, not into a child, so its dialogs appear
// among this QApplication's top-level widgets and can be followed by pointer.
class HostGlobalDialogsTest : public kf::test::DatabaseTest {};

// Object name and class name of each dialog. The class is compared by its meta-object name, so the
// test needs none of the dialogs' headers.
const char* const dialogs[][2] = {
    {"F_PesquisaGlobal", "kf::TF_PesquisaGlobal"},
    {"F_PesquisaGlobal2", "kf::TF_PesquisaGlobal2"},
    {"F_PesquisaGlobal5", "kf::TF_PesquisaGlobal5"},
    {"F_Erro", "kf::TF_Erro"},
};

// The QPointers turn null when a widget is deleted, so a map taken earlier can still be read
// safely after that. Widgets without a name are left out.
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
    // Declared outside the block below so that it can still be read once the library object is
    // gone.
    QPointer<QWidget> report;
    {
        kf::host::LoadedLibrary lib;
        // The same checks run twice, first after the load alone and then after DBSync.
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
            // The name is copied into the lambda because destroyed is sent while the object is
            // already being taken apart; the order of these signals is the order of freeing.
            QObject::connect(found[name].data(), &QObject::destroyed, [&freed, name] { freed << name; });
        }
        lib.LibExit();
        // No event loop is running here, so deletions posted with deleteLater are delivered by
        // hand before the list is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro"}));
        EXPECT_TRUE(report) << "the report lookup stays until unload";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(report);
}

// The multi-select lookup of the real library, reached by its name as a host
// would: it answers after DBSync, is still there after LibExit, and answers
// again after the next DBSync; a failing Open shows its error in the error
// dialog (batch mode: standard error) and answers none.
TEST_F(HostGlobalDialogsTest, TheReportLookupAnswersAfterLibExitAndTheNextDbSync)
{
    exec("create table t_conta (codigo integer, nome varchar(20))");
    exec("insert into t_conta values (1, 'Caixa'), (2, 'Banco'), (3, 'Aplicação')");
    kf::host::LoadedLibrary lib;
    // Calls Open by name through the meta-object, with no link to its class. invokeMethod returns
    // false when no method fits the name and the argument types.
    const auto abre = [](QWidget* dialog, const QVariantMap& parametros) {
        QVariant resposta;
        EXPECT_TRUE(QMetaObject::invokeMethod(dialog, "Open", Q_RETURN_ARG(QVariant, resposta),
                                              Q_ARG(QVariantMap, parametros)));
        return resposta;
    };
    // Field 2 is nome here and also in the two-column query further down, so the leading sel
    // column is not counted.
    const QVariantMap todos{{"Sql", "select 0 sel, codigo, nome from t_conta order by codigo"},
                            {"utilizaMultiplasSelecao", true},
                            {"ResultField", 2}};

    lib.DBSync(conn());
    QPointer<QWidget> dialog = topLevelByName()["F_PesquisaGlobal5Report"];
    ASSERT_TRUE(dialog);
    // Queued before Open is called, because the call returns only when the dialog is answered. The
    // second zero timer puts the clicks off to a later turn of the event loop that Open runs.
    QTimer::singleShot(0, dialog, [dialog] {
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QPushButton*>("b_SelecionarTodos")->click();
            dialog->findChild<QToolButton*>("B_OK")->click();
        });
    });
    EXPECT_EQ(abre(dialog, todos).toStringList(), (QStringList{"Caixa", "Banco", "Aplicação"}));

    lib.LibExit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(dialog) << "LibExit leaves the report lookup";
    EXPECT_FALSE(topLevelByName()["F_PesquisaGlobal5"]);

    lib.DBSync(conn());
    EXPECT_EQ(topLevelByName()["F_PesquisaGlobal5Report"], dialog) << "the same instance, not a new one";
    const QVariantMap uma{{"Sql", "select codigo, nome from t_conta where codigo = 2"}, {"ResultField", 2}};
    EXPECT_EQ(abre(dialog, uma).toStringList(), QStringList{"Banco"}) << "the single row is picked";

    // Set only now, since the steps above need the dialog to really open, and unset before the
    // checks so that it does not reach later tests in this process.
    qputenv("KF_BATCH", "1");
    testing::internal::CaptureStderr();
    const QVariant falha = abre(dialog, {{"Sql", "select codigo from tabela_que_nao_existe"}});
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    qunsetenv("KF_BATCH");
    EXPECT_TRUE(falha.isNull());
    EXPECT_TRUE(err.contains("****** Mensagem Exibida ******")) << err.toStdString();
    EXPECT_TRUE(err.contains("tabela_que_nao_existe")) << err.toStdString();
    lib.LibExit();
}

} // namespace
