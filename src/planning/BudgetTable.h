#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/Dates.h"
#include "core/FileError.h"
#include "planning/BudgetBook.h"
#include "planning/SpendingCache.h"

// One expense category of the budget table: what it may spend a month and what it spent this period.
struct BudgetRow {
    int position = 0;  // in the category list
    std::string category;
    std::optional<Money> budget;  // the standing budget
    Money used = 0;               // the period's sum as the month summary counts it
    bool usedOverflow = false;    // that sum left the 64-bit range; used is then no figure to show
    // When the budget carries over: what the month before left (negative: what it overspent), which this
    // month may spend besides the standing budget. nullopt when nothing carries into this month.
    std::optional<Money> carried;
    bool carryOverflow = false;  // what carries left the 64-bit range; the month's budget is then unknown
    // Spending in each of the table's earlierMonths; nullopt where the sum left the 64-bit range.
    std::vector<std::optional<Money>> usedBefore;
};

// The budgets of one accounting month against its spending, expense categories in list order.
//
// A budget that carries over gives a month the standing budget plus what the month before left of its own
// (so what is left, or owed, builds up from month to month), counted from the month it was switched on in,
// which carries nothing in. A month with no entries leaves its whole budget. The standing budget as it
// stands now applies to every month counted.
struct BudgetTable {
    AccountingPeriod period{};
    std::vector<BudgetRow> rows;
    // The accounting months before this one that carrying over counts from, oldest first, as yyyymm of the
    // month's name: from the earliest month a carry in the book starts in, or the month today lies in.
    std::vector<int> earlierMonths;
    int daysLeft = 0;       // today to the last day, both counted; 0 unless today lies in the period
    bool overflow = false;  // an expense category's sum left the 64-bit range
    MaybeError error;       // a month file of the period (or of an earlier month) could not be read
};

// The accounting month containing date as the budget file names it: yyyymm of the date naming the month.
int AccountingMonthKey(Date date, int closingDay, bool sime15before);

// Sums the accounting month containing reference with the month summary's own reading, and the months
// before it that carrying over looks back on, then sets budgets. With kept, months whose files have not
// changed since an earlier table are not read again.
BudgetTable MakeBudgetTable(const std::filesystem::path& dataDir, Date reference, int closingDay,
                            bool sime15before, const CategoryList& categories, const BudgetBook& budgets,
                            Date today, SpendingCache* kept = nullptr);
// Sets each row's budget and carry from the book again (after an edit in the window). A carry switched on in
// a month before the table's earlierMonths counts from the first of them.
void ApplyBudgets(BudgetTable& table, const BudgetBook& budgets);

// What the month may spend: the standing budget plus what carried in; nullopt without a budget or on
// overflow.
std::optional<Money> MonthBudget(const BudgetRow& row);
// The month's budget less what was spent; nullopt without a budget or on overflow.
std::optional<Money> Remaining(const BudgetRow& row);

// The total row: the budgeted categories only (their month budgets, carries included), so that its three
// figures agree with each other. With no budget at all it holds the spending of every category and no budget.
struct BudgetTotal {
    std::optional<Money> budget;
    Money used = 0;
    std::optional<Money> remaining;
    bool overflow = false;  // the figures above are too large to add up
    // Some categories have a budget and some not: the figures above add up only those that have one.
    bool partial = false;
    // The month's spending on every expense category; nullopt when it is too large to add up.
    std::optional<Money> spending;
};
BudgetTotal TotalOf(const BudgetTable& table);

// What may still be spent per day: the total remaining spread over the days left, never below zero;
// nullopt outside the current period or without a budget.
std::optional<Money> PerDayAmount(const BudgetTable& table);

// Share of the budget used in whole percent (rounded down, at least 0); nullopt without a positive budget.
std::optional<int> UsedPercent(Money used, std::optional<Money> budget);
