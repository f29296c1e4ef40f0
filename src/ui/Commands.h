#pragma once

#include <optional>

#include "core/Dates.h"

class Tmainform;

// The commands of the main window that open other windows. The main window does the steps around them:
// it saves and reloads the page before the summary, export, printing and backup; it saves before the
// calendar and loads after it; it reloads the category list after the category editor.

// Shows the calendar on the shown date; the chosen day on OK, nothing on Esc.
std::optional<Date> RunCalendar(Tmainform& main);
void RunCategoryEditor(Tmainform& main);
void RunMonthSummary(Tmainform& main);
void RunMonthGraph(Tmainform& main);
void RunSearch(Tmainform& main);
void RunCsvExport(Tmainform& main);
void RunBackup(Tmainform& main);
// Ends the program itself (without the closing steps) after a successful restore.
void RunRestore(Tmainform& main);
void RunPrintLedger(Tmainform& main);
// Reads a bank or card statement, lets the user map and review it, and stores the chosen lines.
void RunStatementImport(Tmainform& main);
