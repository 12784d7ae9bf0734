// The page layouts of the band reports: A4 with the company logo and the
// report title at the top, and the product line, the emission date and time
// and the page number at the bottom. TF_Relatorio_Default prints nothing for
// an empty dataset; TF_Relatorio_Default5 still prints its pages.
//
// Reports derive from these classes and add their bands in their own
// constructors. The member pointers name the layout's components; they stay
// valid as long as those components are not removed. A descendant that sets
// its own Report::beforePrint keeps the logo loading by calling the
// previous handler first.
#pragma once

#include "core/report/report.h"

#include <QImage>

#include <functional>
#include <optional>

namespace kf::report {

// The product's name line printed at the bottom left (setting "product_line").
QString productLine();

class TF_Relatorio_Default : public Report {
public:
    TF_Relatorio_Default();

    Band* QRBand2 = nullptr;     // page header
    Element* QRImage1 = nullptr; // company logo
    Element* QRLabel1 = nullptr; // title, right-aligned to the band
    Element* QRShape1 = nullptr; // line along the bottom of the header
    Band* QRBand4 = nullptr;     // page footer
    Element* QRShape2 = nullptr; // line along the top of the footer
    Element* QRLabel4 = nullptr; // product line
    Element* QRLabel5 = nullptr; // "Emissão:"
    Element* QRSysData1 = nullptr;
    Element* QRLabel6 = nullptr; // "Página:"
    Element* QRSysData2 = nullptr;

    // Loads the company logo into QRImage1, once per report object, only
    // when QRImage1 is enabled and its tag is 0; failures leave no picture.
    void CarregaLogotipo();
    void F_Relatorio_DefaultBeforePrint(Report& sender, bool& print);

    // Where the logo comes from (the current company's, by default); a test
    // may count the reads through it.
    std::function<std::optional<QImage>()> logoProvider;

protected:
    // Turns the page to landscape and moves the emission and page items of
    // the footer right by 328, keeping them at the right of the wider page.
    void turnLandscape();
};

class TF_Relatorio_Default5 : public Report {
public:
    TF_Relatorio_Default5();

    Band* QRBand2 = nullptr;
    Element* QRImage1 = nullptr;
    Element* QRLabel1 = nullptr;
    Element* QRShape2 = nullptr; // header line
    Band* QRBand4 = nullptr;
    Element* ShapeRodape = nullptr; // footer line
    Element* QRLabel4 = nullptr;
    Element* QRLabel5 = nullptr;
    Element* QRSysData1 = nullptr;
    Element* QRLabel6 = nullptr;
    Element* QRSysData2 = nullptr;

    void CarregaLogotipo();
    void QuickRepBeforePrint(Report& sender, bool& print);
    void QRBand2BeforePrint(Band& sender, const PrintContext& context, bool& printBand);

    std::function<std::optional<QImage>()> logoProvider;

protected:
    void turnLandscape();
};

} // namespace kf::report
