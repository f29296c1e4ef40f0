#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/DayPage.h"
#include "core/Dates.h"
#include "core/FileError.h"

// A fixed-cost template: a line that comes back every month (or every year) on the same day. Its texts are
// CP932 and are posted exactly as they stand, as if typed on the day's page.
struct FixedCost {
    static constexpr int kLastDay = 0;  // "末日"

    std::string category;
    std::string description;
    std::string amount;  // as typed; ParseAmount reads it
    std::string memo;
    int day = 1;          // 1..31, or kLastDay
    int yearlyMonth = 0;  // 0: every month; 1..12: once a year in that month
    int startYear = 0;
    int startMonth = 1;
    int endYear = 0;  // 0: no end
    int endMonth = 0;
    // Bookkeeping: every due date up to doneThrough was posted or skipped; skipped holds later skipped dates.
    std::optional<Date> doneThrough;
    std::vector<Date> skipped;

    bool operator==(const FixedCost&) const = default;
    DayPage::Row Row() const { return {category, description, amount, memo}; }
};

// The due date of a template in a calendar month: its day, or that month's last day when the month is
// shorter (31 → 30th, 29 February → 28th in other years).
Date DueDateIn(const FixedCost& cost, int year, unsigned month);

// Due dates from the start month (or after doneThrough) up to today and the end month, skipped dates left
// out, in date order. A template whose start lies after today gives none.
std::vector<Date> DueDates(const FixedCost& cost, Date today);

struct FixedCostRead {
    std::vector<FixedCost> list;
    MaybeError error;      // the file exists but could not be read
    int damagedLines = 0;  // lines that do not describe a template
    bool Damaged() const { return error.has_value() || damagedLines > 0; }
};

std::filesystem::path FixedCostFilePath(const std::filesystem::path& userDir);  // user/fixedcost.csv
FixedCostRead ReadFixedCosts(const std::filesystem::path& file);
std::string FixedCostFileBytes(const std::vector<FixedCost>& list);
MaybeError WriteFixedCosts(const std::filesystem::path& file, const std::vector<FixedCost>& list);

// A template the window may store: category and amount present, amount readable, day, cycle and months in
// range, the end (when set) not before the start.
bool IsValidFixedCost(const FixedCost& cost);
