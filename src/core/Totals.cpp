/*
 * Sums entry amounts by category kind into a balance and formats it: PeriodTotal reads the stored
 * lines of a date range through ForEachPeriodLine, PageTotal the rows of a page; both share
 * Accumulate, and the text functions print the result, or "---" after an overflow.
 */
#include "core/Totals.h"

#include "core/PeriodLines.h"

namespace {

// Adds or subtracts one amount by its category; false on overflow.
bool Accumulate(Money& total, CategoryKind kind, std::string_view amount, bool expenseOnly) {
    // A category of kind None adds nothing; an income is skipped when expenseOnly, and every kind
    // other than None and Income is subtracted.
    if (kind == CategoryKind::None) return true;
    const Money v = AmountValue(amount);
    if (kind == CategoryKind::Income) return expenseOnly || CheckedAdd(total, v);
    return CheckedSubtract(total, v);
}

std::string Label(const char* prefix, const TotalResult& t) {
    if (t.overflow) return std::string(prefix) + "---";
    return std::string(prefix) + FormatTotal(t.total);
}

}  // namespace

TotalResult PeriodTotal(const std::filesystem::path& dataDir, Date first, Date last,
                        const CategoryKinds& kinds, bool expenseOnly) {
    TotalResult res;
    res.error = ForEachPeriodLine(dataDir, AccountingPeriod{first, last, first}, PeriodDates::InPeriod,
                                  [&](std::string_view, const std::vector<std::string>& f) {
                                      // Field 1 is the category and field 3 the amount; a line of
                                      // 2 or 3 fields passes an empty amount, and once a sum has
                                      // overflowed later lines are ignored.
                                      if (res.overflow || f.size() < 2) return;
                                      const std::string_view amount =
                                          f.size() > 3 ? std::string_view(f[3]) : std::string_view();
                                      if (!Accumulate(res.total, kinds.KindOf(f[1]), amount, expenseOnly))
                                          res.overflow = true;
                                  });
    return res;
}

TotalResult PageTotal(const DayPage& page, const CategoryKinds& kinds, bool expenseOnly) {
    TotalResult res;
    for (const auto& row : page.Rows()) {
        if (!Accumulate(res.total, kinds.KindOf(row[DayPage::kCategory]), row[DayPage::kAmount],
                        expenseOnly)) {
            // Rows after an overflow are not read.
            res.overflow = true;
            return res;
        }
    }
    return res;
}

std::string DayTotalText(const TotalResult& t, bool expenseOnly) {
    return Label(expenseOnly ? "今日の支出 " : "今日の収支 ", t);
}

std::string MonthTotalText(const TotalResult& t, bool expenseOnly) {
    return Label(expenseOnly ? "今月の総支出 " : "今月の収支 ", t);
}
