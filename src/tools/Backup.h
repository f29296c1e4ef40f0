#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FileError.h"

// Backup copies of the stored data (data/*.csv, ini.ini, setting.dat) into a time-stamped folder, and the
// restore of such a copy in place of the current data.

// "ミモザ出納帳2 バックアップデータ yyyymmdd_hhnnss" (UTF-8, the file system's encoding).
std::string BackupFolderName(const std::tm& now);

struct BackupReport {
    std::filesystem::path target;     // chosen folder / backup folder name
    bool folderCreated = false;       // false: nothing was copied, the place cannot hold a backup
    std::vector<FileError> failures;  // files that could not be copied; the others were
};

// Copies the stored data of userDir into chosenDir / BackupFolderName(now), creating it with any missing
// parents. A folder of the same name (a backup of the same second) is reused and its files replaced.
BackupReport MakeBackup(const std::filesystem::path& userDir, const std::filesystem::path& chosenDir,
                        const std::tm& now);

// A folder holds a backup when it has a data subfolder, ini.ini and setting.dat; the user folder must hold
// its data folder too.
bool IsRestorableBackup(const std::filesystem::path& backupDir, const std::filesystem::path& userDir);

enum class RestoreStatus {
    Restored,         // the data folder holds exactly the backup's month files; ini.ini and setting.dat replaced
    NotABackup,       // the checks failed; nothing was touched
    Unchanged,        // a copy or move failed; the current data is as it was
    PartlyRestored,   // a failure that could not be rolled back; the replaced files are kept in keptFolder
};

struct RestoreReport {
    RestoreStatus status = RestoreStatus::NotABackup;
    std::vector<FileError> failures;
    std::filesystem::path keptFolder;
};

// Reads a backup back. The backup's files are first copied into a staging folder inside the user folder;
// only when every copy succeeded are the current month files, ini.ini and setting.dat swapped for them by
// renames, which are undone if one of them fails.
RestoreReport RestoreBackup(const std::filesystem::path& backupDir, const std::filesystem::path& userDir);
