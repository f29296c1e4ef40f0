#pragma once

#include "core/FileError.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

// Putting the ledger in another place (a folder a sync program keeps in step), and taking up a ledger that is
// already there (the one the other computer keeps).

// A folder holds a ledger when setting.dat is a file in it and data/ a folder.
bool HoldsLedger(const std::filesystem::path& dir);

enum class LedgerCopyStatus {
    Copied,            // every file is at the target, each read back equal to its source
    SameFolder,        // the target is the ledger folder itself; nothing done
    TargetHoldsFiles,  // the target already holds a file of a ledger (see clashes); nothing done
    Failed,  // a copy failed or differs (see failures); the files made at the target are removed again
};

struct LedgerCopyReport {
    LedgerCopyStatus status = LedgerCopyStatus::Failed;
    std::vector<std::filesystem::path> clashes;
    std::vector<FileError> failures;
};

// Copies every file of the ledger in from into to: what a backup copies (data/*.csv, ini.ini, setting.dat and
// the planning files present) and the icon files of pacs/, each through the atomic write path and read back.
// Once all are written, each source is compared again with its copy, so a file changed meanwhile fails the
// copy rather than being left behind. The ledger in from is never touched. progress hears the files copied
// so far and their number, first with none copied.
using LedgerCopyProgress = std::function<void(std::size_t copied, std::size_t total)>;
LedgerCopyReport CopyLedger(const std::filesystem::path& from, const std::filesystem::path& to,
                            const LedgerCopyProgress& progress = {});
