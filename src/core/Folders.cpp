/*
 * Works out where a ledger and this computer's own files for it live. ResolveFolders takes the
 * folder the location file names, or otherwise a default under the data base folder, and hands it
 * to FoldersAt. FoldersAt derives the subfolders and places the per-computer state and cache under
 * a key hashed from the ledger path. EnsureFolder creates any of them with owner-only permissions.
 */
#include "core/Folders.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "core/LedgerLocation.h"

namespace fs = std::filesystem;

namespace {

// $variable when it names an absolute folder, else $HOME/homeRelative; empty when neither can be named.
fs::path BaseFolder(const char* variable, const char* homeRelative) {
    // An empty or relative value is ignored, and HOME is used instead.
    if (const char* x = std::getenv(variable); x && *x && fs::path(x).is_absolute()) return x;
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / homeRelative;
    return {};
}

// A stable name for a ledger folder: FNV-1a of its path with links resolved, in hex.
std::string LedgerKey(const fs::path& userDir) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists, so two spellings of one
    // folder get one key; when that fails the lexically normalized path is hashed instead.
    fs::path p = fs::weakly_canonical(fs::absolute(userDir, ec), ec);
    if (ec) p = userDir.lexically_normal();
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : p.string()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    // Zero-padded to sixteen hex digits, so every key has the same length.
    std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
    return hex;
}

}  // namespace

Folders FoldersAt(const fs::path& userDir) {
    Folders f;
    f.user = userDir;
    f.data = userDir / "data";
    f.pacs = userDir / "pacs";
    const std::string key = LedgerKey(userDir);
    const fs::path state = BaseFolder("XDG_STATE_HOME", ".local/state");
    const fs::path cache = BaseFolder("XDG_CACHE_HOME", ".cache");
    // Without a state base the local memory sits inside the ledger as ~local; without a cache
    // base, scratch is the ledger folder itself.
    f.local = state.empty() ? userDir / "~local" : state / "QMW" / "mimosa_ledger2" / "ledgers" / key;
    f.scratch = cache.empty() ? userDir : cache / "QMW" / "mimosa_ledger2" / "ledgers" / key;
    return f;
}

Folders ResolveFolders(const fs::path& programDir, MaybeError* locationError) {
    LocationRead chosen = ReadLedgerLocation();
    // The error is passed on but does not stop resolution: the default place is used instead.
    if (chosen.error && locationError) *locationError = chosen.error;
    if (chosen.folder) return FoldersAt(*chosen.folder);
    const fs::path base = BaseFolder("XDG_DATA_HOME", ".local/share");
    return FoldersAt(base.empty() ? programDir : base / "QMW" / "mimosa_ledger2");
}

MaybeError EnsureFolder(const fs::path& dir) {
    std::error_code ec;
    // An existing directory is left as it is, mode unchanged.
    if (fs::is_directory(dir, ec)) return std::nullopt;
    // Create from the top so each new folder gets 0700: household money is private.
    fs::path acc;
    for (const auto& part : dir) {
        acc /= part;
        if (fs::is_directory(acc, ec)) continue;
        // EEXIST is tolerated for a part created meanwhile; if that part is not a folder, the next
        // mkdir or the final check reports it.
        if (::mkdir(acc.c_str(), 0700) != 0 && errno != EEXIST) return MakeFileError(acc.string(), errno);
    }
    // Catches a path that exists as something other than a directory, such as a regular file.
    if (!fs::is_directory(dir, ec)) return MakeFileError(dir.string(), ENOTDIR);
    return std::nullopt;
}
