#pragma once

#include <filesystem>
#include <optional>

#include "core/Amount.h"
#include "core/CategoryKinds.h"
#include "core/DayPage.h"
#include "core/Dates.h"
#include "core/FileError.h"

struct TotalResult {
    Money total = 0;
    bool overflow = false;  // a sum left the 64-bit range; total is then not meaningful
    MaybeError error;       // a month file could not be read
};

// Balance of the stored entries dated first..last: incomes added (unless expenseOnly), expenses subtracted.
TotalResult PeriodTotal(const std::filesystem::path& dataDir, Date first, Date last,
                        const CategoryKinds& kinds, bool expenseOnly);

// Balance of the page's rows as they stand.
TotalResult PageTotal(const DayPage& page, const CategoryKinds& kinds, bool expenseOnly);

// "今日の収支 ¥800" / "今日の支出 ▲ ¥1,000" and the month forms (UTF-8).
std::string DayTotalText(const TotalResult& t, bool expenseOnly);
std::string MonthTotalText(const TotalResult& t, bool expenseOnly);
