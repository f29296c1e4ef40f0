#pragma once

#include <functional>

#include <QTableWidget>

#include "ui/common/EditableGrid.h"

// The table of the budget and fixed-cost windows, with the keys of the written grids: Enter steps on (also
// after an edit), Insert adds a row, and a refused text gets its editor back. The window says what a step and
// a new row are.
class PlanningGrid : public EditableGrid<QTableWidget> {
public:
    using EditableGrid<QTableWidget>::EditableGrid;

    std::function<void()> stepNext;
    std::function<void()> insertRow;

protected:
    // Leaving an edit for another row by a click also ends it with the hint that Enter gives: that is no
    // step on from the cell the user has just chosen.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        movingCursor_ = true;
        EditableGrid<QTableWidget>::currentChanged(current, previous);
        movingCursor_ = false;
    }
    void StepNext() override {
        if (!movingCursor_ && stepNext) stepNext();
    }
    void InsertRow() override {
        if (insertRow) insertRow();
    }

private:
    bool movingCursor_ = false;
};
