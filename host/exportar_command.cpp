// kepra-host exportar (see the header). The export runs in the loaded
// library (ex_exportar_consulta) on the host's session handed over by DBSync.
#include "host/exportar_command.h"

#include "core/app/errors.h"
#include "host/host_connection.h"
#include "host/library_loader.h"

#include <QFileInfo>
#include <QMap>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host exportar --sql \"<select>\" (--xlsx <arquivo> [--colunas <n>] | --pdf <caminho>) "
    "[--sobrescrever]\n";

using Exporta = int (*)(const char* sql, const char* formato, const char* caminho, int colunas);

struct Pedido {
    QString sql;
    QString formato; // "xlsx" or "pdf"
    QString caminho; // as the library writes it
    int colunas = -1;
    bool sobrescrever = false;
};

bool leArgumentos(const QStringList& args, Pedido& p)
{
    static const QStringList comValor = {QStringLiteral("sql"), QStringLiteral("xlsx"), QStringLiteral("pdf"),
                                         QStringLiteral("colunas")};
    QMap<QString, QString> o;
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (nome == QLatin1String("sobrescrever") && !p.sobrescrever) {
            p.sobrescrever = true;
            continue;
        }
        if (!comValor.contains(nome) || i + 1 >= args.size() || o.contains(nome))
            return false;
        o.insert(nome, args[++i]);
    }
    p.sql = o.value(QStringLiteral("sql"));
    const bool xlsx = o.contains(QStringLiteral("xlsx"));
    if (p.sql.trimmed().isEmpty() || xlsx == o.contains(QStringLiteral("pdf")))
        return false;
    p.formato = xlsx ? QStringLiteral("xlsx") : QStringLiteral("pdf");
    p.caminho = o.value(xlsx ? QStringLiteral("xlsx") : QStringLiteral("pdf"));
    if (p.caminho.isEmpty())
        return false;
    if (o.contains(QStringLiteral("colunas"))) {
        bool ok = false;
        p.colunas = o.value(QStringLiteral("colunas")).toInt(&ok);
        if (!xlsx || !ok || p.colunas < 0)
            return false;
    }
    // The export dialog's PDF road writes the path with ".pdf" at its end.
    if (!xlsx && !p.caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        p.caminho += QStringLiteral(".pdf");
    return true;
}

// The answers to the library's questions, in the order it asks them: the
// overwrite question (only for an existing file), then, for the typed
// spreadsheet, whether to open it.
QByteArray respostas(const Pedido& p)
{
    QStringList r;
    if (QFileInfo::exists(p.caminho))
        r << (p.sobrescrever ? QStringLiteral("yes") : QStringLiteral("no"));
    if (p.formato == QLatin1String("xlsx") && p.colunas < 0)
        r << QStringLiteral("no");
    // An empty list would let the batch service take the first button.
    r << QStringLiteral("no");
    return r.join(QLatin1Char(',')).toUtf8();
}

} // namespace

int runExportarCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Pedido p;
    if (!leArgumentos(args, p)) {
        err << kUso;
        return 2;
    }
    qputenv("KF_BATCH", "1");
    qputenv("KF_BATCH_ANSWERS", respostas(p));
    int codigo = 1;
    try {
        Conn conn = connect("");
        LoadedLibrary lib;
        lib.DBSync(conn.get());
        auto exporta = reinterpret_cast<Exporta>(lib.symbol("ex_exportar_consulta"));
        try {
            codigo = exporta(p.sql.toUtf8().constData(), p.formato.toUtf8().constData(),
                             p.caminho.toUtf8().constData(), p.colunas);
        } catch (const Abort&) {
            // The library has shown its own message.
        } catch (const Error& e) {
            err << e.message() << Qt::endl;
        } catch (const std::exception& e) {
            err << QString::fromUtf8(e.what()) << Qt::endl;
        }
        lib.LibExit();
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return 1;
    }
    if (codigo != 0)
        return 1;
    out << p.caminho << Qt::endl;
    return 0;
}

} // namespace kf::host
