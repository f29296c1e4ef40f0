// The year sheet against the month summaries it must agree with, its last-year columns, averages and marks,
// and its rows for printing and export.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "ReportTestData.h"
#include "support/TestEnv.h"
#include "core/AccountingPeriod.h"
#include "reports/MonthSummary.h"
#include "reports/ReportMath.h"
#include "reports/YearSheet.h"
#include "reports/YearSheetText.h"

namespace fs = std::filesystem;

namespace {

constexpr Money kYen = kMoneyScale;

// Income categories among expense ones, a name listed twice, one never used.
const std::vector<TestCategory> kCategories = {{"食費"}, {"日用品"},     {"給料", true}, {"Books"},
                                               {"食費"}, {"賞与", true}, {"交通費"}};

// Two years and more of entries on most days: amounts with odd decimals and negatives, names the summaries
// leave out (another letter case, not listed), a line filed in the next month's file, and a month with no
// file at all.
void WriteSmallLedger(const fs::path& dir) {
    // A fixed-seed generator that returns bits 16..30 of its state, so every run writes the same
    // ledger.
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fffu;
    };
    const char* names[] = {"食費", "日用品", "給料", "Books", "books", "未登録", "賞与"};
    const char* amounts[] = {"1200", "350.5", "0.005", "12.345", "abc", "99999", "-300", "7"};
    std::map<std::string, std::vector<std::string>> files;
    // Each day from December 2022 through February 2025 is skipped one time in five; otherwise it
    // gets one to three lines.
    for (Date d = MakeDate(2022, 12, 1); d <= MakeDate(2025, 2, 28); d = AddDays(d, 1)) {
        if (next() % 5 == 0) continue;
        for (unsigned i = 0, n = next() % 3 + 1; i < n; ++i)
            files[FormatYm(d)].push_back(EntryLine(FormatYmd(d), names[next() % 7], amounts[next() % 8]));
    }
    // August 2024 gets no file at all.
    files.erase("202408");
    // The entry's date, not the file it sits in, decides its month, and the summaries are the
    // reference for that.
    files["202405"].push_back(EntryLine("20240601", "食費", "5000"));
    // The map is keyed by year-month text, so the files are written in date order.
    for (const auto& [ym, lines] : files) WriteMonthFile(dir, ym, lines);
}

// Returns the first item with the name, so a duplicated name reads its first item; a name with no
// item fails the test and counts 0.
Money SummaryAmount(const MonthSummary& s, const std::string& name) {
    for (const ExpenseItem& e : s.expenses)
        if (e.name == name) return e.amount;
    ADD_FAILURE() << "no summary line for " << name;
    return 0;
}

// A figure that fit, with tooLarge false.
YearFigure Fig(Money v) { return {v, false}; }

// Every figure of one column against the summary of its accounting month. allExpense is the same list with
// every category counted as an expense, which gives the income categories' sums one by one.
void ExpectColumnMatchesSummary(const YearSheet& sheet, int m, const fs::path& dir, int closingDay,
                                bool sime15before, const CategoryList& cats, const CategoryList& allExpense) {
    SCOPED_TRACE(testing::Message() << "month " << FormatYmd(sheet.months[m].firstDay));
    const MonthSummary s = CalculateSummary(dir, sheet.months[m].firstDay, closingDay, sime15before, cats);
    const MonthSummary each =
        CalculateSummary(dir, sheet.months[m].firstDay, closingDay, sime15before, allExpense);
    // A column's period must be exactly the summary's period for its first day.
    EXPECT_EQ(sheet.months[m].firstDay, s.period.firstDay);
    EXPECT_EQ(sheet.months[m].lastDay, s.period.lastDay);
    Money incomes = 0;
    for (const YearCategoryRow& row : sheet.categories) {
        const YearFigure cell = row.figures.months[m];
        ASSERT_FALSE(cell.tooLarge);
        if (row.income) {
            incomes += cell.value;
            // Each income cell goes through RoundToCents before it is compared with its item in
            // the all-expense summary, while the plain cells together must equal the summary's
            // income.
            EXPECT_EQ(RoundToCents(cell.value), SummaryAmount(each, row.name)) << row.name;
        } else {
            EXPECT_EQ(cell.value, SummaryAmount(s, row.name)) << row.name;
        }
    }
    EXPECT_EQ(incomes, s.income);
    EXPECT_EQ(sheet.income.thisYear.months[m], Fig(s.income));
    EXPECT_EQ(sheet.expense.thisYear.months[m], Fig(ExpenseTotal(s)));
    EXPECT_EQ(sheet.balance.thisYear.months[m], Fig(s.income - ExpenseTotal(s)));

    // The last-year column is the summary for a period whose naming date has the same month and
    // the year before.
    const MonthSummary before =
        CalculateSummary(dir, sheet.lastYear[m].firstDay, closingDay, sime15before, cats);
    EXPECT_EQ(sheet.lastYear[m].firstDay, before.period.firstDay);
    EXPECT_EQ(Month(sheet.lastYear[m].namingDate), Month(sheet.months[m].namingDate));
    EXPECT_EQ(Year(sheet.lastYear[m].namingDate) + 1, Year(sheet.months[m].namingDate));
    EXPECT_EQ(sheet.income.lastYear.months[m], Fig(before.income));
    EXPECT_EQ(sheet.expense.lastYear.months[m], Fig(ExpenseTotal(before)));
    // Change is this year's figure minus last year's.
    EXPECT_EQ(sheet.expense.change.months[m], Fig(ExpenseTotal(s) - ExpenseTotal(before)));
    EXPECT_EQ(sheet.balance.change.months[m],
              Fig((s.income - ExpenseTotal(s)) - (before.income - ExpenseTotal(before))));
}

TEST(YearSheetTest, EveryFigureIsTheMonthSummarys) {
    TempDir dir;
    WriteSmallLedger(dir.path());
    const CategoryList cats = MakeCategories(kCategories);
    std::vector<TestCategory> expenses = kCategories;
    for (TestCategory& c : expenses) c.income = false;
    const CategoryList allExpense = MakeCategories(expenses);

    struct Case {
        int closingDay;
        bool sime15before;
    };
    // Calendar months, closing day 15 named either way, and closing day 25.
    for (const Case c : {Case{0, true}, Case{15, true}, Case{15, false}, Case{25, true}}) {
        SCOPED_TRACE(testing::Message() << "closing " << c.closingDay << " sime15before " << c.sime15before);
        // A "today" far in the future makes every column over.
        const YearSheet sheet = BuildYearSheet(dir.path(), MakeDate(2025, 1, 20), c.closingDay,
                                               c.sime15before, cats, MakeDate(2030, 1, 1));
        ASSERT_FALSE(sheet.error);
        // The last column is the period that holds the reference date.
        EXPECT_EQ(sheet.months.back().firstDay,
                  PeriodOf(MakeDate(2025, 1, 20), c.closingDay, c.sime15before).firstDay);
        ASSERT_EQ(sheet.categories.size(), 7u);
        EXPECT_EQ(sheet.categories[4].figures.months, sheet.categories[0].figures.months);  // 食費 twice
        for (int m = 0; m < kYearMonths; ++m) {
            if (m > 0) {
                // Columns touch: each one starts the day after the one before it ends.
                EXPECT_EQ(sheet.months[m].firstDay, AddDays(sheet.months[m - 1].lastDay, 1));
            }
            ExpectColumnMatchesSummary(sheet, m, dir.path(), c.closingDay, c.sime15before, cats, allExpense);
        }
        // The year's totals add the columns.
        for (const YearFigures* row : {&sheet.categories[1].figures, &sheet.expense.thisYear,
                                       &sheet.income.lastYear, &sheet.balance.thisYear}) {
            Money total = 0;
            for (const YearFigure& f : row->months) total += f.value;
            EXPECT_EQ(row->total, Fig(total));
        }
        // The change total is the difference of the two year totals.
        EXPECT_EQ(sheet.expense.change.total,
                  Fig(sheet.expense.thisYear.total.value - sheet.expense.lastYear.total.value));
    }
}

TEST(YearSheetTest, NotOverMarksAndAveragesOverTheMonthsThatAreOverAndKept) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"雑費"}, {"給料", true}});
    // Closing day 25: the sheet ending 2024-05-25 runs from the month 2023-05-26..2023-06-25 on.
    WriteMonthFile(dir.path(), "202312", {EntryLine("20231226", "食費", "1000")});  // January's month
    WriteMonthFile(dir.path(), "202402", {EntryLine("20240210", "食費", "2000")});
    WriteMonthFile(dir.path(), "202403", {EntryLine("20240301", "雑費", "99")});
    WriteMonthFile(dir.path(), "202405", {EntryLine("20240501", "食費", "50000")});  // the month not over
    const Date reference = MakeDate(2024, 5, 10);

    struct Case {
        Date today;
        int notOver;  // months from the end not over yet
    };
    const Case cases[] = {{MakeDate(2024, 5, 10), 1},
                          {MakeDate(2024, 5, 25), 1},  // the last day is not over until it ends
                          {MakeDate(2024, 5, 26), 0},
                          {MakeDate(2024, 4, 25), 2},
                          {MakeDate(2020, 1, 1), 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatYmd(c.today));
        const YearSheet sheet = BuildYearSheet(dir.path(), reference, 25, true, cats, c.today);
        ASSERT_FALSE(sheet.error);
        // Exactly the last notOver columns carry the mark.
        for (int m = 0; m < kYearMonths; ++m) EXPECT_EQ(sheet.notOver[m], m >= kYearMonths - c.notOver) << m;
    }

    const YearSheet sheet = BuildYearSheet(dir.path(), reference, 25, true, cats, MakeDate(2024, 5, 10));
    // Kept and over: the months named January, February and March 2024 (indexes 7, 8, 9).
    std::array<bool, kYearMonths> averaged{};
    // January's month holds 1000 and February's 2000, and March's month holds only the 99 dated 1
    // March. April's month holds nothing, and May's is not over.
    averaged[7] = averaged[8] = averaged[9] = true;
    EXPECT_EQ(sheet.averaged, averaged);
    EXPECT_EQ(sheet.categories[0].figures.average, Fig(1000 * kYen));  // (1000 + 2000 + 0) / 3
    EXPECT_EQ(sheet.categories[1].figures.average, Fig(33 * kYen));    // 99 / 3
    EXPECT_EQ(sheet.expense.thisYear.average, Fig(1033 * kYen));
    EXPECT_EQ(sheet.expense.thisYear.total, Fig(53099 * kYen));  // the month not over still counts
    EXPECT_EQ(sheet.balance.thisYear.average, Fig(-1033 * kYen));
    // Last year holds no entry: no average, and so no change of averages.
    EXPECT_FALSE(sheet.expense.lastYear.average);
    EXPECT_FALSE(sheet.expense.change.average);
    EXPECT_EQ(YearFigureText(sheet.expense.lastYear.average), "");

    // With "today" before every column, nothing is over, so no average is given.
    const YearSheet future = BuildYearSheet(dir.path(), reference, 25, true, cats, MakeDate(2020, 1, 1));
    EXPECT_FALSE(future.categories[0].figures.average);
}

TEST(YearSheetTest, LastYearAndTheChangeOnAClosingDay) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}});
    // Closing day 15, sime15before: 2024-05-16..06-15 is named May 2024; a year before, 2023-05-16..06-15.
    WriteMonthFile(dir.path(), "202305",
                   {EntryLine("20230515", "食費", "111"),  // April's month
                    EntryLine("20230516", "食費", "800"), EntryLine("20230520", "給料", "200000")});
    WriteMonthFile(dir.path(), "202306", {EntryLine("20230615", "食費", "200")});
    WriteMonthFile(dir.path(), "202405",
                   {EntryLine("20240520", "食費", "700.25"), EntryLine("20240525", "給料", "210000")});
    // 1 June lies in 16 May..15 June, the last column, index 11.
    const YearSheet sheet =
        BuildYearSheet(dir.path(), MakeDate(2024, 6, 1), 15, true, cats, MakeDate(2024, 7, 1));
    ASSERT_FALSE(sheet.error);
    EXPECT_EQ(sheet.lastYear[11].firstDay, MakeDate(2023, 5, 16));
    EXPECT_EQ(sheet.lastYear[10].lastDay, MakeDate(2023, 5, 15));
    // Last year's May month holds 800 on 16 May and 200 on 15 June, 1000 in all.
    EXPECT_EQ(sheet.expense.lastYear.months[11], Fig(1000 * kYen));
    // 111 dated 15 May 2023 belongs to last year's April month.
    EXPECT_EQ(sheet.expense.lastYear.months[10], Fig(111 * kYen));
    EXPECT_EQ(sheet.expense.thisYear.months[11], Fig(7002500));
    // 700.25 - 1000 = -299.75 yen.
    EXPECT_EQ(sheet.expense.change.months[11], Fig(-2997500));
    // 210000 - 200000.
    EXPECT_EQ(sheet.income.change.months[11], Fig(10000 * kYen));
    EXPECT_EQ(sheet.balance.change.months[11], Fig(102997500));  // 209299.75 - 199000
    EXPECT_EQ(sheet.expense.change.months[10], Fig(-111 * kYen));
    // The year totals are 700.25 this year against 111 + 1000 last year.
    EXPECT_EQ(sheet.expense.change.total, Fig(7002500 - 1111 * kYen));
    // Averages: this year only May is kept; last year April and May.
    EXPECT_EQ(sheet.expense.thisYear.average, Fig(7002500));
    // (111 + 1000) / 2 = 555.5 yen.
    EXPECT_EQ(sheet.expense.lastYear.average, Fig(5555000));
    EXPECT_EQ(sheet.expense.change.average, Fig(7002500 - 5555000));
}

TEST(YearSheetTest, ASumTooLargeToAddShowsDashesWhereItCounts) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"雑費"}, {"給料", true}});
    // One month's 食費 leaves the range; 給料 fits each month but not over the year.
    WriteMonthFile(dir.path(), "202402",
                   {EntryLine("20240203", "食費", "500000000000000"),
                    EntryLine("20240204", "食費", "500000000000000"), EntryLine("20240205", "雑費", "10")});
    WriteMonthFile(dir.path(), "202403", {EntryLine("20240301", "給料", "500000000000000")});
    WriteMonthFile(dir.path(), "202404",
                   {EntryLine("20240401", "給料", "500000000000000"), EntryLine("20240402", "雑費", "20")});
    const YearSheet sheet =
        BuildYearSheet(dir.path(), MakeDate(2024, 5, 1), 0, true, cats, MakeDate(2024, 6, 1));
    ASSERT_FALSE(sheet.error);
    const int feb = 8, mar = 9, apr = 10;
    // A figure too large to hold carries the value 0 along with its flag.
    const YearFigure tooLarge{0, true};

    // February's sum overflows, and so do the total and average it feeds. April's cell in the same
    // row stays a number.
    EXPECT_EQ(sheet.categories[0].figures.months[feb], tooLarge);
    EXPECT_EQ(sheet.categories[0].figures.total, tooLarge);
    EXPECT_EQ(sheet.categories[0].figures.average, tooLarge);
    EXPECT_EQ(sheet.categories[0].figures.months[apr], Fig(0));
    EXPECT_EQ(sheet.categories[1].figures.months[feb],
              Fig(10 * kYen));  // its neighbour in the column adds up
    EXPECT_EQ(sheet.categories[1].figures.total, Fig(30 * kYen));
    EXPECT_EQ(sheet.expense.thisYear.months[feb], tooLarge);
    EXPECT_EQ(sheet.expense.thisYear.months[apr], Fig(20 * kYen));
    EXPECT_EQ(sheet.balance.thisYear.months[feb], tooLarge);
    EXPECT_EQ(sheet.expense.change.months[feb], tooLarge);
    EXPECT_EQ(sheet.expense.change.months[apr], Fig(20 * kYen));

    // 500 trillion yen fits in one month, but March and April together do not.
    EXPECT_EQ(sheet.categories[2].figures.months[mar], Fig(500000000000000 * kYen));
    EXPECT_EQ(sheet.income.thisYear.months[apr], Fig(500000000000000 * kYen));
    EXPECT_EQ(sheet.income.thisYear.total, tooLarge);
    EXPECT_EQ(sheet.balance.thisYear.months[mar], Fig(500000000000000 * kYen));
    // The balance total includes February's overflowing cell, so it too is shown as too large.
    EXPECT_EQ(sheet.balance.thisYear.total, tooLarge);

    EXPECT_EQ(YearFigureText(sheet.expense.thisYear.months[feb]), "---");
    const auto rows = YearSheetRows(sheet, YearFigureStyle::Shown);
    // Row 1 is the first category: column 0 holds its name, 1 + month holds each month and 13
    // holds the total.
    EXPECT_EQ(rows[1][1 + feb], "---");
    EXPECT_EQ(rows[1][13], "---");
    // The CSV row still begins with the category name and a comma.
    EXPECT_EQ(YearSheetCsvRows(sheet)[1].substr(0, 5), Sj("食費,"));
}

TEST(YearSheetTest, AnUnreadableMonthFileIsNamed) {
    TempDir dir;
    WriteMonthFile(dir.path(), "202402", {EntryLine("20240203", "食費", "5")});
    fs::create_directory(dir.path() / "202311.csv");  // a folder where a month file should be
    const YearSheet sheet = BuildYearSheet(dir.path(), MakeDate(2024, 5, 1), 0, true,
                                           MakeCategories({{"食費"}}), MakeDate(2024, 6, 1));
    ASSERT_TRUE(sheet.error);
    // The error names the file that failed, and no category rows are built.
    EXPECT_NE(sheet.error->path.find("202311.csv"), std::string::npos);
    EXPECT_TRUE(sheet.categories.empty());
}

TEST(YearSheetTest, StepsByTwelveAccountingMonths) {
    struct Case {
        Date from;
        int years;
        int closingDay;
        bool sime15before;
        Date to;
    };
    // Stepping moves by whole accounting months, so each result is the first day of the period
    // twelve months before or after the one that holds from.
    const Case cases[] = {
        {MakeDate(2024, 5, 20), -1, 0, true, MakeDate(2023, 5, 1)},
        // 29 February under closing day 28 lies in March's month; a calendar year back would give February's.
        {MakeDate(2024, 2, 29), -1, 28, true, MakeDate(2023, 3, 1)},
        {MakeDate(2023, 3, 1), 1, 28, true, MakeDate(2024, 2, 29)},
        {MakeDate(2024, 5, 20), 1, 15, false, MakeDate(2025, 5, 16)},
        {MakeDate(2024, 5, 10), -2, 25, true, MakeDate(2022, 4, 26)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YearSheetStep(c.from, c.years, c.closingDay, c.sime15before), c.to) << FormatYmd(c.from);
    }
}

TEST(YearSheetTest, RowsForPrintingAndExport) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"趣味 娯楽"}, {"給料", true}});
    WriteMonthFile(dir.path(), "202501",
                   {EntryLine("20250110", "食費", "1234.5"), EntryLine("20250111", "給料", "300000"),
                    EntryLine("20250112", "趣味 娯楽", "0.125")});
    WriteMonthFile(dir.path(), "202401", {EntryLine("20240110", "食費", "2000")});
    const YearSheet sheet =
        BuildYearSheet(dir.path(), MakeDate(2025, 1, 31), 0, true, cats, MakeDate(2025, 1, 31));
    ASSERT_FALSE(sheet.error);
    // Title and file name run from the first column's month to the last's, February 2024 to
    // January 2025.
    EXPECT_EQ(YearSheetTitle(sheet), Sj("年間集計   2024年2月～2025年1月"));
    EXPECT_EQ(YearSheetFileName(sheet), "202402-202501.csv");

    const auto rows = YearSheetRows(sheet, YearFigureStyle::Shown);
    // One header row, one row per category, then nine rows: income, expense and balance, each this
    // year, last year and the change.
    ASSERT_EQ(rows.size(), 1u + 3u + 9u);
    // Fifteen columns: the label, twelve months, the total and the average.
    for (const auto& row : rows) EXPECT_EQ(row.size(), 15u);
    EXPECT_EQ(rows[0][0], Sj("費目"));
    EXPECT_EQ(rows[0][1], Sj("2024年2月"));
    // The last column carries a mark because its last day is the given "today" and so is not over.
    EXPECT_EQ(rows[0][12], Sj("2025年1月(途中)"));
    EXPECT_EQ(rows[0][13], Sj("合計"));
    EXPECT_EQ(rows[0][14], Sj("月平均"));
    EXPECT_EQ(rows[1][0], Sj("食費"));
    // 1234.5 yen is shown rounded to whole yen.
    EXPECT_EQ(rows[1][12], "1,235");
    EXPECT_EQ(rows[1][1], "0");
    EXPECT_EQ(rows[1][14], "");  // nothing kept and over
    const std::vector<std::string> labels = {"収入", "前年の収入", "収入の増減",
                                             "支出", "前年の支出", "支出の増減",
                                             "収支", "前年の収支", "収支の増減"};
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(rows[4 + i][0], Sj(labels[i])) << labels[i];
    EXPECT_EQ(rows[4][12], "300,000");
    EXPECT_EQ(rows[9][12], "-765");  // 支出の増減: 1234.63 - 2000
    // 300,000 - 1,234.63 = 298,765.37, shown as whole yen.
    EXPECT_EQ(rows[10][12], "298,765");

    // The window's rows: the same order, what each holds, and money as the main window writes it.
    const std::vector<YearSheetLine> lines = YearSheetLines(sheet);
    // The window's lines leave out the header, so line i matches row i + 1.
    ASSERT_EQ(lines.size(), rows.size() - 1);
    // position is the category's list index; the nine summary lines use -1.
    EXPECT_EQ(lines[1].position, 1);
    EXPECT_EQ(lines[1].figures, &sheet.categories[1].figures);
    const YearLineKind kinds[] = {YearLineKind::ThisYear, YearLineKind::LastYear, YearLineKind::Change};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[3 + i].label, rows[4 + i][0]);
        EXPECT_EQ(lines[3 + i].kind, kinds[i % 3]);
        EXPECT_EQ(lines[3 + i].position, -1);
    }
    EXPECT_EQ(lines[7].figures, &sheet.expense.lastYear);
    // lines[8] is the expense change. The -765.37 shows a triangle in place of a minus sign and
    // keeps the cents.
    EXPECT_EQ(YearFigureMoneyText(lines[8].figures->months[11]), "▲ ¥765.37");
    EXPECT_EQ(YearFigureMoneyText(lines[3].figures->total), "¥300,000");
    // No column is both over and averaged, so the average text is empty.
    EXPECT_EQ(YearFigureMoneyText(lines[0].figures->average), "");
    EXPECT_EQ(YearFigureMoneyText(YearFigure{0, true}), "---");
    struct Average {
        std::optional<YearFigure> figure;
        const char* text;
    };
    // Averages show whole yen, rounding half away from zero: 1234.5 becomes 1,235, -1234.4999
    // becomes 1,234 with the triangle, and 0.4999 becomes 0.
    const Average averages[] = {
        {Fig(12345000), "¥1,235"},  // 1234.5
        {Fig(-12344999), "▲ ¥1,234"},
        {Fig(4999), "¥0"},
        {YearFigure{0, true}, "---"},
        {std::nullopt, ""},
        {Fig(std::numeric_limits<Money>::max()), "¥922,337,203,685,477.58"},  // no room to round up
    };
    for (const Average& a : averages) EXPECT_EQ(YearAverageMoneyText(a.figure), a.text) << a.text;

    // One CSV line for each printed row, with money keeping its fraction and no separators.
    const std::vector<std::string> csv = YearSheetCsvRows(sheet);
    ASSERT_EQ(csv.size(), rows.size());
    EXPECT_EQ(csv[0].substr(0, csv[0].find(',', csv[0].find(',') + 1)), Sj("費目,2024年2月"));
    // The average field stays empty when no column is averaged.
    EXPECT_EQ(csv[1], Sj("食費,0,0,0,0,0,0,0,0,0,0,0,1234.5,1234.5,"));
    // A name with a space is quoted, and 0.125 is stored as 0.13.
    EXPECT_EQ(csv[2], Sj("\"趣味 娯楽\",0,0,0,0,0,0,0,0,0,0,0,0.13,0.13,"));
    EXPECT_EQ(csv[8], Sj("前年の支出,0,0,0,0,0,0,0,0,0,0,0,2000,2000,2000"));  // last January, over and kept
    // The change keeps its cents: 1234.63 - 2000 = -765.37.
    EXPECT_EQ(csv[9], Sj("支出の増減,0,0,0,0,0,0,0,0,0,0,0,-765.37,-765.37,"));
}

}  // namespace
