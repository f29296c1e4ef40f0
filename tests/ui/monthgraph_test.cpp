/*
 * Tests the month graph window, which sums one year of month files into per-month series, lets the
 * user pick a series and a scale maximum, and draws bars into an image. Each test builds the
 * fixture's temporary data folder, calls Prepare or Execute for a shown date, and then reads the
 * table, chart settings, picture and combo box. The series list puts the expense and income totals
 * first and then the categories in order. Dialogs raised along the way are captured by the
 * ScriptedDialogs member so tests can count them.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "categories/CategoryPictures.h"
#include "reports/ChartPalette.h"
#include "reports/ReportTestData.h"
#include "support/ModalScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/WindowDriver.h"
#include "ui/common/Skin.h"
#include "ui/reports/Tmonthgraph.h"

namespace {

// One yen in Money units, so table sums compare as yen counts times this scale.
constexpr Money kYen = kMoneyScale;

// Compares only the low 24 bits so alpha is ignored; an empty image returns false.
bool HasColour(const QImage& img, QRgb colour) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

class MonthgraphTest : public ::testing::Test {
protected:
    // The flag on 給料 puts it under income, as the 総収入 case's 300,000 shows, so March's expense sum
    // leaves it out.
    MonthgraphTest() : categories(MakeCategories({{"食費"}, {"日用品"}, {"交通費"}, {"給料", true}})) {
        pictures.CutBuiltins(Artwork::Get().icons);
        sources.dataDir = dir.path();
        sources.categories = &categories;
        sources.pictures = &pictures;
        // March holds two expenses totalling 123,456 plus the salary; July holds one fractional
        // amount to check that decimals survive into the chart labels.
        WriteMonthFile(dir.path(), "202403",
                       {EntryLine("20240305", "食費", "23456"), EntryLine("20240310", "交通費", "100000"),
                        EntryLine("20240325", "給料", "300000")});
        WriteMonthFile(dir.path(), "202407", {EntryLine("20240701", "日用品", "4000.5")});
    }

    // Opens the window modally, runs step while it is open, and makes sure it closes.
    int WhileOpen(const std::function<void()>& step, QWidget* centreOn = nullptr) {
        // The script is registered before Execute so the step runs once the window has become
        // modal; the return value is Execute's dialog result.
        const ModalScript script = WhenModal<Tmonthgraph>([&](Tmonthgraph&) { step(); });
        return form.Execute(sources, MakeDate(2024, 8, 15), centreOn);
    }

    TempDir dir;
    CategoryList categories;
    CategoryPictures pictures;
    ReportSources sources;
    Tmonthgraph form;
    ScriptedDialogs dialogs;
};

TEST_F(MonthgraphTest, OpeningSumsTheYearAndDrawsTheTotalExpense) {
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    EXPECT_EQ(form.size(), QSize(689, 393));
    EXPECT_EQ(form.TitleLabel()->text(), QStringLiteral("月別収入・支出グラフ"));

    QComboBox* list = form.seriesList();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(0), QStringLiteral("総支出"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("総収入"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("食費"));
    EXPECT_EQ(list->itemText(5), QStringLiteral("給料"));
    EXPECT_EQ(list->currentIndex(), 0);

    // Row 3 is March: 23,456 + 100,000 = 123,456, which also sets the 500,000 maximum below.
    EXPECT_EQ(form.table().Value(3, kSeriesExpense), 123456 * kYen);
    EXPECT_EQ(form.maximumBox()->value(), 500000);
    EXPECT_EQ(form.maximumBox()->singleStep(), 10000);

    const TezGraph& chart = form.chart();
    EXPECT_EQ(chart.MaxValue, 500000);
    EXPECT_EQ(chart.BarPitch, 46);
    EXPECT_EQ(chart.BarWidth, 25);
    EXPECT_EQ(chart.Margin, 8);
    EXPECT_EQ(chart.AxisX, 64);
    EXPECT_EQ(chart.Title, Sj("月別グラフ（2024）"));
    EXPECT_EQ(chart.UnitCaption, "(Yen)");
    EXPECT_EQ(chart.BarColor, AppChartPalette().Color(3));
    // One item per month, in the form "value,label"; index 2 is March.
    ASSERT_EQ(chart.Items.size(), 12u);
    EXPECT_EQ(chart.Items[2], "123456," + Sj("3月"));
    EXPECT_EQ(chart.Items[6], "4000.5," + Sj("7月"));

    EXPECT_EQ(form.chartImage().size(), QSize(641, 297));
    EXPECT_TRUE(HasColour(form.chartImage(), AppChartPalette().Rgb(3)));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MonthgraphTest, ChoosingASeriesPicksItsColourAndMaximum) {
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    struct Case {
        int item;
        QRgb colour;
        int maximum;
    };
    // The colour follows the category's position in the palette, and both totals use fixed
    // entries. The maximum is a step the series' peak lies strictly below, so 100,000 lands on
    // 500,000.
    const Case cases[] = {
        {1, AppChartPalette().Rgb(0), 500000},  // 総収入: 300,000
        {2, AppChartPalette().Rgb(0), 50000},   // 食費 at position 0: 23,456
        {3, AppChartPalette().Rgb(1), 10000},   // 日用品: 4,000.5
        {4, AppChartPalette().Rgb(2), 500000},  // 交通費: exactly 100,000 is not below 100,000
        {0, AppChartPalette().Rgb(3), 500000},
    };
    for (const Case& c : cases) {
        form.seriesList()->setCurrentIndex(c.item);
        EXPECT_EQ(form.selection(), c.item);
        EXPECT_EQ(form.chart().BarColor.rgb(), c.colour) << c.item;
        EXPECT_EQ(form.maximumBox()->value(), c.maximum) << c.item;
        EXPECT_EQ(form.chart().MaxValue, c.maximum) << c.item;
    }
}

TEST_F(MonthgraphTest, ATypedMaximumIsUsedOnlyWhenDrawn) {
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    form.maximumBox()->setValue(50000);
    // Editing the box alone leaves the chart unchanged; only the draw button copies the value into
    // the chart.
    EXPECT_EQ(form.chart().MaxValue, 500000);  // changing the box does nothing by itself
    form.drawButton()->click();
    EXPECT_EQ(form.chart().MaxValue, 50000);
    // March's 123,456 now rises above the plot, up to the picture's edge.
    const QImage& img = form.chartImage();
    // Two pixels inside March's bar; at row 1 the bar, clipped at the picture's top edge, still
    // shows its colour.
    const int x = form.chart().BarLeft(2) + 2;
    EXPECT_EQ(img.pixel(x, 1) & 0xFFFFFF, AppChartPalette().Rgb(3) & 0xFFFFFF);

    // A maximum of 0 must give no scale and no bars rather than a division fault.
    form.maximumBox()->setValue(0);
    form.drawButton()->click();  // no scale: no bars, no crash
    EXPECT_FALSE(HasColour(form.chartImage(), AppChartPalette().Rgb(3)));
}

TEST_F(MonthgraphTest, AYearWithoutDataDrawsZeroBars) {
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2019, 6, 1)));
    // With every month at zero, the smallest step of 10,000 is chosen.
    EXPECT_EQ(form.maximumBox()->value(), 10000);
    for (const std::string& item : form.chart().Items) EXPECT_EQ(item.substr(0, 2), "0,");
    EXPECT_FALSE(HasColour(form.chartImage(), AppChartPalette().Rgb(3)));
    EXPECT_EQ(form.chart().Title, Sj("月別グラフ（2019）"));
}

TEST_F(MonthgraphTest, SelectionIsKeptAndFallsBackWhenTheListShrinks) {
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    form.seriesList()->setCurrentIndex(4);
    // A second Prepare with the same sources keeps selection 4 (交通費, palette entry 2).
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    EXPECT_EQ(form.selection(), 4);
    EXPECT_EQ(form.seriesList()->currentIndex(), 4);
    EXPECT_EQ(form.chart().BarColor, AppChartPalette().Color(2));

    const CategoryList shorter = MakeCategories({{"食費"}});
    ReportSources fewer = sources;
    fewer.categories = &shorter;
    // With one category the list has three items, so index 4 is gone and the selection falls back
    // to the expense total at index 0.
    ASSERT_TRUE(form.Prepare(fewer, MakeDate(2024, 8, 15)));
    EXPECT_EQ(form.selection(), kSeriesExpense);
    EXPECT_EQ(form.seriesList()->currentIndex(), 0);
    EXPECT_EQ(form.chart().BarColor, AppChartPalette().Color(3));
}

TEST_F(MonthgraphTest, ClosingDayMonthsAreThePeriodsNamedByThem) {
    sources.closingDay = 25;
    // With closing day 25, March's period is 26 Feb to 25 Mar: 5,000 + 23,456 + 100,000 = 128,456,
    // while February's period holds nothing.
    WriteMonthFile(dir.path(), "202402", {EntryLine("20240226", "食費", "5000")});
    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    // 26 Feb .. 25 Mar is March: February's late entry and March's two expenses.
    EXPECT_EQ(form.table().Value(3, kSeriesExpense), 128456 * kYen);
    EXPECT_EQ(form.table().Value(2, kSeriesExpense), 0);
}

TEST_F(MonthgraphTest, SeriesIconsReplaceTheKeyColour) {
    const QColor bg(10, 20, 30);
    // The two total icons are available before Prepare, with the key colour at the corner replaced
    // by the background.
    const QImage expense = form.SeriesIcon(0, bg);
    ASSERT_EQ(expense.size(), QSize(18, 16));
    EXPECT_EQ(expense.pixel(0, 0) & 0xFFFFFF, bg.rgb() & 0xFFFFFF);
    EXPECT_EQ(form.SeriesIcon(1, bg).size(), QSize(18, 16));

    ASSERT_TRUE(form.Prepare(sources, MakeDate(2024, 8, 15)));
    const QImage food = form.SeriesIcon(2, bg);
    ASSERT_EQ(food.size(), QSize(18, 16));
    // The first category's icon is builtin picture 0, with every 0xFF00FF pixel swapped for the
    // background and all other pixels copied.
    const QImage builtin = pictures.Builtin(0).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x) {
            const QRgb src = builtin.pixel(x, y) & 0xFFFFFF;
            const QRgb want = src == 0xFF00FF ? (bg.rgb() & 0xFFFFFF) : src;
            ASSERT_EQ(food.pixel(x, y) & 0xFFFFFF, want) << x << "," << y;
        }
    // An index past the builtin pictures yields a null image.
    EXPECT_TRUE(form.SeriesIcon(2 + kBuiltinPictures, bg).isNull());
}

TEST_F(MonthgraphTest, CentredOnTheMainWindowEnterIgnoredEscCloses) {
    QWidget anchor;
    anchor.setGeometry(100, 50, 800, 600);
    bool stillOpen = false;
    QPoint at;
    const int result = WhileOpen(
        [&] {
            at = form.pos();
            Press(&form, Qt::Key_Return);
            Press(&form, Qt::Key_Enter);
            stillOpen = form.isVisible();
            Press(&form, Qt::Key_Escape);
        },
        &anchor);
    // Centred on the anchor: 100 + 111/2 = 155 and 50 + 207/2 = 153, using integer division.
    EXPECT_EQ(at, QPoint(100 + (800 - 689) / 2, 50 + (600 - 393) / 2));
    // Return and Enter leave the window open; only Escape closes it, and it still reports
    // Accepted.
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, QDialog::Accepted);

    // Both close buttons end the dialog with Accepted as well.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(form.closeButton()), form.smallCloseButton()}) {
        bool closed = false;
        EXPECT_EQ(WhileOpen([&] {
                      b->click();
                      closed = !form.isVisible();
                  }),
                  QDialog::Accepted);
        EXPECT_TRUE(closed);
    }
}

TEST_F(MonthgraphTest, UnreadableMonthFileIsReportedAndTheWindowStaysClosed) {
    // A folder where the month file should be cannot be read as a file.
    std::filesystem::create_directories(dir.path() / "202405.csv");
    bool opened = false;
    EXPECT_EQ(WhileOpen([&] { opened = true; }), QDialog::Rejected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("202405.csv")));
    EXPECT_FALSE(opened);
}

}  // namespace
