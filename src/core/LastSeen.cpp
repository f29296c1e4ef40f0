#include "core/LastSeen.h"

#include "core/ConflictCopies.h"
#include "core/Folders.h"
#include "core/LedgerFiles.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only the shared files' own names are remembered, so a name can never reach outside the folder.
bool Remembered(std::string_view name) { return IsMonthFileName(name) || IsSharedPlanningFileName(name); }

ReadResult ReadCopy(const fs::path& dir, std::string_view name) {
    if (!Remembered(name)) return {ReadStatus::Failed, {}, MakeFileError((dir / name).string(), EINVAL)};
    return ReadWholeFile(dir / name, KindOfLedgerFile(name));
}

MaybeError WriteCopy(const fs::path& dir, std::string_view name, std::string_view bytes) {
    if (!Remembered(name)) return MakeFileError((dir / name).string(), EINVAL);
    if (MaybeError e = EnsureFolder(dir)) return e;
    return WriteFileAtomic(dir / name, bytes);
}

}  // namespace

ReadResult LastSeen::Last(std::string_view name) const { return ReadCopy(dir_ / "last", name); }
ReadResult LastSeen::Agreed(std::string_view name) const { return ReadCopy(dir_ / "agreed", name); }

MaybeError LastSeen::NoteWritten(std::string_view name, std::string_view bytes) {
    const ReadResult last = Last(name);
    if (last.status == ReadStatus::Ok && last.bytes == bytes) return std::nullopt;
    return WriteCopy(dir_ / "last", name, bytes);
}

MaybeError LastSeen::NoteRead(std::string_view name, std::string_view bytes) {
    const ReadResult last = Last(name);
    if (last.status == ReadStatus::Ok && last.bytes == bytes) return std::nullopt;
    if (last.status == ReadStatus::Failed) return last.error;
    // The agreed copy first: when the second write fails, the next read of the same bytes tries again.
    if (MaybeError e = WriteCopy(dir_ / "agreed", name, bytes)) return e;
    return WriteCopy(dir_ / "last", name, bytes);
}

bool LastSeen::Claimed(std::string_view copyName) const {
    std::error_code ec;
    return ParseConflictName(copyName) && fs::is_regular_file(dir_ / "claimed" / copyName, ec);
}

MaybeError LastSeen::Claim(std::string_view copyName) {
    const fs::path dir = dir_ / "claimed";
    // Only a sync program's conflict name is kept, so a name can never reach outside the folder.
    if (!ParseConflictName(copyName)) return MakeFileError((dir / copyName).string(), EINVAL);
    if (Claimed(copyName)) return std::nullopt;
    if (MaybeError e = EnsureFolder(dir)) return e;
    return WriteFileAtomic(dir / copyName, "");
}

void LastSeen::Unclaim(std::string_view copyName) {
    if (!ParseConflictName(copyName)) return;
    std::error_code ec;
    fs::remove(dir_ / "claimed" / copyName, ec);
}
