#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/Dates.h"
#include "core/FileError.h"

// One expense category of the summary; the amount is the category's sum rounded to two decimals.
struct ExpenseItem {
    std::string name;  // CP932
    Money amount = 0;
};

// The expenses of one accounting month by category, and its income total.
struct MonthSummary {
    std::vector<ExpenseItem> expenses;  // every expense category, ascending by amount; ties in list order
    Money income = 0;
    AccountingPeriod period{};  // the month that was summed
    bool overflow = false;      // a sum left the 64-bit range; the figures are then not meaningful
    MaybeError error;           // a month file of the period could not be read; all sums are then 0
};

// Sums lines of month files over period.firstDay..lastDay. A line counts when its date field is a whole
// number in that range; its category must equal a listed name byte for byte (letter case matters, unlike
// the day totals). A name listed twice sums its lines twice.
MonthSummary SummarizeLines(const std::vector<std::string>& lines, const AccountingPeriod& period,
                            const CategoryList& categories);

// The summary of the accounting month containing reference: reads its one or two month files (the
// period rule of core/PeriodLines.h).
MonthSummary CalculateSummary(const std::filesystem::path& dataDir, Date reference, int closingDay,
                              bool sime15before, const CategoryList& categories);

// Sum of the expense amounts; sets overflow when it leaves the 64-bit range (the sum is then saturated).
Money ExpenseTotal(const MonthSummary& summary, bool* overflow = nullptr);

// The expense list as the table shows it: largest first; among equal amounts the later category first.
std::vector<ExpenseItem> TableRows(const MonthSummary& summary);

// Share of total as "66.7%" (one decimal, half away from zero); empty unless total > 0.
std::string ShareText(Money amount, Money total);
// "¥" and the amount as "#,0"; empty unless total > 0 (UTF-8).
std::string AmountCellText(Money amount, Money total);
// "¥" and "#,0.##", the minus sign after the currency symbol: "¥-1,234.5" (UTF-8).
std::string ValueLabelText(Money value);
// "1ヶ月の支出グラフ   2024年4月26日～2024年5月25日" (UTF-8).
std::string SummaryTitleText(const AccountingPeriod& period);
