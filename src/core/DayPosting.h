#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Rows to append to one day.
struct DayRows {
    Date date{};
    std::vector<DayPage::Row> rows;
};

struct StoredDays {
    std::vector<DayChange> changes;  // one per stored day, in the order the days were written
    MaybeError error;  // the month file that failed; its days and the ones after it are not stored
};

// Appends rows to many days with one write per month file: each file is loaded once, each of its days gets
// its rows by the day-page rules, in the order given, and the file is written once. The bytes are those of
// one AppendRowsToStoredDay after another. Month files are written in the order their first day comes; the
// first that fails stops the run and is left as it was, the ones before it stay whole. stored(n) is told the
// count of days stored after each month file.
StoredDays AppendRowsToStoredDays(const std::filesystem::path& dataDir, const std::vector<DayRows>& days,
                                  const std::function<void(std::size_t)>& stored = {});
