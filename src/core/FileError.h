#pragma once

#include <optional>
#include <string>

// A failed read or write of one file: which file, and the system's reason in words.
struct FileError {
    std::string path;    // UTF-8 (file system encoding)
    std::string reason;  // e.g. "No space left on device"
};

// Absent when the operation succeeded.
using MaybeError = std::optional<FileError>;

FileError MakeFileError(const std::string& path, int err);
