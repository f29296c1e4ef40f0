#include "core/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace fs = std::filesystem;

Folders ResolveFolders(const fs::path& programDir) {
    Folders f;
    fs::path base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = fs::path(h) / ".local" / "share";
    }
    f.user = base.empty() ? programDir : base / "QMW" / "mimosa_ledger2";
    f.data = f.user / "data";
    f.pacs = f.user / "pacs";
    return f;
}

MaybeError EnsureFolder(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return std::nullopt;
    // Create from the top so each new folder gets 0700: household money is private.
    fs::path acc;
    for (const auto& part : dir) {
        acc /= part;
        if (fs::is_directory(acc, ec)) continue;
        if (::mkdir(acc.c_str(), 0700) != 0 && errno != EEXIST) return MakeFileError(acc.string(), errno);
    }
    if (!fs::is_directory(dir, ec)) return MakeFileError(dir.string(), ENOTDIR);
    return std::nullopt;
}
