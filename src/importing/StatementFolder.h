#pragma once

#include <filesystem>
#include <optional>

#include "core/FileError.h"

// The folder the last statement was picked from, so that the next pick starts there. It names a place on
// this computer, so it is kept beside the ledger's location file (see LedgerLocation.h), never in the ledger
// folder a sync program may carry to another computer: one line, the absolute path, CR LF.

// The file; empty when neither $XDG_CONFIG_HOME nor $HOME can be named.
std::filesystem::path StatementFolderFile();
// The folder, when the file names an absolute one that is a folder still; a missing or unreadable file is
// no folder: the pick then starts where it always did.
std::optional<std::filesystem::path> ReadStatementFolder();
// Keeps folder through the atomic write path.
MaybeError WriteStatementFolder(const std::filesystem::path& folder);
