// Joining PDFs: pages in list order (pdfinfo, pdftotext), the output in the
// per-user private folder (0700, created when missing), a plain file name
// only, and a failed merge that leaves no file behind.
#include "core/app/errors.h"
#include "core/routines/station_routines.h"
#include "pdf_fixture.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using kf::JuntaPDFs;

namespace {

// Inputs and outputs have separate temporary folders, so a listing of the private folder shows
// what the merges left there and none of the sources.
class PdfMergeTest : public ::testing::Test {
protected:
    // The text is both the file's name and the content of its one page, which lets a test read the
    // order of the pages from their texts.
    QString pdf(const QString& texto)
    {
        const QString caminho = entradas_.filePath(texto + ".pdf");
        EXPECT_TRUE(kf::test::escrevePdfDeUmaPagina(caminho, texto));
        return caminho;
    }
    // The folder expected under the given base: its name ends in the effective user id, so each
    // user has a different one.
    QString pastaPrivada() const { return base_.filePath(QStringLiteral("keprafin-%1").arg(geteuid())); }
    QStringList nomesNaPastaPrivada() const
    {
        // Hidden and System are included so that a leftover temporary file shows up even if its
        // name starts with a dot.
        return QDir(pastaPrivada()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static QStringList textoDasPaginas(const QString& arquivo)
    {
        QStringList textos;
        const int paginas = kf::test::pdfInfo(arquivo).pages;
        for (int p = 1; p <= paginas; ++p)
            textos << kf::test::pdfText(arquivo, p).trimmed();
        return textos;
    }

    QTemporaryDir entradas_;
    QTemporaryDir base_;
};

TEST_F(PdfMergeTest, JoinsThePagesInListOrderIntoThePrivateFolder)
{
    const QString a = pdf("BOLETO-A"), b = pdf("BOLETO-B"), c = pdf("BOLETO-C");
    // The list runs against the alphabet, so a merge that sorted its inputs would be noticed.
    const QString ab = JuntaPDFs({b, a}, "ba.pdf", base_.path());
    EXPECT_EQ(ab, QDir(pastaPrivada()).filePath("ba.pdf"));
    struct stat st;
    // lstat does not follow a symbolic link, so a link to a folder would fail the check for a
    // directory.
    ASSERT_EQ(lstat(QFile::encodeName(pastaPrivada()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "created for its user only";
    EXPECT_EQ(textoDasPaginas(ab), (QStringList{"BOLETO-B", "BOLETO-A"}));

    // A joined file joins again, and a name already there is replaced whole.
    const QString todos = JuntaPDFs({c, ab, a}, "ba.pdf", base_.path());
    // The output is also one of the inputs here, so its old pages must be read before it is
    // replaced: 1 + 2 + 1 = 4.
    EXPECT_EQ(kf::test::pdfInfo(todos).pages, 4);
    EXPECT_EQ(textoDasPaginas(todos), (QStringList{"BOLETO-C", "BOLETO-B", "BOLETO-A", "BOLETO-A"}));
    EXPECT_EQ(nomesNaPastaPrivada(), QStringList{"ba.pdf"}) << "no temporary file is left";
}

TEST_F(PdfMergeTest, RefusesANameThatIsNoPlainFileName)
{
    const QString a = pdf("BOLETO-A");
    // Both kinds of slash, an absolute path, an empty name and the two dot names are refused, each
    // with an error that quotes the name.
    for (const char* nome : {"sub/x.pdf", "../x.pdf", "/tmp/x.pdf", "a\\b.pdf", "", ".", ".."}) {
        try {
            JuntaPDFs({a}, nome, base_.path());
            ADD_FAILURE() << nome << " was accepted";
        } catch (const kf::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O nome do arquivo PDF de saída \"%1\" deve ser um nome de "
                                                  "arquivo simples, sem pasta!")
                                       .arg(nome));
        }
    }
    // This is where ../x.pdf would end up, one level above the private folder.
    EXPECT_FALSE(QFileInfo::exists(base_.filePath("x.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath("x.pdf")));
}

// A file that is no PDF, or is missing, fails the merge: no output, no
// temporary file, and an older output of that name stays as it was.
TEST_F(PdfMergeTest, AFailedMergeLeavesNoFile)
{
    const QString a = pdf("BOLETO-A");
    // The older output, made first so that the failures below have something they could damage.
    const QString antigo = JuntaPDFs({a}, "lote.pdf", base_.path());
    QFile naoPdf(entradas_.filePath("nao.pdf"));
    ASSERT_TRUE(naoPdf.open(QIODevice::WriteOnly));
    naoPdf.write("isto não é um PDF");
    naoPdf.close();
    // Each bad input is tried with a name already in use and with a new one. The good file comes
    // first in the list, so the merge fails with a valid input already named.
    for (const QString& ruim : {naoPdf.fileName(), entradas_.filePath("faltando.pdf")}) {
        for (const char* nome : {"lote.pdf", "novo.pdf"}) {
            try {
                JuntaPDFs({a, ruim}, nome, base_.path());
                ADD_FAILURE() << "merged " << ruim.toStdString();
            } catch (const kf::Error& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Não foi possível juntar os arquivos PDF em %1: ").arg(QDir(pastaPrivada()).filePath(nome))))
                    << e.message().toStdString();
            }
        }
    }
    EXPECT_EQ(nomesNaPastaPrivada(), QStringList{"lote.pdf"});
    EXPECT_EQ(textoDasPaginas(antigo), QStringList{"BOLETO-A"});
    // An empty list is an error too, not an empty PDF.
    EXPECT_THROW(JuntaPDFs({}, "vazio.pdf", base_.path()), kf::Error);
}

TEST_F(PdfMergeTest, RefusesAPrivateFolderOthersCanEnter)
{
    const QString a = pdf("BOLETO-A");
    JuntaPDFs({a}, "x.pdf", base_.path());
    // The first merge created the folder with mode 0700. Opening it up afterwards shows that the
    // permissions are checked on each merge and not just when the folder is made.
    ASSERT_EQ(chmod(QFile::encodeName(pastaPrivada()).constData(), 0755), 0);
    try {
        JuntaPDFs({a}, "y.pdf", base_.path());
        ADD_FAILURE() << "wrote into a folder others can enter";
    } catch (const kf::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pode ser acessada por outros usuários")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(pastaPrivada()).filePath("y.pdf")));
}

} // namespace
