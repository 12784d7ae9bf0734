// A bank file being written. It is created unnamed in the folder of its
// final name (O_TMPFILE; a hidden temporary name where the file system has
// none), so a run that fails or is killed leaves nothing an uploader could
// send, and it gets its name only at the end, through a link that never
// replaces an existing file and never follows a link found at that name.
// The file is created 0600 (readable by its owner only) unless the setting
// remessa_permissao widens it; write errors say what happened (disk full,
// file-size limit, quota) instead of the system's bare "Unknown error".
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace kf::remittance {

// The mode of new bank files: the setting remessa_permissao (octal, from 0600
// to 0666), 0600 when unset. A value outside that range raises kf::Error.
mode_t modoArquivoRemessa();

// Why a write failed, from the system error `erro`, in the run's words.
QString mensagemErroGravacao(int erro);

// Writes all of `dados` to `fd` (retrying short writes), raising kf::Error
// with mensagemErroGravacao. A file-size limit gives EFBIG rather than the
// signal that would end the process.
void gravaTudo(int fd, const QByteArray& dados);

class ArquivoRemessaNovo {
public:
    // A new file for `caminho` (its final name), in caminho's folder.
    // Raises kf::Error when it cannot be created.
    ArquivoRemessaNovo(const QString& caminho, mode_t modo);
    ~ArquivoRemessaNovo();
    ArquivoRemessaNovo(const ArquivoRemessaNovo&) = delete;
    ArquivoRemessaNovo& operator=(const ArquivoRemessaNovo&) = delete;

    void grava(const QByteArray& dados);
    // Flushes the file to the disk (before it is named and the batch marked).
    void conclui();
    qint64 tamanho() const { return gravados_; }
    // A path through which the file can be read again before it has a name.
    QString caminhoLeitura() const;

    // Gives the file the name `caminho`. False when something (a file, a
    // link) already has that name: nothing was replaced. Other failures
    // raise kf::Error. The file may be named once.
    bool liga(const QString& caminho);
    // Removes the name given by liga, if it is still this file's.
    void desliga();
    const QString& nome() const { return ligado_; }

private:
    // Creates the unnamed file in `pasta` (fd_, temporario_); a failure names `paraMensagem`.
    void abre(const QString& pasta, const QString& paraMensagem);
    // Moves the content into a new unnamed file in `pasta` (another file system).
    void mudaPara(const QString& pasta);
    QString temporario_; // the hidden name of the fallback, empty with O_TMPFILE or once linked
    QString ligado_;
    int fd_ = -1;
    mode_t modo_;
    qint64 gravados_ = 0;
};

} // namespace kf::remittance
