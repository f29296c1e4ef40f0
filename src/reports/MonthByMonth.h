#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/FileError.h"

// Series of the month-by-month graph: 0 total expense, 1 total income, 2 + p the category at position p.
constexpr int kSeriesExpense = 0;
constexpr int kSeriesIncome = 1;
constexpr int kSeriesFirstCategory = 2;

// The twelve accounting months of one year, each a row of series values lined up with the series list.
// Every value is a sum rounded to two decimals.
struct MonthSeriesTable {
    int year = 0;
    std::array<std::vector<Money>, 12> months;  // months[m - 1][series]
    std::vector<int>
        unnamedMonths;      // months that no accounting period is named after (summed over the last tried)
    bool overflow = false;  // a sum left the 64-bit range
    MaybeError error;       // a month file could not be read; the months after it are not summed

    int SeriesCount() const { return months[0].empty() ? 0 : static_cast<int>(months[0].size()); }
    Money Value(int month, int series) const;  // 0 for a series that does not exist
};

// The accounting period that month (1..12) of year names: the period of day 1 of that month, else of the
// following month, else of the preceding one. found is false when none of the three is named by it; the
// last period tried is returned then.
AccountingPeriod PeriodNamedBy(int year, unsigned month, int closingDay, bool sime15before, bool& found);

// Sums the lines of a period per category position (exact name match, date field a whole number) and
// prepends the expense and income totals: one row of the table.
std::vector<Money> MonthRow(const std::vector<std::string>& periodLines, const CategoryList& categories,
                            bool& overflow);

// Reads and sums the twelve accounting months of year, each as the period loader takes it; stops at the
// first month file that cannot be read.
MonthSeriesTable AggregateYear(const std::filesystem::path& dataDir, int year, int closingDay,
                               bool sime15before, const CategoryList& categories);

// The value-axis maximum for the largest month value: the first of 10000, 50000, 100000, 500000, 1000000,
// 5000000 that lies strictly above it, else (Trunc(largest * 1.2 / 10000) + 1) * 10000.
std::int64_t AxisMaximumFor(std::int64_t largest);
// The maximum for a series: its largest whole-yen month value (at least 0) put through AxisMaximumFor.
std::int64_t ChooseMaximum(const MonthSeriesTable& table, int series);

// The chart lines of a series: "value,m月" for m = 1..12 (CP932).
std::vector<std::string> ChartItems(const MonthSeriesTable& table, int series);
