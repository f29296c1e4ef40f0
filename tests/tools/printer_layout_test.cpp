/*
 * Checks how TKiriSGridPrinter cuts a PrintGrid into column bands and row pages, walks and numbers
 * those pages, previews and prints them, and draws cell borders. Each test makes a zero-margin PDF
 * QPrinter of an exact pixel size with PagePrinter and a filled grid with Grid. It hands both to a
 * TKiriSGridPrinter through SetPrinter and SetTargetGrid, then calls Layout, PreviewTo, NextPage
 * or PrintAll. Results are read from the layout getters or gathered through the OnBeginPage,
 * OnDrawCell and OnEndPage hooks while a page is drawn. Getters such as RowPageStarts give a
 * laid-out answer even when Layout was not called first.
 */
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "support/TestEnv.h"
#include "tools/TKiriSGridPrinter.h"

namespace {

// A PDF printer whose printable area is exactly width × height device pixels at dpi (sizes that are whole
// points, as page sizes are kept in points).
std::unique_ptr<QPrinter> PagePrinter(int dpi, int width, int height) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(dpi);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Qt keeps page sizes in points, so pixels are turned into points at 72 per inch: 4000 px at
    // 600 dpi is 480 pt. ExactMatch keeps Qt from snapping the size to a nearby standard paper
    // size.
    printer->setPageSize(QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi), QPageSize::Point,
                                   QString(), QPageSize::ExactMatch));
    // Fails the calling test if the round trip through points lost a pixel.
    EXPECT_EQ(printer->width(), width);
    EXPECT_EQ(printer->height(), height);
    return printer;
}

// heights[0..fixedRows) are the heading rows, widths[0..fixedCols) the fixed columns.
PrintGrid Grid(std::vector<int> heights, int fixedRows, std::vector<int> widths = {100}, int fixedCols = 0) {
    PrintGrid g;
    // Resize takes the column count first, then the row count.
    g.Resize(static_cast<int>(widths.size()), static_cast<int>(heights.size()));
    g.rowHeights = std::move(heights);
    g.colWidths = std::move(widths);
    g.fixedRows = fixedRows;
    g.fixedCols = fixedCols;
    for (int r = 0; r < g.rowCount; ++r)
        for (int c = 0; c < g.colCount; ++c) g.SetCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    return g;
}

PrintGrid UniformGrid(int rows, int height, int fixedRows) {
    // One column 100 wide and no fixed columns.
    return Grid(std::vector<int>(rows, height), fixedRows);
}

// A printer with no margins, so the usable area is the printable area.
void NoMargins(TKiriSGridPrinter& p) {
    p.SetLeftMargin(0);
    p.SetTopMargin(0);
    p.SetRightMargin(0);
    p.SetBottomMargin(0);
}

using Page = std::pair<int, int>;  // column page, row page

}  // namespace

TEST(GridPrinterLayout, WorkedExampleCutsRowsAt1_41_81) {
    auto printer = PagePrinter(600, 4000, 7000);
    ASSERT_EQ(printer->height(), 7000);
    // One heading row followed by 101 data rows of 24.
    PrintGrid grid = UniformGrid(102, 24, 1);
    TKiriSGridPrinter p;
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    p.SetTopMargin(20);
    p.SetBottomMargin(10);
    p.Layout();

    // Consistent with margins in millimetres: 20 × 600 / 25.4 ≈ 472.4 and 10 × 600 / 25.4 ≈ 236.2
    // device pixels.
    EXPECT_EQ(p.MarginPixels().top(), 472);
    EXPECT_EQ(p.MarginPixels().bottom(), 236);
    // 7000 − 472 − 236.
    EXPECT_EQ(p.UsableHeight(), 6292);
    // The starts fit rows of 24 scaled by 600 / 96 to 150 device pixels. After the 150-pixel
    // heading, (6292 − 150) / 150 ≈ 40.9 gives 40 data rows per page, and rows 81 to 101 fill the
    // third page.
    EXPECT_EQ(p.RowPageStarts(), (std::vector<int>{1, 41, 81}));
    EXPECT_EQ(p.RowPageCount(), 3);
    EXPECT_EQ(p.ColPageCount(), 1);
    EXPECT_EQ(p.PageCount(), 3);
}

TEST(GridPrinterLayout, RowPagesFollowTheAccumulationRules) {
    struct Case {
        const char* name;
        std::vector<int> heights;  // row 0 is the heading
        int pageHeight;
        bool drawFixed;
        std::vector<int> starts;
    };
    // Each page takes the repeated heading and then rows until one would overrun. A row that
    // exactly fills the page still ends it, so a next page starts even when no row is left. A row
    // taller than the page, or the only row after a page-filling heading, is placed alone on a
    // page.
    const std::vector<Case> cases = {
        {"all rows fit", {24, 24, 24, 24}, 200, true, {1}},
        {"only the heading", {24}, 200, true, {1}},
        {"exact fit closes the page after the row", {24, 24, 24, 24, 24, 24}, 96, true, {1, 4}},
        {"exact fit after the last row adds a heading-only page", {24, 24, 24, 24}, 96, true, {1, 4}},
        {"overrunning row starts the next page", {24, 24, 24, 30}, 96, true, {1, 3}},
        {"tall row keeps a page to itself", {24, 24, 200, 24}, 100, true, {1, 2, 3}},
        {"tall last row is followed by a heading-only page", {24, 24, 200}, 100, true, {1, 2, 3}},
        {"without repeated headings the heading is a row of page 1",
         {24, 24, 24, 24, 24, 24},
         72,
         false,
         {0, 3, 6}},
        {"heading alone fills the page: one row per page", {100, 24, 24}, 100, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 96 dpi grid heights are device pixels as they stand, and a width of 300 holds the
        // single 100-wide column in one band.
        auto printer = PagePrinter(96, 300, c.pageHeight);
        PrintGrid grid = Grid(c.heights, 1);
        TKiriSGridPrinter p;
        NoMargins(p);
        p.SetPrinter(printer.get());
        p.SetTargetGrid(&grid);
        // With false the heading is not repeated and counts as row 0 of the first page, so the
        // starts begin at 0.
        p.SetDrawFixedArea(c.drawFixed);
        EXPECT_EQ(p.RowPageStarts(), c.starts);
        EXPECT_EQ(p.RowPageCount(), static_cast<int>(c.starts.size()));
    }
}

TEST(GridPrinterLayout, ManyThousandRowPagesAreAllLaidOut) {
    // Each row is taller than the page, so every row gets a page of its own: far more than a fixed table
    // holds.
    auto printer = PagePrinter(96, 300, 48);
    // One heading and 2500 data rows of 60 on a 48-pixel page.
    PrintGrid grid = UniformGrid(2501, 60, 1);
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    p.Layout();
    ASSERT_EQ(p.RowPageCount(), 2501);  // 2500 rows, then the heading-only page after the last tall row
    // Page 2500, at index 2499, holds the last data row.
    EXPECT_EQ(p.RowPageStarts()[2499], 2500);

    QImage page;
    // The preview shows page 1, so 2500 NextPage calls reach page 2501.
    p.PreviewTo(page);
    for (int i = 1; i < 2501; ++i) p.NextPage();
    EXPECT_EQ(p.PageNumber(), 2501);
}

TEST(GridPrinterLayout, WideTableIsCutIntoBandsWithTheFixedColumnRepeated) {
    auto printer = PagePrinter(96, 260, 400);
    // A fixed column 50 wide and five columns of 100 on a 260-wide page.
    PrintGrid grid = Grid({24, 24, 24}, 1, {50, 100, 100, 100, 100, 100}, 1);
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    p.Layout();
    // Each band repeats column 0, leaving 210 pixels. Columns 1 and 2 take 200 and column 3 would
    // make 300, so bands start at 1, 3 and 5, with column 5 alone in the last band. One row page
    // per band gives three pages.
    EXPECT_EQ(p.ColPageStarts(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(p.PageCount(), 3);

    std::vector<std::pair<int, QRect>> heading;  // column and rectangle of each heading cell drawn
    p.OnDrawCell = [&](int col, int row, const QRect& rect) {
        if (row == 0) heading.emplace_back(col, rect);
    };
    QImage page;
    p.PreviewTo(page);  // band 1
    p.NextPage();       // band 2
    // Three heading cells per band: the fixed column and two moving ones.
    ASSERT_EQ(heading.size(), 6u);
    const std::vector<int> columns{heading[0].first, heading[1].first, heading[2].first,
                                   heading[3].first, heading[4].first, heading[5].first};
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 0, 3, 4}));
    // On the second band the fixed column is drawn again at the left edge, and columns 3 and 4
    // follow it.
    EXPECT_EQ(heading[3].second, QRect(0, 0, 50, 24));
    EXPECT_EQ(heading[4].second, QRect(50, 0, 100, 24));
    EXPECT_EQ(heading[5].second, QRect(150, 0, 100, 24));
}

TEST(GridPrinterLayout, PagesRepeatTheHeadingOnlyWhenAsked) {
    // The heading and two rows fill 72 of the 84 pixels and a third row would make 96, so each
    // page holds two data rows.
    auto printer = PagePrinter(96, 300, 84);
    PrintGrid grid = UniformGrid(7, 24, 1);
    for (bool drawFixed : {true, false}) {
        SCOPED_TRACE(drawFixed);
        TKiriSGridPrinter p;
        NoMargins(p);
        p.SetPrinter(printer.get());
        p.SetTargetGrid(&grid);
        p.SetDrawFixedArea(drawFixed);
        std::vector<std::vector<int>> rowsOfPage;
        // A fresh list opens at each page, before its cells are drawn.
        p.OnBeginPage = [&](TKiriSGridPrinter&) { rowsOfPage.emplace_back(); };
        p.OnDrawCell = [&](int, int row, const QRect&) { rowsOfPage.back().push_back(row); };
        QImage page;
        p.PreviewTo(page);
        // NextPage returns false on reaching the last page, after drawing it, so this loop draws
        // every page once.
        while (p.NextPage()) {
        }
        if (drawFixed) {
            EXPECT_EQ(rowsOfPage, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 3, 4}, {0, 5, 6}}));
        } else {
            // Without the repeated heading, row 0 is an ordinary row: rows 0, 1 and 2 make exactly
            // 72 and close page 1.
            EXPECT_EQ(rowsOfPage, (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6}}));
        }
    }
}

TEST(GridPrinterLayout, NextAndPrevPageWrapAsDocumented) {
    // Two bands of three row pages each.
    auto printer = PagePrinter(96, 152, 72);
    PrintGrid grid = Grid({24, 24, 24, 24, 24, 24}, 1, {100, 100});
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    QImage page;
    p.PreviewTo(page);
    ASSERT_EQ(p.RowPageCount(), 3);
    ASSERT_EQ(p.ColPageCount(), 2);

    struct Step {
        bool next;
        Page page;
        bool result;
        int number;
    };
    // The page number counts down each band in turn, (colPage − 1) × 3 + rowPage, as (2, 1) → 4.
    // NextPage returns false on landing on the last page and on wrapping from there to (1, 1).
    // PrevPage returns false on landing on (1, 1), and from (1, 1) it goes to the last row page of
    // the first band, (1, 3).
    const std::vector<Step> steps = {
        {true, {1, 2}, true, 2},  {true, {1, 3}, true, 3},   {true, {2, 1}, true, 4},
        {true, {2, 2}, true, 5},  {true, {2, 3}, false, 6},  {true, {1, 1}, false, 1},
        {false, {1, 3}, true, 3}, {true, {2, 1}, true, 4},   {false, {1, 3}, true, 3},
        {false, {1, 2}, true, 2}, {false, {1, 1}, false, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const bool result = steps[i].next ? p.NextPage() : p.PrevPage();
        EXPECT_EQ(Page(p.ColPage(), p.RowPage()), steps[i].page);
        EXPECT_EQ(result, steps[i].result);
        EXPECT_EQ(p.PageNumber(), steps[i].number);
    }
}

TEST(GridPrinterLayout, PreviewIsThePrintableAreaAtScreenSizeAndZoom) {
    // 4800 × 6000 device pixels at 600 dpi is 8 × 10 inches.
    auto printer = PagePrinter(600, 4800, 6000);
    PrintGrid grid = UniformGrid(3, 24, 1);
    grid.font.setPointSize(9);
    struct Case {
        int ratio;
        QSize size;
        int inch;
        int fontPoints;
    };
    // At ratio 1000 the preview is the printable area at 96 dpi: 4800 × 96 / 600 = 768 and 6000 ×
    // 96 / 600 = 960, an inch is 96 pixels and the font stays at 9 points. Ratio 500 halves each
    // value, with 9 × 0.5 = 4.5 expected as 4.
    for (const Case& c : {Case{1000, {768, 960}, 96, 9}, Case{500, {384, 480}, 48, 4}}) {
        SCOPED_TRACE(c.ratio);
        TKiriSGridPrinter p;
        p.SetPrinter(printer.get());
        p.SetTargetGrid(&grid);
        p.SetScreenRatioX(c.ratio);
        p.SetScreenRatioY(c.ratio);
        int fontPoints = 0;
        int decorationInch = 0;
        // Read inside the hook, while the page is drawn, so the values are those of the preview
        // canvas.
        p.OnEndPage = [&](TKiriSGridPrinter& s) {
            fontPoints = s.Canvas()->font().pointSize();
            decorationInch = s.MmToPixelsX(25.4);
        };
        QImage page;
        p.PreviewTo(page);
        EXPECT_EQ(page.size(), c.size);
        EXPECT_EQ(decorationInch, c.inch);
        // After the preview the converter still works at preview scale.
        EXPECT_EQ(p.MmToPixelsY(25.4), c.inch);
        EXPECT_EQ(fontPoints, c.fontPoints);
        EXPECT_EQ(p.PageNumber(), 1);
    }
}

TEST(GridPrinterLayout, BordersAreThickForFixedCellsAndKeepTheirWidthWhenSetToZero) {
    auto printer = PagePrinter(96, 300, 300);
    PrintGrid grid = UniformGrid(3, 24, 1);
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetLeftMargin(10);
    p.SetTopMargin(10);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    // The test expects 0 and −3 to leave the fixed and normal widths at 4 and 1.
    p.SetFixedGridWidth(0);
    p.SetNormalGridWidth(-3);
    EXPECT_EQ(p.FixedGridWidth(), 4);
    EXPECT_EQ(p.NormalGridWidth(), 1);
    p.OnDrawCell = [](int, int, const QRect&) {};  // borders only
    QImage page;
    p.PreviewTo(page);

    // Dark pixels going down a vertical line through the middle of the column, from the top of the page.
    auto darkRun = [&](int fromY) {
        int y = fromY;
        while (y < page.height() && qGray(page.pixel(60, y)) > 128) ++y;
        int run = 0;
        while (y + run < page.height() && qGray(page.pixel(60, y + run)) <= 128) ++run;
        return std::pair{y, run};
    };
    // The first dark run down the column is the top border of the heading, drawn at the fixed
    // width.
    const auto [headingTop, headingLine] = darkRun(0);
    EXPECT_EQ(headingLine, 4);
    // Starting 6 pixels below the heading row skips past its thick bottom border.
    const auto [bodyLine, bodyWidth] = darkRun(headingTop + 24 + 6);  // the bottom line of row 1
    EXPECT_EQ(bodyWidth, 1);
    EXPECT_GT(bodyLine, headingTop + 24);
}

TEST(GridPrinterLayout, PrintAllGoesDownEachBandAndKeepsThePreviewPage) {
    TempDir dir;
    auto printer = PagePrinter(600, 950, 525);  // at 600 dpi: one column and two data rows per page
    const QString pdf = QString::fromStdString((dir.path() / "pages.pdf").string());
    printer->setOutputFileName(pdf);
    // At 600 dpi, rows of 24 scale to 150 device pixels and columns of 100 to 625. The 950 width
    // holds one column, and the 525 height holds the 150 heading and two rows (450), so four data
    // rows and two columns make two bands of two row pages.
    PrintGrid grid = Grid({24, 24, 24, 24, 24}, 1, {100, 100});
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    QImage page;
    p.PreviewTo(page);
    // The preview now shows (1, 2), which PrintAll is expected to restore.
    p.NextPage();
    const Page previewPage{p.ColPage(), p.RowPage()};
    const QImage shown = page.copy();

    std::vector<Page> order;
    int printedInch = 0;
    // Records each printed page in order, and the inch at printer resolution.
    p.OnBeginPage = [&](TKiriSGridPrinter& s) {
        order.emplace_back(s.ColPage(), s.RowPage());
        printedInch = s.MmToPixelsX(25.4);
    };
    QPainter job;
    ASSERT_TRUE(job.begin(printer.get()));
    EXPECT_TRUE(p.PrintAll(job));
    job.end();

    // PrintAll goes down the first band before the second.
    EXPECT_EQ(order, (std::vector<Page>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(printedInch, 600);
    // After printing, the page position and the preview image are as they were before the job.
    EXPECT_EQ(Page(p.ColPage(), p.RowPage()), previewPage);
    EXPECT_EQ(page, shown);
    // The written PDF is larger than a near-empty file.
    EXPECT_GT(ReadFileBytes(dir.path() / "pages.pdf").size(), 500u);
}

TEST(GridPrinterLayout, WithoutGridOrWithoutOpenJobNothingHappens) {
    auto printer = PagePrinter(96, 300, 300);
    TKiriSGridPrinter p;
    p.SetPrinter(printer.get());
    int calls = 0;
    p.OnBeginPage = [&](TKiriSGridPrinter&) { ++calls; };
    QImage page;
    p.PreviewTo(page);
    // Without a grid, PreviewTo leaves the image null.
    EXPECT_TRUE(page.isNull());

    QImage other(10, 10, QImage::Format_RGB32);
    QPainter notTheJob(&other);
    // Also false without a grid.
    EXPECT_FALSE(p.PrintAll(notTheJob));

    PrintGrid grid = UniformGrid(3, 24, 1);
    p.SetTargetGrid(&grid);
    EXPECT_FALSE(p.PrintAll(notTheJob));  // a painter on something other than the printer
    // Neither call reached the page hooks.
    EXPECT_EQ(calls, 0);
}

TEST(GridPrinterLayout, GridThatShrankSinceTheLayoutIsDrawnWithoutReadingPastIt) {
    auto printer = PagePrinter(96, 300, 84);
    // Eight data rows at two per 84-pixel page make four row pages.
    PrintGrid grid = UniformGrid(9, 24, 1);
    TKiriSGridPrinter p;
    NoMargins(p);
    p.SetPrinter(printer.get());
    p.SetTargetGrid(&grid);
    QImage page;
    p.PreviewTo(page);
    ASSERT_EQ(p.RowPageCount(), 4);
    // Leaves one column and two rows, fewer than the laid-out pages expect.
    grid.Resize(1, 2);
    std::vector<int> rows;
    p.OnDrawCell = [&](int, int row, const QRect&) { rows.push_back(row); };
    p.NextPage();
    p.NextPage();
    EXPECT_EQ(rows, (std::vector<int>{0, 0}));  // only the heading is left on the later pages
}

// Cell borders are painted as fills; they must cover exactly the pixels Qt's own pen would, at every width
// the preview and the paper use.
TEST(GridPrinterLayout, CellOutlineCoversThePixelsOfAPenOfThatWidth) {
    for (int width = 1; width <= 16; ++width) {
        for (QRect rect : {QRect(20, 20, 30, 12), QRect(25, 31, 7, 40), QRect(40, 40, 1, 1),
                           QRect(30, 30, 2 * width, 3)}) {
            // fills is a copy of pen, with the same size and format, taken before either is
            // painted.
            QImage pen(120, 120, QImage::Format_ARGB32_Premultiplied), fills = pen;
            pen.fill(Qt::white);
            fills.fill(Qt::white);
            {
                QPainter p(&pen);
                QPen outline(Qt::black, width);
                // Miter joins and square caps give the pen's stroke square corners.
                outline.setJoinStyle(Qt::MiterJoin);
                outline.setCapStyle(Qt::SquareCap);
                p.setPen(outline);
                p.drawRect(rect);
            }
            {
                QPainter p(&fills);
                DrawCellOutline(p, rect, width);
            }
            // Compares every pixel of the two images.
            EXPECT_EQ(pen, fills) << "width " << width << " at " << rect.x() << "," << rect.y() << " "
                                  << rect.width() << "x" << rect.height();
        }
    }
}
