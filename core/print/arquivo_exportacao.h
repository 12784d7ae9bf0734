// The file an export writes. The export writes into a hidden file of its own
// beside the chosen path and gives it the chosen name only when it is
// complete, so a failed export leaves neither a half-written file nor a
// damaged older one; the rename replaces an existing file in one step (the
// user has agreed to that before).
//
// A failure is told as "Erro ao Gerar Arquivo! " followed by what failed
// (folder missing, permission, full disk ...), in the system's own words.
// While an export writes, SIGXFSZ is blocked: a file-size limit then fails
// the write (EFBIG), which is named, instead of ending the host's process.
#pragma once

#include <QString>

#include <csignal>

namespace kf::print {

// The words of a failure to write `path` for an errno value.
QString falhaGravacao(const QString& path, int erro);
// A file that came out incomplete (a full disk or a file-size limit that the
// writer did not report).
QString falhaIncompleta(const QString& path);
// "Erro ao Gerar Arquivo! " + the failure.
QString mensagemErroArquivo(const QString& falha);

// The chosen path with ".pdf" at its end unless it ends so already (case
// ignored).
QString comExtensaoPdf(const QString& caminho);

class ArquivoExportacao {
public:
    // Reserves the hidden file beside `destino`; raises kf::Error with the
    // failure's words when the folder cannot take it.
    explicit ArquivoExportacao(const QString& destino);
    // Removes the hidden file unless it was concluded.
    ~ArquivoExportacao();
    ArquivoExportacao(const ArquivoExportacao&) = delete;
    ArquivoExportacao& operator=(const ArquivoExportacao&) = delete;

    // Where the export writes (SIGXFSZ blocked until conclui or the end).
    const QString& temporario() const { return temporario_; }
    const QString& destino() const { return destino_; }
    // Flushes the written file to the disk and gives it the chosen name;
    // raises kf::Error with the failure's words.
    void conclui();
    // Raises kf::Error when the file written is not a whole PDF (it ends in
    // "%%EOF"): the PDF writer does not report a failed write itself.
    void confirmaPdfCompleto() const;

private:
    void liberaSinal();

    QString destino_;
    QString temporario_;
    bool concluido_ = false;
    bool sinalBloqueado_ = false;
    sigset_t mascaraAntes_;
};

} // namespace kf::print
