#pragma once

#include "core/FileError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The copies a sync program keeps beside a file when two computers changed it before they met. Only the sync
// programs' own names are taken, and only for files both computers share: month files in data/ and the
// planning files in the ledger folder. Every other stray file is left alone.
//
//   Syncthing  202412.sync-conflict-20241213-101010-ABCDEFG.csv    (a device's short id)
//   Nextcloud  202412 (conflicted copy 2024-12-13 101010).csv     (a user name may precede the date)
//   Dropbox    202412 (Someone's conflicted copy 2024-12-13).csv  (a second one on a day: "... (1))")

enum class SyncProgram { Syncthing, Nextcloud, Dropbox };

struct ConflictName {
    std::string original;  // the name of the file it is a copy of, e.g. "202412.csv"
    SyncProgram program;
};

// What name is a conflict copy of; nullopt when it is no sync program's conflict copy of a month file or a
// shared planning file.
std::optional<ConflictName> ParseConflictName(std::string_view name);

struct ConflictCopy {
    std::filesystem::path copy;      // the conflict copy
    std::filesystem::path original;  // the file it belongs beside (which may be missing)
};
struct ConflictListing {
    std::vector<ConflictCopy> copies;  // month files first, then planning files, each ascending by name
    MaybeError error;                  // a folder could not be listed
};
// The conflict copies in dataDir (of month files) and userDir (of planning files), regular files only.
ConflictListing ListConflictCopies(const std::filesystem::path& userDir,
                                   const std::filesystem::path& dataDir);
