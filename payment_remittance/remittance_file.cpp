// The bank file being written (see the header).
#include "payment_remittance/remittance_file.h"

#include "core/app/errors.h"
#include "core/app/settings.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kf::remittance {

namespace {

// Writes a bank file through a raw descriptor and gives it its name as the last step, so that
// whoever watches the folder sees only complete content. The order is: constructor (through abre),
// grava, conclui, a check through caminhoLeitura, then liga; desliga takes the name back if a
// later step fails. Three members carry the state: fd_ is the open file, temporario_ a hidden name
// still to be removed, and ligado_ the name given. Failures are read from errno and raised as
// kf::Error, except a name already taken, which liga returns as false.
QString sistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// System calls take bytes in the file system's encoding. The pointer from constData() lives only
// as long as this array, so it is used within the same call expression or the array is kept in a
// variable.
QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

// For "/r/PG0101.txt" this is "/r"; a bare file name gives ".", the current folder.
QString pastaDe(const QString& caminho)
{
    const QString p = QFileInfo(caminho).path();
    return p.isEmpty() ? QStringLiteral(".") : p;
}

// Flushes a folder's entries, so that a name just given survives a crash.
void sincronizaPasta(const QString& pasta)
{
    // Best effort: a failure here is not reported, because the name has already been given or
    // removed by then.
    const int d = open(nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        fsync(d);
        close(d);
    }
}

} // namespace

mode_t modoArquivoRemessa()
{
    const QString texto = setting(QStringLiteral("remessa_permissao")).trimmed();
    if (texto.isEmpty())
        return 0600;
    bool ok = false;
    // Base 8, so "640" and "0640" mean the same mode.
    const uint modo = texto.toUInt(&ok, 8);
    // The first mask refuses bits other than read and write, the second demands that the owner has
    // both. So 0640 passes, 0755 fails on its execute bits and 0440 fails because the owner could
    // not write.
    if (!ok || (modo & ~0666u) != 0 || (modo & 0600u) != 0600u)
        throw Error(QStringLiteral("A configuração remessa_permissao tem o valor inválido %1: use um modo octal de 0600 a "
                                   "0666!")
                        .arg(texto));
    return mode_t(modo);
}

QString mensagemErroGravacao(int erro)
{
    switch (erro) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio (não há espaço livre no dispositivo)!");
    case EFBIG:
        return QStringLiteral("o arquivo ultrapassou o tamanho máximo de arquivo permitido!");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário foi excedida!");
    default:
        return sistema(erro);
    }
}

void gravaTudo(int fd, const QByteArray& dados)
{
    // A file-size limit raises SIGXFSZ, whose default ends the process:
    // blocked here, the write fails with EFBIG instead, and the pending
    // signal is taken before the mask comes back.
    sigset_t xfsz, antes;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    // Changes the mask of this thread only; antes keeps the old one for the end.
    pthread_sigmask(SIG_BLOCK, &xfsz, &antes);
    int erro = 0;
    const char* p = dados.constData();
    qint64 resta = dados.size();
    while (resta > 0) {
        // write may take only part: of 1000 bytes it may accept 600, then p moves on by 600 and
        // the next turn offers the other 400.
        const ssize_t n = write(fd, p, size_t(resta));
        if (n < 0) {
            // Interrupted before any byte was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            // Saved at once, since the signal calls below may overwrite errno.
            erro = errno;
            break;
        }
        p += n;
        resta -= n;
    }
    // If the caller had already blocked SIGXFSZ, a pending one may be the caller's own, so it is
    // left alone.
    if (!sigismember(&antes, SIGXFSZ)) {
        const struct timespec zero = {0, 0};
        // The zero timeout takes a pending signal without waiting; the loop ends when none is
        // left.
        while (sigtimedwait(&xfsz, nullptr, &zero) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    // Thrown only after the mask is back, so that a failure does not leave the signal blocked in
    // the thread.
    if (erro != 0)
        throw Error(mensagemErroGravacao(erro));
}

ArquivoRemessaNovo::ArquivoRemessaNovo(const QString& caminho, mode_t modo) : modo_(modo)
{
    abre(pastaDe(caminho), caminho);
}

// Closing an unnamed file that was never linked frees it; a hidden name has to be removed
// explicitly. A file named by liga stays, because temporario_ is empty by then.
ArquivoRemessaNovo::~ArquivoRemessaNovo()
{
    if (fd_ >= 0)
        close(fd_);
    if (!temporario_.isEmpty())
        unlink(nativo(temporario_).constData());
}

void ArquivoRemessaNovo::abre(const QString& pasta, const QString& paraMensagem)
{
    // Opened as 0600 and widened only by the fchmod below. O_EXCL must not be added: with
    // O_TMPFILE it forbids linking the file later, and liga would fail.
    fd_ = open(nativo(pasta).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that mean O_TMPFILE is not supported lead to the fallback; others, such as a
    // folder that does not exist, are reported as they are.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a hidden name that no
        // uploader takes for a bank file, created exclusively.
        QByteArray modelo = nativo(pasta + QStringLiteral("/.remessa-em-gravacao-XXXXXX"));
        // mkostemp replaces the six X in the buffer itself, so the real name is read back from
        // modelo afterwards.
        fd_ = mkostemp(modelo.data(), O_CLOEXEC);
        if (fd_ >= 0)
            temporario_ = QFile::decodeName(modelo);
    }
    if (fd_ < 0)
        throw Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(paraMensagem, sistema(errno)));
    // Exactly the mode asked, whatever the umask.
    if (fchmod(fd_, modo_) != 0)
        throw Error(QStringLiteral("Não foi possível ajustar as permissões do arquivo %1: %2").arg(paraMensagem, sistema(errno)));
}

void ArquivoRemessaNovo::grava(const QByteArray& dados)
{
    gravaTudo(fd_, dados);
    // Counted only once the whole block is written; a throw above leaves the count unchanged.
    gravados_ += dados.size();
}

void ArquivoRemessaNovo::conclui()
{
    // Some file systems report a full disk or a quota only at this point, so success in grava
    // alone does not prove that the data is stored.
    if (fsync(fd_) != 0)
        throw Error(mensagemErroGravacao(errno));
}

// Opening this path gives a reader with its own position, starting at the first byte, and leaves
// the write position alone. It works only inside this process and while fd_ is open.
QString ArquivoRemessaNovo::caminhoLeitura() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

void ArquivoRemessaNovo::mudaPara(const QString& pasta)
{
    QFile origem(caminhoLeitura());
    if (!origem.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo gerado: %1").arg(origem.errorString()));
    const int antigo = fd_;
    const QString antigoTemporario = temporario_;
    // The members are emptied so that abre can fill them for the new file, while the old one is
    // held in the two locals.
    temporario_.clear();
    fd_ = -1;
    try {
        abre(pasta, pasta);
        // Copied in blocks of 1 MiB to keep memory flat, through gravaTudo rather than grava, so
        // that gravados_ does not count the bytes twice.
        while (!origem.atEnd())
            gravaTudo(fd_, origem.read(1 << 20));
        conclui();
    } catch (...) {
        // Drops the partial copy and restores the old file, so the object still owns the complete
        // content and its destructor cleans up as usual.
        if (fd_ >= 0)
            close(fd_);
        if (!temporario_.isEmpty())
            unlink(nativo(temporario_).constData());
        fd_ = antigo;
        temporario_ = antigoTemporario;
        throw;
    }
    // The old file goes only after the copy has been flushed by conclui.
    close(antigo);
    if (!antigoTemporario.isEmpty())
        unlink(nativo(antigoTemporario).constData());
}

bool ArquivoRemessaNovo::liga(const QString& caminho)
{
    const QByteArray destino = nativo(caminho);
    // The second attempt serves one case: a name on another file system. The first link fails with
    // EXDEV, the content is copied to that folder, and the second link is then within one file
    // system.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        int r;
        if (temporario_.isEmpty()) {
            // linkat through /proc names an O_TMPFILE file without privileges.
            r = linkat(AT_FDCWD, nativo(caminhoLeitura()).constData(), AT_FDCWD, destino.constData(), AT_SYMLINK_FOLLOW);
        } else {
            r = link(nativo(temporario_).constData(), destino.constData());
            if (r != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
                // A file system without hard links: a rename that refuses to replace.
                r = renameat2(AT_FDCWD, nativo(temporario_).constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE);
                // The rename used up the hidden name, so there is nothing left to unlink below.
                if (r == 0)
                    temporario_.clear();
            }
        }
        if (r == 0) {
            // After link the file has two names, and the hidden one is removed here.
            if (!temporario_.isEmpty()) {
                unlink(nativo(temporario_).constData());
                temporario_.clear();
            }
            ligado_ = caminho;
            sincronizaPasta(pastaDe(caminho));
            return true;
        }
        // A taken name is an answer, not a failure: guardaRejeitado tries its next suffix and
        // marcaEGrava asks the user for another name.
        if (errno == EEXIST)
            return false;
        if (errno != EXDEV || tentativa > 0)
            break;
        // Another file system than the folder first planned: copied there first.
        mudaPara(pastaDe(caminho));
    }
    throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, sistema(errno)));
}

void ArquivoRemessaNovo::desliga()
{
    if (ligado_.isEmpty())
        return;
    struct stat nome, proprio;
    // Another file may have taken the name since liga, so it is removed only if device and inode
    // match the open descriptor. lstat looks at a symbolic link itself, not at its target.
    if (lstat(nativo(ligado_).constData(), &nome) == 0 && fstat(fd_, &proprio) == 0 && nome.st_dev == proprio.st_dev &&
        nome.st_ino == proprio.st_ino) {
        unlink(nativo(ligado_).constData());
        sincronizaPasta(pastaDe(ligado_));
    }
    // Cleared even when nothing was removed, so a second call does nothing.
    ligado_.clear();
}

} // namespace kf::remittance
