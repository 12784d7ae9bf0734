// kepra-host: the reference host. It plays the ERP program that loads the
// finance library: it opens the database session, writes the session rows,
// loads the library, calls DBSync, the operations and LibExit. It also sets up
// the database and offers the library's pure functions on the command line.
//
// Exit codes: 0 done, 1 the operation refused or failed (with its message),
// 2 bad usage.
#include "host/commands.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Commands that only compute need no windows.
    const QString command = args.value(0);
    // A boleto drawn (PDF, images) needs the fonts of a GUI application.
    const bool drawsBoleto = command == QLatin1String("boleto")
        && (args.contains(QLatin1String("--pdf")) || args.contains(QLatin1String("--gerar-pdf"))
            || args.contains(QLatin1String("--imagem")) || args.contains(QLatin1String("--ficha")));
    const bool pure = command == QLatin1String("db") || command == QLatin1String("codigo-barras")
        || command == QLatin1String("linha-digitavel") || (command == QLatin1String("boleto") && !drawsBoleto);
    std::unique_ptr<QCoreApplication> app;
    if (pure) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")
            && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
            mkdir(dir.constData(), 0700);
            qputenv("XDG_RUNTIME_DIR", dir);
        }
        // The host owns the one QApplication; the library's windows live in it.
        app = std::make_unique<QApplication>(argc, argv);
    }
    int code = 2;
    try {
        code = kf::host::runCommand(args, out, err);
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        code = 1;
    }
    out.flush();
    err.flush();
    return code;
}
