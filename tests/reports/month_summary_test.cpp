/*
 * Tests the one-month summary. It covers summing entry lines within an accounting period into
 * per-category expense items and an income total, and the order of the table rows. It also covers
 * reading every month file a period spans, flagging sums that cannot be held, the share, amount
 * and title texts, and the cumulative pie angles. SummarizeLines takes lines and a period already
 * in hand, while CalculateSummary finds the period for a date and reads the files itself.
 */
#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "support/TestEnv.h"
#include "core/AccountingPeriod.h"
#include "reports/MonthSummary.h"
#include "reports/PieChart.h"

namespace {

// One yen in Money units; 1234 * kYen + 5000 prints as 1,234.5 below, so 5000 units make half a
// yen.
constexpr Money kYen = kMoneyScale;

// Closing day 0 gives the calendar month, so 20 May 2024 falls in 1..31 May.
AccountingPeriod May2024() { return PeriodOf(MakeDate(2024, 5, 20), 0, true); }

// Name and amount pairs in the summary's own order, so whole lists can be compared at once.
std::vector<std::pair<std::string, Money>> Expenses(const MonthSummary& s) {
    std::vector<std::pair<std::string, Money>> out;
    for (const ExpenseItem& e : s.expenses) out.emplace_back(e.name, e.amount);
    return out;
}

TEST(MonthSummaryTest, SumsEachExpenseCategoryAndTheIncome) {
    const CategoryList cats = MakeCategories({{"食費"}, {"日用品"}, {"Books"}, {"給料", true}, {"交通費"}});
    const std::vector<std::string> lines = {
        EntryLine("20240501", "食費", "800"),
        EntryLine("20240531", "食費", "1200.5"),
        EntryLine("20240510", "日用品", "300"),
        EntryLine("20240510", "books", "999"),   // differs in letter case: in no sum
        EntryLine("20240511", "未登録", "50"),   // not listed
        EntryLine("20240512", "交通費", "abc"),  // not a number: counts 0
        EntryLine("20240525", "給料", "250000"),
        EntryLine("20240601", "食費", "7"),  // after the period
        EntryLine("20240430", "食費", "7"),  // before it
        EntryLine("2024x515", "食費", "7"),  // date not a whole number
        "",
    };
    const MonthSummary s = SummarizeLines(lines, May2024(), cats);
    // Every listed expense category appears, even at 0, and income is left out. The items are
    // sorted by amount upward, with ties in list order: 800 + 1200.5 = 2000.5 yen is 20005000
    // units.
    EXPECT_EQ(Expenses(s),
              (std::vector<std::pair<std::string, Money>>{
                  {Sj("Books"), 0}, {Sj("交通費"), 0}, {Sj("日用品"), 300 * kYen}, {Sj("食費"), 20005000}}));
    EXPECT_EQ(s.income, 250000 * kYen);
    EXPECT_FALSE(s.overflow);
    // 2000.5 + 300 = 2300.5 yen.
    EXPECT_EQ(ExpenseTotal(s), 23005000);
}

TEST(MonthSummaryTest, EqualAmountsKeepListOrderAndTheLaterOneStandsHigher) {
    const CategoryList cats = MakeCategories({{"食費"}, {"日用品"}, {"交通費"}});
    const std::vector<std::string> lines = {
        EntryLine("20240502", "食費", "500"),
        EntryLine("20240503", "交通費", "500"),
        EntryLine("20240504", "日用品", "900"),
    };
    const MonthSummary s = SummarizeLines(lines, May2024(), cats);
    ASSERT_EQ(s.expenses.size(), 3u);
    // With equal amounts, the expense list keeps list order.
    EXPECT_EQ(s.expenses[0].name, Sj("食費"));
    EXPECT_EQ(s.expenses[1].name, Sj("交通費"));

    // TableRows reverses that order, so the largest comes first and, of two equal amounts, the
    // later one in the list stands above the earlier.
    const std::vector<ExpenseItem> rows = TableRows(s);
    EXPECT_EQ(rows[0].name, Sj("日用品"));
    EXPECT_EQ(rows[1].name, Sj("交通費"));  // later in the list, so higher and palette colour 1
    EXPECT_EQ(rows[2].name, Sj("食費"));
}

TEST(MonthSummaryTest, StoredSumsAreRoundedToCentsAndDuplicatesSumTwice) {
    const CategoryList cats = MakeCategories({{"食費"}, {"雑費"}, {"食費"}});
    const std::vector<std::string> lines = {
        EntryLine("20240502", "食費", "10.005"),
        EntryLine("20240503", "雑費", "0.0049"),
    };
    const MonthSummary s = SummarizeLines(lines, May2024(), cats);
    // One item for each list position, the duplicate included; the zero item sorts first.
    ASSERT_EQ(s.expenses.size(), 3u);
    EXPECT_EQ(s.expenses[0].amount, 0);       // 雑費: 0.0049 rounds to 0.00
    EXPECT_EQ(s.expenses[1].amount, 100100);  // 食費: 10.005 rounds half away to 10.01
    EXPECT_EQ(s.expenses[2].amount, 100100);  // the second 食費 counts the same lines again
}

TEST(MonthSummaryTest, ClosingDayPeriodReadsBothMonthFiles) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"医療"}, {"給料", true}});
    WriteMonthFile(dir.path(), "202404",
                   {
                       EntryLine("20240425", "食費", "1"),     // previous period
                       EntryLine("20240426", "医療", "3000"),  // only in April's file
                       EntryLine("20240430", "給料", "200000"),
                   });
    WriteMonthFile(dir.path(), "202405",
                   {
                       EntryLine("20240525", "食費", "700"),
                       EntryLine("20240526", "食費", "5"),  // next period
                       EntryLine("abc", "食費", "5"),
                   });
    // Closing day 25 puts 20 May in 26 April..25 May, so the last days come from April's file and
    // the rest from May's.
    const MonthSummary s = CalculateSummary(dir.path(), MakeDate(2024, 5, 20), 25, true, cats);
    EXPECT_FALSE(s.error.has_value());
    EXPECT_EQ(s.period.firstDay, MakeDate(2024, 4, 26));
    EXPECT_EQ(s.period.lastDay, MakeDate(2024, 5, 25));
    EXPECT_EQ(Expenses(s), (std::vector<std::pair<std::string, Money>>{{Sj("食費"), 700 * kYen},
                                                                       {Sj("医療"), 3000 * kYen}}));
    // The income dated 30 April falls inside the period and is read from April's file.
    EXPECT_EQ(s.income, 200000 * kYen);
}

TEST(MonthSummaryTest, CalendarMonthFiltersByDateAndMissingFilesAreEmpty) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}});
    // A stray line of another month inside the file is outside the period.
    WriteMonthFile(dir.path(), "202405",
                   {EntryLine("20240615", "食費", "9"), EntryLine("20240515", "食費", "4")});
    // Only the line dated in May counts, even though both lines sit in May's file.
    const MonthSummary may = CalculateSummary(dir.path(), MakeDate(2024, 5, 31), 0, true, cats);
    ASSERT_EQ(may.expenses.size(), 1u);
    EXPECT_EQ(may.expenses[0].amount, 4 * kYen);

    // There is no file for January 2023: no error, all zeros, and the one expense category is
    // still listed.
    const MonthSummary empty = CalculateSummary(dir.path(), MakeDate(2023, 1, 10), 0, true, cats);
    EXPECT_FALSE(empty.error.has_value());
    ASSERT_EQ(empty.expenses.size(), 1u);
    EXPECT_EQ(empty.expenses[0].amount, 0);
    EXPECT_EQ(empty.income, 0);
    EXPECT_EQ(ExpenseTotal(empty), 0);
}

TEST(MonthSummaryTest, HugeSumsAreFlaggedNotWrapped) {
    const CategoryList cats = MakeCategories({{"食費"}});
    const std::vector<std::string> lines = {
        EntryLine("20240502", "食費", "900000000000000"),
        EntryLine("20240503", "食費", "900000000000000"),
    };
    // Money tops out at just over 922 trillion yen, so each 900 trillion fits but their sum does
    // not.
    const MonthSummary s = SummarizeLines(lines, May2024(), cats);
    EXPECT_TRUE(s.overflow);
    // The stored amount stays positive instead of wrapping round to a negative.
    EXPECT_GT(s.expenses[0].amount, 0);
}

TEST(MonthSummaryTest, ShareAndAmountTexts) {
    // Shares are percents with one decimal, and a total of 0 or below gives empty text.
    EXPECT_EQ(ShareText(2 * kYen, 3 * kYen), "66.7%");
    EXPECT_EQ(ShareText(1 * kYen, 3 * kYen), "33.3%");
    EXPECT_EQ(ShareText(1 * kYen, 16 * kYen), "6.3%");  // 6.25: half away from zero
    EXPECT_EQ(ShareText(0, 3 * kYen), "0.0%");
    EXPECT_EQ(ShareText(5 * kYen, 0), "");
    EXPECT_EQ(ShareText(5 * kYen, -1), "");

    // Cells show whole yen with separators, so 1,234,567.5 rounds up to 1,234,568; a zero total
    // again gives empty text.
    EXPECT_EQ(AmountCellText(2 * kYen, 3 * kYen), "¥2");
    EXPECT_EQ(AmountCellText(1234567 * kYen + 5000, 9 * kYen), "¥1,234,568");
    EXPECT_EQ(AmountCellText(2 * kYen, 0), "");

    // Value labels keep the fraction, and a negative puts its sign after the yen sign.
    EXPECT_EQ(ValueLabelText(1234 * kYen + 5000), "¥1,234.5");
    EXPECT_EQ(ValueLabelText(-1234 * kYen - 5000), "¥-1,234.5");
    EXPECT_EQ(ValueLabelText(0), "¥0");

    // The title shows the period's first and last day, here for closing day 25.
    EXPECT_EQ(SummaryTitleText(PeriodOf(MakeDate(2024, 5, 20), 25, true)),
              "1ヶ月の支出グラフ   2024年4月26日～2024年5月25日");
}

// Angle k is 360 times the running sum through row k divided by the total, truncated, plus k + 1,
// and capped at 360.
TEST(PieAnglesTest, EachRowAddsAtLeastOneDegreeAndTheSumIsCapped) {
    // Two rows of 2 and 1 yen: 240 + 1, then 120 + 1 more, capped.
    EXPECT_EQ(PieAngles({2 * kYen, 1 * kYen}, 3 * kYen), (std::vector<int>{241, 360}));
    // One category holds everything, ten are empty: every angle is the whole circle.
    std::vector<Money> rows(11, 0);
    rows[0] = 5000 * kYen;
    EXPECT_EQ(PieAngles(rows, 5000 * kYen), std::vector<int>(11, 360));
    // Small shares still get their degree.
    EXPECT_EQ(PieAngles({997 * kYen, 2 * kYen, 1 * kYen}, 1000 * kYen), (std::vector<int>{359, 360, 360}));
    EXPECT_EQ(PieAngles({100 * kYen, 100 * kYen, 0, 0}, 200 * kYen), (std::vector<int>{181, 360, 360, 360}));
    // A total of 0 gives no angles at all.
    EXPECT_TRUE(PieAngles({0, 0}, 0).empty());
}

}  // namespace
