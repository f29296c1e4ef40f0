#pragma once

#include "core/FileError.h"
#include "core/FileKind.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

// Which files of a ledger folder hold what both computers share.

// A month file's name: "yyyymm.csv", six digits naming a real month. Anything else in data/ (a conflict copy,
// a sync program's temporary file, a file the user put there) is never read as a month.
bool IsMonthFileName(std::string_view name);

struct CsvListing {
    std::vector<std::filesystem::path> files;  // ascending by file name
    MaybeError error;                          // the folder could not be listed
};
// The regular files with month file names directly inside dataDir, so in calendar order. A missing folder
// lists nothing and is no error.
CsvListing ListMonthFiles(const std::filesystem::path& dataDir);
// The regular files named *.csv (extension in any letter case) directly inside dir: what a backup and a
// restore carry of data/, conflict copies included, so that nothing unmerged is lost.
CsvListing ListCsvFiles(const std::filesystem::path& dir);

// The files beside data/ that both computers share and that a sync program may leave conflict copies of.
// ini.ini is among them: the closing day and the icon slots it holds describe the ledger, not the computer
// (nothing of one computer's own, such as a window's place, is kept there).
inline constexpr std::array<std::string_view, 5> kSharedPlanningFiles = {
    "budget.csv", "fixedcost.csv", "importmap.csv", "setting.dat", "ini.ini"};
bool IsSharedPlanningFileName(std::string_view name);

// How a file of the ledger folder is read, by its path inside the folder: data/ holds month files (and what
// else lies there is read as one), pacs/ icons, and the root files by name.
FileKind KindOfLedgerFile(const std::filesystem::path& relative);
