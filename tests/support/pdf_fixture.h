// One-page PDF files written byte by byte (no Qt painting, no fonts to
// embed), for tests and benchmarks that need many small real PDFs, such as
// boletos to join: each page shows its text, which pdftotext reads back.
#pragma once

#include <QString>

namespace kf::test {

// Writes an A4 page showing the text (ASCII) in Helvetica; false when the
// file cannot be written.
bool escrevePdfDeUmaPagina(const QString& caminho, const QString& texto);

} // namespace kf::test
