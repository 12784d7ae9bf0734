/*
 * Builds a PDF of five numbered objects in memory, noting where each one starts so that the
 * cross-reference table can point back at them, then writes it out in one go.
 */
#include "pdf_fixture.h"

#include <QFile>

#include <vector>

namespace kf::test {

bool escrevePdfDeUmaPagina(const QString& caminho, const QString& texto)
{
    QByteArray literal = texto.toLatin1();
    // Backslashes go first, or those put before the parentheses would be doubled in turn. "(a)"
    // becomes "\(a\)".
    literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray conteudo = "BT /F1 24 Tf 72 760 Td (" + literal + ") Tj ET";
    const QByteArray objetos[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> posicoes;
    int numero = 1;
    for (const QByteArray& o : objetos) {
        posicoes.push_back(pdf.size());
        pdf += QByteArray::number(numero++) + " 0 obj\n" + o + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Six entries: the free object 0 and the five objects. Each entry must be exactly 20 bytes,
    // hence the ten-digit offsets and the space before the newline.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
}

} // namespace kf::test
