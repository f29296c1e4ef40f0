#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"
#include "core/FileKind.h"

// The system calls the atomic write makes, behind pointers so that tests can make each of them fail.
// The shipped program never changes them.
struct FileSysCalls {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int fd, const void* buf, unsigned long n);
    int (*fdatasync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*fsyncDir)(int fd);
};
FileSysCalls& ActiveFileSysCalls();
const FileSysCalls& RealFileSysCalls();

// The one write path for user data: writes a temporary file beside the target (".<name>.tmp-" and twelve
// unpredictable letters, created exclusively, never through a link, mode 0600), flushes it to disk, renames
// it over the target and flushes the folder. On failure the old file is untouched, the temporary file is
// removed, and the error names the target and the reason.
MaybeError WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes);

// Hears every write WriteFileAtomic completed, on the writing thread, after the rename and before the write
// returns: how the ledger remembers what this computer wrote, whichever window or worker wrote it.
using WriteObserver = std::function<void(const std::filesystem::path& target, std::string_view bytes)>;
// Adds the observer under key, replacing one added under the same key.
void AddWriteObserver(const void* key, WriteObserver observer);
void RemoveWriteObserver(const void* key);

// Writes of this process under way and finished so far (observers heard): a reader that must not take a
// write of this process for another program's reads between two looks that show no write under way and the
// same count.
struct WriteActivity {
    std::uint64_t inProgress = 0, finished = 0;
    bool operator==(const WriteActivity&) const = default;
};
WriteActivity CurrentWriteActivity();

// Writes a scratch file whose name is fixed (the search index, the icon scratch files): whatever holds the
// name is removed without following a link, and the file is created anew, exclusively, mode 0600. Not
// flushed: nothing is lost when it is cut short.
MaybeError WriteScratchFile(const std::filesystem::path& path, std::string_view bytes);
// The same, the file's bytes given as pieces written one after another.
MaybeError WriteScratchFile(const std::filesystem::path& path, const std::vector<std::string_view>& pieces);

// Copies a file byte for byte through the same path, read as ReadWholeFile reads its kind.
MaybeError CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, FileKind kind);

enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    FileError error;  // set when status is Failed
};
// Reads a whole file, the one read of every file the program takes in. Only a regular file is read, opened
// without blocking (a fifo or a device in its place is refused, never waited on), never through a link
// unless the kind allows it, and up to the kind's size. A missing file is not an error for the callers
// (they treat it as empty).
ReadResult ReadWholeFile(const std::filesystem::path& path, FileKind kind);
