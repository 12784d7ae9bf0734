/*
 * Shows one exported window through a full load, DBSync, export and LibExit cycle. In batch mode a
 * modal window is closed by a timer ticking inside its own event loop, a plain one right after the
 * export returns. Errors from the window are reported without cutting the cycle short, whereas
 * setup errors end it.
 */
#include "host/janela_exportada.h"

#include "core/app/errors.h"
#include "core/db/errors.h"
#include "host/host_connection.h"
#include "host/library_loader.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <exception>

namespace kf::host {

bool LeOpcaoModal(const QStringList& args, bool& modal)
{
    if (args.size() > 1 || (args.size() == 1 && args[0] != QLatin1String("--modal")))
        return false;
    modal = args.size() == 1;
    return true;
}

bool MostraJanelaExportada(const char* exportacao, bool modal, const std::function<bool()>& fecha, bool& fechada,
                           QTextStream& err)
{
    const bool lote = qEnvironmentVariable("KF_BATCH") == QLatin1String("1");
    fechada = false;
    const auto fechaMostrada = [&] {
        // Level 0 means no event loop is running yet, so this tick is skipped and a later one does
        // the closing.
        if (modal && QThread::currentThread()->loopLevel() == 0)
            return;
        if (fecha())
            fechada = true;
    };
    try {
        Conn conn = connect("");
        LoadedLibrary lib;
        lib.DBSync(conn.get());
        using Export = void (*)(void*, bool);
        auto exporta = reinterpret_cast<Export>(lib.symbol(exportacao));
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, fechaMostrada);
        // Started before the export, because a modal call does not return until the window is
        // closed.
        if (lote && modal)
            timer.start();
        try {
            exporta(nullptr, modal);
            if (lote && !modal) {
                QApplication::processEvents();
                fechaMostrada();
            }
        } catch (const Abort&) {
        } catch (const Error& e) {
            err << e.message() << Qt::endl;
        } catch (const std::exception& e) {
            err << QString::fromUtf8(e.what()) << Qt::endl;
        }
        timer.stop();
        // Delivers pending events while the library is still loaded.
        QApplication::processEvents();
        lib.LibExit();
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace kf::host
