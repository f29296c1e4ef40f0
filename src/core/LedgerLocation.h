#pragma once

#include "core/FileError.h"

#include <filesystem>
#include <optional>

// Where this computer keeps the ledger, when the user chose a place other than the default: one line naming
// the folder (an absolute path), CR LF, in $XDG_CONFIG_HOME/QMW/mimosa_ledger2/location (else
// ~/.config/...). It belongs to this computer alone, so it never lives in the ledger folder.

// The location file; empty when neither $XDG_CONFIG_HOME nor $HOME can be named.
std::filesystem::path LedgerLocationFile();

struct LocationRead {
    std::optional<std::filesystem::path> folder;  // none: no file, or it names no absolute folder
    MaybeError error;                             // the file exists but could not be read
};
LocationRead ReadLedgerLocation();

// Keeps folder (made absolute) as this computer's ledger, through the atomic write path.
MaybeError WriteLedgerLocation(const std::filesystem::path& folder);
