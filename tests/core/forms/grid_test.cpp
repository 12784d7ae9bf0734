// Grid styles converted from the design's Windows colour values, the SQL
// rewrite of title-click ordering, the column description of a banded view,
// and the grid's mouse releases and column widths.
#include "core/app/data_module.h"
#include "core/forms/grid.h"
#include "core/forms/units96.h"
#include "qt_print.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace kf::forms;

// The values keep red in the low byte and blue in the third, the reverse of the usual 0xRRGGBB.
// The decimal 15593713 is 0xEDF0F1, so red is F1, green F0 and blue ED. The three pure colours
// come first because a swap of red and blue shows there at once.
TEST(GridStyles, WindowsColourValuesAreBlueGreenRed)
{
    struct {
        quint32 value;
        QColor rgb;
    } cases[] = {
        {0x000000FF, QColor(255, 0, 0)}, {0x0000FF00, QColor(0, 255, 0)}, {0x00FF0000, QColor(0, 0, 255)},
        {15593713, QColor(0xF1, 0xF0, 0xED)}, {6956042, QColor(0x0A, 0x24, 0x6A)},
        {13160660, QColor(0xD4, 0xD0, 0xC8)}, {10841658, QColor(0x3A, 0x6E, 0xA5)},
        {12377822, QColor(0xDE, 0xDE, 0xBC)},
    };
    // The streamed value names the failing row, since every row runs through the same expectation.
    for (const auto& c : cases)
        EXPECT_EQ(colorFromBGR(c.value), c.rgb) << c.value;
}

// Both sheets are checked against one table, so a part added to the table is required of Default
// and Default2 alike. The band header is the one part where they differ and is checked after the
// loop.
TEST(GridStyles, SheetsMapTheDesignStyles)
{
    const StyleRepository& repo = Main_StyleRepository();
    const QColor white(Qt::white), grey(0x80, 0x80, 0x80);
    const QColor even(0xF1, 0xF0, 0xED), navy(0x0A, 0x24, 0x6A), face(0xD4, 0xD0, 0xC8), blue(0x3A, 0x6E, 0xA5),
        header(0xDE, 0xDE, 0xBC);
    // The pointer to member lets a row pick the same part out of whichever sheet is under test. An
    // empty colour expects the style to leave that colour unset, which is not the same as white or
    // black: "inactive selection" names a style but sets neither colour.
    struct Part {
        const char* name;
        const GridStyle* GridStyleSheet::*member;
        const char* style;
        std::optional<QColor> color, text;
    } parts[] = {
        {"content", &GridStyleSheet::content, "cxStyle1", white, std::nullopt},
        {"even rows", &GridStyleSheet::contentEven, "cxStyle2", even, std::nullopt},
        {"odd rows", &GridStyleSheet::contentOdd, "cxStyle3", white, std::nullopt},
        {"footer", &GridStyleSheet::footer, "cxStyle4", face, std::nullopt},
        {"group", &GridStyleSheet::group, "cxStyle5", grey, face},
        {"group-by box", &GridStyleSheet::groupByBox, "cxStyle6", blue, white},
        {"header", &GridStyleSheet::header, "cxStyle7", header, std::nullopt},
        {"inactive selection", &GridStyleSheet::inactive, "cxStyle8", std::nullopt, std::nullopt},
        {"indicator", &GridStyleSheet::indicator, "cxStyle9", face, std::nullopt},
        {"preview", &GridStyleSheet::preview, "cxStyle10", white, navy},
        {"selection", &GridStyleSheet::selection, "cxStyle11", navy, white},
    };
    for (const GridStyleSheet* sheet : {&repo.Default(), &repo.Default2()}) {
        EXPECT_EQ(sheet->caption, "Windows Standard");
        for (const Part& p : parts) {
            SCOPED_TRACE(sheet->name.toStdString() + " " + p.name);
            const GridStyle* s = sheet->*p.member;
            // A missing style has to stop the test here, because the lines below read through the
            // pointer.
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->name, p.style);
            EXPECT_EQ(s->color, p.color);
            EXPECT_EQ(s->textColor, p.text);
            EXPECT_EQ(s->font.family(), "Verdana");
            // Qt answers -1 for the pixel size of a font sized in points, so this also proves that
            // the size was given in pixels and does not grow with the screen's resolution.
            EXPECT_EQ(s->font.pixelSize(), 11);
        }
    }
    // The plain table sheet has no band header at all, so code that paints bands must allow for a
    // null style.
    EXPECT_EQ(repo.Default().bandHeader, nullptr);
    ASSERT_NE(repo.Default2().bandHeader, nullptr);
    EXPECT_EQ(repo.Default2().bandHeader->name, "cxStyle12");
    EXPECT_EQ(repo.Default2().bandHeader->color, face);
    // The number passed to Style is the one in the style's name, not a position counted from zero;
    // an index off by one would answer a neighbour here.
    EXPECT_EQ(repo.Style(23).name, "cxStyle23");
}

// The addresses are compared, not the contents: a view points at the repository's own sheet
// instead of holding a copy. The plain grid answers null, so callers of Styles() must check for
// it.
TEST(GridStyles, ViewsTakeTheirSheet)
{
    TDBGrid plain;
    TcxGridDBTableView table;
    TcxGridDBBandedTableView banded;
    EXPECT_EQ(plain.Styles(), nullptr);
    EXPECT_EQ(table.Styles(), &Main_StyleRepository().Default());
    EXPECT_EQ(banded.Styles(), &Main_StyleRepository().Default2());
    // The sheet's selection style, navy with white text, has to arrive in the Qt palette as well,
    // because that is where standard item painting takes its selection colours from.
    EXPECT_EQ(table.palette().color(QPalette::Active, QPalette::Highlight), QColor(0x0A, 0x24, 0x6A));
    EXPECT_EQ(table.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
}

// OrdenaSQLPorCampo edits the list it is given. Whole lists are compared, so the place of each
// line counts as well as its text. The WHERE marker is added only together with a new ORDER BY
// marker: the case with two ORDER BY markers has no WHERE marker and gets none.
TEST(GridOrdering, SqlLinesByMarker)
{
    const QString W = "/* Clausula WHERE */", O = "/* Clausula ORDER BY */";
    struct Case {
        const char* name;
        QStringList sql;
        QString field;
        QStringList expected;
    } cases[] = {
        {"no marker: WHERE marker, marker and ORDER BY appended", {"select a, b", "from t"}, "a",
         {"select a, b", "from t", W, O, "ORDER BY \"a\""}},
        {"marker: it and what follows replaced", {"select a, b from t", W, O, "ORDER BY \"b\""}, "a",
         {"select a, b from t", W, O, "ORDER BY \"a\""}},
        {"the last of two markers counts", {"select a", O, "x", O, "ORDER BY \"b\""}, "a",
         {"select a", O, "x", O, "ORDER BY \"a\""}},
        {"a marker on the first line counts as not found", {O + " select a from t"}, "a",
         {O + " select a from t", W, O, "ORDER BY \"a\""}},
        {"inner double quotes doubled", {"select 1 \"x\"\"y\""}, "x\"y",
         {"select 1 \"x\"\"y\"", W, O, "ORDER BY \"x\"\"y\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function changes its argument, so it works on a copy and the table row stays as
        // written.
        QStringList sql = c.sql;
        OrdenaSQLPorCampo(sql, c.field);
        EXPECT_EQ(sql, c.expected);
    }
    // Ordering twice leaves exactly one ORDER BY line.
    QStringList sql{"select a, b from t"};
    // The first call appends both markers and its ordering; the second finds the ORDER BY marker
    // at index 2, cuts from there and writes its own field. The WHERE marker before the cut is
    // kept and not added again.
    OrdenaSQLPorCampo(sql, "a");
    OrdenaSQLPorCampo(sql, "b");
    EXPECT_EQ(sql, (QStringList{"select a, b from t", W, O, "ORDER BY \"b\""}));
}

// Bands are addressed by their order of creation, so index 0 is "Título" and index 1 is "Valores".
// ColumnInfo must answer the columns in creation order too, as the expectations are matched by
// position.
TEST(GridColumns, BandedViewDescribesEveryColumn)
{
    TcxGridDBBandedTableView view;
    TcxGridBand* titulo = view.CreateBand("Band_Titulo", "Título");
    TcxGridBand* valores = view.CreateBand("Band_Valores", "Valores");
    Q_UNUSED(titulo);
    Q_UNUSED(valores);
    GridColumn* numero = view.CreateColumn("cxGrid1DBBandedTableView1NUMERO", "NUMERO", "Número", 80);
    // The empty caption is deliberate: the description then falls back to the field name, "OBS".
    GridColumn* obs = view.CreateColumn("cxGrid1DBBandedTableView1OBS", "OBS", "", 120);
    GridColumn* valor = view.CreateColumn("cxGrid1DBBandedTableView1VALOR", "VALOR", "Valor", 90);
    numero->SetBandIndex(0);
    obs->SetBandIndex(0);
    // A hidden column stays in the description and is marked as not visible; leaving it out would
    // give two entries instead of three.
    obs->SetVisible(false);
    valor->SetBandIndex(1);
    valor->SetAlignment(Qt::AlignRight);
    const auto info = view.ColumnInfo();
    // The loop below runs to info.size() and indexes the three expected entries, so another count
    // must end the test first.
    ASSERT_EQ(info.size(), 3u);
    struct Expected {
        QString caption, field;
        int width;
        bool visible;
        Qt::Alignment alignment;
        QString band;
    } expected[] = {{"Número", "NUMERO", 80, true, Qt::AlignLeft, "Título"},
                    {"OBS", "OBS", 120, false, Qt::AlignLeft, "Título"},
                    {"Valor", "VALOR", 90, true, Qt::AlignRight, "Valores"}};
    for (size_t i = 0; i < info.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info[i].caption, expected[i].caption);
        EXPECT_EQ(info[i].fieldName, expected[i].field);
        EXPECT_EQ(info[i].width, expected[i].width);
        EXPECT_EQ(info[i].visible, expected[i].visible);
        EXPECT_EQ(info[i].alignment, expected[i].alignment);
        EXPECT_EQ(info[i].bandCaption, expected[i].band);
    }
    // The first argument of CreateColumn becomes the column's object name, and the column lives in
    // the view's object tree, so code can look it up by its design name.
    EXPECT_EQ(view.findChild<GridColumn*>("cxGrid1DBBandedTableView1VALOR"), valor);
}

// These helpers convert between design pixels at 96 per inch and the pixels of a widget's screen.
// The expectations are written in terms of the factor, so the test holds on any display scale.
TEST(Units96, DesignPixelsScaleByEdges)
{
    QWidget w;
    const double s = scale96(&w);
    EXPECT_EQ(px96(96, &w), qRound(96 * s));
    // The two rectangles share the edge x = 43. Scaling edges puts it on one pixel for both;
    // scaling widths can drift. At a factor of 1.75, left 10 becomes 18 and width 33 becomes 58,
    // ending at 76, while the neighbour starts at 75.
    const QRect a = rect96(QRect(10, 10, 33, 20), &w), b = rect96(QRect(43, 10, 33, 20), &w);
    EXPECT_EQ(a.right() + 1, b.left()); // adjacent stays adjacent
    // The way back must undo the rounding of the way there, or a width saved and restored
    // repeatedly would creep.
    EXPECT_EQ(to96(px96(250, &w), &w), 250);
    // Without a widget there is no screen to ask, and the design size is used unchanged.
    EXPECT_EQ(scale96(nullptr), 1.0);
}

// The colours are read from a grabbed image because the bands are drawn into the header and are
// not widgets that could be queried.
TEST(GridColumns, BandHeadersArePaintedAboveTheirColumns)
{
    TcxGridDBBandedTableView view;
    view.CreateBand("Band_A", "A");
    view.CreateBand("Band_B", "B");
    GridColumn* a = view.CreateColumn("colA", "A", "Coluna A", 80);
    GridColumn* b = view.CreateColumn("colB", "B", "Coluna B", 80);
    a->SetBandIndex(0);
    b->SetBandIndex(1);
    view.resize(300, 120);
    view.show();
    // The header's height and section positions are settled once the window is up, so nothing is
    // measured before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QHeaderView* header = view.horizontalHeader();
    // The header needs room for two rows, bands above captions. It is compared with a plain
    // header's size hint, with one pixel of tolerance.
    EXPECT_GE(header->height(), 2 * QHeaderView(Qt::Horizontal).sizeHint().height() - 1);
    const QImage image = header->viewport()->grab().toImage();
    // Row 3 lies near the top, inside the band row; three quarters of the height is the middle of
    // the lower, caption row.
    const int bandRow = 3, columnRow = header->height() * 3 / 4;
    // Band header in the band colour; the column caption row in the header colour.
    EXPECT_EQ(QColor(image.pixel(40, bandRow)), QColor(0xD4, 0xD0, 0xC8));
    // Columns are 80 design pixels wide, so at a factor of 1 x = 40 is the middle of band A and x
    // = 120 the middle of band B.
    EXPECT_EQ(QColor(image.pixel(120, bandRow)), QColor(0xD4, 0xD0, 0xC8));
    EXPECT_EQ(QColor(image.pixel(20, columnRow)), QColor(0xDE, 0xDE, 0xBC));
}

// The host's translation file (Windows-1252) gives the text an empty table
// view shows; without it the grid library's own text stands.
TEST(GridLocalizer, AnEmptyViewShowsTheTranslatedNoDataText)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The escapes are single Windows-1252 bytes: EA is ê, E7 is ç and E3 is ã. A hex escape runs
    // on over following hex digits, so these work because "s" and "o" are not hex digits; a
    // following "a" to "f" would be swallowed.
    file.write("[English]\r\nscxGridNoDataInfoText=<No data>\r\n"
               "[Portugu\xEAs]\r\nscxGridNoDataInfoText=<Nenhum dado para exibi\xE7\xE3o>\r\n");
    // Closing flushes the buffer; the localizer opens the file by name and would otherwise find it
    // empty.
    file.close();
    // Counts the pixels clearly darker than a white background, as a sign that some text was
    // painted. The wording itself is checked through NoDataText.
    auto inkOf = [](TcxGridDBTableView& view) {
        const QImage image = view.viewport()->grab().toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(TcxGridDBTableView::NoDataText(), "<No data to display>");
    kf::DataModule_Library = new kf::TDataModule_Library();
    // The index counts the file's sections from zero, so 1 picks the Portuguese one, as the
    // language name confirms.
    ASSERT_TRUE(kf::DataModule_Library->cxLocalizer().loadFromFile(file.fileName(), 1));
    EXPECT_EQ(kf::DataModule_Library->cxLocalizer().languageName(), QString::fromUtf8("Português"));
    EXPECT_EQ(TcxGridDBTableView::NoDataText(), QString::fromUtf8("<Nenhum dado para exibição>"));
    TcxGridDBTableView view;
    view.resize(400, 120);
    view.show();
    EXPECT_GT(inkOf(view), 0);
    delete kf::DataModule_Library;
    // NoDataText depends on this global, so it must not keep pointing at the deleted module when
    // later tests ask for the text.
    kf::DataModule_Library = nullptr;
}

// A release over the column titles (the banded view's header too) or over
// the cells reaches MouseUp with its button, its keys and the point in the
// grid's coordinates; a column's width set afterwards reaches the screen.
TEST(GridColumns, MouseUpFromTitlesAndCellsAndWidthsApplied)
{
    // Both grid kinds run the same steps through the DataGrid base, since the banded view's taller
    // header must report the mouse just as the plain one does.
    for (const bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "banded" : "plain");
        std::unique_ptr<DataGrid> grid;
        if (banded)
            grid = std::make_unique<TcxGridDBBandedTableView>();
        else
            grid = std::make_unique<TDBGrid>();
        grid->CreateColumn(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"), 60);
        grid->CreateColumn(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("B"), 80);
        grid->resize(400, 200);
        grid->show();
        struct Release {
            Qt::MouseButton button;
            Qt::KeyboardModifiers modifiers;
            QPoint pos;
        };
        std::vector<Release> releases;
        QObject::connect(grid.get(), &DataGrid::MouseUp, grid.get(),
                         [&](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& p) { releases.push_back({b, m, p}); });
        // Qt delivers mouse events to the viewport inside a header or grid, so clicks are sent
        // there and not to the header itself.
        QWidget* titles = grid->horizontalHeader()->viewport();
        QTest::mouseClick(titles, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 3));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(7, 9));
        // Exactly two are expected: a click reported by both the header and the grid would show up
        // here as a third.
        ASSERT_EQ(releases.size(), 2u);
        EXPECT_EQ(releases[0].button, Qt::LeftButton);
        EXPECT_EQ(releases[0].modifiers, Qt::ShiftModifier);
        // The header's viewport has its own origin, so (5, 3) has to be mapped before it reaches
        // the handler; unmapped points from titles and cells could not be told apart.
        EXPECT_EQ(releases[0].pos, titles->mapTo(grid.get(), QPoint(5, 3)));
        EXPECT_EQ(releases[1].button, Qt::RightButton);
        EXPECT_EQ(releases[1].pos, grid->viewport()->mapTo(grid.get(), QPoint(7, 9)));

        // This plays a user dragging the column to 150. SetWidth then asks for 80, the width the
        // column was created with, so a setter that returned early on an unchanged stored value
        // would leave 150 on the screen.
        grid->horizontalHeader()->resizeSection(1, px96(150, grid.get()));
        grid->ColumnAt(1)->SetWidth(80);
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), px96(80, grid.get()));
        // The first column keeps its width, which shows that the change reached its own section
        // alone.
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), px96(60, grid.get()));
    }
}
