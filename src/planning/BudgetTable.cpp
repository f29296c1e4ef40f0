#include "planning/BudgetTable.h"

#include <chrono>

#include "reports/MonthSummary.h"

BudgetTable MakeBudgetTable(const std::filesystem::path& dataDir, Date reference, int closingDay,
                            bool sime15before, const CategoryList& categories, const BudgetBook& budgets,
                            Date today) {
    const MonthSummary summary = CalculateSummary(dataDir, reference, closingDay, sime15before, categories);
    BudgetTable out;
    out.period = summary.period;
    out.overflow = summary.overflow;
    out.error = summary.error;
    for (int p = 0; p < categories.Count(); ++p) {
        if (categories.IsIncome(p)) continue;
        BudgetRow row;
        row.position = p;
        row.category = categories.Name(p);
        // The summary holds each expense category once per listing; equal names carry equal sums.
        for (const ExpenseItem& e : summary.expenses) {
            if (e.name == row.category) {
                row.used = e.amount;
                break;
            }
        }
        out.rows.push_back(std::move(row));
    }
    ApplyBudgets(out, budgets);
    if (out.period.firstDay <= today && today <= out.period.lastDay) {
        using std::chrono::sys_days;
        out.daysLeft = static_cast<int>((sys_days{out.period.lastDay} - sys_days{today}).count()) + 1;
    }
    return out;
}

void ApplyBudgets(BudgetTable& table, const BudgetBook& budgets) {
    for (BudgetRow& r : table.rows) r.budget = budgets.Find(r.category);
}

std::optional<Money> Remaining(const BudgetRow& row) {
    if (!row.budget) return std::nullopt;
    Money left = *row.budget;
    if (!CheckedAdd(left, -row.used)) return std::nullopt;
    return left;
}

BudgetTotal TotalOf(const BudgetTable& table) {
    BudgetTotal t;
    bool any = false;
    for (const BudgetRow& r : table.rows) any = any || r.budget.has_value();
    Money budget = 0;
    for (const BudgetRow& r : table.rows) {
        if (any && !r.budget) continue;
        if (!CheckedAdd(t.used, r.used)) t.overflow = true;
        if (r.budget && !CheckedAdd(budget, *r.budget)) t.overflow = true;
    }
    t.overflow = t.overflow || table.overflow;
    if (!any || t.overflow) return t;
    t.budget = budget;
    Money left = budget;
    if (CheckedAdd(left, -t.used)) t.remaining = left;
    return t;
}

std::optional<Money> PerDayAmount(const BudgetTable& table) {
    if (table.daysLeft <= 0) return std::nullopt;
    const BudgetTotal t = TotalOf(table);
    if (!t.remaining) return std::nullopt;
    if (*t.remaining <= 0) return Money{0};
    return *t.remaining / table.daysLeft;
}

std::optional<int> UsedPercent(Money used, std::optional<Money> budget) {
    if (!budget || *budget <= 0) return std::nullopt;
    if (used <= 0) return 0;
    const __int128 percent = static_cast<__int128>(used) * 100 / *budget;
    return percent > 100000 ? 100000 : static_cast<int>(percent);
}
