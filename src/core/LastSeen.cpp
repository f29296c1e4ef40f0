#include "core/LastSeen.h"

#include "core/Folders.h"
#include "core/LedgerFiles.h"

#include <cerrno>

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
