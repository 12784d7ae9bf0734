// The library's life cycle: start-up, DBSync, LibExit and unload. The global
// dialogs belong to the window layer above; they are reached through
// kf::globalDialogs(), which that layer installs.
#include "core/app/session.h"

#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"

#include <QApplication>

#include <cstdio>

namespace kf {

namespace {

// Windows need the host's QApplication; a host that loads the library before
// making one gets the dialogs at its first DBSync.
bool canMakeWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void writeStderr(std::exception_ptr error)
{
    std::fprintf(stderr, "%s\n", exceptionText(error).toUtf8().constData());
}

} // namespace

void IniciaBiblioteca()
{
    // A failure while a grid reads or edits its dataset reaches the error dialog.
    db::setDatasetModelFailureHandler(
        [](std::exception_ptr error) { Application::instance().handleException(error); });
    if (canMakeWindows() && globalDialogs())
        globalDialogs()->create();
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library();
}

QString LeParametrosSessao()
{
    db::Query q(QStringLiteral("data_base"));
    q.SetSQLText(QStringLiteral("select * from kepra.kepra_session where name like '*BDE*%' order by n_value"));
    q.Open();
    QString lines;
    for (; !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("NAME")).AsString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines += name + QLatin1Char('=') + q.FieldByName(QStringLiteral("C_VALUE")).AsString() + QStringLiteral("\r\n");
    }
    q.Close();
    q.SetSQLText(QStringLiteral("delete kepra.kepra_session where name like '*BDE*%'"));
    q.ExecSQL();
    return lines;
}

void DBSyncImpl(PGconn* handle)
{
    IniciaBiblioteca();
    Application::instance().setExceptionHandler([](std::exception_ptr error) {
        if (!globalDialogs() || !globalDialogs()->translate(error))
            writeStderr(error);
    });
    db::Database& db = DataModule_Library->Database1();
    db.closeDataSets();
    db.close();
    db.attachHandle(handle);
    QString text = LeParametrosSessao();
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    db.attachHandle(nullptr);
    db.setParams(lines);
    db.attachHandle(handle);
    int language = paramAsInteger(db, QStringLiteral("LANGUAGE"), 1);
    if (language < 1 || language > 3)
        language = 1;
    DataModule_Library->siLangDispatcher_Main()->SetActiveLanguage(language);
}

void LibExitImpl()
{
    if (globalDialogs())
        globalDialogs()->release();
    TDataModule_Library* dataModule = DataModule_Library;
    DataModule_Library = nullptr;
    delete dataModule;
    Application::instance().setExceptionHandler(nullptr);
}

void MostraErro(const char* mensagem)
{
    Application::instance().handleException(
        std::make_exception_ptr(Error(QString::fromUtf8(mensagem ? mensagem : ""))));
}

void FinalizaBiblioteca()
{
    if (globalDialogs())
        globalDialogs()->forget();
    Application::instance().freeWindows();
}

} // namespace kf
