/*
 * Builds one accounting month's budget table: spending for each category that is not income, the
 * budgets and carried amounts taken from a BudgetBook, and the days left when today falls in that
 * month. Carry-over needs earlier spending. SumEarlierMonths fills earlierMonths and each row's
 * usedBefore in parallel, and ApplyBudgets adds up budget minus spending over them. TotalOf,
 * Remaining and PerDayAmount return nullopt, or set an overflow flag, whenever a sum cannot be
 * held.
 */
#include "planning/BudgetTable.h"

#include "core/MonthFileTexts.h"
#include "reports/MonthByMonth.h"

#include <algorithm>
#include <chrono>

// The key is yyyymm of the period's naming date, e.g. a naming date in May 2024 gives 202405.
int AccountingMonthKey(Date date, int closingDay, bool sime15before) {
    const Date naming = PeriodOf(date, closingDay, sime15before).namingDate;
    return Year(naming) * 100 + static_cast<int>(Month(naming));
}

namespace {

// Each row's spending in the accounting months from the one named fromKey up to the table's own, each month
// file read once.
void SumEarlierMonths(BudgetTable& table, SpendingCache& spending, MonthFileTexts& texts,
                      const std::filesystem::path& dataDir, int fromKey, int closingDay, bool sime15before,
                      const CategoryList& categories) {
    bool found = false;
    AccountingPeriod p =
        PeriodNamedBy(fromKey / 100, static_cast<unsigned>(fromKey % 100), closingDay, sime15before, found);
    std::vector<std::optional<Money>> sums;
    // Stops before the table's own period, whose spending is kept in used, not in usedBefore.
    while (p.firstDay < table.period.firstDay) {
        if (MaybeError error = spending.Sums(texts, dataDir, p, categories, sums)) {
            table.error = std::move(error);
            return;
        }
        table.earlierMonths.push_back(Year(p.namingDate) * 100 + static_cast<int>(Month(p.namingDate)));
        // sums is indexed by category position, which is why each row keeps its position.
        for (BudgetRow& row : table.rows) row.usedBefore.push_back(sums[row.position]);
        // The next period starts the day after this one's last day.
        p = PeriodOf(AddDays(p.lastDay, 1), closingDay, sime15before);
    }
}

}  // namespace

BudgetTable MakeBudgetTable(const std::filesystem::path& dataDir, Date reference, int closingDay,
                            bool sime15before, const CategoryList& categories, const BudgetBook& budgets,
                            Date today, SpendingCache* kept) {
    BudgetTable out;
    out.period = PeriodOf(reference, closingDay, sime15before);
    SpendingCache once;
    // A cache passed by the caller is reused across calls; otherwise a local one is used and
    // dropped on return.
    SpendingCache& spending = kept ? *kept : once;
    MonthFileTexts texts;
    std::vector<std::optional<Money>> sums;
    out.error = spending.Sums(texts, dataDir, out.period, categories, sums);
    for (int p = 0; p < categories.Count(); ++p) {
        if (categories.IsIncome(p)) continue;
        BudgetRow row;
        row.position = p;
        row.category = categories.Name(p);
        if (!out.error) {
            // A missing sum means the spending overflowed; used is then left at 0 and the flag
            // records why.
            row.usedOverflow = !sums[p];
            row.used = sums[p].value_or(0);
            out.overflow = out.overflow || row.usedOverflow;
        }
        out.rows.push_back(std::move(row));
    }
    if (out.error) return out;

    // Today's month too, so that a carry switched on now can be counted in a later month without reading.
    int fromKey = AccountingMonthKey(today, closingDay, sime15before);
    for (const BudgetRow& row : out.rows)
        if (const auto from = budgets.CarryFrom(row.category)) fromKey = std::min(fromKey, *from);
    // Earlier months are read only when fromKey lies before the shown month: a reference in 202405
    // with a carry from 202402 reads 202402, 202403 and 202404.
    if (fromKey < AccountingMonthKey(reference, closingDay, sime15before))
        SumEarlierMonths(out, spending, texts, dataDir, fromKey, closingDay, sime15before, categories);
    if (out.error) return out;

    ApplyBudgets(out, budgets);
    if (out.period.firstDay <= today && today <= out.period.lastDay) {
        using std::chrono::sys_days;
        // Counts both today and the last day, so today on the last day gives 1.
        out.daysLeft = static_cast<int>((sys_days{out.period.lastDay} - sys_days{today}).count()) + 1;
    }
    return out;
}

void ApplyBudgets(BudgetTable& table, const BudgetBook& budgets) {
    const int shownKey =
        Year(table.period.namingDate) * 100 + static_cast<int>(Month(table.period.namingDate));
    for (BudgetRow& r : table.rows) {
        r.budget = budgets.Find(r.category);
        r.carried.reset();
        r.carryOverflow = false;
        const std::optional<int> from = budgets.CarryFrom(r.category);
        // A carry that starts after the shown month adds nothing yet.
        if (!r.budget || !from || *from > shownKey) continue;
        Money carry = 0;
        for (std::size_t i = 0; i < table.earlierMonths.size() && i < r.usedBefore.size(); ++i) {
            // The start month itself passes on its leftover. Example: budget 30000 from 202403,
            // shown 202405, spent 25000 then 32000, gives 5000 + (-2000) = 3000 carried.
            if (table.earlierMonths[i] < *from) continue;
            if (!r.usedBefore[i] || !CheckedAdd(carry, *r.budget) ||
                !CheckedSubtract(carry, *r.usedBefore[i])) {
                r.carryOverflow = true;
                break;
            }
        }
        if (!r.carryOverflow) r.carried = carry;
    }
}

std::optional<Money> MonthBudget(const BudgetRow& row) {
    if (!row.budget || row.carryOverflow) return std::nullopt;
    Money budget = *row.budget;
    if (row.carried && !CheckedAdd(budget, *row.carried)) return std::nullopt;
    return budget;
}

std::optional<Money> Remaining(const BudgetRow& row) {
    std::optional<Money> left = MonthBudget(row);
    if (!left || row.usedOverflow || !CheckedSubtract(*left, row.used)) return std::nullopt;
    return left;
}

BudgetTotal TotalOf(const BudgetTable& table) {
    BudgetTotal t;
    bool any = false, all = true;
    for (const BudgetRow& r : table.rows) {
        any = any || r.budget.has_value();
        all = all && r.budget.has_value();
    }
    // partial when some rows have a budget and others do not.
    t.partial = any && !all;
    Money spending = 0;
    bool spendingOverflow = false;
    for (const BudgetRow& r : table.rows)
        if (r.usedOverflow || !CheckedAdd(spending, r.used)) spendingOverflow = true;
    if (!spendingOverflow) t.spending = spending;
    Money budget = 0;
    for (const BudgetRow& r : table.rows) {
        // When any budget exists, used counts only budgeted rows, while spending above counts all
        // rows.
        if (any && !r.budget) continue;
        if (r.usedOverflow || !CheckedAdd(t.used, r.used)) t.overflow = true;
        if (!r.budget) continue;
        const std::optional<Money> month = MonthBudget(r);
        if (!month || !CheckedAdd(budget, *month)) t.overflow = true;
    }
    // With no budgets at all, only spending is reported.
    if (!any || t.overflow) return t;
    t.budget = budget;
    Money left = budget;
    // remaining may be negative when more was used than budgeted.
    if (CheckedAdd(left, -t.used)) t.remaining = left;
    return t;
}

std::optional<Money> PerDayAmount(const BudgetTable& table) {
    if (table.daysLeft <= 0) return std::nullopt;
    const BudgetTotal t = TotalOf(table);
    if (!t.remaining) return std::nullopt;
    // Overspending gives 0 per day rather than a negative amount.
    if (*t.remaining <= 0) return Money{0};
    // The division truncates: a remaining 10000 over 3 days gives 3333.
    return *t.remaining / table.daysLeft;
}

std::optional<int> UsedPercent(Money used, std::optional<Money> budget) {
    if (!budget || *budget <= 0) return std::nullopt;
    if (used <= 0) return 0;
    // Multiplying by 100 in 128 bits cannot overflow. Used 15000 against 10000 gives 150; the
    // result is capped at 100000.
    const __int128 percent = static_cast<__int128>(used) * 100 / *budget;
    return percent > 100000 ? 100000 : static_cast<int>(percent);
}
