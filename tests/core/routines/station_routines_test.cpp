// The station name's rule, opening and printing files (missing files, batch
// mode, a launcher that cannot start), the routines that have nothing to
// reach here, and the special folders.
#include "core/app/messages.h"
#include "core/routines/station_routines.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kf;

namespace {

// Checks how a station is named, how files are handed to the desktop or the printer, and what
// routines tied to another system answer here. The shell tests steer the code through the
// environment: PATH decides which launcher can be found, and KF_BATCH turns a launch into a line
// on stderr. A file is checked first, then batch mode, and only then is a program started. Since
// the environment is shared by the whole process, tests put back or remove the variables they set.
TEST(NomeEstacao, TakesAUsableClientNameAsReadElseTheComputersName)
{
    const std::optional<QString> unset;
    const struct {
        std::optional<QString> clientName;
        const char* computer;
        const char* expected;
    } cases[] = {
        {unset, "caixa-02.loja.local", "CAIXA-02"},
        {QString(), "pc", "PC"},
        {QString("Console"), "pc", "PC"},
        {QString("MS Sans Serif"), "pc", "PC"},
        {QString("abc"), "pc", "PC"},
        {QString("  ab  "), "pc", "PC"},
        {QString("caixa?1"), "pc", "PC"},
        {QString::fromUtf8("caixaÿ"), "pc", "PC"},
        {QString("term-12 "), "pc", "TERM-12 "},
        {QString(" Console "), "pc", "PC"},
        {QString("console"), "pc", "CONSOLE"},
        {QString::fromUtf8("joão-pc"), "pc", "JOãO-PC"},
        {unset, "servidor-financeiro-central.empresa", "SERVIDOR-FINANC"},
        {unset, "Estação", "ESTAçãO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeEstacao(c.clientName, QString::fromUtf8(c.computer)), QString::fromUtf8(c.expected))
            << c.clientName.value_or("(unset)").toStdString() << " / " << c.computer;
}

TEST(NomeEstacao, FindsClientNameInTheEnvironmentIgnoringCase)
{
    // Variable names are case-sensitive here, so several spellings may exist side by side. Each
    // has to go, or the fallback to the computer's name would not be reached.
    for (const QString& nome : QProcessEnvironment::systemEnvironment().keys())
        if (nome.compare("ClientName", Qt::CaseInsensitive) == 0)
            qunsetenv(nome.toLocal8Bit().constData());
    EXPECT_EQ(NomeEstacao(), NomeEstacao(std::nullopt, QSysInfo::machineHostName()));
    qputenv("CLIENTNAME", "term-7");
    EXPECT_EQ(NomeEstacao(), "TERM-7");
    qunsetenv("CLIENTNAME");
}

// Gives each test its own existing file and its own empty directory to use as PATH, and saves the
// real PATH to put it back afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        arquivo_ = dir_.filePath("boleto.pdf");
        QFile f(arquivo_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        path_ = qgetenv("PATH");
        // Batch mode set outside the tests would turn real launches into announcements, so each
        // test starts with it off.
        qunsetenv("KF_BATCH");
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        qunsetenv("KF_BATCH");
    }
    QTemporaryDir dir_;
    QTemporaryDir vazia_;
    QString arquivo_;
    QByteArray path_;
};

using Rotina = bool (*)(const QString&);
// Pairs each routine with the prefix it announces in batch mode, so both go through the same
// checks.
const struct {
    const char* name;
    Rotina rotina;
    const char* announced;
} kRotinasShell[] = {{"AbreArquivo", AbreArquivo, "Abrir arquivo: "}, {"ImprimeArquivo", ImprimeArquivo, "Imprimir arquivo: "}};

TEST_F(ShellTest, AMissingFileAnswersFalse)
{
    // Batch mode is on deliberately: it would answer true and print the name if the check for a
    // missing file did not come first.
    qputenv("KF_BATCH", "1");
    for (const auto& r : kRotinasShell) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(r.rotina(dir_.filePath("nao-existe.pdf"))) << r.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing is announced";
    }
}

TEST_F(ShellTest, BatchModeLaunchesNothingAndNamesTheFile)
{
    qputenv("KF_BATCH", "1");
    qputenv("PATH", QFile::encodeName(vazia_.path())); // nothing could be launched anyway
    for (const auto& r : kRotinasShell) {
        testing::internal::CaptureStderr();
        // With an empty PATH a real launch would answer false, so true shows that nothing was
        // started.
        EXPECT_TRUE(r.rotina(arquivo_)) << r.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.announced + arquivo_.toStdString() + "\n");
    }
}

TEST_F(ShellTest, ALauncherThatCannotStartAnswersFalse)
{
    // Batch mode stays off here, so the routines really try to start a program and fail to find
    // one.
    qputenv("PATH", QFile::encodeName(vazia_.path()));
    for (const auto& r : kRotinasShell)
        EXPECT_FALSE(r.rotina(arquivo_)) << r.name;
}

// A printer command that refuses the job answers false; one that takes it,
// true; the path reaches it as one argument, never through a shell.
TEST_F(ShellTest, ImprimeArquivoAnswersWhatLpDid)
{
    const QString lp = vazia_.filePath("lp");
    const QString recebido = vazia_.filePath("argumentos");
    for (int saida : {0, 1}) {
        QFile script(lp);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\nexit %2\n").arg(recebido).arg(saida).toUtf8());
        // The script must be closed before it is run: that puts its content on disk, and Linux
        // refuses to execute a file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(vazia_.path()));
        // Blank, semicolon, $( ) and quote all mean something to a shell. If one read this name,
        // it could run touch and leave a file called x.
        const QString estranho = dir_.filePath("a b;$(touch x)'.pdf");
        QFile::copy(arquivo_, estranho);
        // The answer follows the exit code, so the routine has to wait for lp to end. That is also
        // why the recorded arguments can be read right after it.
        EXPECT_EQ(ImprimeArquivo(estranho), saida == 0);
        QFile args(recebido);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), estranho + "|");
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("x")));
        // QFile::copy does not overwrite, so the copy is removed before the second round makes it
        // again.
        QFile::remove(estranho);
    }
}

TEST(RotinasSemAlcance, AnswerWhatThisSystemHas)
{
    RecordingMessageService recorder;
    setMessageService(&recorder);
    EXPECT_FALSE(ExecutaComoAdministrador("regsvr32", "/s x.dll"));
    RegistraDLL("/opt/kepra/PDFSplitMerge.DLL", true, true);
    InstalaPDFSplitMerge(true);
    // The recorder is a local object, so the service is detached before the ASSERT below can leave
    // the test and destroy it.
    setMessageService(nullptr);
    ASSERT_EQ(recorder.shown.size(), 1u) << "only RegistraDLL's failure is shown";
    EXPECT_EQ(recorder.shown[0].text, QStringLiteral("Atenção não foi possível registrar a DLL /opt/kepra/PDFSplitMerge.DLL\r"
                                                     "O registro de DLL não está disponível neste sistema."));
    EXPECT_EQ(recorder.shown[0].type, MsgType::Error);
    EXPECT_EQ(recorder.shown[0].buttons, unsigned(mbOK));

    // The PDFSplitMerge and pdfkit names answer true with a Windows path, a Unix path or none, and
    // in either case of the extension, though this test creates no such file. Other names depend
    // on whether the library can be loaded, as libc.so.6 can.
    const struct {
        const char* path;
        bool loadable;
    } cases[] = {
        {"PDFSplitMerge.DLL", true},
        {"C:\\ProgramData\\Tarvesin\\pdfkit.DLL", true},
        {"/opt/Tarvesin/pdfkit.DLL", true},
        {"pdfkit.dll", true},
        {"/nao/existe/libnada.so", false},
        {"libc.so.6", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DLLCarregavel(c.path), c.loadable) << c.path;
}

TEST(PastasEspeciais, ComeFromTheDesktopsStandardPaths)
{
    EXPECT_EQ(PastaEspecial(0x0005), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(PastaEspecial(0x0028), QDir::homePath());
    EXPECT_EQ(PastaEspecial(0x0023), PastaDadosComuns());
    EXPECT_FALSE(PastaDadosComuns().isEmpty());
    EXPECT_NE(PastaDadosComuns(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        << "all users' folder, not this user's";
    // An unknown folder number answers empty text and not a default folder, so callers must check
    // for it.
    for (int desconhecida : {-1, 0x0003, 0x7777})
        EXPECT_TRUE(PastaEspecial(desconhecida).isEmpty()) << desconhecida;
}

} // namespace
