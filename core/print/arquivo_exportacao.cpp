// The file an export writes (see the header).
#include "core/print/arquivo_exportacao.h"

#include "core/app/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kf::print {

namespace {

// Prepares an export in a hidden temporary file beside the destination and swaps it in at the end,
// so an existing file keeps its content until the new one is complete. The constructor creates the
// temporary file and blocks SIGXFSZ; once the content is written, confirmaPdfCompleto can check a
// PDF's ending, and conclui syncs and renames. Without a successful conclui the destructor deletes
// the temporary file. Failures are thrown as Error, with the reason worded from errno.
struct Motivo {
    int erro;
    const char* texto;
};

// What the user can act on, by errno; anything else keeps the system's text.
constexpr Motivo kMotivos[] = {
    {ENOENT, "a pasta do arquivo não existe"},
    {ENOTDIR, "uma parte do caminho não é uma pasta"},
    {EACCES, "sem permissão de gravação na pasta ou no arquivo"},
    {EPERM, "sem permissão de gravação na pasta ou no arquivo"},
    {EROFS, "o disco é somente leitura"},
    {EISDIR, "o caminho informado é uma pasta"},
    {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    {ENOSPC, "o disco está cheio (não há espaço livre no dispositivo)"},
    {EDQUOT, "a cota de disco do usuário foi excedida"},
    {EFBIG, "o arquivo ultrapassou o tamanho máximo de arquivo permitido"},
};

QString motivoDe(int erro)
{
    for (const Motivo& m : kMotivos)
        if (m.erro == erro)
            return QString::fromUtf8(m.texto);
    return QString::fromLocal8Bit(std::strerror(erro));
}

mode_t modoPadrao()
{
    // The mode a plain new file gets: 0666 less the process's umask.
    const mode_t mascara = umask(0);
    // The mask can be read only by setting it, so it is put back at once.
    umask(mascara);
    return 0666 & ~mascara;
}

} // namespace

QString falhaGravacao(const QString& path, int erro)
{
    // Both values go into one arg call, so a path that itself contains %2 is not substituted
    // again.
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(path, motivoDe(erro));
}

QString falhaIncompleta(const QString& path)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: a gravação ficou incompleta (disco cheio ou limite de "
                          "tamanho de arquivo).")
        .arg(path);
}

QString mensagemErroArquivo(const QString& falha) { return QStringLiteral("Erro ao Gerar Arquivo! ") + falha; }

QString comExtensaoPdf(const QString& caminho)
{
    // "a.PDF" stays as it is; "a.txt" becomes "a.txt.pdf".
    if (caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return caminho;
    return caminho + QStringLiteral(".pdf");
}

ArquivoExportacao::ArquivoExportacao(const QString& destino) : destino_(destino)
{
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    // With the signal blocked, a write past the size limit fails with EFBIG instead of ending the
    // process. The mask belongs to the calling thread, so liberaSinal must run on that same
    // thread.
    sinalBloqueado_ = pthread_sigmask(SIG_BLOCK, &xfsz, &mascaraAntes_) == 0;
    const QFileInfo info(destino);
    if (info.isDir())
        throw Error(falhaGravacao(destino, EISDIR));
    // For rel.pdf the template is .rel.pdf.XXXXXX in the same folder, which keeps the later rename
    // within one file system.
    QByteArray modelo = QFile::encodeName(
        info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = mkostemp(modelo.data(), O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because the calls that follow may change errno.
        const int erro = errno;
        liberaSinal();
        throw Error(falhaGravacao(destino, erro));
    }
    // mkostemp creates the file as 0600, and the rename would carry that mode to the destination.
    fchmod(fd, modoPadrao());
    ::close(fd);
    temporario_ = QFile::decodeName(modelo);
}

ArquivoExportacao::~ArquivoExportacao()
{
    if (!concluido_)
        QFile::remove(temporario_);
    liberaSinal();
}

void ArquivoExportacao::liberaSinal()
{
    if (!sinalBloqueado_)
        return;
    sinalBloqueado_ = false;
    // A limit reached meanwhile left the signal pending: taken here, so that
    // restoring the mask does not end the process.
    if (!sigismember(&mascaraAntes_, SIGXFSZ)) {
        sigset_t xfsz;
        sigemptyset(&xfsz);
        sigaddset(&xfsz, SIGXFSZ);
        const struct timespec agora = {0, 0};
        // The zero timeout makes this a poll that ends once nothing is pending.
        while (sigtimedwait(&xfsz, nullptr, &agora) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &mascaraAntes_, nullptr);
}

void ArquivoExportacao::confirmaPdfCompleto() const
{
    QFile f(temporario_);
    QByteArray fim;
    // Reads at most the last 32 bytes: a 1000-byte file is read from 968. An unreadable or shorter
    // file leaves fim empty and fails below.
    if (f.open(QIODevice::ReadOnly) && f.size() >= 5 && f.seek(f.size() - std::min<qint64>(f.size(), 32)))
        fim = f.readAll();
    if (!fim.trimmed().endsWith("%%EOF"))
        throw Error(falhaIncompleta(destino_));
}

void ArquivoExportacao::conclui()
{
    const QByteArray tmp = QFile::encodeName(temporario_);
    // fsync comes before the rename so that the destination name never points to content the disk
    // has not accepted.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        const int erro = errno;
        if (fd >= 0)
            ::close(fd);
        throw Error(falhaGravacao(destino_, erro));
    }
    ::close(fd);
    if (std::rename(tmp.constData(), QFile::encodeName(destino_).constData()) != 0)
        throw Error(falhaGravacao(destino_, errno));
    // From here the temporary name no longer exists, and the destructor has nothing to remove.
    concluido_ = true;
    liberaSinal();
}

} // namespace kf::print
