// The raw printer port: hands the bytes of a text-printer job, unchanged, to a
// dot-matrix printer. The queue is the setting `impressora_texto`, printed with
// `lp -d <queue> -o raw <file>` run from an argument list (never through a
// shell, so no queue or file name is ever read as a command). When the
// setting `pasta_impressora_texto` names a folder (tests, batch runs, the
// demo) the bytes go there instead, as the next numbered file "000001.prn",
// "000002.prn" ... With neither set the port refuses before anything is
// written, so a job fails at its start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kf::report {

class RawPrinterPort {
public:
    QString fila;   // the print queue (setting impressora_texto)
    QString pasta;  // the spool folder (setting pasta_impressora_texto); wins over the queue
    QString programa = QStringLiteral("lp");

    // The port of the installation's settings.
    static RawPrinterPort daConfiguracao();

    bool configurada() const { return !pasta.isEmpty() || !fila.isEmpty(); }
    // Raises kf::Error when the port has no destination.
    void verifica() const;
    // The arguments of the print command for that file.
    QStringList argumentos(const QString& arquivo) const;
    // Copies the file to the destination; returns the numbered file written
    // into the spool folder (empty when printed through the queue). Raises
    // kf::Error when the copy or the print command fails.
    QString envia(const QString& arquivo) const;
    // The same for bytes: they go through a work file of that name in the
    // per-user private folder (only the name's letters, digits, "." and "_" kept).
    QString enviaBytes(const QByteArray& bytes, const QString& nomeTrabalho = QStringLiteral("impressao.prn")) const;

private:
    QString proximoArquivo() const;
};

// A file name reduced to letters, digits, ".", "-" and "_" (no folders).
QString nomeSeguro(const QString& nome);

} // namespace kf::report
