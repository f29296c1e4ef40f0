#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/Amount.h"
#include "core/DayPosting.h"
#include "core/Dates.h"
#include "core/FileError.h"
#include "planning/FixedCost.h"

// One due date of one template.
struct DueEntry {
    int templateIndex = 0;
    Date date{};
    bool operator==(const DueEntry&) const = default;
};

struct DueList {
    std::vector<DueEntry> entries;  // by date, then template order
    MaybeError error;               // a month file could not be read; entries is then empty
};

// True when the day's stored lines hold the template's line: same category (ignoring case, as lookups do),
// same description and the same amount. A posting is found this way even when its bookkeeping was never
// written (the program ended between the two writes), so nothing is ever posted twice.
bool DayHoldsCost(const DayPage& day, const FixedCost& cost);

// Every due date up to today whose day does not yet hold the template's line. Reads each month file once.
DueList FindDue(const std::filesystem::path& dataDir, const std::vector<FixedCost>& list, Date today);

// What posting entries would write: how many, and the sum of their amounts (nullopt when it is too large to
// add up).
struct DueTotal {
    int count = 0;
    std::optional<Money> total;
};
DueTotal TotalOfDue(const std::vector<FixedCost>& list, const std::vector<DueEntry>& entries);

// Whether entries reach more than a year back from today (a date before the same day a year ago): a template
// started long ago would otherwise post years of entries on one click, so such a posting is asked about
// first.
bool ReachesFarBack(const std::vector<DueEntry>& entries, Date today);

// Records the outcome of a confirmation: posted and skipped entries are handled, the rest stay due.
// Each template's doneThrough moves over its handled dates up to the first one still due; a skip after that
// is remembered in its skipped list, a posting there is found again by DayHoldsCost.
void RecordHandled(std::vector<FixedCost>& list, const std::vector<DueEntry>& posted,
                   const std::vector<DueEntry>& skipped, const std::vector<DueEntry>& stillDue);
