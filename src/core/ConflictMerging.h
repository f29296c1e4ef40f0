#pragma once

#include "core/ConflictCopies.h"
#include "core/FileError.h"
#include "core/LastSeen.h"
#include "core/MonthMerge.h"

#include <optional>
#include <string>
#include <vector>

// Merging a conflict copy a sync program left beside a shared file into that file.
//
// Both computers come to hold the same copy, and only one of them should merge it: two merges made apart
// would differ (each has its own memory of the last version both had) and the sync program would make a new
// conflict of them. A computer takes a copy on when the copy holds what this computer last wrote or read of
// the file (its own version was set aside; Syncthing, Nextcloud and Dropbox all keep the other computer's
// version under the name, and this computer is the one missing its lines), when it knows nothing of the
// file, or when it took the copy on before (the user put the merge off, or wrote the file again meanwhile).
// The other computer leaves the copy alone until the merged file and the copy's removal reach it. A copy
// whose every line the file already holds adds nothing, and any computer removes it.
//
// Month files merge day by day (MonthMerge). The other shared files have no days: when both sides changed
// one, the user chooses its lines.

struct CopyPlan {
    enum class Step {
        Leave,   // the other computer's to merge
        Remove,  // the file holds every line of the copy: only the copy goes
        Store,   // merged with no question: merged is stored, then the copy goes
        Ask,     // conflicts for the user; SettledBytes builds the file from the choices
        Failed,  // a file could not be read (error)
    };
    Step step = Step::Failed;
    ConflictCopy copy;
    std::string name;      // the file's name, e.g. "202412.csv"
    bool ownCopy = false;  // the copy holds this computer's last version of the file
    bool fileExists = false;
    std::string fileBytes, copyBytes;  // as read when planned
    std::string merged;                // Store, Remove: the file's bytes to keep
    // Ask: ours are the file's lines, theirs the copy's; a month file's day, or "" for a file without days.
    std::vector<DayConflict> conflicts;
    FileError error;

    std::optional<MonthMerge> monthMerge;
};

// Reads the file, the copy and this computer's memory of the file, and decides; a copy taken on is claimed
// in seen, so it stays this computer's.
CopyPlan PlanCopyMerge(const ConflictCopy& copy, LastSeen& seen);

// The file as the user settled the plan's conflicts: choices[i] settles conflicts[i].
std::string SettledBytes(const CopyPlan& plan, const std::vector<DayChoice>& choices);

struct CopyStore {
    bool stored = false;            // the file holds merged and the copy is gone
    bool changedMeanwhile = false;  // the file or the copy changed since planned: nothing done, plan again
    MaybeError error;               // the write or the removal failed; the copy stays
};
// Stores merged as the copy's file (through the atomic path, unless the file already holds it), then removes
// the copy: the copy goes only once its lines are safely in the file.
CopyStore StoreCopyMerge(const CopyPlan& plan, const std::string& merged, LastSeen& seen);
