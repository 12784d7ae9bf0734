// The per-user private folder (see the header).
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kf {

namespace {

QString sistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// The checks of a folder that exists; lstat, so a link is seen as a link.
void verifica(const QString& pasta, const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        throw PrivateFolderError(QStringLiteral("A pasta privada %1 é um link simbólico e foi recusada!").arg(pasta));
    if (!S_ISDIR(st.st_mode))
        throw PrivateFolderError(QStringLiteral("O caminho da pasta privada %1 não é uma pasta e foi recusado!").arg(pasta));
    if (st.st_uid != geteuid())
        throw PrivateFolderError(QStringLiteral("A pasta privada %1 pertence a outro usuário e foi recusada!").arg(pasta));
    if ((st.st_mode & 077) != 0)
        throw PrivateFolderError(QStringLiteral("A pasta privada %1 pode ser acessada por outros usuários "
                                                "(permissões %2) e foi recusada!")
                                     .arg(pasta, QString::number(st.st_mode & 0777, 8)));
}

} // namespace

QString privateFolder(const QString& base)
{
    const QString raiz = base.isEmpty() ? QDir::tempPath() : base;
    const QString pasta = QDir(raiz).filePath(QStringLiteral("keprafin-%1").arg(geteuid()));
    const QByteArray nativo = QFile::encodeName(pasta);
    struct stat st;
    if (lstat(nativo.constData(), &st) == 0) {
        verifica(pasta, st);
        return pasta;
    }
    if (errno != ENOENT)
        throw PrivateFolderError(QStringLiteral("Não foi possível verificar a pasta privada %1: %2").arg(pasta, sistema(errno)));
    // Another process of this user may create it at the same moment: then
    // it is checked as an existing one.
    if (mkdir(nativo.constData(), 0700) != 0 && errno != EEXIST)
        throw PrivateFolderError(QStringLiteral("Não foi possível criar a pasta privada %1: %2").arg(pasta, sistema(errno)));
    if (lstat(nativo.constData(), &st) != 0)
        throw PrivateFolderError(QStringLiteral("Não foi possível verificar a pasta privada %1: %2").arg(pasta, sistema(errno)));
    // The umask may have left it narrower than 0700 (not writable); never wider.
    if (S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) != 0700) {
        if (chmod(nativo.constData(), 0700) != 0 || lstat(nativo.constData(), &st) != 0)
            throw PrivateFolderError(QStringLiteral("Não foi possível ajustar as permissões da pasta privada %1: %2")
                                         .arg(pasta, sistema(errno)));
    }
    verifica(pasta, st);
    return pasta;
}

} // namespace kf
