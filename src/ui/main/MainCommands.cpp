/*
 * Runs the calendar and closing-day dialogs against the ledger and tells the user of any file
 * failures.
 */
#include "ui/main/MainCommands.h"

#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"
#include "ui/main/Tcalendarform.h"
#include "ui/main/Tsimeform.h"

void RunCalendar(Ledger& ledger, Tcalendarform& calendar, QWidget* parent) {
    // A failed save stops before the calendar opens, so the unsaved page stays shown.
    if (!TellFileError(parent, ledger.SavePage())) return;
    const std::optional<Date> chosen = calendar.Execute(ledger.shownDate());
    // Cancelling the calendar loads the shown date again.
    TellPageResult(parent, ledger.ShowLoadedDay(chosen.value_or(ledger.shownDate())));
}

void RunClosingDay(Ledger& ledger, Tsimeform& dialog, QWidget* parent) {
    Settings& settings = ledger.settings();
    const Tsimeform::Choice choice = dialog.Execute({settings.closingDay, settings.sime15before});
    // Set before the save and reload, so the totals use the new closing day.
    settings.closingDay = choice.closingDay;
    settings.sime15before = choice.sime15before;
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) {
        // The page stays unsaved, but the month label follows the new closing day all the same.
        ledger.RefreshDayTotal();
        TellFileError(parent, ledger.RefreshMonthTotal());
    }
    ledger.ShowDate();
}
