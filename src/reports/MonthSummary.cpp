#include "reports/MonthSummary.h"

#include "core/AtomicFile.h"
#include "core/MonthFile.h"
#include "reports/EntryScan.h"
#include "reports/ReportMath.h"

namespace {

void AddChecked(Money& sum, Money value, bool& overflow) {
    if (!CheckedAdd(sum, value)) {
        overflow = true;
        sum = value < 0 ? INT64_MIN : INT64_MAX;
    }
}

std::string DateJa(Date d) {
    return std::to_string(Year(d)) + "年" + std::to_string(Month(d)) + "月" + std::to_string(Day(d)) + "日";
}

}  // namespace

namespace {

// The summary from the category sums: expenses in list order, then bubble-sorted ascending.
MonthSummary FromSums(const CategorySums& sums, const AccountingPeriod& period, const CategoryList& categories) {
    MonthSummary out;
    out.period = period;
    out.overflow = sums.overflow();
    for (int p = 0; p < categories.Count(); ++p) {
        const Money sum = sums.SumAt(p);
        if (categories.IsIncome(p)) {
            AddChecked(out.income, sum, out.overflow);
        } else {
            out.expenses.push_back({categories.Name(p), RoundToCents(sum)});
        }
    }
    // A plain bubble sort: equal amounts keep list order, which decides the table and colour order.
    auto& list = out.expenses;
    const size_t n = list.size();
    for (size_t pass = 0; pass < n; ++pass) {
        for (size_t i = 0; i + 1 < n; ++i) {
            if (list[i].amount > list[i + 1].amount) std::swap(list[i], list[i + 1]);
        }
    }
    return out;
}

}  // namespace

MonthSummary SummarizeLines(const std::vector<std::string>& lines, const AccountingPeriod& period,
                            const CategoryList& categories) {
    const int first = YmdNumber(period.firstDay);
    const int last = YmdNumber(period.lastDay);
    auto inPeriod = [&](std::int32_t date) { return date >= first && date <= last; };
    CategorySums sums(categories);
    for (const std::string& line : lines) SumEntries(line, sums, inPeriod);
    return FromSums(sums, period, categories);
}

MonthSummary CalculateSummary(const std::filesystem::path& dataDir, Date reference, int closingDay,
                              bool sime15before, const CategoryList& categories) {
    const AccountingPeriod period = PeriodOf(reference, closingDay, sime15before);
    const int first = YmdNumber(period.firstDay);
    const int last = YmdNumber(period.lastDay);
    auto inPeriod = [&](std::int32_t date) { return date >= first && date <= last; };
    CategorySums sums(categories);
    MaybeError error;

    // The first day's month file, and the last day's when the period reaches into another month.
    std::vector<std::filesystem::path> files = {MonthFilePath(dataDir, period.firstDay)};
    if (Month(period.lastDay) != Month(period.firstDay)) files.push_back(MonthFilePath(dataDir, period.lastDay));
    for (const auto& file : files) {
        const ReadResult r = ReadWholeFile(file);
        if (r.status == ReadStatus::Failed && !error) error = r.error;
        if (r.status == ReadStatus::Ok) SumEntries(r.bytes, sums, inPeriod);
    }

    MonthSummary out = FromSums(sums, period, categories);
    out.error = error;
    return out;
}

Money ExpenseTotal(const MonthSummary& summary, bool* overflow) {
    Money total = 0;
    bool over = false;
    for (const ExpenseItem& e : summary.expenses) AddChecked(total, e.amount, over);
    if (overflow) *overflow = over;
    return total;
}

std::vector<ExpenseItem> TableRows(const MonthSummary& summary) {
    return {summary.expenses.rbegin(), summary.expenses.rend()};
}

std::string ShareText(Money amount, Money total) {
    if (total <= 0) return {};
    const std::int64_t tenths = RoundHalfAway(static_cast<__int128>(amount) * 1000, total);
    const bool negative = tenths < 0;
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    std::string s = (negative ? "-" : "") + std::to_string(m / 10) + "." + std::to_string(m % 10) + "%";
    return s;
}

std::string AmountCellText(Money amount, Money total) {
    if (total <= 0) return {};
    return "\xC2\xA5" + FormatGrouped0(amount);
}

std::string ValueLabelText(Money value) {
    const std::string digits = FormatGrouped2(value);
    const bool shownNegative = value < 0 && digits.find_first_not_of("0.,") != std::string::npos;
    return std::string("\xC2\xA5") + (shownNegative ? "-" : "") + digits;
}

std::string SummaryTitleText(const AccountingPeriod& period) {
    return "1ヶ月の支出グラフ   " + DateJa(period.firstDay) + "～" + DateJa(period.lastDay);
}
