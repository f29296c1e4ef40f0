#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/DaySteps.h"
#include "core/FileError.h"
#include "planning/FixedCost.h"

// The templates' bookkeeping (doneThrough, skipped) before and after a confirmation, kept with the posting so
// that taking the posting back makes its dates due again.
struct BookkeepingChange {
    std::vector<FixedCost> before;
    std::vector<FixedCost> after;
};

// The templates of list with their bookkeeping set to the other side of change: Back puts each template that
// still holds its "after" state to its "before" state, Forward the reverse. A template edited or deleted
// since is left as the user made it. Templates are matched by their whole content, so reordering does not
// matter.
std::vector<FixedCost> WithBookkeeping(std::vector<FixedCost> list, const BookkeepingChange& change,
                                       StepDirection direction);

// Reads the template file, applies WithBookkeeping and writes it when anything changed; prior (when given)
// gets the list as it was when the file was written, for putting it back. A file that cannot be read whole is
// left alone and named in the error.
MaybeError ApplyBookkeeping(const std::filesystem::path& file, const BookkeepingChange& change,
                            StepDirection direction, std::optional<std::vector<FixedCost>>* prior = nullptr);
