// The two report page layouts, as tables of their components.
//
// The base layout's own default picture is not carried over: a report whose
// company has no logo prints the header without a picture.
#include "core/report/relatorio_default.h"

#include "core/app/settings.h"
#include "core/routines/database_routines.h"

namespace kf::report {

namespace {

// Builds the header and footer that two report layouts share, loads the company logo into them and
// turns the page to landscape. Each constructor calls build, stores the element pointers it
// returns in its own members and hooks the print events to CarregaLogotipo. The picture's tag
// records that the logo was already asked for, so calling CarregaLogotipo ahead of printing spares
// the lookup during it. The page's orientation likewise keeps turnLandscape from moving the footer
// twice.
constexpr double kLandscapeShift = 328;

QFont arial(int points)
{
    return QFont(QStringLiteral("Arial"), points);
}

// The components both layouts share; the differences are set by the caller.
struct Layout {
    Element *image, *title, *headerLine, *footerLine, *product, *emissao, *emitted, *pagina, *page;
};

// The line names are parameters because the layouts use them differently: QRShape2 is the footer
// line in one and the header line in the other.
Layout build(Report& r, const QString& headerLineName, const QString& footerLineName, const QString& productText,
             double titleTop)
{
    Layout l{};
    // Right-hand elements are placed from this width: the title starts at w - 200 and is 200 wide,
    // so it ends at the band's edge.
    const double w = r.page.bandWidth();
    Band& header = r.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 56);
    Element img = image(QStringLiteral("QRImage1"), 0, 4, 146, 47);
    img.stretch = true;
    // Pointers are taken from what add returns, not from the local element, since the layouts
    // change the elements later through them. They must stay valid while more elements and bands
    // are added.
    l.image = &header.add(img);
    Element title = label(QStringLiteral("QRLabel1"), w - 200, titleTop, 200, 23, QStringLiteral("Título do Relatório"));
    title.font = arial(14);
    title.alignment = Qt::AlignRight | Qt::AlignTop;
    title.alignToBand = true;
    title.autoSize = true;
    l.title = &header.add(title);
    // Sits just under the picture, which ends at 4 + 47 = 51, and closes the band at 52 + 4 = 56.
    l.headerLine = &header.add(shape(headerLineName, 0, 52, w, 4, ShapeKind::HorizontalLine));

    Band& footer = r.addBand(BandType::PageFooter, QStringLiteral("QRBand4"), 34);
    l.footerLine = &footer.add(shape(footerLineName, 0, 0, w, 4, ShapeKind::HorizontalLine));
    auto small = [](Element e) {
        e.font = arial(10);
        e.autoSize = true;
        return e;
    };
    l.product = &footer.add(small(label(QStringLiteral("QRLabel4"), 0, 10, 300, 17, productText)));
    l.emissao = &footer.add(small(label(QStringLiteral("QRLabel5"), 372, 10, 54, 17, QStringLiteral("Emissão:"))));
    l.emitted = &footer.add(small(sysData(QStringLiteral("QRSysData1"), 430, 10, 130, 17, SysDataKind::DateTime)));
    l.pagina = &footer.add(small(label(QStringLiteral("QRLabel6"), 600, 10, 46, 17, QStringLiteral("Página:"))));
    Element page = small(sysData(QStringLiteral("QRSysData2"), w - 40, 10, 40, 17, SysDataKind::PageNumber));
    page.alignment = Qt::AlignRight | Qt::AlignTop;
    page.alignToBand = true;
    l.page = &footer.add(page);
    return l;
}

void loadLogo(Element* img, const std::function<std::optional<QImage>()>& provider)
{
    // A disabled picture is skipped without being marked, so it can still get its logo if it is
    // enabled before a later call.
    if (!img || !img->enabled || img->tag != 0)
        return;
    // Marked before the attempt, so a failed or missing logo is not looked up again for each page
    // header.
    img->tag = 1;
    try {
        // A provider set on the report replaces the lookup of the company's logo; no result leaves
        // the picture empty.
        std::optional<QImage> logo = provider ? provider() : LogotipoEmpresa();
        img->image = logo ? *logo : QImage();
    } catch (const std::exception&) {
        // A logo that cannot be read never stops the report.
        img->image = QImage();
    }
}

void shiftFooter(Report& r, std::initializer_list<Element*> items)
{
    // A second call would shift the items again, taking QRLabel5 from 700 to 1028.
    if (r.page.orientation == Orientation::Landscape)
        return;
    r.page.orientation = Orientation::Landscape;
    for (Element* e : items)
        if (e)
            e->left += kLandscapeShift;
}

} // namespace

QString productLine()
{
    return setting(QStringLiteral("product_line"), QStringLiteral("Kepra"));
}

TF_Relatorio_Default::TF_Relatorio_Default()
{
    // An empty dataset prints no pages here, while the other layout sets this to true.
    printIfEmpty = false;
    Layout l = build(*this, QStringLiteral("QRShape1"), QStringLiteral("QRShape2"), productLine(), 14);
    // The bands are found by name, so this has to follow build, which creates them.
    QRBand2 = band(QStringLiteral("QRBand2"));
    QRBand4 = band(QStringLiteral("QRBand4"));
    QRImage1 = l.image;
    QRLabel1 = l.title;
    QRShape1 = l.headerLine;
    QRShape2 = l.footerLine;
    QRLabel4 = l.product;
    QRLabel5 = l.emissao;
    QRSysData1 = l.emitted;
    QRLabel6 = l.pagina;
    QRSysData2 = l.page;
    // Captures this, so the report must stay at the same address while the hook is in use.
    beforePrint = [this](Report& sender, bool& print) { F_Relatorio_DefaultBeforePrint(sender, print); };
}

void TF_Relatorio_Default::CarregaLogotipo() { loadLogo(QRImage1, logoProvider); }

// Leaves the print flag as it came, so the hook does not cancel the report.
void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(Report&, bool&) { CarregaLogotipo(); }

// QRLabel4 is not in the list and stays at the left edge.
void TF_Relatorio_Default::turnLandscape() { shiftFooter(*this, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}); }

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    // The report's own title, not the heading on the page, which is QRLabel1.
    title = QStringLiteral("Visualização");
    printIfEmpty = true;
    Layout l = build(*this, QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape"),
                     QLatin1Char(' ') + productLine(), 28);
    QRBand2 = band(QStringLiteral("QRBand2"));
    QRBand4 = band(QStringLiteral("QRBand4"));
    QRImage1 = l.image;
    QRLabel1 = l.title;
    QRShape2 = l.headerLine;
    ShapeRodape = l.footerLine;
    QRLabel4 = l.product;
    QRLabel5 = l.emissao;
    QRSysData1 = l.emitted;
    QRLabel6 = l.pagina;
    QRSysData2 = l.page;
    beforePrint = [this](Report& sender, bool& print) { QuickRepBeforePrint(sender, print); };
    QRBand2->beforePrint = [this](Band& sender, const PrintContext& context, bool& printBand) {
        QRBand2BeforePrint(sender, context, printBand);
    };
}

void TF_Relatorio_Default5::CarregaLogotipo() { loadLogo(QRImage1, logoProvider); }

void TF_Relatorio_Default5::QuickRepBeforePrint(Report&, bool&) { CarregaLogotipo(); }

// Runs for the header band after the report's own hook has normally loaded the logo; the tag then
// makes this call return at once.
void TF_Relatorio_Default5::QRBand2BeforePrint(Band&, const PrintContext&, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::turnLandscape() { shiftFooter(*this, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}); }

} // namespace kf::report
