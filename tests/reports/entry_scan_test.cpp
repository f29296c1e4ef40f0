/*
 * Checks that the year aggregation counts exactly the entry lines the period loader hands out. It
 * also checks that a month file which cannot be read stops both the month summary and the year
 * aggregation. Both tests write their month files into a temporary folder before any report code
 * runs.
 */
#include <gtest/gtest.h>

#include <random>

#include "ReportTestData.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"
#include "reports/MonthByMonth.h"
#include "reports/MonthSummary.h"

namespace {

// The sums read the files directly; they must count exactly the lines the period loader delivers.
TEST(EntryScanTest, YearSumsMatchThePeriodLoader) {
    TempDir dir;
    // The first name is listed twice and the second is income. "Other" in names below is in no
    // list, so duplicates, income and unknown names all pass through the sums.
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}, {"交通費"}, {"食費"}});
    // A fixed seed writes the same ledger on every run.
    std::mt19937 rng(5);
    const char* const names[] = {"食費", "給料", "交通費", "Other"};
    for (int y = 2023; y <= 2025; ++y) {
        for (int m = 1; m <= 12; ++m) {
            std::vector<std::string> lines;
            for (int e = 0; e < 60; ++e) {
                char ymd[16];
                // Days run up to 31 even in shorter months, so some dates do not exist in their
                // month.
                std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", y, m, 1 + static_cast<int>(rng() % 31));
                std::string date = ymd;
                if (e % 17 == 0) date = "x" + date;  // not a whole number
                lines.push_back(
                    EntryLine(date, names[rng() % 4], std::to_string(rng() % 5000) + (e % 5 ? "" : ".25")));
            }
            // The empty line has fewer than two fields, so the reference below skips it.
            lines.push_back("");
            char ym[8];
            std::snprintf(ym, sizeof ym, "%04d%02d", y, m);
            WriteMonthFile(dir.path(), ym, lines);
        }
    }
    // Closing day 0 means calendar months. The others cut each month at that day, and 28 reaches
    // the end of February.
    for (int closingDay : {0, 1, 10, 15, 25, 28}) {
        const MonthSeriesTable t = AggregateYear(dir.path(), 2024, closingDay, true, cats);
        for (unsigned m = 1; m <= 12; ++m) {
            bool found = false;
            // The reference uses the period that carries month m's name, the one AggregateYear is
            // expected to store at month m.
            const AccountingPeriod p = PeriodNamedBy(2024, m, closingDay, true, found);
            std::vector<std::string> loaded;
            ASSERT_FALSE(LoadPeriodLines(dir.path(), p, closingDay, loaded).has_value());
            // Reference: every delivered line split by the comma-text rule.
            std::vector<Money> sums(cats.Count(), 0);
            for (const std::string& line : loaded) {
                const auto f = SplitCommaText(line);
                // Lines with fewer than two fields, or whose date is not a whole number, count for
                // nothing; a missing amount field adds 0.
                if (f.size() < 2 || !IsWholeNumber(f[0])) continue;
                for (int c = 0; c < cats.Count(); ++c)
                    if (f[1] == cats.Name(c)) sums[c] += f.size() > 3 ? AmountValue(f[3]) : 0;
            }
            for (int c = 0; c < cats.Count(); ++c) {
                // Category c's series sits at kSeriesFirstCategory + c.
                EXPECT_EQ(t.Value(static_cast<int>(m), kSeriesFirstCategory + c), sums[c])
                    << "closing day " << closingDay << " month " << m << " category " << c;
            }
        }
    }
}

// The summary and the year sums stop at a month file that cannot be read: the error names it, nothing is
// summed.
TEST(EntryScanTest, AnUnreadableMonthFileStopsTheSummaryAndTheYear) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}});
    WriteMonthFile(dir.path(), "202404",
                   {EntryLine("20240427", "食費", "100"), EntryLine("20240428", "給料", "900")});
    // A folder named like a month file cannot be read as one.
    std::filesystem::create_directories(dir.path() / "202405.csv");
    const std::string unreadable = (dir.path() / "202405.csv").string();

    // Closing day 25 puts 20 May in 26 April..25 May, which needs both the April file and the May
    // file, and the May one fails.
    const MonthSummary s = CalculateSummary(dir.path(), MakeDate(2024, 5, 20), 25, true, cats);
    ASSERT_TRUE(s.error.has_value());
    EXPECT_EQ(s.error->path, unreadable);
    // The April lines, though readable, are not counted either.
    EXPECT_EQ(s.income, 0);
    EXPECT_EQ(ExpenseTotal(s), 0);

    const MonthSeriesTable t = AggregateYear(dir.path(), 2024, 25, true, cats);
    ASSERT_TRUE(t.error.has_value());
    EXPECT_EQ(t.error->path, unreadable);
    // The year table likewise holds nothing for May's first category.
    EXPECT_EQ(t.Value(5, kSeriesFirstCategory), 0);
}

}  // namespace
