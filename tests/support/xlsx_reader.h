// Reads an .xlsx back for tests: the zip entries through `unzip -p`, the
// sheet names, the first sheet's cells (type, value, number format) and its
// column widths. Enough to check what a spreadsheet program would show.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace kf::test {

struct XlsxCell {
    QString type;   // the cell's t attribute: "" (number), "s", "inlineStr", "str", "b"
    QString value;  // <v> or the inline text
    QString format; // the number format code ("" for the general format)
    bool isNumber() const { return type.isEmpty() || type == QLatin1String("n"); }
    bool isText() const { return type == QLatin1String("inlineStr") || type == QLatin1String("s") || type == QLatin1String("str"); }
};

class XlsxFile {
public:
    explicit XlsxFile(const QString& path) : path_(path) {}

    // An entry of the zip; empty when missing.
    QByteArray entry(const QString& name) const
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path_, name});
        p.waitForFinished(30000);
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }

    QStringList sheetNames() const
    {
        QStringList names;
        QXmlStreamReader x(entry(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                names << x.attributes().value(QStringLiteral("name")).toString();
        }
        return names;
    }

    // The first sheet's cells by reference ("A1").
    QMap<QString, XlsxCell> cells() const
    {
        const QVector<QString> formats = cellFormats();
        QMap<QString, XlsxCell> out;
        QXmlStreamReader x(entry(QStringLiteral("xl/worksheets/sheet1.xml")));
        QString ref;
        XlsxCell cell;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QStringLiteral("r")).toString();
                cell = XlsxCell();
                cell.type = x.attributes().value(QStringLiteral("t")).toString();
                const int style = x.attributes().value(QStringLiteral("s")).toInt();
                cell.format = style < formats.size() ? formats[style] : QString();
            } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
                cell.value += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                out.insert(ref, cell);
            }
        }
        return out;
    }

    // Column widths of the first sheet, by 1-based column.
    QMap<int, double> widths() const
    {
        QMap<int, double> out;
        QXmlStreamReader x(entry(QStringLiteral("xl/worksheets/sheet1.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("col")) {
                const int min = x.attributes().value(QStringLiteral("min")).toInt();
                const int max = x.attributes().value(QStringLiteral("max")).toInt();
                for (int c = min; c <= max; ++c)
                    out.insert(c, x.attributes().value(QStringLiteral("width")).toDouble());
            }
        }
        return out;
    }

private:
    // The number format code of each cell style (cellXfs), in order.
    QVector<QString> cellFormats() const
    {
        QMap<int, QString> codes;
        QVector<QString> out;
        QXmlStreamReader x(entry(QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                             x.attributes().value(QStringLiteral("formatCode")).toString());
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                out << codes.value(x.attributes().value(QStringLiteral("numFmtId")).toInt());
        }
        return out;
    }

    QString path_;
};

} // namespace kf::test
