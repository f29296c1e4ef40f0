/*
 * Keeps, per computer, which folder holds the ledger, in a location file under the config base.
 * ReadLedgerLocation takes the file's first line when it is an absolute path. WriteLedgerLocation
 * makes the folder absolute, normalizes it and writes it as one line through the atomic path.
 */
#include "core/LedgerLocation.h"

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

fs::path LedgerLocationFile() {
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && fs::path(x).is_absolute())
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = fs::path(h) / ".config";
    // An empty path means no config base can be named; both the reader and the writer check for
    // it.
    return base.empty() ? fs::path() : base / "QMW" / "mimosa_ledger2" / "location";
}

LocationRead ReadLedgerLocation() {
    LocationRead out;
    const fs::path file = LedgerLocationFile();
    if (file.empty()) return out;
    ReadResult r = ReadWholeFile(file, FileKind::Settings);
    if (r.status == ReadStatus::Failed) out.error = r.error;
    // A missing file gives no folder and no error.
    if (r.status != ReadStatus::Ok) return out;
    bool first = true;
    ForEachLine(r.bytes, [&](std::string_view line) {
        // Only the first line counts, and only when it starts with '/'.
        if (first && !line.empty() && line.front() == '/') out.folder = fs::path(std::string(line));
        first = false;
    });
    return out;
}

MaybeError WriteLedgerLocation(const fs::path& folder) {
    const fs::path file = LedgerLocationFile();
    if (file.empty()) return MakeFileError("location", ENOENT);
    std::error_code ec;
    // Relative paths are taken from the working folder, and "." and ".." parts are removed, so the
    // file always names one full path.
    fs::path normal = fs::absolute(folder, ec).lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();  // "a/b/" is "a/b"
    const std::string path = normal.string();
    // One line per file: a name with a line break in it cannot be kept.
    if (ec || path.find_first_of("\r\n") != std::string::npos) return MakeFileError(folder.string(), EINVAL);
    if (MaybeError e = EnsureFolder(file.parent_path())) return e;
    // The line is ended with CR LF.
    return WriteFileAtomic(file, path + "\r\n");
}
