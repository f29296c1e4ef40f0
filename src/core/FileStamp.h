#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// Who a file is: while all of these stay the same, the file holds the bytes it held. Every write of ours and
// of a sync program renames a new file over the name, so a change gives another inode. File times advance in
// clock ticks, so a file written again within the tick of its last stamp may keep a same-sized stamp: a
// caller that must not miss that reads such a file again.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (following links); nullopt when it cannot be taken (no such file).
std::optional<FileStamp> ReadStamp(const std::filesystem::path& path);
