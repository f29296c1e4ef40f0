#pragma once

#include <cstddef>
#include <vector>

#include <QString>

#include "core/DaySteps.h"
#include "ui/main/HistoryStep.h"

// The steps of this run, oldest first, and the place between the ones done and the ones taken back. Nothing
// is kept at exit. The place moves only once the ledger has applied a step, so a refused or failed step stays
// where it was and can be tried again.
class History {
public:
    // A new step; the steps taken back are dropped.
    void Push(HistoryStep step);
    // The step that undo (Back) or redo (Forward) would apply; null when there is none.
    const HistoryStep* Next(StepDirection direction) const;
    // The step Next(direction) gave has been applied.
    void Moved(StepDirection direction);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    QString UndoText() const { return CanUndo() ? steps_[done_ - 1].label : QString(); }
    QString RedoText() const { return CanRedo() ? steps_[done_].label : QString(); }
    std::size_t Count() const { return steps_.size(); }

private:
    std::vector<HistoryStep> steps_;
    std::size_t done_ = 0;
};
