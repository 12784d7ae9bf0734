// The per-user private folder: created 0700 when missing, kept when it is
// already the user's own private folder, refused when it is a link (also a
// dangling one), not a folder, another user's, or open to others.
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Checks on a real file system how the private folder under a given base is created, kept or
// refused. Each test works in a temporary base and puts something, or nothing, at the path that
// privateFolder will use. Then it looks at the returned path and its permissions, or at the
// error's message. The helper reads permissions with lstat, so a link is not followed, and gives 0
// when the path cannot be read, which no check here accepts.
mode_t modo(const QString& path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(PrivateFolder, CreatedKeptOrRefused)
{
    // The folder's name ends in the effective user id, so the test has to build the same name to
    // prepare the path beforehand.
    const QString nome = QStringLiteral("keprafin-%1").arg(geteuid());
    struct Case {
        const char* name;
        // Gets the folder's future path and the base, so that a link's target can be placed beside
        // the folder.
        std::function<void(const QString& pasta, const QString& base)> prepara;
        const char* recusa; // part of the refusal; nullptr when the folder is given
    };
    const Case cases[] = {
        {"missing: created", [](const QString&, const QString&) {}, nullptr},
        {"own and private: kept", [](const QString& p, const QString&) { mkdir(QFile::encodeName(p), 0700); }, nullptr},
        {"dangling link", [](const QString& p, const QString& b) {
             // The target is never created. A check that follows links would find nothing there
             // and take the folder for missing.
             symlink(QFile::encodeName(b + "/nada").constData(), QFile::encodeName(p).constData());
         }, "é um link simbólico"},
        {"link to a private folder", [](const QString& p, const QString& b) {
             // The target would be accepted by itself, so only the link can be the reason for
             // refusing.
             mkdir(QFile::encodeName(b + "/alvo"), 0700);
             symlink(QFile::encodeName(b + "/alvo").constData(), QFile::encodeName(p).constData());
         }, "é um link simbólico"},
        {"a file", [](const QString& p, const QString&) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         }, "não é uma pasta"},
        {"open to others", [](const QString& p, const QString&) {
             mkdir(QFile::encodeName(p), 0700);
             // The umask takes bits away from mkdir's mode but not from chmod's, so the 777 named
             // in the message needs this second call.
             chmod(QFile::encodeName(p), 0777);
         }, "pode ser acessada por outros usuários (permissões 777)"},
    };
    for (const Case& c : cases) {
        // A new base for each case, deleted with its contents at the end of the pass, so nothing
        // prepared for one case reaches the next.
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString pasta = QDir(base.path()).filePath(nome);
        c.prepara(pasta, base.path());
        if (!c.recusa) {
            EXPECT_EQ(kf::privateFolder(base.path()), pasta) << c.name;
            EXPECT_EQ(modo(pasta), 0700u) << c.name;
            continue;
        }
        try {
            kf::privateFolder(base.path());
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const kf::PrivateFolderError& e) {
            // The message has to name the folder as well as the reason, so the user can find it.
            EXPECT_TRUE(e.message().contains(pasta)) << c.name;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.recusa))) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(PrivateFolder, AnotherUsersFolderIsRefused)
{
    // This is the only test that needs root; other users skip it.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir base;
    const QString pasta = QDir(base.path()).filePath(QStringLiteral("keprafin-%1").arg(geteuid()));
    ASSERT_EQ(mkdir(QFile::encodeName(pasta), 0700), 0);
    // The mode stays 0700 and the name is still that of the running user, so the owner is all that
    // differs from an accepted folder.
    ASSERT_EQ(chown(QFile::encodeName(pasta), 65534, 65534), 0);
    try {
        kf::privateFolder(base.path());
        ADD_FAILURE() << "not refused";
    } catch (const kf::PrivateFolderError& e) {
        EXPECT_EQ(e.message(), "A pasta privada " + pasta + " pertence a outro usuário e foi recusada!");
    }
}

TEST(PrivateFolder, ANarrowUmaskStillGivesAUsableFolder)
{
    QTemporaryDir base;
    // This mask also takes the owner's write bit: mkdir with 0700 would leave 0500. The umask
    // belongs to the whole process, so it is narrowed after the base exists and put back before
    // the check.
    const mode_t antes = umask(0277);
    const QString pasta = kf::privateFolder(base.path());
    umask(antes);
    EXPECT_EQ(modo(pasta), 0700u);
}

} // namespace
