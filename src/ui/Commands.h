#pragma once

#include <optional>

#include "core/Dates.h"

class Tmainform;

// The commands of the main window that open other windows (MainCommands.cpp; the statement import in
// ImportCommand.cpp, budgets and fixed costs in PlanningCommands.cpp). The windows themselves belong to the
// main window (Tmainform::summaryWindow() and the like). The main window does the steps around them:
// it saves and reloads the page before the summary, export, printing and backup; it saves before the
// calendar and loads after it; it reloads the category list after the category editor.

// Shows the calendar on the shown date; the chosen day on OK, nothing on Esc.
std::optional<Date> RunCalendar(Tmainform& main);
// False when setting.dat could not be read (the user has been told) and the editor did not open.
bool RunCategoryEditor(Tmainform& main);
void RunMonthSummary(Tmainform& main);
void RunMonthGraph(Tmainform& main);
void RunSearch(Tmainform& main);
void RunCsvExport(Tmainform& main);
void RunBackup(Tmainform& main);
// Ends the program itself (without the closing steps) after a successful restore.
void RunRestore(Tmainform& main);
void RunPrintLedger(Tmainform& main);
// At start-up: completes or undoes a restore cut short and tells the user which; false when it could not,
// and the program must end rather than work on a mix of old and restored files.
bool FinishRestoreAtStart(Tmainform& main);

// The budget window on the accounting month of the shown date (the page has been saved and reloaded).
void RunBudget(Tmainform& main);
// The fixed-cost templates; the due entries are looked at again when the window closes.
void RunFixedCosts(Tmainform& main);
// Lists the fixed costs that are due and not yet in the ledger and posts those the user confirms. Nothing
// due: no window.
void RunFixedCostCheck(Tmainform& main);

// Reads a bank or card statement, lets the user map and review it, and stores the chosen lines.
void RunStatementImport(Tmainform& main);
