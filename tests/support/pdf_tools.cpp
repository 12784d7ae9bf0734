// See pdf_tools.h.
#include "pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <stdexcept>

namespace kf::test {

namespace {
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot be started also ends here, since waitForFinished then returns false.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

PdfInfo pdfInfo(const QString& file)
{
    const QString text = run(QStringLiteral("pdfinfo"), {file});
    PdfInfo info;
    // Without a match the count stays 0.
    auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    // The name in parentheses is optional: "Page size: 595 x 842 pts (A4)" gives 595, 842 and
    // "A4", and without it the name is empty.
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
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final "-" sends the text to standard output, which run() returns.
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
        // Rows of other types, such as soft masks, are left out. Column 10 is the object number.
        if (f.size() > 11 && f[2] == QLatin1String("image"))
            objects << f[10];
    }
    return objects;
}

QStringList pdfFonts(const QString& file)
{
    const QStringList lines = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'));
    QStringList fonts;
    // name type encoding emb sub uni object ID
    for (int i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        // "ABCDEF+Arial" gives "Arial". Without a plus sign indexOf returns -1, so mid(0) keeps
        // the whole name.
        if (!name.isEmpty())
            fonts << name.mid(name.indexOf(QLatin1Char('+')) + 1);
    }
    return fonts;
}

int pdfClipCount(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + file).toStdString());
    const QByteArray pdf = f.readAll();
    // Captures an unbroken run of path operators, one per line, that ends in a clip: "10 10 50 20
    // re", then "W n". A painted path does not match.
    static const QRegularExpression clip(
        QStringLiteral("((?:[-0-9. ]+ (?:m|l|c|re)\\n|h\\n)+)W\\*? n\\n"));
    // A set, so a path that is set again counts once.
    QSet<QString> paths;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at)) {
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        else { // the end of "endstream"
            at = start;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        // qUncompress wants the expected size in front of zlib's data.
        QByteArray packed(4, '\0');
        // The unpacked size is not known here, so the prefix, big-endian as qUncompress reads it,
        // is an estimate: 100 packed bytes give 3024.
        qToBigEndian<quint32>(quint32((end - start) * 20 + 1024), packed.data());
        packed += pdf.mid(start, end - start);
        // Data that is not zlib unpacks to nothing and so adds no paths.
        const QString content = QString::fromLatin1(qUncompress(packed));
        for (auto m = clip.globalMatch(content); m.hasNext();)
            paths.insert(m.next().captured(1));
        // Continues after the whole "endstream", whose own tail would otherwise be found as the
        // next "stream".
        at = end + 9;
    }
    return int(paths.size());
}

} // namespace kf::test
