#include "reports/MonthSummary.h"

#include <unordered_map>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"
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

MonthSummary SummarizeLines(const std::vector<std::string>& lines, const AccountingPeriod& period,
                            const CategoryList& categories) {
    MonthSummary out;
    out.period = period;
    const int first = YmdNumber(period.firstDay);
    const int last = YmdNumber(period.lastDay);

    // One pass over the lines: the sum of every category name seen in the period.
    std::unordered_map<std::string, Money> sums;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = SplitCommaText(line);
        std::int32_t date = 0;
        if (fields.size() < 2 || !IsWholeNumber(fields[0], &date)) continue;
        if (date < first || date > last) continue;
        const Money amount = fields.size() > 3 ? AmountValue(fields[3]) : 0;
        AddChecked(sums[fields[1]], amount, out.overflow);
    }

    for (int p = 0; p < categories.Count(); ++p) {
        const auto it = sums.find(categories.Name(p));
        const Money sum = it == sums.end() ? 0 : it->second;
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

MonthSummary CalculateSummary(const std::filesystem::path& dataDir, Date reference, int closingDay,
                              bool sime15before, const CategoryList& categories) {
    const AccountingPeriod period = PeriodOf(reference, closingDay, sime15before);
    std::vector<std::string> lines;
    MaybeError error;

    ReadResult firstFile = ReadWholeFile(MonthFilePath(dataDir, period.firstDay));
    if (firstFile.status == ReadStatus::Failed) error = firstFile.error;
    if (firstFile.status == ReadStatus::Ok) lines = SplitLines(firstFile.bytes);

    if (Month(period.lastDay) != Month(period.firstDay)) {
        ReadResult lastFile = ReadWholeFile(MonthFilePath(dataDir, period.lastDay));
        if (lastFile.status == ReadStatus::Failed && !error) error = lastFile.error;
        if (lastFile.status == ReadStatus::Ok) {
            for (std::string& line : SplitLines(lastFile.bytes)) lines.push_back(std::move(line));
        }
    }

    MonthSummary out = SummarizeLines(lines, period, categories);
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
