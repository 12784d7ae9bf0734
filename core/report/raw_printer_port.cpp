// The raw printer port (see the header).
#include "core/report/raw_printer_port.h"

#include "core/app/errors.h"
#include "core/app/settings.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

namespace kf::report {

// Sends a print job's bytes either to a numbered file in a spool folder or to a print queue
// through an external command. daConfiguracao fills the destinations from the settings, and
// verifica stops a job that has none. enviaBytes writes the bytes to a work file and passes it to
// envia, which prefers the folder when both destinations are set. Failures surface as Error.
RawPrinterPort RawPrinterPort::daConfiguracao()
{
    RawPrinterPort p;
    p.fila = setting(QStringLiteral("impressora_texto"));
    p.pasta = setting(QStringLiteral("pasta_impressora_texto"));
    return p;
}

void RawPrinterPort::verifica() const
{
    if (!configurada())
        throw Error(QStringLiteral("Nenhuma impressora de texto configurada (impressora_texto ou pasta_impressora_texto)."));
}

QStringList RawPrinterPort::argumentos(const QString& arquivo) const
{
    // Each item reaches the program as one argument, so a file or queue name with spaces needs no
    // quoting.
    return {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw"), arquivo};
}

QString RawPrinterPort::proximoArquivo() const
{
    const QDir dir(pasta);
    int ultimo = 0;
    // Takes the highest number in use plus one and does not fill gaps: 000001 and 000007 lead to
    // 000008, an empty folder to 000001. A name that is not a number, such as teste.prn, is passed
    // over.
    for (const QString& nome : dir.entryList({QStringLiteral("*.prn")}, QDir::Files)) {
        bool ok = false;
        const int n = nome.chopped(4).toInt(&ok);
        if (ok && n > ultimo)
            ultimo = n;
    }
    return dir.filePath(QStringLiteral("%1.prn").arg(ultimo + 1, 6, 10, QLatin1Char('0')));
}

QString RawPrinterPort::envia(const QString& arquivo) const
{
    verifica();
    if (!pasta.isEmpty()) {
        if (!QDir().mkpath(pasta))
            throw Error(QStringLiteral("Não foi possível criar a pasta de impressão ") + pasta + QStringLiteral("."));
        QFile origem(arquivo);
        if (!origem.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Não foi possível ler o arquivo de impressão ") + arquivo + QStringLiteral(": ") +
                        origem.errorString());
        const QByteArray bytes = origem.readAll();
        const QString destino = proximoArquivo();
        // QSaveFile puts the file under its final name only at commit, so a program watching the
        // folder does not pick up a half-written job.
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + destino + QStringLiteral(": ") +
                        f.errorString());
        return destino;
    }
    QProcess lp;
    lp.setProgram(programa);
    lp.setArguments(argumentos(arquivo));
    // Joins the error output to the normal one, so the message raised below can quote whatever the
    // command printed.
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start();
    // Blocks the caller for up to 30 seconds for the start and 120 more for the end.
    if (!lp.waitForStarted(30000) || !lp.waitForFinished(120000))
        throw Error(QStringLiteral("Não foi possível executar o comando de impressão ") + programa + QStringLiteral("."));
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw Error(QStringLiteral("A impressão na fila ") + fila + QStringLiteral(" falhou (código %1): ").arg(lp.exitCode()) +
                    QString::fromLocal8Bit(lp.readAll()).trimmed());
    return {};
}

QString nomeSeguro(const QString& nome)
{
    QString r;
    // Keeps what follows the last slash, then drops other characters, accented letters included:
    // "saida/relação 1.prn" becomes "relao1.prn".
    for (const QChar c : nome.section(QLatin1Char('/'), -1))
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
            r += c;
    // Prevents an empty name, a hidden file and the folder names "." and "..": ".prn" becomes
    // "impressao.prn".
    if (r.isEmpty() || r.startsWith(QLatin1Char('.')))
        r.prepend(QStringLiteral("impressao"));
    return r;
}

QString RawPrinterPort::enviaBytes(const QByteArray& bytes, const QString& nomeTrabalho) const
{
    // Checked here as well as in envia, so that no work file is written for a port without a
    // destination.
    verifica();
    QString caminho;
    try {
        caminho = QDir(privateFolder()).filePath(nomeSeguro(nomeTrabalho));
    } catch (const PrivateFolderError& e) {
        // Rethrown as Error, so callers have one type to catch for this step and the others.
        throw Error(e.message());
    }
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + caminho + QStringLiteral(": ") +
                    f.errorString());
    // Runs after the commit, because envia opens the work file again by its path.
    return envia(caminho);
}

} // namespace kf::report
