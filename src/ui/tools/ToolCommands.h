#pragma once

#include <filesystem>
#include <string>
#include <vector>

class Ledger;
class QWidget;
class Tfindform;
class Tprintform;
class Tsaveform;
struct Folders;

// Search, export, backup and restore, printing. The export, printing and backup save and reload the page
// first.
void RunSearch(Tfindform& search);
void RunCsvExport(Ledger& ledger, Tsaveform& options, QWidget* parent);
// Asks where to save rows (CP932) as a CSV file, starting at fileName in the user folder; refuses one of the
// program's own files; writes them with CR LF through the atomic write path. Every failure is told.
void SaveCsvRows(const std::filesystem::path& userDir, const std::string& fileName,
                 const std::vector<std::string>& rows, QWidget* parent);
void RunBackup(Ledger& ledger, QWidget* parent);
// True when the program must end now, without its closing steps (the restore went through, or was cut short
// and must be finished at the next start). search, when open, has its index finished first.
bool RunRestore(Ledger& ledger, Tfindform* search, QWidget* parent);
void RunPrintLedger(Ledger& ledger, Tprintform& window, QWidget* parent);
// At start-up: completes or undoes a restore cut short and tells the user which; false when it could not,
// and the program must end rather than work on a mix of old and restored files.
bool FinishRestoreAtStart(const Folders& folders, QWidget* parent);
