/*
 * Builds the month-by-month graph data. For each of the twelve calendar months of a year it finds
 * the accounting period named after that month, feeds that period's lines through CategorySums,
 * and turns the sums into one table row: expense total, income total, then the per-category
 * values. AggregateYear drives the reads and stops at the first read error. ChooseMaximum and
 * ChartItems then turn one series column of the finished table into an axis maximum and
 * "value,label" lines in the form TezGraph::Items takes.
 */
#include "reports/MonthByMonth.h"

#include <algorithm>

#include "core/CommaText.h"
#include "core/PeriodLines.h"
#include "reports/EntryScan.h"
#include "reports/ReportMath.h"

namespace {

const char kMonthSj[] = "\x8c\x8e";  // 月

}  // namespace

Money MonthSeriesTable::Value(int month, int series) const {
    // Out-of-range months and series read as 0, so callers can ask for series a row does not have;
    // for instance, every row left empty after a read error gives 0.
    if (month < 1 || month > 12) return 0;
    const auto& row = months[month - 1];
    if (series < 0 || series >= static_cast<int>(row.size())) return 0;
    return row[series];
}

AccountingPeriod PeriodNamedBy(int year, unsigned month, int closingDay, bool sime15before, bool& found) {
    const Date first = MakeDate(year, month, 1);
    // Tries day 1 of the month itself first, then one month later, then one month earlier; the
    // third try returns whatever it found, and found tells whether it matched.
    for (int step : {0, 1, -1}) {
        const AccountingPeriod p = PeriodOf(AddMonthsClamped(first, step), closingDay, sime15before);
        if (Month(p.namingDate) == month) {
            found = true;
            return p;
        }
        if (step == -1) {
            found = false;
            return p;
        }
    }
    found = false;
    return {};
}

namespace {

// One month's row: the series totals first, then the category sums rounded to cents.
std::vector<Money> RowFromSums(const CategorySums& sums, const CategoryList& categories, bool& overflow) {
    // The overflow flag is only ever raised here, never cleared, so it gathers overflow across all
    // rows that share it.
    if (sums.overflow()) overflow = true;
    // Slots 0 and 1 start at 0 for the two totals; category p then lands at index 2 + p.
    std::vector<Money> row(kSeriesFirstCategory, 0);
    for (int p = 0; p < categories.Count(); ++p) {
        const Money sum = RoundToCents(sums.SumAt(p));
        row.push_back(sum);
        // The totals add the already rounded category values, so each total equals the sum of the
        // cells shown in its row.
        AddToSum(row[categories.IsIncome(p) ? kSeriesIncome : kSeriesExpense], sum, overflow);
    }
    return row;
}

}  // namespace

std::vector<Money> MonthRow(const std::vector<std::string>& periodLines, const CategoryList& categories,
                            bool& overflow) {
    CategorySums sums(categories);
    std::vector<std::string> fields;
    for (const std::string& line : periodLines) {
        SplitCommaText(line, fields);
        sums.AddLine(fields);
    }
    return RowFromSums(sums, categories, overflow);
}

MonthSeriesTable AggregateYear(const std::filesystem::path& dataDir, int year, int closingDay,
                               bool sime15before, const CategoryList& categories) {
    MonthSeriesTable table;
    table.year = year;
    for (unsigned m = 1; m <= 12; ++m) {
        bool found = false;
        const AccountingPeriod period = PeriodNamedBy(year, m, closingDay, sime15before, found);
        // The month is still summed, over the last period PeriodNamedBy tried.
        if (!found) table.unnamedMonths.push_back(static_cast<int>(m));

        // The lines the period loader delivers, in any order (sums do not depend on it).
        CategorySums sums(categories);
        table.error = ForEachPeriodLine(
            dataDir, period, LoaderDates(closingDay),
            [&](std::string_view, const std::vector<std::string>& fields) { sums.AddLine(fields); });
        // The rows of this month and every later month stay empty, so Value gives 0 for them.
        if (table.error) return table;
        table.months[m - 1] = RowFromSums(sums, categories, table.overflow);
    }
    return table;
}

std::int64_t AxisMaximumFor(std::int64_t largest) {
    // Examples: 0 and 9999 give 10000, 10000 gives 50000, and 4999999 gives 5000000.
    for (std::int64_t step : {10000, 50000, 100000, 500000, 1000000, 5000000}) {
        if (largest < step) return step;
    }
    // largest * 1.2 / 10000, truncated, in integers so that 6,000,000 gives exactly 720.
    return (static_cast<std::int64_t>(static_cast<__int128>(largest) * 12 / 100000) + 1) * 10000;
}

std::int64_t ChooseMaximum(const MonthSeriesTable& table, int series) {
    std::int64_t largest = 0;
    // Because largest starts at 0, a year of only negative values still gets the smallest maximum,
    // 10000.
    for (int m = 1; m <= 12; ++m) largest = std::max(largest, WholePart(table.Value(m, series)));
    return AxisMaximumFor(largest);
}

std::vector<std::string> ChartItems(const MonthSeriesTable& table, int series) {
    std::vector<std::string> items;
    for (int m = 1; m <= 12; ++m) {
        // The value is the plain two-decimal text, followed by the month number and the month
        // suffix.
        items.push_back(FormatPlain2(table.Value(m, series)) + "," + std::to_string(m) + kMonthSj);
    }
    return items;
}
