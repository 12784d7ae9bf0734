// The boleto output installed into the engine: chooses the layout by bank
// and registration, fills it, and previews, prints, writes the PDF or makes
// the images. A report lives for one call.
//
// Decisions a reader may question:
// - PDFs go to the per-user private folder of the temporary folder
//   (kf::privateFolder): boletos hold CPF/CNPJ and addresses.
// - The PDF name is cleaned (see NomeArquivoPDF); the path returned is the
//   cleaned one.
// - GerarPDF with "I" prints on the printer that was the report's before the
//   PDF printer was chosen for the export, so paper comes out.
// - ImagemFichaCompensacao cuts the ficha where it lies: its page and top
//   follow the sections printed before it; from 5 px above it to the page's
//   foot, x 35 to 762, stretched to the page image's width.
#pragma once

#include "boleto_engine/blSaida.h"
#include "boleto_engine/output/blLayouts.h"
#include "core/report/report.h"

#include <memory>

namespace kf::boleto::saida {

// One boleto ready for output: its layout, filled, and the report's printer.
struct BoletoMontado {
    Layout layout;
    std::unique_ptr<report::Report> relatorio;
    QString impressora;
};
BoletoMontado montar(TblTitulo& titulo);
BoletoMontado montar(TblTitulo& titulo, Layout layout);

// The first installed printer whose upper-cased name holds "PDF", when it
// is not already the report's.
void SelecionarImpressoraPDF(BoletoMontado& boleto);

// Where the ficha de compensação lies: its 1-based page and its top in page
// pixels (96 dpi, the top margin included).
struct PosicaoFicha {
    int pagina = 1;
    double topo = 0;
};
PosicaoFicha posicaoFicha(report::Report& relatorio);

class TblSaidaRelatorios : public TblSaidaBoleto {
public:
    void Visualizar(TblTitulo& titulo) override;
    void Imprimir(TblTitulo& titulo) override;
    QString GerarPDF(TblTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                     QStringList& MensagemInstrucao) override;
    QImage ImagemBoleto(TblTitulo& titulo) override;
    QImage ImagemFichaCompensacao(TblTitulo& titulo) override;
};

// Installs the output into the engine (idempotent; an explicit call at the
// library's load and DBSync, and by kepra-host).
void InstalaSaidaBoletos();

} // namespace kf::boleto::saida
