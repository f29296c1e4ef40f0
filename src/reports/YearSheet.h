#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "core/AccountingPeriod.h"
#include "core/Amount.h"
#include "core/Dates.h"
#include "core/FileError.h"

// The year at a glance: twelve accounting months by category, the year's totals and averages, and last
// year's totals beside this year's.
//
// Every month's figures are the month summary's: an expense category's cell is its sum rounded to two
// decimals, the expense row adds those cells, the income row adds the income categories' sums, and the
// balance is income less expense. A category listed twice has two rows with the same figures and counts
// twice in its total row, as in the summary.
//
// The monthly average is taken over the months that are over and hold at least one entry of any category:
// a month still running would pull the average down with a part month, and the months before the book was
// started (or a month left unkept) say nothing about what a month costs. A category with no entries in such
// a month counts it as 0. With no such month the average is empty. Last year's average follows the same
// rule over last year's months; the change of the averages is their difference.

constexpr int kYearMonths = 12;

// One figure; tooLarge when a sum left the 64-bit range (shown as "---", never as a wrapped figure).
struct YearFigure {
    Money value = 0;
    bool tooLarge = false;
    bool operator==(const YearFigure&) const = default;
};

// One row of figures: a cell per month, oldest first, the year's total and the monthly average.
struct YearFigures {
    std::array<YearFigure, kYearMonths> months{};
    YearFigure total;
    std::optional<YearFigure> average;  // empty when no month is averaged
};

struct YearCategoryRow {
    int position = 0;  // in the category list
    std::string name;  // CP932
    bool income = false;
    YearFigures figures;
};

// A total row this year, the same accounting months a year before, and the change (this year less last).
struct YearTotalRow {
    YearFigures thisYear;
    YearFigures lastYear;
    YearFigures change;
};

struct YearSheet {
    std::array<AccountingPeriod, kYearMonths> months{};    // oldest first; the last holds the reference date
    std::array<AccountingPeriod, kYearMonths> lastYear{};  // the accounting month twelve before each
    std::array<bool, kYearMonths> notOver{};               // today is on or before the month's last day
    std::array<bool, kYearMonths> averaged{};              // the month counts towards this year's averages
    std::array<bool, kYearMonths> lastYearAveraged{};      // and last year's month towards last year's
    std::vector<YearCategoryRow> categories;               // list order
    YearTotalRow income, expense, balance;
    MaybeError error;  // a month file could not be read; the sheet then holds no figures
};

// The sheet of the twelve accounting months ending with the one containing reference. Reads the month files
// of the 24 accounting months (about 25 files) once each; today decides which months are not over yet.
YearSheet BuildYearSheet(const std::filesystem::path& dataDir, Date reference, int closingDay,
                         bool sime15before, const CategoryList& categories, Date today);

// The 24 accounting months ending with the one containing reference, oldest first.
std::array<AccountingPeriod, 2 * kYearMonths> YearSheetPeriods(Date reference, int closingDay,
                                                               bool sime15before);

// A date in the accounting month twelve × years away from the one containing reference (前年 / 翌年).
Date YearSheetStep(Date reference, int years, int closingDay, bool sime15before);
