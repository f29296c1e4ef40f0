#pragma once

#include <optional>
#include <string>

// Why a file was refused when the system itself had no complaint: the program reads only regular files,
// up to a size that fits their kind, and never through a link where it writes.
enum class FileProblem { System, NotRegular, TooLarge, Link };

// A failed read or write of one file: which file, and the reason.
struct FileError {
    std::string path;    // UTF-8 (file system encoding)
    std::string reason;  // the system's words, e.g. "No space left on device"
    FileProblem problem = FileProblem::System;
};

// Absent when the operation succeeded.
using MaybeError = std::optional<FileError>;

FileError MakeFileError(const std::string& path, int err);
// A file refused for what it is; the reason holds plain words for logs and tests.
FileError RefusedFile(const std::string& path, FileProblem problem);
