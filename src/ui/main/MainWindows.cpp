#include "ui/main/Tmainform.h"

#include "ui/categories/THIMOKUForm.h"
#include "ui/main/Tcalendarform.h"
#include "ui/main/Tsimeform.h"
#include "ui/reports/Tgraphform.h"
#include "ui/reports/Tmonthgraph.h"
#include "ui/reports/Tyearform.h"
#include "ui/sync/Tlocationform.h"
#include "ui/sync/Tmergeform.h"
#include "ui/tools/Tfindform.h"
#include "ui/tools/PrintModule.h"
#include "ui/tools/Tsaveform.h"

// ---- the windows the main window owns ----

Tcalendarform* Tmainform::calendarWindow() {
    // It keeps its grid between openings.
    if (!calendarWindow_) calendarWindow_ = new Tcalendarform(this);
    return calendarWindow_;
}

THIMOKUForm* Tmainform::categoryEditor() {
    // Its table is reloaded from the file at every opening.
    if (!categoryEditor_) categoryEditor_ = new THIMOKUForm(this);
    return categoryEditor_;
}

Tgraphform* Tmainform::summaryWindow() {
    if (!summaryWindow_) summaryWindow_ = new Tgraphform(this);
    return summaryWindow_;
}

Tmonthgraph* Tmainform::monthGraphWindow() {
    if (!monthGraphWindow_) monthGraphWindow_ = new Tmonthgraph(this);
    return monthGraphWindow_;
}

Tyearform* Tmainform::yearWindow() {
    // It keeps its print preview, and so the paper chosen for the year, between openings.
    if (!yearWindow_) yearWindow_ = new Tyearform(this);
    return yearWindow_;
}

Tfindform* Tmainform::searchWindow() {
    // A find-next moves to its day as the day buttons do.
    if (!searchWindow_)
        searchWindow_ = new Tfindform(
            ledger_->folders(),
            [this](Date day) {
                MoveToDay(day);
                return ledger_->shownDate() == day;
            },
            this);
    return searchWindow_;
}

Tsaveform* Tmainform::exportOptions() {
    if (!exportOptions_) exportOptions_ = new Tsaveform(this);
    return exportOptions_;
}

Tprintform* Tmainform::printWindow() {
    // Each opening starts again at page 1. It comes with the printing module: null when that cannot be
    // loaded.
    if (!printWindow_)
        if (const PrintModule* printing = LoadPrintModule())
            printWindow_ = printing->newPrintWindow(this, QPageLayout::Portrait);
    return printWindow_;
}

Tsimeform* Tmainform::closingDayDialog() {
    if (!closingDayDialog_) closingDayDialog_ = new Tsimeform(this);
    return closingDayDialog_;
}

Tlocationform* Tmainform::locationWindow() {
    if (!locationWindow_) locationWindow_ = new Tlocationform(this);
    return locationWindow_;
}

Tmergeform* Tmainform::mergeWindow() {
    if (!mergeWindow_) mergeWindow_ = new Tmergeform(this);
    return mergeWindow_;
}
