/*
 * Keeps the steps in a vector, with done_ counting those applied; Push drops the undone tail, and
 * Moved shifts done_ only after a step succeeds.
 */
#include "ui/main/History.h"

void History::Push(HistoryStep step) {
    // Five steps with two undone: resizing to three drops those two before the new step goes in.
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    ++done_;
}

const HistoryStep* History::Next(StepDirection direction) const {
    if (direction == StepDirection::Back) return CanUndo() ? &steps_[done_ - 1] : nullptr;
    return CanRedo() ? &steps_[done_] : nullptr;
}

void History::Moved(StepDirection direction) {
    if (direction == StepDirection::Back) {
        if (CanUndo()) --done_;
    } else if (CanRedo()) {
        ++done_;
    }
}
