// Spreadsheet files (.xlsx) through libxlsxwriter in its constant-memory
// mode: each row goes to the file's temporary storage as soon as the next one
// starts, so memory stays flat however many rows a query has. Rows are
// therefore written in order, top to bottom; column widths may be set at any
// time before the file is closed.
//
// Also the rule by which a cell's text is read as a number, a date or a text
// when only the text is known. A text a number would change stays a text: a
// leading zero ("0123", a CEP, an account) or more than 15 digits (a CNPJ
// with its digits, a bar code), which a spreadsheet's double cannot hold.
#pragma once

#include <QDateTime>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace kf::print {

enum class TipoCelula { Numero, DataHora, Texto };

struct LeituraCelula {
    TipoCelula tipo = TipoCelula::Texto;
    double numero = 0;
    QDateTime dataHora; // naive wall-clock time
};

// How a cell's text reads: a number ("-12", "1234,5", "0,25", "1.5", "1e+20"),
// a date or date-time ("dd/mm/aaaa", "dd/mm/aaaa hh:mm[:ss]"), else a text.
LeituraCelula leTextoCelula(const QString& texto);

// Most digits a number cell holds exactly.
inline constexpr int kDigitosExatos = 15;

class Planilha {
public:
    // A workbook with one worksheet named `folha`, written to `arquivo`;
    // failures name `destino` (the file the user chose). Raises kf::Error
    // with the failure's words.
    Planilha(const QString& arquivo, const QString& folha, const QString& destino);
    ~Planilha();
    Planilha(const Planilha&) = delete;
    Planilha& operator=(const Planilha&) = delete;

    // Cells, 0-based row and column; a row once left is not written again.
    void numero(int linha, int coluna, double valor);
    // An integer beyond kDigitosExatos digits is written as its text.
    void inteiro(int linha, int coluna, qint64 valor);
    // With time "dd/mm/yyyy hh:mm:ss", without "dd/mm/yyyy".
    void dataHora(int linha, int coluna, const QDateTime& valor, bool comHora);
    void texto(int linha, int coluna, const QString& valor);
    // Width in characters.
    void largura(int coluna, double caracteres);

    // Writes the file and checks that its sheet holds the last row written
    // (the library does not report a failed write of its row file); raises
    // kf::Error with the failure's words.
    void fecha();

private:
    void confere(int resultado);

    QString arquivo_;
    QString destino_;
    int ultimaLinha_ = -1; // the last row written, 0-based
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* folha_ = nullptr;
    lxw_format* data_ = nullptr;
    lxw_format* dataHora_ = nullptr;
};

} // namespace kf::print
