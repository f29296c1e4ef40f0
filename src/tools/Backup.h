#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/FileError.h"

// Backup copies of the stored data (data/*.csv, ini.ini, setting.dat) into a time-stamped folder, and the
// restore of such a copy in place of the current data.

// The files of the user folder's root that a backup holds. Every backup has the first two; the others are
// copied when present, and a restore brings each back only when the backup has it.
inline constexpr std::array<const char*, 2> kRequiredUserFiles = {"ini.ini", "setting.dat"};
inline constexpr std::array<const char*, 3> kOptionalUserFiles = {"budget.csv", "fixedcost.csv",
                                                                  "importmap.csv"};

// "ミモザ出納帳2 バックアップデータ yyyymmdd_hhnnss" (UTF-8, the file system's encoding).
std::string BackupFolderName(const std::tm& now);

struct BackupReport {
    std::filesystem::path target;     // chosen folder / backup folder name
    bool folderCreated = false;       // false: nothing was copied, the place cannot hold a backup
    std::vector<FileError> failures;  // files that could not be copied (named as in the backup folder)
};

// Copies the stored data of userDir into chosenDir / BackupFolderName(now), creating chosenDir with any
// missing parents. The copy is built under a temporary name beside it and takes the final name only when
// every file is copied and flushed: with any failure there is no backup folder of that name at all. A
// folder of the same name (a backup of the same second) is replaced whole.
// progress, when given, hears how many of the files are copied so far and how many there are: first with
// none copied, then after each file; it is called on the thread that makes the backup.
using BackupProgress = std::function<void(size_t copied, size_t total)>;
BackupReport MakeBackup(const std::filesystem::path& userDir, const std::filesystem::path& chosenDir,
                        const std::tm& now, const BackupProgress& progress = {});

// A folder holds a backup when it has a data subfolder, ini.ini and setting.dat; the user folder must hold
// its data folder too.
bool IsRestorableBackup(const std::filesystem::path& backupDir, const std::filesystem::path& userDir);

enum class RestoreStatus {
    Restored,    // the data folder holds exactly the backup's month files; the stored files replaced
    NotABackup,  // the checks failed; nothing was touched
    Unchanged,   // a copy or move failed; the current data is as it was
    Unfinished,  // a failure that could not be undone now; the journal stays and the next start finishes
                 // it: undone, or completed when every file was already in place
};

struct RestoreReport {
    RestoreStatus status = RestoreStatus::NotABackup;
    std::vector<FileError> failures;
};

// Reads a backup back. The backup's files are first copied into staging folders on the same file systems
// as the files they replace (inside the data folder as it resolves, and inside the user folder); then the
// current files are swapped for them by renames. A journal in the user folder ("~restore.journal", written
// through the atomic path) records each stage, so that a restore cut short at any moment is completed or
// undone by FinishInterruptedRestore at the next start.
RestoreReport RestoreBackup(const std::filesystem::path& backupDir, const std::filesystem::path& userDir);

enum class InterruptedRestore {
    None,       // no restore was under way
    Completed,  // the backup's data is wholly in place
    Undone,     // the data from before the restore is wholly in place
    Failed,     // it could not be finished now; the journal stays for the next try
};
struct RecoveryReport {
    InterruptedRestore outcome = InterruptedRestore::None;
    std::vector<FileError> failures;
};
// Run at start-up, before anything reads the data: finishes a restore that a kill or a crash interrupted.
RecoveryReport FinishInterruptedRestore(const std::filesystem::path& userDir);
