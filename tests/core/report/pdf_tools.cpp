// See pdf_tools.h.
#include "pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace kf::test {

namespace {
// Runs a tool to its end and returns its standard output. A tool that cannot be started, takes
// over 60 seconds, crashes or exits with a code other than 0 raises an exception carrying its
// error output, so a missing tool fails the test instead of giving empty text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

PdfInfo pdfInfo(const QString& file)
{
    const QString text = run(QStringLiteral("pdfinfo"), {file});
    PdfInfo info;
    auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    // The name in parentheses is optional, so sizeName is empty for a size pdfinfo does not name.
    auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts(?: \\((\\w+)\\))?"),
                                   QRegularExpression::MultilineOption)
                    .match(text);
    if (size.hasMatch()) {
        info.widthPt = size.captured(1).toDouble();
        info.heightPt = size.captured(2).toDouble();
        info.sizeName = size.captured(3);
    }
    return info;
}

QString pdfText(const QString& file, int page)
{
    QStringList args{QStringLiteral("-layout")};
    // Pages count from 1; zero or less reads the whole document.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The dash sends the text to standard output, where run() collects it.
    args << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

QStringList pdfImageObjects(const QString& file)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).split(QLatin1Char('\n'));
    QStringList objects;
    // page num type width height color comp bpc enc interp object ID ...
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Soft masks are listed with another type and are left out.
        if (f.size() > 11 && f[2] == QLatin1String("image"))
            objects << f[10];
    }
    return objects;
}

} // namespace kf::test
