// Layout of the report of the accounting inconsistency window, one line per
// element as the report designer lists them. The description is printed
// whole: the detail band grows to the height its word-wrapped text needs (up
// to one page body).
#include "core/forms/inconsistency_window.h"

#include "core/app/session.h"
#include "core/db/query.h"
#include "core/report/relatorio_default.h"
#include "core/report/renderer.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace kf {

using namespace report;

namespace {

// Builds the report as bands of positioned elements and leaves the row-dependent and
// form-dependent content to callbacks run at print time. RelatorioInconsistencias makes the form's
// query the dataset and also captures the form, so the form has to outlive the report it gets
// back. While printing, the report's callback fills in company and period, and the detail band's
// callback measures each description to set the band height. Both callbacks find their elements by
// name, so a name changed in the layout must be changed in the lookup too.
constexpr QLatin1String kDescricao("DESCRICAO_ERRO");

// Layout pixels are 96 dpi; text is measured on a device of that resolution.
QImage& layoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 3780 dots per metre times 0.0254 metres per inch gives 96.01 dpi.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

// Works on a copy and returns it, so it can wrap label() or sysData() directly inside Band::add.
// The whole font is replaced, not just its weight.
Element bold(Element e, int points = 8)
{
    e.font = QFont(QStringLiteral("Arial"), points, QFont::Bold);
    return e;
}

Element plain(Element e, int points = 8)
{
    e.font = QFont(QStringLiteral("Arial"), points);
    return e;
}

Element line(const QString& name, double top, double width)
{
    return shape(name, 0, top, width, 1, ShapeKind::HorizontalLine);
}

} // namespace

// An element that is not in the layout is skipped. The texts are those the form read in
// FormCreate, not values looked up at print time.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report& relatorio)
{
    if (Element* e = relatorio.element(QStringLiteral("pplbEmpresa")))
        e->text = EmpresaContabil();
    if (Element* e = relatorio.element(QStringLiteral("pplbPeriodo")))
        e->text = PeriodoContabil();
}

std::unique_ptr<Report> RelatorioInconsistencias(TF_ProcessarContabilizacaoInconsistencia& form)
{
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Relação Inconsistências Contabilização");
    r->dataset = &form.Q_Inconsistencia();
    const double w = r->page.bandWidth();

    Band& header = r->addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 96);
    Element titulo = bold(label(QStringLiteral("ppLabel1"), 0, 0, w, 24, r->title), 14);
    titulo.alignment = Qt::AlignHCenter | Qt::AlignTop;
    header.add(titulo);
    header.add(bold(label(QStringLiteral("ppLabel2"), 0, 32, 60, 16, QStringLiteral("Empresa:"))));
    header.add(plain(label(QStringLiteral("pplbEmpresa"), 64, 32, w - 64, 16, {})));
    header.add(bold(label(QStringLiteral("ppLabel3"), 0, 50, 60, 16, QStringLiteral("Período:"))));
    header.add(plain(label(QStringLiteral("pplbPeriodo"), 64, 50, w - 64, 16, {})));
    header.add(line(QStringLiteral("ppLine1"), 72, w));
    // A null campo marks the description: it gets a title here but no database text, because a
    // memo prints it.
    struct Coluna {
        const char* titulo;
        const char* campo;
        double left, width;
    };
    const double descLeft = 392;
    const Coluna colunas[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 50}, {"Data", "DATA", 56, 66},          {"Chave", "CHAVE", 128, 100},
        {"Espécie", "ESPECIE", 234, 60},     {"Documento", "DOCUMENTO", 300, 86}, {"Descrição", nullptr, descLeft, w - descLeft},
    };
    // ppLabel1 to ppLabel3 are taken above, so the six titles become ppLabel4 to ppLabel9 and the
    // footer goes on with ppLabel10.
    int n = 4;
    for (const Coluna& c : colunas)
        header.add(bold(label(QStringLiteral("ppLabel%1").arg(n++), c.left, 76, c.width, 16, QString::fromUtf8(c.titulo))));
    header.add(line(QStringLiteral("ppLine2"), 94, w));

    Band& detail = r->addBand(BandType::Detail, QStringLiteral("ppDetailBand1"), 16);
    n = 1;
    for (const Coluna& c : colunas) {
        if (!c.campo)
            continue;
        Element e = plain(dbText(QStringLiteral("ppDBText%1").arg(n++), c.left, 1, c.width, 14, QString::fromUtf8(c.campo)));
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            e.displayFormat = ShortDateFormat();
        detail.add(e);
    }
    // Created without content, since onPrint supplies the text for each row.
    Element descricao = plain(memo(QStringLiteral("ppDBMemo1"), descLeft, 1, w - descLeft, 14, {}));
    descricao.wordWrap = true;
    // Reads the complete DESCRICAO_ERRO, not the DESCRICAO alias that the window's query cuts at
    // 250 characters.
    descricao.onPrint = [](Element&, const PrintContext& c, QString& text) {
        text = c.dataset ? c.dataset->FieldByName(kDescricao).AsString() : QString();
    };
    detail.add(descricao);
    // 96 and 30 are the heights of the header and footer bands; a change to either band must be
    // repeated here.
    const double corpo = r->page.bandAreaHeight() - 96 - 30;
    // Measures the same field with the memo's own font and width, so the height fits what onPrint
    // prints. The 1e6 leaves the height of the measuring rectangle practically unlimited.
    detail.beforePrint = [corpo](Band& band, const PrintContext& c, bool&) {
        Element* memo = band.find(QStringLiteral("ppDBMemo1"));
        QFontMetricsF fm(memo->font, &layoutDevice());
        const QString text = c.dataset ? c.dataset->FieldByName(kDescricao).AsString() : QString();
        const QRectF need = fm.boundingRect(QRectF(0, 0, memo->width, 1e6), Qt::TextWordWrap, text);
        // A need of 40.3 becomes a memo of 41 and a band of 43; a need of 10 is raised to 14,
        // giving the designed band of 16. The upper limit keeps the band within corpo.
        memo->height = std::min(corpo - 2, std::max(14.0, std::ceil(need.height())));
        band.height = memo->height + 2;
    };

    Band& footer = r->addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"), 30);
    footer.add(line(QStringLiteral("ppLine3"), 2, w));
    footer.add(plain(label(QStringLiteral("ppLabel10"), 0, 8, 300, 14, productLine()), 7));
    Element emissao = plain(sysData(QStringLiteral("ppSystemVariable1"), 320, 8, 220, 14, SysDataKind::DateTime,
                                    QStringLiteral("Emissão: ")), 7);
    footer.add(emissao);
    Element pagina = plain(sysData(QStringLiteral("ppSystemVariable2"), w - 100, 8, 100, 14, SysDataKind::PageNumber,
                                   QStringLiteral("Pag.: ")), 7);
    pagina.alignment = Qt::AlignRight | Qt::AlignTop;
    footer.add(pagina);

    // The callback holds a bare pointer and does not keep the form alive.
    TF_ProcessarContabilizacaoInconsistencia* janela = &form;
    r->beforePrint = [janela](Report& sender, bool&) { janela->RelatorioBeforePrint(sender); };
    return r;
}

} // namespace kf
