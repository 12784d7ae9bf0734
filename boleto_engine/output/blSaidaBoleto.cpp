// The boleto output (see the header).
#include "boleto_engine/output/blSaidaBoleto.h"

#include "boleto_engine/output/blImpressoras.h"
#include "boleto_engine/output/blPreencher.h"
#include "core/app/errors.h"
#include "core/report/renderer.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QPainter>
#include <cmath>

namespace kf::boleto::saida {

namespace {

// A failure to make the private folder leaves as EblErro with the same message, and the file name
// is built from the title and its own clock, titulo.agora().
QString caminhoPDF(const TblTitulo& titulo)
{
    QString pasta;
    try {
        pasta = privateFolder();
    } catch (const PrivateFolderError& e) {
        throw EblErro(e.message());
    }
    return QDir(pasta).filePath(NomeArquivoPDF(titulo, titulo.agora()));
}

void exportarPDF(report::Report& relatorio, const QString& caminho)
{
    try {
        report::renderToPdf(relatorio, caminho);
    } catch (const Error& e) {
        throw EblErro(QString::fromUtf8(e.what()));
    }
}

// ThresholdDither judges each pixel by itself, so bars and thin text keep hard edges that a
// diffusing dither would break into dots.
QImage monocromatica(const QImage& pagina)
{
    return pagina.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

} // namespace

BoletoMontado montar(TblTitulo& titulo) { return montar(titulo, escolherLayout(titulo)); }

BoletoMontado montar(TblTitulo& titulo, Layout layout)
{
    BoletoMontado b{layout, criarLayout(layout), impressoras().padrao()};
    preencher(layout, *b.relatorio, titulo);
    return b;
}

void SelecionarImpressoraPDF(BoletoMontado& boleto)
{
    for (const QString& nome : impressoras().instaladas()) {
        if (nome.toUpper().contains(u"PDF")) {
            if (nome != boleto.impressora)
                boleto.impressora = nome;
            return;
        }
    }
}

PosicaoFicha posicaoFicha(report::Report& relatorio)
{
    const double area = relatorio.page.bandAreaHeight();
    double y = 0;
    int pagina = 1;
    double ficha = 0;
    for (const report::Band& b : relatorio.bands()) {
        if (!b.enabled)
            continue;
        // A band that no longer fits opens a new page. With an area of 1000 and heights 400, 500
        // and 300, the third would end at 1200, so it starts page 2 at 0. The y > 0 test keeps a
        // band taller than the page from leaving an empty page behind.
        if (b.type != report::BandType::Title && y > 0 && y + b.height > area) {
            ++pagina;
            y = 0;
        }
        if (b.name == nomeBanda(Secao::Compensacao))
            ficha = y;
        y += b.height;
    }
    return {pagina, report::mmToPx(relatorio.page.marginsMm.top()) + ficha};
}

void TblSaidaRelatorios::Visualizar(TblTitulo& titulo)
{
    BoletoMontado b = montar(titulo);
    impressoras().visualizar(*b.relatorio);
}

void TblSaidaRelatorios::Imprimir(TblTitulo& titulo)
{
    BoletoMontado b = montar(titulo);
    impressoras().imprimir(*b.relatorio, b.impressora);
}

QString TblSaidaRelatorios::GerarPDF(TblTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                                     QStringList& MensagemInstrucao)
{
    const QString caminho = caminhoPDF(titulo);
    BoletoMontado b = montar(titulo);
    // Read after montar, since the instruction memo holds its lines only once the layout is
    // filled.
    MensagemInstrucao = instrucoesImpressas(*b.relatorio);
    const QString impressoraDoRelatorio = b.impressora;
    if (OrigemGeracao != u"A")
        SelecionarImpressoraPDF(b);
    exportarPDF(*b.relatorio, caminho);
    if (Operacao.startsWith(u'I'))
        impressoras().imprimir(*b.relatorio, impressoraDoRelatorio);
    else if (Operacao.startsWith(u'V'))
        impressoras().visualizar(*b.relatorio);
    return caminho;
}

QImage TblSaidaRelatorios::ImagemBoleto(TblTitulo& titulo)
{
    BoletoMontado b = montar(titulo, Layout::TBoleto);
    return monocromatica(report::renderPageImage(*b.relatorio, 1, 96));
}

QImage TblSaidaRelatorios::ImagemFichaCompensacao(TblTitulo& titulo)
{
    BoletoMontado b = montar(titulo, Layout::TBoleto);
    const PosicaoFicha p = posicaoFicha(*b.relatorio);
    const QImage pagina = report::renderPageImage(*b.relatorio, p.pagina, 96);
    const int w = pagina.width(), h = pagina.height();
    // topo already includes the top margin; for 612.6 the cut starts at 613 - 5 = 608.
    const int y0 = int(std::lround(p.topo)) - 5;
    QImage ficha(w, h - y0 + 1, QImage::Format_RGB32);
    ficha.fill(Qt::white);
    QPainter painter(&ficha);
    // Both corners count, so 762 - 35 + 1 = 728 columns are stretched over the target's width w.
    painter.drawImage(QRect(0, 0, w, h - y0 + 1), pagina, QRect(QPoint(35, y0), QPoint(762, h - 1)));
    painter.end();
    return monocromatica(ficha);
}

void InstalaSaidaBoletos()
{
    // saidaBoletos() is given only the address, so the object has to outlive this call.
    static TblSaidaRelatorios saida;
    saidaBoletos() = &saida;
}

} // namespace kf::boleto::saida
