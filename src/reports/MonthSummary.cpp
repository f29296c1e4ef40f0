/*
 * Produces the one-month expense summary. Lines of an accounting period pass through CategorySums,
 * and FromSums splits the sums into an income total and a per-category expense list sorted
 * ascending. SummarizeLines works on lines already in hand and filters them by date itself, while
 * CalculateSummary lets the period loader read the month files. The remaining functions format a
 * finished MonthSummary for the table, the labels and the title.
 */
#include "reports/MonthSummary.h"

#include <algorithm>

#include "core/CommaText.h"
#include "core/PeriodLines.h"
#include "reports/EntryScan.h"
#include "reports/ReportMath.h"

namespace {

// Plain decimal numbers with the year, month and day characters, without leading zeros.
std::string DateJa(Date d) {
    return std::to_string(Year(d)) + "年" + std::to_string(Month(d)) + "月" + std::to_string(Day(d)) + "日";
}

// The summary from the category sums: expenses in list order, then sorted ascending.
MonthSummary FromSums(const CategorySums& sums, const AccountingPeriod& period,
                      const CategoryList& categories) {
    MonthSummary out;
    out.period = period;
    out.overflow = sums.overflow();
    for (int p = 0; p < categories.Count(); ++p) {
        const Money sum = sums.SumAt(p);
        // Income sums are added unrounded, while each expense is rounded to cents before it is
        // stored.
        if (categories.IsIncome(p)) {
            AddToSum(out.income, sum, out.overflow);
        } else {
            out.expenses.push_back({categories.Name(p), RoundToCents(sum)});
        }
    }
    // Equal amounts keep list order, which decides the table and colour order.
    std::stable_sort(out.expenses.begin(), out.expenses.end(),
                     [](const ExpenseItem& a, const ExpenseItem& b) { return a.amount < b.amount; });
    return out;
}

}  // namespace

MonthSummary SummarizeLines(const std::vector<std::string>& lines, const AccountingPeriod& period,
                            const CategoryList& categories) {
    CategorySums sums(categories);
    std::vector<std::string> fields;
    for (const std::string& line : lines) {
        SplitCommaText(line, fields);
        // Empty split results are skipped, and only lines whose first field falls in the period
        // reach the sums.
        if (!fields.empty() && IsDatedInPeriod(fields[0], period)) sums.AddLine(fields);
    }
    return FromSums(sums, period, categories);
}

MonthSummary CalculateSummary(const std::filesystem::path& dataDir, Date reference, int closingDay,
                              bool sime15before, const CategoryList& categories) {
    const AccountingPeriod period = PeriodOf(reference, closingDay, sime15before);
    CategorySums sums(categories);
    const MaybeError error = ForEachPeriodLine(
        dataDir, period, PeriodDates::InPeriod,
        [&](std::string_view, const std::vector<std::string>& fields) { sums.AddLine(fields); });
    // The summary is built even when the read failed; the error is stored next to it for the
    // caller to check.
    MonthSummary out = FromSums(sums, period, categories);
    out.error = error;
    return out;
}

Money ExpenseTotal(const MonthSummary& summary, bool* overflow) {
    Money total = 0;
    bool over = false;
    for (const ExpenseItem& e : summary.expenses) AddToSum(total, e.amount, over);
    // overflow is optional; when it is given it is always written, and it is false if the sum
    // stayed in range.
    if (overflow) *overflow = over;
    return total;
}

std::vector<ExpenseItem> TableRows(const MonthSummary& summary) {
    // Reversing the stable ascending order puts the largest amount first and, among ties, the
    // later list position first.
    return {summary.expenses.rbegin(), summary.expenses.rend()};
}

std::string ShareText(Money amount, Money total) {
    if (total <= 0) return {};
    // The result is in tenths of a percent: 2 of 3 gives 2000 / 3 = 666.67, rounded to 667 and
    // shown as "66.7%".
    const std::int64_t tenths = RoundHalfAway(static_cast<__int128>(amount) * 1000, total);
    const bool negative = tenths < 0;
    const std::uint64_t m =
        negative ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    std::string s = (negative ? "-" : "") + std::to_string(m / 10) + "." + std::to_string(m % 10) + "%";
    return s;
}

std::string AmountCellText(Money amount, Money total) {
    if (total <= 0) return {};
    return "\xC2\xA5" + FormatGrouped0(amount);
}

std::string ValueLabelText(Money value) {
    const std::string digits = FormatGrouped2(value);
    // A value whose text holds no digit other than 0 gets no minus sign, so a tiny negative amount
    // does not read as minus zero.
    const bool shownNegative = value < 0 && digits.find_first_not_of("0.,") != std::string::npos;
    return std::string("\xC2\xA5") + (shownNegative ? "-" : "") + digits;
}

std::string SummaryTitleText(const AccountingPeriod& period) {
    return "1ヶ月の支出グラフ   " + DateJa(period.firstDay) + "～" + DateJa(period.lastDay);
}
