#pragma once

#include "core/ConflictCopies.h"
#include "core/FileError.h"
#include "core/FileStamp.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// What lies on disk of a ledger's shared files, to notice what another program (a sync program carrying the
// other computer's changes) did to them: each month file, planning file and conflict copy with its stamp.
struct SharedFiles {
    std::map<std::string, FileStamp>
        stamps;                        // by path inside the ledger folder: "data/202412.csv", "budget.csv"
    std::vector<ConflictCopy> copies;  // as ListConflictCopies orders them
    MaybeError error;                  // a folder could not be listed
};

SharedFiles ScanSharedFiles(const std::filesystem::path& userDir, const std::filesystem::path& dataDir);

// The paths (as keys of stamps) that came, went or changed from before to now.
std::vector<std::string> ChangedFiles(const SharedFiles& before, const SharedFiles& now);
