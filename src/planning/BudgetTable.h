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

// One expense category of the budget table: what it may spend a month and what it spent this period.
struct BudgetRow {
    int position = 0;  // in the category list
    std::string category;
    std::optional<Money> budget;
    Money used = 0;  // the period's sum as the month summary counts it
};

// The budgets of one accounting month against its spending, expense categories in list order.
struct BudgetTable {
    AccountingPeriod period{};
    std::vector<BudgetRow> rows;
    int daysLeft = 0;       // today to the last day, both counted; 0 unless today lies in the period
    bool overflow = false;  // a sum left the 64-bit range
    MaybeError error;       // a month file of the period could not be read
};

// Sums the accounting month containing reference with the month summary's own reading, then sets budgets.
BudgetTable MakeBudgetTable(const std::filesystem::path& dataDir, Date reference, int closingDay,
                            bool sime15before, const CategoryList& categories, const BudgetBook& budgets,
                            Date today);
// Sets each row's budget from the book again (after an edit in the window).
void ApplyBudgets(BudgetTable& table, const BudgetBook& budgets);

// The budget less what was spent; nullopt without a budget or on overflow.
std::optional<Money> Remaining(const BudgetRow& row);

// The total row: the budgeted categories only, so that its three figures agree with each other. With no
// budget at all it holds the spending of every category and no budget.
struct BudgetTotal {
    std::optional<Money> budget;
    Money used = 0;
    std::optional<Money> remaining;
    bool overflow = false;
};
BudgetTotal TotalOf(const BudgetTable& table);

// What may still be spent per day: the total remaining spread over the days left, never below zero;
// nullopt outside the current period or without a budget.
std::optional<Money> PerDayAmount(const BudgetTable& table);

// Share of the budget used in whole percent (rounded down, at least 0); nullopt without a positive budget.
std::optional<int> UsedPercent(Money used, std::optional<Money> budget);
