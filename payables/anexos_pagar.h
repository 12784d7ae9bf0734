// Files attached to a payable title (KEPRA_FIN.TITULO_PAGAR_ANEXOS) and to an
// entry invoice (KEPRA_MAT.NOTA_ENTRADA_ANEXOS): storing a file's bytes in
// its row and opening a stored file.
//
// Decisions a reader might question:
// - A stored file is opened from the per-user private folder, never from the
//   shared temporary folder, under its stored name made safe (no folder
//   separator, "..", leading dot or control character): a name chosen by
//   whoever attached the file cannot write outside that folder or plant a
//   hidden file. A file of the same name is overwritten, as before. The file
//   is written without any execute bit.
// - The bytes are written by their own update after the row is posted, in
//   the caller's unit of work, so a row and its file stay or go together.
// - A file is stored and read back in parts of a few megabytes (each part
//   appended to the stored bytes; the column is stored uncompressed, so a
//   part is read without the whole), so neither storing nor opening a large
//   file holds more than a part in memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kf::payables {

// The table a stored file is read from: "N" the invoice's, any other kind
// the payable title's.
enum class OrigemAnexo { TituloPagar, NotaEntrada };
OrigemAnexo OrigemDoTipo(const QString& tipo);

// The stored name made safe for the private folder: its last path part,
// without control characters, ".." or leading dots; "anexo" when nothing is
// left.
QString NomeSeguroDoAnexo(const QString& nome);

// Writes the bytes of the file at `caminho` into the row's ARQUIVO. Raises
// kf::Error when the file cannot be read.
void GravaArquivoDoAnexo(qint64 idAnexo, const QString& caminho);

// Writes the stored file into the private folder of `pastaBase` (empty: the
// system's temporary folder) and hands it to `abre` (by default the
// station's AbreArquivo). A launch that answers false shows "Não foi
// possível abrir o arquivo <nome>!". Answers the written path.
QString AbreAnexo(OrigemAnexo origem, qint64 idAnexo, const QString& pastaBase = {},
                  const std::function<bool(const QString&)>& abre = {});

} // namespace kf::payables
