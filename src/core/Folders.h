#pragma once

#include <filesystem>

#include "core/FileError.h"

struct Folders {
    std::filesystem::path user;  // $XDG_DATA_HOME/QMW/mimosa_ledger2
    std::filesystem::path data;  // user/data
    std::filesystem::path pacs;  // user/pacs
};

// The user folder from the environment: $XDG_DATA_HOME, else $HOME/.local/share, else programDir.
Folders ResolveFolders(const std::filesystem::path& programDir);
// Creates the folder and missing parents; new folders get mode 0700.
MaybeError EnsureFolder(const std::filesystem::path& dir);
