#pragma once

#include <filesystem>

#include "core/FileError.h"

struct Folders {
    std::filesystem::path
        user;  // the ledger: $XDG_DATA_HOME/QMW/mimosa_ledger2, or where this computer keeps it
    std::filesystem::path data;   // user/data
    std::filesystem::path pacs;   // user/pacs
    std::filesystem::path local;  // this computer's memory of the ledger, outside it: never carried by a sync
    std::filesystem::path
        scratch;  // this computer's scratch files for the ledger (search index, icon scratch)
};

// The ledger's folders: the folder this computer's location file names (see LedgerLocation.h), else
// $XDG_DATA_HOME, else $HOME/.local/share, else programDir. A location file that cannot be read is returned
// in locationError, and the default place is used.
Folders ResolveFolders(const std::filesystem::path& programDir, MaybeError* locationError = nullptr);

// The folders of the ledger in userDir. What belongs to this computer alone is kept per ledger, keyed by the
// ledger folder's path: local under $XDG_STATE_HOME (else ~/.local/state), scratch under $XDG_CACHE_HOME
// (else ~/.cache), each /QMW/mimosa_ledger2/ledgers/<key>. With neither a variable nor a home, both fall back
// into the ledger folder itself.
Folders FoldersAt(const std::filesystem::path& userDir);

// Creates the folder and missing parents; new folders get mode 0700.
MaybeError EnsureFolder(const std::filesystem::path& dir);
