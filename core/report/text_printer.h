// The text printer of the pre-printed forms (boletos, duplicatas, cheques):
// a job is a page model, text at (line, column) in a font set, lines and
// columns counted from 1. `Fechar` hands the model to the destination the
// printer's owner chose: ESC/P bytes through the raw printer port, a PDF
// preview, or nothing (the model is kept for tests).
//
// Decisions a reader might question:
// - No virtual functions: the host's text printer is this very class, built
//   by the host from the same static library, and the library reads it
//   across the library boundary; one definition, one layout.
// - Every text is placed by its absolute column (ESC $), measured in the
//   printer's default pitch, so a condensed text never shifts the next one.
// - Text is encoded to Windows-1252 (core/fixedwidth's mapping) when the
//   bytes are made, never before: the model holds what the job printed.
// - `Setup` asks the message service (confirmation, OK/Cancel); in batch mode
//   that is the next KF_BATCH_ANSWERS answer, "ok" when none is left. An
//   owner may set `confirmaSetup` to answer it instead.
#pragma once

#include "core/report/raw_printer_port.h"

#include <QByteArray>
#include <QString>

#include <QFile>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <vector>

namespace kf::report {

// The default pitch (characters per inch).
enum class Pitch { S10cpp, S12cpp, S17cpp, S20cpp };
// Lines per inch.
enum class Lpp { Seis, Oito };

// Font sets of ImpF, combined with "|".
enum Fonte : unsigned {
    normal = 0,
    negrito = 1u << 0,
    comp12 = 1u << 1,
    comp17 = 1u << 2,
    comp20 = 1u << 3,
};

struct TextoPagina {
    int linha = 0;
    int coluna = 0;
    QString texto;
    unsigned fontes = normal;
    bool operator==(const TextoPagina&) const = default;
};

struct PaginaTexto {
    std::vector<TextoPagina> textos;
};

// A finished job: the page model with the settings it was laid out under.
struct TrabalhoTexto {
    Pitch pitch = Pitch::S10cpp;
    int colunas = 80;
    int linhas = 66;
    Lpp lpp = Lpp::Seis;
    std::vector<PaginaTexto> paginas;
};

// The ESC/P start of a job and the bytes of one of its pages.
QByteArray cabecalhoEscP(const TrabalhoTexto& trabalho);
void acrescentaPaginaEscP(QByteArray& saida, const TrabalhoTexto& trabalho, const PaginaTexto& pagina);
// The ESC/P bytes of a job: reset, line spacing, page length, then each page
// line by line (CR LF) with a form feed after each page.
QByteArray bytesEscP(const TrabalhoTexto& trabalho);
// Writes the job as a PDF (monospace, the form's size); raises kf::Error.
void gravaPdfTexto(const TrabalhoTexto& trabalho, const QString& arquivo);

class TextPrinter {
public:
    enum class Destino { Guardar, Porta, Pdf };

    Pitch FonteTamanhoPadrao = Pitch::S10cpp;
    int TamanhoQteColunas = 80;
    int TamanhoQteLinhas = 66;
    Lpp TamanhoQteLPP = Lpp::Seis;

    // Chosen by the printer's owner.
    Destino destino = Destino::Guardar;
    RawPrinterPort porta;
    QString arquivoPdf;
    QString nomeTrabalho = QStringLiteral("impressao.prn");
    std::function<bool()> confirmaSetup;

    void Abrir();
    void Imp(int linha, int coluna, const QString& texto) { ImpF(linha, coluna, texto, normal); }
    void ImpF(int linha, int coluna, const QString& texto, unsigned fontes);
    void Novapagina();
    bool Setup();
    // Ends the job and hands it to the destination; raises kf::Error when the
    // hand-over fails (the job is ended all the same).
    void Fechar();
    // Drops an open job without printing it.
    void Cancelar();

    bool aberto() const { return aberto_; }
    // The job being laid out, or the last one ended (for the port, only the
    // page being laid out: the finished ones are in the work file).
    const TrabalhoTexto& trabalho() const { return trabalho_; }
    int trabalhosFechados() const { return fechados_; }
    int setups() const { return setups_; }
    // The spool file of the last job handed to the port (empty otherwise).
    const QString& ultimoArquivo() const { return ultimoArquivo_; }

    TextPrinter() = default;
    ~TextPrinter() { Cancelar(); }
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;

private:
    void gravaTrabalho(const QByteArray& bytes);
    void gravaPaginaAtual();

    TrabalhoTexto trabalho_;
    std::unique_ptr<QTemporaryFile> trabalhoAberto_;
    QString arquivoTrabalho_;
    int paginasGravadas_ = 0;
    bool aberto_ = false;
    int fechados_ = 0;
    int setups_ = 0;
    QString ultimoArquivo_;
};

} // namespace kf::report
