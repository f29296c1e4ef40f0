/*
 * Keeps the folder of the last statement pick in a one-line file beside the ledger's location
 * file. Reading takes only the first line, and only when it starts with '/', and gives nothing
 * once that path is no longer a directory. Writing normalizes the path, refuses relative paths and
 * line breaks, creates the parent folder, and skips the write when the file already holds that
 * same line.
 */
#include "importing/StatementFolder.h"

#include <cerrno>
#include <string>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Folders.h"
#include "core/LedgerLocation.h"

namespace fs = std::filesystem;

fs::path StatementFolderFile() {
    const fs::path location = LedgerLocationFile();
    return location.empty() ? fs::path() : location.parent_path() / "statementfolder";
}

std::optional<fs::path> ReadStatementFolder() {
    const fs::path file = StatementFolderFile();
    if (file.empty()) return std::nullopt;
    const ReadResult r = ReadWholeFile(file, FileKind::Settings);
    if (r.status != ReadStatus::Ok) return std::nullopt;
    std::optional<fs::path> folder;
    bool first = true;
    ForEachLine(r.bytes, [&](std::string_view line) {
        // Only the first line is looked at; if it does not start with '/', folder stays empty and
        // the function returns nullopt.
        if (first && !line.empty() && line.front() == '/') folder = fs::path(std::string(line));
        first = false;
    });
    std::error_code ec;
    // The error_code overload makes a failing check count as "no folder" instead of throwing.
    if (folder && !fs::is_directory(*folder, ec)) return std::nullopt;
    return folder;
}

MaybeError WriteStatementFolder(const fs::path& folder) {
    const fs::path file = StatementFolderFile();
    if (file.empty()) return MakeFileError("statementfolder", ENOENT);
    // Normalizing makes "/a/b/../c" and "/a/c" the same text, so the comparison at 66 treats them
    // as one folder.
    const std::string path = folder.lexically_normal().string();
    // One line per file: a name with a line break in it cannot be kept.
    if (!folder.is_absolute() || path.find_first_of("\r\n") != std::string::npos)
        return MakeFileError(folder.string(), EINVAL);
    if (MaybeError e = EnsureFolder(file.parent_path())) return e;
    // Picking from the same folder again leaves the file as it is.
    const ReadResult r = ReadWholeFile(file, FileKind::Settings);
    if (r.status == ReadStatus::Ok && r.bytes == path + "\r\n") return std::nullopt;
    return WriteFileAtomic(file, path + "\r\n");
}
