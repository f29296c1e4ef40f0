#include "ui/main/HistoryStep.h"

#include "planning/FixedCost.h"
#include "ui/main/Ledger.h"

StepOutcome HistoryStep::Apply(Ledger& ledger, StepDirection direction) const {
    StepOutcome out;
    const Date day = StepLandingDay(days, ledger.shownDate());
    if (day != ledger.shownDate()) {
        PageResult moved = ledger.ShowPage(day);  // the ordinary day move, which saves the shown page first
        out.fileErrors = std::move(moved.errors);
        if (ledger.shownDate() != day) return out;
    }
    const bool back = direction == StepDirection::Back;
    const std::filesystem::path file = FixedCostFilePath(ledger.folders().user);

    // The entries are found in the month files whatever the bookkeeping says, so the bookkeeping moves on
    // the side where a stop between the writes leaves each entry once: back before the entries leave,
    // forward after they are in.
    std::optional<std::vector<FixedCost>> bookkeepingBefore;
    std::function<MaybeError()> beforeWrites;
    if (fixedCosts && back)
        beforeWrites = [&] { return ApplyBookkeeping(file, *fixedCosts, direction, &bookkeepingBefore); };

    StepOutcome r = ledger.ApplyDayChanges(days, direction, beforeWrites);
    out.fileErrors.insert(out.fileErrors.end(), r.fileErrors.begin(), r.fileErrors.end());
    out.applied = r.applied;
    out.changedElsewhere = r.changedElsewhere;
    out.error = r.error;
    out.restoreError = r.restoreError;
    out.cell = r.cell;
    if (!r.applied) {
        // The month files were put back: so is the bookkeeping, so the templates agree with them again.
        if (bookkeepingBefore) {
            if (auto err = WriteFixedCosts(file, *bookkeepingBefore); err && !out.restoreError)
                out.restoreError = err;
        }
        return out;
    }
    if (fixedCosts && !back) {
        // The entries are in: a failure here leaves the dates marked due, and the entries found in the month
        // files keep them from being posted again. The step is made all the same.
        if (auto err = ApplyBookkeeping(file, *fixedCosts, direction)) out.error = err;
    }
    return out;
}
