// One page painted alone: the pages before it are laid out without being
// painted, yet the page comes out pixel for pixel as when every page is
// painted; the run stops after it unless the pages are to be counted, and
// the hooks of the pages laid out run as in any run.
#include "core/report/renderer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kf::report;

namespace {

// Three pages: three detail bands taller than half a page, and a footer with
// the page number.
struct ThreePages : Report {
    int printedLabels = 0;
    ThreePages()
    {
        for (const char* name : {"DetailBand1", "DetailBand2", "DetailBand3"}) {
            Element& e = addBand(BandType::Detail, name, 800)
                             .add(label(QStringLiteral("L_%1").arg(name), 10, 10, 300, 40, QString::fromLatin1(name)));
            e.font.setPointSize(18);
            e.onPrint = [this](Element&, const PrintContext&, QString&) { ++printedLabels; };
        }
        addBand(BandType::PageFooter, "QRBand4", 30)
            .add(sysData("QRSysData2", 0, 5, 200, 20, SysDataKind::PageNumber, QStringLiteral("Página: ")));
    }
};

TEST(RenderPage, APageAloneIsThePageAmongAll)
{
    ThreePages all;
    std::vector<QImage> pages;
    renderToImages(all, 96, [&](int, const QImage& page) {
        pages.push_back(page.copy());
        return true;
    });
    ASSERT_EQ(pages.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ThreePages r;
        QImage page;
        EXPECT_EQ(renderPage(r, n, 96, page), n) << "stops after the page";
        EXPECT_EQ(page, pages[size_t(n - 1)]);
        EXPECT_EQ(r.printedLabels, n) << "the pages before it were laid out";
    }
}

TEST(RenderPage, CountingGoesToTheEndAndAMissingPageIsNull)
{
    struct Case {
        int page;
        bool countAll;
        int laidOut;
        bool painted;
    };
    const Case cases[] = {{1, true, 3, true}, {2, false, 2, true}, {3, true, 3, true}, {5, false, 3, false},
                          {0, true, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ThreePages r;
        QImage page(10, 10, QImage::Format_RGB32);
        EXPECT_EQ(renderPage(r, c.page, 48, page, c.countAll), c.laidOut);
        EXPECT_EQ(!page.isNull(), c.painted);
        if (c.painted)
            EXPECT_NEAR(page.width(), 397, 1); // A4 at 48 dpi
    }
}

} // namespace
