#pragma once

class Ledger;
class QWidget;
class Tcalendarform;
class Tsimeform;

// The calendar: saves the page, shows the calendar on the shown date and moves to the chosen day (Esc stays).
void RunCalendar(Ledger& ledger, Tcalendarform& calendar, QWidget* parent);
// The closing-day dialog: the chosen closing day is used at once; the page is saved and reloaded under it.
void RunClosingDay(Ledger& ledger, Tsimeform& dialog, QWidget* parent);
