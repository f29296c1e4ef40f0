#pragma once

class Tmainform;

// Search, export, backup and restore, printing. The main window saves and reloads the page before the
// export, printing and backup.
void RunSearch(Tmainform& main);
void RunCsvExport(Tmainform& main);
void RunBackup(Tmainform& main);
// Ends the program itself (without the closing steps) after a successful restore.
void RunRestore(Tmainform& main);
void RunPrintLedger(Tmainform& main);
// At start-up: completes or undoes a restore cut short and tells the user which; false when it could not,
// and the program must end rather than work on a mix of old and restored files.
bool FinishRestoreAtStart(Tmainform& main);
