/*
 * Drives the monthly expense chart window through a modal script. Each test writes month files
 * into a temporary data folder and opens the window on a reference date. It checks the table,
 * captions, title and pie image while the window is open, then closes it with a key or button. The
 * fixture's categories, pictures and report sources are handed to Execute, and ScriptedDialogs
 * records message boxes so error paths can be counted instead of blocking. Tests also cover
 * stepping months, a closing day that spans two month files, and month files that cannot be read.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "categories/CategoryPictures.h"
#include "reports/ChartPalette.h"
#include "reports/ReportTestData.h"
#include "support/ModalScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/WindowDriver.h"
#include "ui/common/Skin.h"
#include "ui/reports/Tgraphform.h"

namespace {

class GraphformTest : public ::testing::Test {
protected:
    // Five categories, of which 給料 is flagged income, so the expense table has four rows.
    GraphformTest()
        : categories(MakeCategories({{"食費"}, {"日用品"}, {"交通費"}, {"給料", true}, {"Books"}})) {
        // The built-in pictures are cut in so that name cells carry a picture, which the
        // DecorationRole checks rely on.
        pictures.CutBuiltins(Artwork::Get().icons);
        sources.dataDir = dir.path();
        sources.categories = &categories;
        sources.pictures = &pictures;
    }

    // Opens the window modally on reference, runs inside() while it is open, then closes it with key.
    int RunOpen(Date reference, const std::function<void()>& inside, int key = Qt::Key_Escape) {
        return WhileOpen(
            [&] {
                inside();
                // The key is pressed after the checks so the window stays open while inside()
                // reads it, and the key decides how Execute returns.
                Press(&form, static_cast<Qt::Key>(key));
            },
            reference);
    }

    // Runs step once the window is open; the script ends with the call, so a window that never opened
    // leaves nothing behind to fire later.
    int WhileOpen(const std::function<void()>& step, Date reference) {
        const ModalScript script = WhenModal<Tgraphform>([&](Tgraphform&) { step(); });
        // Execute blocks until the window closes; the script runs step from inside that modal
        // loop, and the closing key in step ends it.
        return form.Execute(sources, reference);
    }

    QString Cell(int r, int c) const {
        const QTableWidgetItem* item = form.StringGrid1()->item(r, c);
        // A cell that was never filled has no item, and it reads as an empty string here; the
        // month-without-entries test relies on this.
        return item ? item->text() : QString();
    }

    // Members are built in declaration order, so the folder exists before the constructor points
    // sources.dataDir at it.
    TempDir dir;
    CategoryList categories;
    CategoryPictures pictures;
    ReportSources sources;
    Tgraphform form;
    // Records each message box shown during a test, so error paths can be counted instead of
    // waiting for a click.
    ScriptedDialogs dialogs;
};

TEST_F(GraphformTest, TableTotalsAndTitleForAMonth) {
    // Expenses are 1 and 2, so the total is 3; 給料 is income and counts only in the income total.
    WriteMonthFile(dir.path(), "202405",
                   {
                       EntryLine("20240503", "食費", "1"),
                       EntryLine("20240504", "日用品", "2"),
                       EntryLine("20240505", "給料", "300000"),
                   });
    RunOpen(MakeDate(2024, 5, 20), [&] {
        EXPECT_EQ(form.size(), QSize(550, 289));
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        QTableWidget* grid = form.StringGrid1();
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("費目"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("構成比(%)"));
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("金額"));
        EXPECT_EQ(grid->columnWidth(0), 84);
        EXPECT_EQ(grid->columnWidth(1), 60);
        EXPECT_EQ(grid->columnWidth(2), 80);
        EXPECT_EQ(grid->rowHeight(0), 21);

        // Five categories less the income one gives four rows, and those with no entries still
        // appear.
        ASSERT_EQ(grid->rowCount(), 4);  // the expense categories, largest first
        EXPECT_EQ(Cell(0, 0), QStringLiteral("日用品"));
        // 2 / 3 = 66.7%, and in the next row 1 / 3 = 33.3%.
        EXPECT_EQ(Cell(0, 1), QStringLiteral("66.7%"));
        EXPECT_EQ(Cell(0, 2), QStringLiteral("¥2"));
        EXPECT_EQ(Cell(1, 0), QStringLiteral("食費"));
        EXPECT_EQ(Cell(1, 1), QStringLiteral("33.3%"));
        EXPECT_EQ(Cell(1, 2), QStringLiteral("¥1"));
        // Books and 交通費 are both 0. Books, later in the category list, is placed above 交通費.
        EXPECT_EQ(Cell(2, 0), QStringLiteral("Books"));  // equal amounts: the later category stands higher
        EXPECT_EQ(Cell(3, 0), QStringLiteral("交通費"));
        EXPECT_EQ(Cell(3, 1), QStringLiteral("0.0%"));
        EXPECT_TRUE(grid->item(0, 2)->textAlignment() & Qt::AlignRight);
        for (int r = 0; r < 4; ++r) {
            // Row colours follow the row's position in the sorted table, not the category.
            EXPECT_EQ(grid->item(r, 0)->background().color().rgb(), AppChartPalette().Rgb(r)) << r;
        }
        for (int r = 0; r < 4; ++r) EXPECT_FALSE(grid->item(r, 0)->data(Qt::DecorationRole).isNull()) << r;
        EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);

        EXPECT_EQ(form.incomeCaption()->text(), QStringLiteral("5月度総収入："));
        EXPECT_EQ(form.expenseCaption()->text(), QStringLiteral("5月度総支出："));
        EXPECT_EQ(form.balanceCaption()->text(), QStringLiteral("5月度収支："));
        EXPECT_EQ(form.incomeValue()->text(), QStringLiteral("¥300,000"));
        EXPECT_EQ(form.expenseValue()->text(), QStringLiteral("¥3"));
        // 300,000 income less 3 expense.
        EXPECT_EQ(form.balanceValue()->text(), QStringLiteral("¥299,997"));
        EXPECT_EQ(form.TitleLabel()->text(),
                  QStringLiteral("1ヶ月の支出グラフ   2024年5月1日～2024年5月31日"));

        // The largest row's colour starts at 12 o'clock and runs clockwise.
        const QImage& pie = form.pieImage();
        // Row 0 covers 66.7% of the circle, clockwise from 12 o'clock to about 240 degrees, so
        // points to the top right fall in it. The top-left point falls in the last third, which is
        // row 1.
        EXPECT_EQ(pie.pixel(110, 12) & 0xFFFFFF, AppChartPalette().Rgb(0) & 0xFFFFFF);
        EXPECT_EQ(pie.pixel(150, 60) & 0xFFFFFF, AppChartPalette().Rgb(0) & 0xFFFFFF);
        EXPECT_EQ(pie.pixel(40, 40) & 0xFFFFFF, AppChartPalette().Rgb(1) & 0xFFFFFF);
    });
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GraphformTest, OnlyTheFirstElevenPositionsShowPictures) {
    std::vector<TestCategory> many;
    // Twelve categories, Cat0 to Cat11, and only the last two have entries, so Cat11 and Cat10
    // take the top rows.
    for (int i = 0; i < 12; ++i) many.push_back({"Cat" + std::to_string(i)});
    categories = MakeCategories(many);
    WriteMonthFile(dir.path(), "202405",
                   {EntryLine("20240503", "Cat11", "900"), EntryLine("20240503", "Cat10", "800")});
    RunOpen(MakeDate(2024, 5, 20), [&] {
        ASSERT_EQ(form.StringGrid1()->rowCount(), 12);
        EXPECT_EQ(Cell(0, 0), QStringLiteral("Cat11"));
        // The picture follows the category's place in the list, not its grid row. Cat11 is twelfth
        // and shows none; Cat10 is eleventh and shows one.
        EXPECT_TRUE(form.StringGrid1()->item(0, 0)->data(Qt::DecorationRole).isNull());
        EXPECT_EQ(Cell(1, 0), QStringLiteral("Cat10"));
        EXPECT_FALSE(form.StringGrid1()->item(1, 0)->data(Qt::DecorationRole).isNull());
    });
}

TEST_F(GraphformTest, AMonthWithoutEntriesShowsZerosAndTheNotice) {
    // No 202307 file is written, so the month is read as empty.
    RunOpen(MakeDate(2023, 7, 1), [&] {
        ASSERT_EQ(form.StringGrid1()->rowCount(), 4);
        for (int r = 0; r < 4; ++r) {
            EXPECT_FALSE(Cell(r, 0).isEmpty());
            // Name cells are filled, while percentage and amount cells stay empty rather than
            // showing zero.
            EXPECT_TRUE(Cell(r, 1).isEmpty());
            EXPECT_TRUE(Cell(r, 2).isEmpty());
        }
        EXPECT_EQ(form.incomeValue()->text(), QStringLiteral("¥0"));
        EXPECT_EQ(form.expenseValue()->text(), QStringLiteral("¥0"));
        EXPECT_EQ(form.balanceValue()->text(), QStringLiteral("¥0"));
        // Only the notice is drawn: ink in its text rows, white elsewhere.
        const QImage& pie = form.pieImage();
        int ink = 0, stray = 0;
        for (int y = 0; y < pie.height(); ++y)
            for (int x = 0; x < pie.width(); ++x)
                if ((pie.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) (y >= 50 && y < 70 ? ink : stray)++;
        EXPECT_GT(ink, 20);
        EXPECT_EQ(stray, 0);
    });
}

TEST_F(GraphformTest, MonthButtonsStepTheReferenceWithTheDayClamped) {
    WriteMonthFile(dir.path(), "202402", {EntryLine("20240210", "食費", "1500")});
    // January 31 stepped forward has no February 31, so the day is clamped to the 29th of
    // leap-year 2024.
    RunOpen(MakeDate(2024, 1, 31), [&] {
        form.nextButton()->click();
        EXPECT_EQ(form.referenceDate(), MakeDate(2024, 2, 29));
        EXPECT_EQ(form.TitleLabel()->text(),
                  QStringLiteral("1ヶ月の支出グラフ   2024年2月1日～2024年2月29日"));
        EXPECT_EQ(form.expenseValue()->text(), QStringLiteral("¥1,500"));
        EXPECT_EQ(form.incomeCaption()->text(), QStringLiteral("2月度総収入："));
        form.nextButton()->click();
        // Stepping on from February 29 keeps day 29 in March instead of going back to 31.
        EXPECT_EQ(form.referenceDate(), MakeDate(2024, 3, 29));  // the clamped day stays
        EXPECT_EQ(form.expenseValue()->text(), QStringLiteral("¥0"));
        form.prevButton()->click();
        form.prevButton()->click();
        // Two steps back from March 29 give February 29, then January 29.
        EXPECT_EQ(form.referenceDate(), MakeDate(2024, 1, 29));
    });
}

TEST_F(GraphformTest, ClosingDayNamesTheCaptionsAndSpansTwoFiles) {
    // With a closing day of 25, each period runs from the 26th to the next month's 25th and is
    // named after the month it ends in.
    sources.closingDay = 25;
    WriteMonthFile(dir.path(), "202405", {EntryLine("20240527", "交通費", "420")});
    WriteMonthFile(dir.path(), "202406",
                   {EntryLine("20240625", "食費", "800"), EntryLine("20240626", "食費", "999")});
    // May 28 is past the 25th, so the period is May 26 to June 25, which is read from both 202405
    // and 202406.
    RunOpen(MakeDate(2024, 5, 28), [&] {
        EXPECT_EQ(form.incomeCaption()->text(), QStringLiteral("6月度総収入："));
        EXPECT_EQ(form.TitleLabel()->text(),
                  QStringLiteral("1ヶ月の支出グラフ   2024年5月26日～2024年6月25日"));
        EXPECT_EQ(Cell(0, 0), QStringLiteral("食費"));
        // June 26 falls after the period's end, so its 999 is left out, and 食費 shows only 800.
        EXPECT_EQ(Cell(0, 2), QStringLiteral("¥800"));
        EXPECT_EQ(Cell(1, 0), QStringLiteral("交通費"));
        // Income 0 less expenses 420 + 800 = 1,220.
        EXPECT_EQ(form.balanceValue()->text(), QStringLiteral("¥-1,220"));
    });
}

TEST_F(GraphformTest, EscEnterAndTheCloseButtonClose) {
    // Each of the three keys closes the window with Accepted.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        bool wasOpen = false;
        const int result = RunOpen(
            MakeDate(2024, 5, 20), [&] { wasOpen = form.isVisible(); }, key);
        EXPECT_TRUE(wasOpen);
        EXPECT_EQ(result, QDialog::Accepted) << key;
    }
    bool clicked = false;
    const int result = WhileOpen(
        [&] {
            form.closeButton()->click();
            // Visibility is read right after the click, while still inside the modal loop.
            clicked = !form.isVisible();
        },
        MakeDate(2024, 5, 20));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(clicked);
}

TEST_F(GraphformTest, UnreadableMonthFileIsReportedAndTheWindowStaysClosed) {
    // A folder where the month file should be cannot be read as a file.
    std::filesystem::create_directories(dir.path() / "202405.csv");
    bool opened = false;
    // The read fails before the window is shown, so Execute returns Rejected and the script's step
    // never runs.
    EXPECT_EQ(WhileOpen([&] { opened = true; }, MakeDate(2024, 5, 20)), QDialog::Rejected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("202405.csv")));
    EXPECT_FALSE(opened);
}

TEST_F(GraphformTest, SteppingIntoAnUnreadableMonthTellsItAndStaysOnTheShownMonth) {
    WriteMonthFile(dir.path(), "202405", {EntryLine("20240510", "食費", "500")});
    std::filesystem::create_directories(dir.path() / "202406.csv");
    bool stayed = false;
    RunOpen(MakeDate(2024, 5, 20), [&] {
        form.nextButton()->click();
        // The state is captured inside the window, because after it closes the checks would no
        // longer show what was displayed.
        stayed = form.isVisible() && form.referenceDate() == MakeDate(2024, 5, 20) &&
                 Cell(0, 0) == QStringLiteral("食費");
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("error"));
    // The message names the file that could not be read, not the month still shown.
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("202406.csv")));
}

}  // namespace
