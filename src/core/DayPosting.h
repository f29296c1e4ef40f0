#pragma once

#include <filesystem>
#include <vector>

#include "core/DayPage.h"
#include "core/Dates.h"
#include "core/FileError.h"

// Adding whole entries to a day from outside the page (fixed costs, statement import): the day's page is
// loaded, the rows are appended and the page is saved with the day-page rules, so the day's lines stay
// together in page order, exactly as if they had been typed.

// One day's page before and after a change; what an undo needs to take it back.
struct DayChange {
    Date date{};
    DayPage before;
    DayPage after;
};

// The page with rows added after its last non-empty row (trailing empty rows are dropped first; a day that is
// one empty row is replaced).
DayPage WithRowsAppended(DayPage page, const std::vector<DayPage::Row>& rows);

// Loads date's stored page, appends rows and saves it. On failure nothing is written and the error names the
// month file. On success change (when given) holds the stored page before and after.
MaybeError AppendRowsToStoredDay(const std::filesystem::path& dataDir, Date date,
                                 const std::vector<DayPage::Row>& rows, DayChange* change = nullptr);
