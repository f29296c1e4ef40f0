/*
 * Tests the month-by-month report in four parts: the axis maximum taken from one series, the
 * period that carries a given month's name, one month's row of sums, and the year table built from
 * month files together with the chart items it yields. Tables are read back through Value(month,
 * series) with months 1..12, while months[] is indexed 0..11. Each row holds the two totals first,
 * then one entry per category in list order.
 */
#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "support/TestEnv.h"
#include "reports/MonthByMonth.h"

namespace {

constexpr Money kYen = kMoneyScale;

// A largest value below 10,000 gives 10,000 and below 50,000 gives 50,000, and a value equal to a
// step goes on to the next step. From 5,000,000 the maximum becomes the value plus a fifth plus
// 10,000: 5,000,000 gives 6,010,000 and 6,000,000 gives 7,210,000.
TEST(AxisMaximumTest, StepsAreStrictAndLargeValuesGetTwentyPercentHeadroom) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 10000},           {9999, 10000},
        {10000, 50000},       {49999, 50000},
        {50000, 100000},      {123456, 500000},
        {500000, 1000000},    {999999, 1000000},
        {1000000, 5000000},   {4999999, 5000000},
        {5000000, 6010000},   {6000000, 7210000},
        {10000000, 12010000}, {3000000000LL, 3600010000LL},
    };
    for (const auto& [largest, maximum] : cases) EXPECT_EQ(AxisMaximumFor(largest), maximum) << largest;
}

TEST(AxisMaximumTest, ChosenFromTheSelectedSeriesWholeYen) {
    MonthSeriesTable table;
    // Every month starts with three zero series; only May and October carry values.
    for (auto& row : table.months) row = {0, 0, 0};
    table.months[4] = {123456 * kYen + 5000, 9000 * kYen, -70000 * kYen};  // May
    table.months[9] = {100 * kYen, 10000 * kYen, -80000 * kYen};           // October
    EXPECT_EQ(ChooseMaximum(table, kSeriesExpense), 500000);               // 123,456.5 counts as 123,456
    EXPECT_EQ(ChooseMaximum(table, kSeriesIncome), 50000);  // exactly 10,000 is not below 10,000
    EXPECT_EQ(ChooseMaximum(table, 2), 10000);              // only negative months: at least 0
    EXPECT_EQ(ChooseMaximum(table, 7), 10000);              // no such series
}

// sime15before decides how closing day 15 names its period, as the two cases with 15 below show.
struct NamingCase {
    int closingDay;
    bool sime15before;
    int year;
    unsigned month;
    Date first, last;
};

TEST(PeriodNamedByTest, FindsThePeriodThatCarriesTheMonthsName) {
    // Each case gives a named month and the first and last day the period found for it must have.
    const NamingCase cases[] = {
        {0, true, 2024, 2, MakeDate(2024, 2, 1), MakeDate(2024, 2, 29)},
        {25, true, 2024, 5, MakeDate(2024, 4, 26), MakeDate(2024, 5, 25)},  // late: named by its end
        {25, true, 2024, 1, MakeDate(2023, 12, 26), MakeDate(2024, 1, 25)},
        {10, true, 2024, 5, MakeDate(2024, 5, 11), MakeDate(2024, 6, 10)},  // early: named by its start
        {10, true, 2024, 12, MakeDate(2024, 12, 11), MakeDate(2025, 1, 10)},
        {1, true, 2025, 1, MakeDate(2025, 1, 2), MakeDate(2025, 2, 1)},  // found one month on
        {15, true, 2024, 5, MakeDate(2024, 5, 16), MakeDate(2024, 6, 15)},
        {15, false, 2024, 5, MakeDate(2024, 4, 16), MakeDate(2024, 5, 15)},
        {28, true, 2023, 3, MakeDate(2023, 3, 1), MakeDate(2023, 3, 28)},
    };
    for (const NamingCase& c : cases) {
        // found starts false and has to come back true for every case.
        bool found = false;
        const AccountingPeriod p = PeriodNamedBy(c.year, c.month, c.closingDay, c.sime15before, found);
        EXPECT_TRUE(found) << c.closingDay << " " << c.month;
        EXPECT_EQ(p.firstDay, c.first) << c.closingDay << " " << c.month;
        EXPECT_EQ(p.lastDay, c.last) << c.closingDay << " " << c.month;
    }
}

TEST(MonthRowTest, CategorySumsThenTotalsFromTheRoundedSums) {
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}, {"Books"}, {"雑費"}});
    const std::vector<std::string> lines = {
        EntryLine("20240501", "食費", "0.005"),
        EntryLine("20240502", "雑費", "0.005"),
        EntryLine("20240503", "給料", "1000"),
        EntryLine("20240504", "books", "77"),  // case differs: in no sum
        EntryLine("2024x505", "食費", "5"),    // date not a whole number
        EntryLine("20240506", "食費", "x"),    // not a number: 0
    };
    bool overflow = false;
    const std::vector<Money> row = MonthRow(lines, cats, overflow);
    // Each 0.005 rounds to 0.01 yen, 100 units, and the expense total adds those rounded sums:
    // 200, not the 100 that the raw 0.01 yen would give. The row then lists the categories in list
    // order after the two totals.
    EXPECT_EQ(row, (std::vector<Money>{200, 1000 * kYen, 100, 1000 * kYen, 0, 100}));
    EXPECT_FALSE(overflow);
}

TEST(AggregateYearTest, ClosingDayMonthsSpanTwoFiles) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"医療"}, {"給料", true}});
    // 26 December 2023 is the first day of January 2024's period under closing day 25.
    WriteMonthFile(dir.path(), "202312", {EntryLine("20231226", "食費", "100")});
    WriteMonthFile(dir.path(), "202401",
                   {EntryLine("20240125", "食費", "200"), EntryLine("20240126", "食費", "400")});
    WriteMonthFile(dir.path(), "202404", {EntryLine("20240426", "医療", "3000")});
    WriteMonthFile(dir.path(), "202405",
                   {EntryLine("20240525", "給料", "250000"), EntryLine("20240510", "食費", "1234.5")});
    const MonthSeriesTable t = AggregateYear(dir.path(), 2024, 25, true, cats);
    EXPECT_FALSE(t.error.has_value());
    EXPECT_TRUE(t.unnamedMonths.empty());
    EXPECT_EQ(t.year, 2024);
    // Five series: the two totals and the three categories.
    EXPECT_EQ(t.SeriesCount(), 5);
    EXPECT_EQ(t.Value(1, kSeriesExpense), 300 * kYen);  // 26 Dec 2023 .. 25 Jan 2024
    EXPECT_EQ(t.Value(2, 2), 400 * kYen);               // 26 Jan onwards belongs to February
    // May's period, 26 April..25 May, adds 1234.5 yen of the first category to 3000 of the second,
    // 4234.5 yen in all.
    EXPECT_EQ(t.Value(5, kSeriesExpense), 4234 * kYen + 5000);
    EXPECT_EQ(t.Value(5, 3), 3000 * kYen);  // only in April's file
    EXPECT_EQ(t.Value(5, kSeriesIncome), 250000 * kYen);
    EXPECT_EQ(t.Value(12, kSeriesExpense), 0);

    // Each item is "amount,label" text, with the amount in yen keeping only the fraction it needs.
    const std::vector<std::string> items = ChartItems(t, kSeriesExpense);
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0], "300," + Sj("1月"));
    EXPECT_EQ(items[4], "4234.5," + Sj("5月"));
    EXPECT_EQ(items[11], "0," + Sj("12月"));
}

TEST(AggregateYearTest, AYearWithoutDataIsAllZero) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}});
    // With no month files for the year there is still no error, and each month still gets a row of
    // four zeros: two totals and two categories.
    const MonthSeriesTable t = AggregateYear(dir.path(), 2019, 0, true, cats);
    EXPECT_FALSE(t.error.has_value());
    for (int m = 1; m <= 12; ++m) {
        ASSERT_EQ(t.months[m - 1].size(), 4u);
        for (Money v : t.months[m - 1]) EXPECT_EQ(v, 0);
    }
    // A largest value of 0 still gives the lowest step, 10,000.
    EXPECT_EQ(ChooseMaximum(t, kSeriesExpense), 10000);
}

}  // namespace
