#pragma once

#include <vector>

#include <QUndoCommand>

#include "core/DayPosting.h"

// One step the user can take back: the pages of the days it changed, before and after. The main window
// takes the step back or makes it again itself and moves the stack's index only once that has succeeded, so
// that a refused or failed step stays where it was. undo() and redo() therefore have nothing left to do
// (redo() also runs when the step is pushed, after the change was made).
class DayStepCommand : public QUndoCommand {
public:
    DayStepCommand(const QString& label, std::vector<DayChange> changes)
        : QUndoCommand(label), changes_(std::move(changes)) {}
    const std::vector<DayChange>& changes() const { return changes_; }
    void undo() override {}
    void redo() override {}

private:
    std::vector<DayChange> changes_;
};
