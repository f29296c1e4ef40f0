/*
 * Checks the chart drawing by reading pixels back from rendered images. The pie tests draw into a
 * fresh 201 x 105 image through PieOf with the shared palette. They compare RGB values at chosen
 * points against palette colours, red or white. The bar graph tests share a fixture that builds a
 * 641 x 297 image and a TezGraph with a fixed pitch, bar width, margin, axis position and maximum.
 * Each test changes Items or MaxValue and calls Draw, then reads layout positions back from
 * PlotTop, PlotBottom, BarLeft and BarTop to know where to look.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QImage>

#include "reports/ChartPalette.h"
#include "reports/PieChart.h"
#include "reports/TezGraph.h"

namespace {

// One yen in Money units, so 3 * kYen is three yen and 5000 * kYen is five thousand.
constexpr Money kYen = kMoneyScale;

// Masks off the alpha byte so that only red, green and blue take part in a comparison; an RGB32
// pixel carries a full alpha byte that a plain qRgb value would not match.
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
// The same mask for a QColor, so palette and named colours compare with pixels read by At.
QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

// A fixed 12-pixel size pins where text lands, which the notice band and the ink checks below
// depend on.
QFont ChartFont() {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    return f;
}

// The image is not filled here, so the white the tests expect outside the ellipse has to come from
// DrawPie itself.
QImage PieOf(const std::vector<Money>& rows, Money total) {
    QImage img(201, 105, QImage::Format_RGB32);
    DrawPie(img, rows, total, AppChartPalette(), ChartFont());
    return img;
}

// For a width of 201, the ellipse spans x 0..200 and y 0..100. Angle 0 is the top middle, 90 is
// the right end of the middle row and 270 is the left end. 360 returns to the same point as 0.
TEST(PieChartTest, RadialPointsRunClockwiseFromTwelve) {
    EXPECT_EQ(PieRadialPoint(0, 201), QPoint(100, 0));
    EXPECT_EQ(PieRadialPoint(90, 201), QPoint(200, 50));
    EXPECT_EQ(PieRadialPoint(270, 201), QPoint(0, 50));
    EXPECT_EQ(PieRadialPoint(360, 201), QPoint(100, 0));
}

TEST(PieChartTest, LargestStartsAtTwelveAndRunsClockwise) {
    const ChartPalette& palette = AppChartPalette();
    // 3 : 1 gives angles 271 and 360: colour 0 from 12 o'clock round to just past 9 o'clock.
    const QImage img = PieOf({3 * kYen, 1 * kYen}, 4 * kYen);
    EXPECT_EQ(At(img, 104, 10), palette.Rgb(0) & 0xFFFFFF);  // just right of 12 o'clock
    EXPECT_EQ(At(img, 96, 10), palette.Rgb(1) & 0xFFFFFF);   // just left of it: the smaller row
    EXPECT_EQ(At(img, 160, 50), palette.Rgb(0) & 0xFFFFFF);  // 3 o'clock side
    EXPECT_EQ(At(img, 100, 90), palette.Rgb(0) & 0xFFFFFF);  // 6 o'clock side
    EXPECT_EQ(At(img, 40, 70), palette.Rgb(0) & 0xFFFFFF);   // lower left
    EXPECT_EQ(At(img, 40, 30), palette.Rgb(1) & 0xFFFFFF);   // upper left
    EXPECT_EQ(At(img, 2, 2), Rgb(Qt::white));                // outside the ellipse
    EXPECT_EQ(At(img, 100, 103), Rgb(Qt::white));            // below it
    // Each sector marks its start radial with a red pixel.
    const QPoint mark = PieRadialPoint(271, 201);
    // 271 is where the second sector starts, so the rim point at that angle is checked for pure
    // red rather than for either palette colour.
    EXPECT_EQ(At(img, mark.x(), mark.y()), qRgb(255, 0, 0) & 0xFFFFFF);
}

// Eleven rows with only the first non-zero all get the angle 360, so the first colour must cover
// every probe. That includes (96,10), just left of twelve o'clock, where a second sector would
// otherwise begin.
TEST(PieChartTest, OneCategoryWithEverythingFillsTheWholeEllipse) {
    const ChartPalette& palette = AppChartPalette();
    std::vector<Money> rows(11, 0);
    rows[0] = 5000 * kYen;
    const QImage img = PieOf(rows, 5000 * kYen);
    for (QPoint p : {QPoint(100, 50), QPoint(20, 50), QPoint(180, 50), QPoint(100, 8), QPoint(100, 92),
                     QPoint(96, 10), QPoint(60, 20)}) {
        EXPECT_EQ(At(img, p.x(), p.y()), palette.Rgb(0) & 0xFFFFFF) << p.x() << "," << p.y();
    }
}

// A zero total draws no ellipse, only a notice. The notice has to fall inside rows 50..69 and
// leave every other pixel white.
TEST(PieChartTest, NoExpenseWritesTheNoticeAndNegativeDrawsNothing) {
    const QImage none = PieOf({0, 0}, 0);
    int inked = 0, outside = 0;
    for (int y = 0; y < none.height(); ++y) {
        for (int x = 0; x < none.width(); ++x) {
            if (At(none, x, y) == Rgb(Qt::white)) continue;
            if (y >= 50 && y < 70)
                ++inked;
            else
                ++outside;
        }
    }
    // Demanding more than 20 dark pixels keeps a blank image from passing as the notice.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);

    // A negative total draws nothing at all. Only every third pixel in each direction is sampled,
    // to keep the scan short.
    const QImage negative = PieOf({-5 * kYen}, -5 * kYen);
    for (int y = 0; y < negative.height(); y += 3) {
        for (int x = 0; x < negative.width(); x += 3) ASSERT_EQ(At(negative, x, y), Rgb(Qt::white));
    }
}

// These settings fix the layout the pixel checks rely on: the first bar starts half of the 46
// pitch past AxisX 64, at 87. MaxValue is in whole yen, while Items carry yen text and BarTop
// takes Money.
class TezGraphTest : public ::testing::Test {
protected:
    TezGraphTest() : img(641, 297, QImage::Format_RGB32) {
        graph.BarPitch = 46;
        graph.BarWidth = 25;
        graph.Font = ChartFont();
        graph.Margin = 8;
        graph.AxisX = 64;
        graph.MaxValue = 10000;
        graph.BarColor = QColor(255, 85, 0);
        graph.Title = "Chart";
        graph.UnitCaption = "(Yen)";
    }
    // Filling white first means pixels the graph never touches read as white, and nothing from an
    // earlier Draw in the same test survives.
    void Draw() {
        img.fill(Qt::white);
        graph.Draw(img);
    }
    // Both ends are inclusive, because QRect's bottom() and right() are the last row and column
    // inside the rectangle.
    bool Has(QRgb colour, QRect area) const {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (At(img, x, y) == (colour & 0xFFFFFF)) return true;
        return false;
    }

    // Text is smoothed, so its ink is dark rather than pure black.
    bool HasInk(QRect area) const {
        // A grey level under 100 counts as ink, which leaves out the light 240 grey guide lines.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(img.pixel(x, y)) < 100) return true;
        return false;
    }

    TezGraph graph;
    QImage img;
};

// With no items, only the frame, axis, tick, guide lines and base line are drawn, so the bar
// colour must appear nowhere.
TEST_F(TezGraphTest, FrameAxisAndGuideLines) {
    graph.Items.clear();
    Draw();
    const int top = graph.PlotTop();
    const int bottom = graph.PlotBottom(img.height());
    // Black corners show a one-pixel frame round the whole image; (3,3), just inside it, has the
    // graph's own background.
    EXPECT_EQ(At(img, 0, 0), 0u);
    EXPECT_EQ(At(img, 640, 296), 0u);
    EXPECT_EQ(At(img, 3, 3), Rgb(graph.BackColor));
    EXPECT_EQ(At(img, 64, top), 0u);  // axis
    EXPECT_EQ(At(img, 64, bottom - 1), 0u);
    EXPECT_EQ(At(img, 65, top), 0u);  // tick
    EXPECT_EQ(At(img, 66, top), Rgb(graph.BackColor));
    EXPECT_EQ(At(img, 300, top), qRgb(240, 240, 240) & 0xFFFFFF);  // top guide line
    EXPECT_EQ(At(img, 632, top), qRgb(240, 240, 240) & 0xFFFFFF);  // ends at W - Margin - 1
    EXPECT_EQ(At(img, 633, top), Rgb(graph.BackColor));
    EXPECT_EQ(At(img, 300, bottom), 0u);  // base line
    EXPECT_FALSE(Has(Rgb(graph.BarColor), img.rect()));
}

TEST_F(TezGraphTest, BarsShadowsAndTheirTops) {
    graph.Items = {"10000,Jan", "0,Feb", "5000,Mar", "12000,Apr"};
    Draw();
    const int top = graph.PlotTop();
    const int bottom = graph.PlotBottom(img.height());
    const QRgb bar = Rgb(graph.BarColor);
    // The darker shadow colour that goes with the bar colour 255,85,0.
    const QRgb shadow = qRgb(205, 68, 0) & 0xFFFFFF;

    // A value equal to the maximum reaches the top guide line, not above it.
    const int left0 = graph.BarLeft(0);
    // Half the pitch past the axis: 46 / 2 + 64 = 87.
    EXPECT_EQ(left0, 23 + 64);
    EXPECT_EQ(At(img, left0 + 1, top), bar);
    EXPECT_NE(At(img, left0 + 1, top - 1), bar);
    // The bar is 25 columns wide, left0 + 0..24, and reaches down to the row just above the base
    // line.
    EXPECT_EQ(At(img, left0 + 24, bottom - 1), bar);
    EXPECT_NE(At(img, left0 + 25, top), shadow);  // the shadow starts one row lower per step
    // Shadow column k past the bar starts k rows below the bar's top: column 25 starts at top + 1
    // and column 28 at top + 4.
    EXPECT_EQ(At(img, left0 + 25, top + 1), shadow);
    EXPECT_EQ(At(img, left0 + 28, top + 4), shadow);
    EXPECT_NE(At(img, left0 + 28, top + 3), shadow);
    // Column 29 holds no shadow even well below the top, so the shadow spans columns 25..28 only.
    EXPECT_NE(At(img, left0 + 29, top + 10), shadow);
    EXPECT_NE(At(img, left0 + 1, bottom), bar);  // the bar ends above the base line

    // A value of 0: no bar and no shadow; its value text sits just above the base line.
    const int left1 = graph.BarLeft(1);
    // 25 + 5 columns take in the bar and every shadow column it could have.
    const QRect zeroArea(left1, top, 25 + 5, bottom - top);
    EXPECT_FALSE(Has(bar, zeroArea));
    EXPECT_FALSE(Has(shadow, zeroArea));
    // The value text falls in a 16-pixel band that ends Margin above the base line, and nothing is
    // inked between that band and the plot's top.
    EXPECT_TRUE(HasInk(QRect(left1 + 4, bottom - graph.Margin - 16, 26, 16)));
    EXPECT_FALSE(HasInk(QRect(left1 + 4, top, 26, bottom - graph.Margin - 16 - top)));

    // Half the maximum: Round(bottom - height / 2).
    const int left2 = graph.BarLeft(2);
    // 5000 yen is half the 10000 maximum, so the top is the rounded midpoint between PlotBottom
    // and PlotTop.
    const int half = graph.BarTop(5000 * kYen, img.height());
    EXPECT_EQ(half, static_cast<int>(std::nearbyint(bottom - (bottom - top) / 2.0)));
    EXPECT_EQ(At(img, left2 + 1, half), bar);
    EXPECT_NE(At(img, left2 + 1, half - 1), bar);

    // Above the maximum the bar rises past the plot.
    EXPECT_EQ(At(img, graph.BarLeft(3) + 1, top - 3), bar);
}

// Neither a zero nor a negative maximum gives a scale, so only the frame is drawn and no bar
// appears for either.
TEST_F(TezGraphTest, NoScaleDrawsNoBars) {
    graph.Items = {"5000,Jan", "0,Feb"};
    for (int maximum : {0, -10000}) {
        graph.MaxValue = maximum;
        Draw();
        EXPECT_FALSE(Has(Rgb(graph.BarColor), img.rect())) << maximum;
        EXPECT_EQ(At(img, 0, 0), 0u);
    }
}

TEST_F(TezGraphTest, WideAxisCaptionStaysInsideTheFrame) {
    graph.MaxValue = 1200000000;  // "1,200,000,000" is wider than the room left of the axis
    Draw();
    // Column 1, just inside the frame, must keep the background on every row, so the wide caption
    // cannot spill over the left edge.
    for (int y = 1; y < img.height() - 1; ++y) ASSERT_EQ(At(img, 1, y), Rgb(graph.BackColor)) << y;
    // The caption is still drawn somewhere in the band above the plot.
    EXPECT_TRUE(HasInk(QRect(2, 0, 60, graph.PlotTop())));
}

TEST_F(TezGraphTest, NegativeValueHangsBelowTheBaseLine) {
    graph.Items = {"-5000,Jan"};
    Draw();
    const int bottom = graph.PlotBottom(img.height());
    // A negative value's bar runs from the base line downward: the row below the base line has bar
    // colour and the row above it does not.
    EXPECT_EQ(At(img, graph.BarLeft(0) + 1, bottom + 1), Rgb(graph.BarColor));
    EXPECT_NE(At(img, graph.BarLeft(0) + 1, bottom - 1), Rgb(graph.BarColor));
}

}  // namespace
