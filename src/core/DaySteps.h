#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/DayPosting.h"

// Taking a recorded change of days back, or making it again. A step holds the pages of the days it changed,
// before and after. Applying it first checks that every day still holds what the step expects, then writes
// each month file it touches once, all of them or none.

enum class StepDirection { Back, Forward };  // Back takes a step back (undo), Forward makes it again (redo)

// Whether two pages of date leave the same lines in its month file: rows without category or amount are
// never stored, so they do not count.
bool SameStoredEntries(Date date, const DayPage& a, const DayPage& b);

// One change per day, in date order: a day changed more than once keeps its first before and its last after.
// Days whose page did not change are dropped.
std::vector<DayChange> MergeDayChanges(std::vector<DayChange> changes);

// The day a step is applied on: the shown day when the step changed it, else the step's first day.
Date StepLandingDay(const std::vector<DayChange>& changes, Date shown);

// The first cell (row, column) where two pages differ, within the rows of to; (0, 0) when they are the same.
std::pair<int, int> FirstChangedCell(const DayPage& from, const DayPage& to);

struct StepApplyResult {
    std::optional<Date> changedElsewhere;  // a day that no longer holds what the step left; nothing written
    MaybeError error;                      // a month file that could not be read or written
    MaybeError restoreError;               // the files already written could not all be put back
    bool ok() const { return !changedElsewhere && !error; }
};

// Puts every day of changes to its before page (Back) or its after page (Forward). Each day must hold the
// other side first: the shown day as shownPage holds it (its edits are not saved yet), every other day as its
// month file does. When a write fails, the month files already written are put back as they were.
// beforeWrites runs once every day has been checked and before the first month file is written (a step that
// also changes another file writes it there); its error stops the step with no month file written.
StepApplyResult ApplyDayChanges(const std::filesystem::path& dataDir, const std::vector<DayChange>& changes,
                                StepDirection direction, Date shown, const DayPage& shownPage,
                                const std::function<MaybeError()>& beforeWrites = {});
