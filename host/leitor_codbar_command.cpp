/*
 * Waits for one bar-code line from a serial reader and prints where it goes and its text. The
 * options are checked first, then the session and company are set and the row's layout is settled.
 * The reader works through two callbacks: one supplies the row and ends the wait, the other prints
 * the line and turns the exit code to 0. A timer ends the wait if no line comes.
 */
#include "host/leitor_codbar_command.h"

#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/app/errors.h"
#include "core/routines/database_routines.h"
#include "host/host_connection.h"
#include "payables/modality/leitor_codbar.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace kf::host {

namespace {

const char* kUso = "uso: kepra-host leitor-codbar --porta <dispositivo> --banco B --modalidade M [--leiaute L] "
                   "[--empresa N] [--espera segundos]\n";

// "--name value" pairs; nullopt on a stray word, a repeated or unknown name.
std::optional<QHash<QString, QString>> opcoes(const QStringList& args)
{
    static const QStringList aceitas = {"--porta", "--banco", "--modalidade", "--leiaute", "--empresa", "--espera"};
    QHash<QString, QString> o;
    if (args.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (!aceitas.contains(args[i]) || o.contains(args[i]))
            return std::nullopt;
        o.insert(args[i], args[i + 1]);
    }
    return o;
}

} // namespace

int runLeitorCodBarCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto o = opcoes(args);
    // The optional numbers start as valid, so leaving them out is no error; the bank is required
    // and starts as invalid.
    bool bancoOk = false, esperaOk = true, empresaOk = true;
    const int banco = o ? o->value(QStringLiteral("--banco")).toInt(&bancoOk) : 0;
    const int espera = o && o->contains(QStringLiteral("--espera")) ? o->value(QStringLiteral("--espera")).toInt(&esperaOk)
                                                                   : 30;
    const int empresa = o && o->contains(QStringLiteral("--empresa"))
                            ? o->value(QStringLiteral("--empresa")).toInt(&empresaOk)
                            : 1;
    // !o comes first, so the later tests never read a missing option table.
    if (!o || o->value(QStringLiteral("--porta")).isEmpty() || !bancoOk ||
        o->value(QStringLiteral("--modalidade")).isEmpty() || !esperaOk || espera <= 0 || !empresaOk) {
        err << kUso;
        return 2;
    }
    // The library's messages go to standard error as worded.
    qputenv("KF_BATCH", "1");
    try {
        Conn conn = connect("");
        // The station's row is the current company's.
        scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)", {std::to_string(empresa)});
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        payables::modality::LinhaLeitor linha{banco, o->value(QStringLiteral("--modalidade")),
                                              o->value(QStringLiteral("--leiaute"))};
        // Tests for the option and not for its value: an explicit empty --leiaute stays empty and
        // skips the lookup.
        if (!o->contains(QStringLiteral("--leiaute")))
            linha.leiaute = BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"),
                                       QStringLiteral("CODIGO_BANCO"), banco)
                                .toString();

        payables::modality::LeitorCodBar leitor;
        QEventLoop laco;
        bool terminou = false;
        // Stays 1 unless Recebe runs, so a timeout or a refused line counts as failure.
        int codigo = 1;
        leitor.Linha = [&]() -> std::optional<payables::modality::LinhaLeitor> {
            terminou = true;  // the first line ends the wait, read or refused
            laco.quit();
            return linha;
        };
        leitor.Recebe = [&](const QString& edit, const QString& texto) {
            out << "edit " << edit << Qt::endl << "texto " << texto << Qt::endl;
            codigo = 0;
        };
        // Opened only after both callbacks are in place, since a line may arrive at once.
        leitor.AbrirLeitorCodBar(o->value(QStringLiteral("--porta")));
        if (!leitor.ComPortLeitor.Connected()) {
            database.attachHandle(nullptr);
            return 1;  // no parameter row (silent), or the message is on standard error
        }
        QTimer::singleShot(espera * 1000, &laco, &QEventLoop::quit);
        // quit() has no effect on a loop that is not yet running. If the line came before this
        // point, entering the loop would wait out the full time, 30 seconds by default.
        if (!terminou)
            laco.exec();
        leitor.ComPortLeitor.Close();
        database.attachHandle(nullptr);
        return codigo;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    }
    return 1;
}

} // namespace kf::host
