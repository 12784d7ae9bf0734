// The station, shell and folder routines (see the header for the decisions).
#include "core/routines/station_routines.h"

#include "core/app/messages.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <cstdio>

namespace kf {

bool mergeDePdfFunciona(); // pdf_merge.cpp

namespace {

bool modoLote() { return qEnvironmentVariable("KF_BATCH") == QLatin1String("1"); }

// Only a to z in capitals; other letters stay as they are.
QString maiusculasAZ(QString texto)
{
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

std::optional<QString> clientNameDoAmbiente()
{
    const QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const QString& nome : ambiente.keys())
        if (nome.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
            return ambiente.value(nome);
    return std::nullopt;
}

// The terminal client's name is usable unless it is a placeholder or garbled.
bool clientNameUsavel(const QString& valor)
{
    const QString aparado = valor.trimmed();
    return aparado.size() >= 4 && aparado != QLatin1String("Console") && aparado != QLatin1String("MS Sans Serif")
        && !valor.contains(QLatin1Char('?')) && !valor.contains(QChar(0x00FF));
}

// In batch mode the file is named on standard error instead of launched.
void anunciaEmLote(const char* acao, const QString& caminho)
{
    std::fprintf(stderr, "%s: %s\n", acao, QFile::encodeName(caminho).constData());
    std::fflush(stderr);
}

// Windows special-folder ids (CSIDL) and where the desktop keeps the like.
struct PastaPadrao {
    int csidl;
    QStandardPaths::StandardLocation local;
};
constexpr PastaPadrao kPastas[] = {
    {0x0000, QStandardPaths::DesktopLocation},      // CSIDL_DESKTOP
    {0x0002, QStandardPaths::ApplicationsLocation}, // CSIDL_PROGRAMS
    {0x0005, QStandardPaths::DocumentsLocation},    // CSIDL_PERSONAL
    {0x000D, QStandardPaths::MusicLocation},        // CSIDL_MYMUSIC
    {0x000E, QStandardPaths::MoviesLocation},       // CSIDL_MYVIDEO
    {0x0010, QStandardPaths::DesktopLocation},      // CSIDL_DESKTOPDIRECTORY
    {0x0014, QStandardPaths::FontsLocation},        // CSIDL_FONTS
    {0x001A, QStandardPaths::GenericConfigLocation}, // CSIDL_APPDATA
    {0x001C, QStandardPaths::GenericDataLocation},  // CSIDL_LOCAL_APPDATA
    {0x0020, QStandardPaths::GenericCacheLocation}, // CSIDL_INTERNET_CACHE
    {0x0027, QStandardPaths::PicturesLocation},     // CSIDL_MYPICTURES
    {0x0028, QStandardPaths::HomeLocation},         // CSIDL_PROFILE
};
constexpr int kCsidlCommonAppData = 0x0023;

} // namespace

QString NomeEstacao(const std::optional<QString>& clientName, const QString& nomeComputador)
{
    if (clientName && clientNameUsavel(*clientName))
        return maiusculasAZ(*clientName);
    return maiusculasAZ(nomeComputador.section(QLatin1Char('.'), 0, 0).left(15));
}

QString NomeEstacao()
{
    return NomeEstacao(clientNameDoAmbiente(), QSysInfo::machineHostName());
}

bool AbreArquivo(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return false;
    if (modoLote()) {
        anunciaEmLote("Abrir arquivo", caminho);
        return true;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(caminho).absoluteFilePath()));
}

bool ImprimeArquivo(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return false;
    if (modoLote()) {
        anunciaEmLote("Imprimir arquivo", caminho);
        return true;
    }
    // The absolute path starts with "/", so lp never reads it as an option.
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QFileInfo(caminho).absoluteFilePath()});
    if (!lp.waitForStarted() || !lp.waitForFinished(60000))
        return false;
    return lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
}

bool ExecutaComoAdministrador(const QString&, const QString&)
{
    return false;
}

void RegistraDLL(const QString& caminho, bool, bool)
{
    MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL %1").arg(caminho) + QLatin1Char('\r')
                   + QStringLiteral("O registro de DLL não está disponível neste sistema."),
               MsgType::Error, mbOK);
}

bool DLLCarregavel(const QString& caminho)
{
    // Callers build the installed copies' paths the Windows way, "\Tarvesin\pdfkit.DLL".
    const QString nome = caminho.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    if (nome.compare(QLatin1String("PDFSplitMerge.DLL"), Qt::CaseInsensitive) == 0
        || nome.compare(QLatin1String("pdfkit.dll"), Qt::CaseInsensitive) == 0)
        return mergeDePdfFunciona();
    QLibrary biblioteca(caminho);
    if (!biblioteca.load())
        return false;
    biblioteca.unload();
    return true;
}

void InstalaPDFSplitMerge(bool) {}

QString PastaEspecial(int id)
{
    if (id == kCsidlCommonAppData)
        return PastaDadosComuns();
    for (const PastaPadrao& p : kPastas)
        if (p.csidl == id)
            return QStandardPaths::writableLocation(p.local);
    return {};
}

QString PastaDadosComuns()
{
    // The user's own data folder comes first; the shared ones follow it.
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).value(1);
}

} // namespace kf
