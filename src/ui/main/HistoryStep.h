#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "core/DayPosting.h"
#include "core/DaySteps.h"
#include "core/FileError.h"
#include "planning/FixedCostBookkeeping.h"

class Ledger;

// What taking a step back or making it again came to.
struct StepOutcome {
    bool applied = false;                  // every file of the step now holds its other side
    std::vector<FileError> fileErrors;     // files read on the way (the move to the step's day, the totals)
    std::optional<Date> changedElsewhere;  // a day another program changed since; nothing written
    MaybeError error;                      // a file that could not be read or written
    MaybeError restoreError;               // the files already written could not all be put back
    std::pair<int, int> cell{0, 0};        // where on the shown page the change is (row, column)
};

// One change the user can take back: the pages of the days it changed, before and after, and for a fixed-cost
// posting the templates' bookkeeping before and after.
struct HistoryStep {
    QString label;
    std::vector<DayChange> days;
    std::optional<BookkeepingChange> fixedCosts;

    // Takes the step back (Back) or makes it again (Forward) on its day, through the ledger. The files are
    // written in an order where a stop between any two writes leaves each entry in the ledger exactly once.
    StepOutcome Apply(Ledger& ledger, StepDirection direction) const;
};
